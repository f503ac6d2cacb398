// The OPL music module. Songs run as timed driver callbacks, one chain per
// MIDI track, on the audio thread under the driver lock; the main thread
// takes the same lock while it changes voices, channels or the track list.
#include "sound/opl_music.h"

#include <SDL_endian.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/mem_stream.h"
#include "sound/midi_file.h"
#include "sound/mus_to_midi.h"
#include "sound/opl/opl.h"
#include "sound/opl_music_tables.h"
#include "sound/sound.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Turns MIDI events into register writes for a pool of 9 or 18 chip voices. I_OPL_InitMusic must
// succeed first: it picks the chip mode, finds the instrument bank and fills the free list.
// I_OPL_RegisterSong then parses a song, and I_OPL_PlaySong gives every track an iterator and a
// first callback. A callback handles one event and books the next, so a track keeps itself going
// until its end event. A note-on takes a free voice and loads instrument, volume and pitch; when
// voices run short, OplDriverVersion decides which sounding one gives way.
static const int32_t opl_music_devices[] = {2, 3};

// The 2 is the length of opl_music_devices and must change with it.
const MusicModule music_opl_module = {
    opl_music_devices,
    2,
    I_OPL_InitMusic,
    I_OPL_ShutdownMusic,
    I_OPL_SetMusicVolume,
    I_OPL_PauseSong,
    I_OPL_ResumeSong,
    I_OPL_RegisterSong,
    I_OPL_UnRegisterSong,
    I_OPL_PlaySong,
    I_OPL_StopSong,
    I_OPL_MusicIsPlaying,
    nullptr,
};

struct OplChannel
{
    // Set by program changes and points into the cached GENMIDI lump. Notes on MIDI channel 9 pick
    // their instrument by key instead.
    const GenmidiInstrument *instrument;
    int volume;
    // The volume before the music volume caps it, kept so that I_OPL_SetMusicVolume can work out
    // volume again.
    int volume_base;
    // Holds the output bits for register 0xC0 (0x10, 0x20 or both), not the MIDI pan value.
    int pan;
    int bend;  // -64..63, in 1/32 semitone
};

struct OplVoice
{
    int index;     // register index within its bank, 0-8
    int op1, op2;  // modulator and carrier operator offsets
    int bank;      // 0x000 or 0x100
    // Survives the voice's release, so that a later note with the same instrument can skip loading
    // the operators.
    const GenmidiInstrument *current_instr;
    int current_instr_voice;
    OplChannel *channel;  // none when free
    // The MIDI key that a note-off is matched against. The pitch is in note, which differs from
    // key for percussion and fixed-note instruments.
    int key;
    int note;
    int freq;  // as written: F-number in bits 0-9, octave in bits 10-12
    int note_volume;
    // Last level register value, with the key-scale bits on top. Levels are attenuation: 0 is
    // loudest and 0x3F quietest.
    int car_volume;
    int mod_volume;
    int reg_pan;
    // From 0 to 30; I_OPL_StealVoice takes the lowest first.
    int priority;
};

struct MidiTrackIterator
{
    // Points into the loaded song, so the iterators must go before the song is freed.
    const MidiTrack *track;
    // Index of the next event to play.
    uint32_t position;
};

// Two register banks of nine voices; the second bank is used in OPL3 mode.
constexpr int kMaxVoices = 18;
static const int kModulatorOffsets[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
// A carrier sits three operator slots after its modulator.
static const int kCarrierOffsets[9] = {3, 4, 5, 11, 12, 13, 19, 20, 21};

// Module state. Everything below is touched on the audio thread by the
// track callbacks and on the main thread only under the driver lock.
// Invariant: every voice is either in the allocated list (allocation order)
// or in the free list, never both; a voice has a channel while allocated.
static bool music_initialized;
int32_t OplDriverVersion = 2;
static bool opl3_mode;
static int num_opl_voices = 9;
static bool opl_stereo_swap;

static int genmidi_lump = -1;
static const GenmidiInstrument *main_instrs;
static const GenmidiInstrument *percussion_instrs;

static OplVoice voices[kMaxVoices];
// A queue: voices are taken from the front and returned at the back, so a released voice rests as
// long as possible and its fading sound is less often cut off.
static OplVoice *voice_free_list[kMaxVoices];
static int voice_free_num;
static OplVoice *voice_alloced_list[kMaxVoices];
static int voice_alloced_num;

static OplChannel channels[16];

static MidiFile *playing_file;
static MidiTrackIterator *tracks;
static unsigned num_tracks;
// Tracks that have not yet met their end event; at 0 a looping song is restarted.
static unsigned running_tracks;
static bool song_looping;
static unsigned ticks_per_beat;
// Tempo shared by all tracks, changed by tempo events in any of them.
static unsigned us_per_beat;

static int current_music_volume;
// The music volume when the song last started or restarted. It also caps the volume set by
// controller events.
static int start_music_volume;

static void Lock()
{
    if (opl_driver)
        opl_driver->Lock();
}

static void Unlock()
{
    if (opl_driver)
        opl_driver->Unlock();
}

// Without a driver the request is dropped, which ends the chain of callbacks.
static void SetCallback(uint64_t us, OplCallback callback, void *data)
{
    if (opl_driver)
        opl_driver->SetCallback(us, callback, data);
}

// ---------------------------------------------------------------------------
// Registers and instruments
// ---------------------------------------------------------------------------

static void InitRegisters()
{
    // Full attenuation goes in first, so the chip is quiet while the remaining registers are
    // cleared.
    for (int r = 0x40; r <= 0x55; r++)
        OPL_SetRegister(r, 0x3F);
    for (int r = 0x60; r <= 0xF5; r++)
        OPL_SetRegister(r, 0x00);
    for (int r = 0x01; r < 0x40; r++)
        OPL_SetRegister(r, 0x00);
    // Masks both chip timers, then the next write resets their flags.
    OPL_SetRegister(0x04, 0x60);
    OPL_SetRegister(0x04, 0x80);
    // Lets the waveform registers at 0xE0 take effect on an OPL2.
    OPL_SetRegister(0x01, 0x20);
    if (opl3_mode)
    {
        // Switches the chip to OPL3 mode, which the second register bank needs.
        OPL_SetRegister(0x105, 0x01);
        for (int r = 0x40; r <= 0x55; r++)
            OPL_SetRegister(0x100 | r, 0x3F);
        for (int r = 0x60; r <= 0xF5; r++)
            OPL_SetRegister(0x100 | r, 0x00);
        for (int r = 0x01; r < 0x40; r++)
            OPL_SetRegister(0x100 | r, 0x00);
    }
    OPL_SetRegister(0x08, 0x40);
    // The loop over 0x101 to 0x13F has just written 0 to 0x105, which turned OPL3 mode off again,
    // so it has to be set once more.
    if (opl3_mode)
        OPL_SetRegister(0x105, 0x01);
}

// Tests the address: the percussion instruments are one contiguous run right after the main ones.
static bool IsPercussion(const GenmidiInstrument *instrument)
{
    return instrument >= percussion_instrs && instrument < percussion_instrs + GENMIDI_NUM_PERCUSSION;
}

// Writes one operator; the level register is returned for the caller to keep.
static int LoadOperator(int op, const GenmidiOperator *data, bool max_level, int bank)
{
    int level = data->scale & 0xC0;
    // With max_level the operator is loaded at full attenuation and stays quiet until
    // SetVoiceVolume sets its real level.
    level |= max_level ? 0x3F : (data->level & 0x3F);
    OPL_SetRegister((0x40 + op) | bank, level);
    OPL_SetRegister((0x20 + op) | bank, data->tremolo);
    OPL_SetRegister((0x60 + op) | bank, data->attack);
    OPL_SetRegister((0x80 + op) | bank, data->sustain);
    OPL_SetRegister((0xE0 + op) | bank, data->waveform);
    return level;
}

static void SetVoiceInstrument(OplVoice *voice, const GenmidiInstrument *instrument, int instrument_voice)
{
    voice->current_instr = instrument;
    voice->current_instr_voice = instrument_voice;
    const GenmidiVoice *data = &instrument->voices[instrument_voice];
    // With bit 0 clear the modulator shapes the carrier's tone, so it keeps the instrument's own
    // level. With the bit set it is heard directly and starts quiet like the carrier.
    bool modulating = (data->feedback & 0x01) == 0;
    voice->car_volume = LoadOperator(voice->op2, &data->carrier, true, voice->bank);
    voice->mod_volume = LoadOperator(voice->op1, &data->modulator, !modulating, voice->bank);
    OPL_SetRegister((0xC0 + voice->index) | voice->bank, data->feedback | voice->reg_pan);
    // High attack and release rates give a low number, so short sounds are stolen before slow
    // ones. Attack 0xF0 with sustain 0x0F gives 0; both bytes zero give 30.
    voice->priority = (15 - (data->carrier.attack >> 4)) + (15 - (data->carrier.sustain & 0x0F));
}

// Needs a voice that has its channel and instrument set, since it reads both.
static void SetVoiceVolume(OplVoice *voice, int volume)
{
    const GenmidiVoice *data = &voice->current_instr->voices[voice->current_instr_voice];
    voice->note_volume = volume;
    // Yields 0 to 63 for curve values up to 127: with both at 127, 2 * 128 * 127 >> 9 is 63, and
    // the attenuation below becomes 0.
    int full = (2 * (opl_volume_curve[voice->channel->volume & 0x7F] + 1) * opl_volume_curve[volume & 0x7F]) >> 9;
    int car_volume = 0x3F - full;
    if (car_volume != (voice->car_volume & 0x3F))
    {
        voice->car_volume = car_volume | (voice->car_volume & 0xC0);
        OPL_SetRegister((0x40 + voice->op2) | voice->bank, voice->car_volume);
    }
    // Only a modulator that is heard directly follows the volume; scaling one that modulates would
    // change the tone. A modulator level of 0x3F is already quietest and is left alone.
    if ((data->feedback & 0x01) != 0 && (data->modulator.level & 0x3F) != 0x3F)
    {
        // The larger attenuation wins, so the modulator is never louder than its instrument asks.
        // Level 0x10 with carrier attenuation 0x20 gives 0x20.
        int mod_volume = std::max<int>(data->modulator.level & 0x3F, car_volume);
        mod_volume |= voice->mod_volume & 0xC0;
        if (mod_volume != voice->mod_volume)
        {
            voice->mod_volume = mod_volume;
            OPL_SetRegister((0x40 + voice->op1) | voice->bank, mod_volume | (data->modulator.scale & 0xC0));
        }
    }
}

// Works out the pitch in steps of 1/32 semitone, looks up the F-number and adds the octave.
// Writing the result also sets the key-on bit, so this is what starts a note.
static void I_OPL_UpdateVoiceFrequency(OplVoice *voice)
{
    const GenmidiInstrument *instrument = voice->current_instr;
    const GenmidiVoice *data = &instrument->voices[voice->current_instr_voice];
    int note = voice->note;
    if (!(instrument->flags & GENMIDI_FLAG_FIXED))
        note += data->base_note_offset;
    // Notes outside 0 to 95 are moved by whole octaves, which keeps the note name: 100 becomes 88.
    while (note < 0)
        note += 12;
    while (note > 95)
        note -= 12;
    int index = 64 + 32 * note + voice->channel->bend;
    // The second voice is detuned against the first for a fuller sound; a fine_tuning of 128 means
    // no shift.
    if (voice->current_instr_voice == 1)
        index += (instrument->fine_tuning / 2) - 64;
    // Note 0 with bend -64 and fine_tuning 0 would give -64.
    if (index < 0)
        index = 0;
    int freq;
    if (index < 284)
        freq = I_OPL_FrequencyWord(index);
    else
    {
        // From 284 on the table repeats every 384 steps, which is 12 semitones of 32. Note 60
        // without bend has index 1984: 1700 past 284, so octave 4 and table entry 284 + 164.
        int sub_index = (index - 284) % 384;
        int octave = std::min((index - 284) / 384, 7);
        freq = I_OPL_FrequencyWord(284 + sub_index) | (octave << 10);
    }
    if (freq != voice->freq)
    {
        OPL_SetRegister((0xA0 + voice->index) | voice->bank, freq & 0xFF);
        // 0x20 is the key-on bit, next to the octave and the top two F-number bits.
        OPL_SetRegister((0xB0 + voice->index) | voice->bank, (freq >> 8) | 0x20);
        voice->freq = freq;
    }
}

static void VoiceKeyOff(OplVoice *voice)
{
    // The same value without the key-on bit: the note goes into its release phase and keeps its
    // pitch while fading.
    OPL_SetRegister((0xB0 + voice->index) | voice->bank, voice->freq >> 8);
}

// ---------------------------------------------------------------------------
// Voice allocation
// ---------------------------------------------------------------------------

static void InitVoices()
{
    voice_free_num = num_opl_voices;
    voice_alloced_num = 0;
    for (int i = 0; i < num_opl_voices; i++)
    {
        OplVoice *v = &voices[i];
        *v = OplVoice{};
        // Voice 12, for example, is index 3 in bank 0x100, with operators 8 and 11.
        v->index = i % 9;
        v->op1 = kModulatorOffsets[i % 9];
        v->op2 = kCarrierOffsets[i % 9];
        v->bank = i < 9 ? 0x000 : 0x100;
        voice_free_list[i] = v;
    }
}

static OplVoice *GetFreeVoice()
{
    if (voice_free_num == 0)
        return nullptr;
    OplVoice *v = voice_free_list[0];
    voice_free_num--;
    std::memmove(voice_free_list, voice_free_list + 1, voice_free_num * sizeof voice_free_list[0]);
    voice_alloced_list[voice_alloced_num++] = v;
    return v;
}

// Releases allocated voice number i. A number past the list does nothing:
// it can only come from a second voice already gone.
static void I_OPL_ReleaseVoices(int i)
{
    if (i < 0 || i >= voice_alloced_num)
        return;
    OplVoice *v = voice_alloced_list[i];
    VoiceKeyOff(v);
    v->channel = nullptr;
    v->note = 0;
    // Read before the list closes up, because the voice is no longer at position i afterwards.
    bool second_voice = v->current_instr_voice != 0;
    voice_alloced_num--;
    std::memmove(voice_alloced_list + i, voice_alloced_list + i + 1,
                 (voice_alloced_num - i) * sizeof voice_alloced_list[0]);
    voice_free_list[voice_free_num++] = v;
    // Driver versions 0 and 1 start a pair's second voice before its first, so the first has now
    // moved into position i and goes too. Starting them in the other order would release an
    // unrelated note.
    if (second_voice && OplDriverVersion < 2)
        I_OPL_ReleaseVoices(i);
}

// Gives the record number, in which percussion is 15 and so ranks highest when voices are given
// up.
static int ChannelNumber(const OplChannel *channel)
{
    return static_cast<int>(channel - channels);
}

static void I_OPL_NoteOn(OplChannel *channel, const GenmidiInstrument *instrument, int instrument_voice, int note,
                       int key, int volume)
{
    if (OplDriverVersion == 0 && !opl3_mode)
        instrument_voice = 0;
    OplVoice *voice = GetFreeVoice();
    if (!voice)
        return;
    voice->channel = channel;
    voice->key = key;
    voice->note = (instrument->flags & GENMIDI_FLAG_FIXED) ? instrument->fixed_note : note;
    voice->reg_pan = channel->pan;
    // Loading is skipped when the voice still holds this instrument from an earlier note.
    if (voice->current_instr != instrument || voice->current_instr_voice != instrument_voice)
        SetVoiceInstrument(voice, instrument, instrument_voice);
    SetVoiceVolume(voice, volume);
    // Clears the remembered frequency, so that a note at the same pitch as the last one is still
    // written and keyed on.
    voice->freq = 0;
    I_OPL_UpdateVoiceFrequency(voice);
}

// Gives up the voice with the lowest priority on this channel or a higher-numbered one. Ties go to
// the earliest in the list; with no match the first entry goes.
static void I_OPL_StealVoice(const OplChannel *channel)
{
    int result = -1;
    int best_priority = 0x8000;
    // The last three entries are passed over: with nine allocated, positions 0 to 5 are
    // considered.
    for (int i = 0; i < voice_alloced_num - 3; i++)
    {
        const OplVoice *v = voice_alloced_list[i];
        if (v->priority < best_priority && ChannelNumber(v->channel) >= ChannelNumber(channel))
        {
            best_priority = v->priority;
            result = i;
        }
    }
    I_OPL_ReleaseVoices(result < 0 ? 0 : result);
}

static void ReleaseHighestChannelVoice()
{
    int result = 0;
    for (int i = 1; i < voice_alloced_num; i++)
        if (ChannelNumber(voice_alloced_list[i]->channel) > ChannelNumber(voice_alloced_list[result]->channel))
            result = i;
    I_OPL_ReleaseVoices(result);
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

static OplChannel *ChannelRecord(unsigned midi_channel)
{
    // Percussion swap: MIDI channel 9 uses record 15 and 15 uses 9.
    midi_channel &= 0x0F;
    // The swap puts percussion in the last record, which the channel comparisons in voice stealing
    // and the volume code rely on.
    if (midi_channel == 9)
        return &channels[15];
    if (midi_channel == 15)
        return &channels[9];
    return &channels[midi_channel];
}

static void ReleaseChannelVoices(const OplChannel *channel, bool any_key, int key)
{
    // The count is read afresh on every pass because a release can remove two voices.
    for (int i = 0; i < voice_alloced_num;)
    {
        const OplVoice *v = voice_alloced_list[i];
        if (v->channel == channel && (any_key || v->key == key))
            I_OPL_ReleaseVoices(i);  // the next voice moved into position i
        else
            i++;
    }
}

// Every voice of the channel playing the key.
static void I_OPL_NoteOff(const OplChannel *channel, int key)
{
    ReleaseChannelVoices(channel, false, key);
}

// Every voice of the channel.
static void I_OPL_AllNotesOff(const OplChannel *channel)
{
    ReleaseChannelVoices(channel, true, 0);
}

static void NoteOnEvent(const MidiEvent *event)
{
    const unsigned midi_channel = event->data.channel.channel & 0x0F;
    const int key = event->data.channel.param1 & 0x7F;
    const int volume = event->data.channel.param2 & 0x7F;
    OplChannel *channel = ChannelRecord(midi_channel);
    // In MIDI a note-on with velocity 0 means note-off.
    if (volume == 0)
    {
        I_OPL_NoteOff(channel, key);
        return;
    }
    const GenmidiInstrument *instrument;
    int note;
    // Tests the MIDI channel number, not the record, which is 15 for percussion.
    if (midi_channel == 9)
    {
        // The bank has 47 percussion instruments, for keys 35 to 81; other keys would index
        // outside it.
        if (key < 35 || key > 81)
            return;
        instrument = &percussion_instrs[key - 35];
        note = 60;
    }
    else
    {
        instrument = channel->instrument;
        note = key;
    }
    const bool double_voice = (instrument->flags & GENMIDI_FLAG_2VOICE) != 0;

    switch (OplDriverVersion)
    {
    case 0:
    {
        int needed = (opl3_mode && double_voice) ? 2 : 1;
        // In OPL3 mode a two-voice instrument needs at most 16 of the 18 voices taken before it
        // starts.
        while (voice_alloced_num > num_opl_voices - needed && voice_alloced_num > 0)
            ReleaseHighestChannelVoice();
        if (double_voice)
            I_OPL_NoteOn(channel, instrument, 1, note, key, volume);
        I_OPL_NoteOn(channel, instrument, 0, note, key, volume);
        break;
    }
    case 1:
        if (voice_free_num == 0)
            I_OPL_StealVoice(channel);
        if (double_voice)
        {
            // The first steal may have freed a single voice, and a pair needs two.
            if (voice_free_num == 1)
                I_OPL_StealVoice(channel);
            I_OPL_NoteOn(channel, instrument, 1, note, key, volume);
        }
        I_OPL_NoteOn(channel, instrument, 0, note, key, volume);
        break;
    default:
        if (voice_free_num == 0)
        {
            // The choice keeps moving down the list: a second voice always replaces it, and so
            // does a voice on the same or a higher channel. Thus the last match is released.
            int result = 0;
            for (int i = 0; i < voice_alloced_num; i++)
            {
                const OplVoice *v = voice_alloced_list[i];
                if (v->current_instr_voice != 0 ||
                    ChannelNumber(v->channel) >= ChannelNumber(voice_alloced_list[result]->channel))
                    result = i;
            }
            I_OPL_ReleaseVoices(result);
        }
        // The first voice goes first because just one free voice is assured. If none is left for
        // the second, its call does nothing and the note sounds with one voice.
        I_OPL_NoteOn(channel, instrument, 0, note, key, volume);
        if (double_voice)
            I_OPL_NoteOn(channel, instrument, 1, note, key, volume);
        break;
    }
}

static void I_OPL_SetChannelVolume(OplChannel *channel, int volume)
{
    channel->volume_base = volume;
    channel->volume = std::min({volume, current_music_volume, start_music_volume});
    // Sounding notes are rescaled at once from their own note volume.
    for (int i = 0; i < num_opl_voices; i++)
        if (voices[i].channel == channel)
            SetVoiceVolume(&voices[i], voices[i].note_volume);
}

static void SetChannelPan(OplChannel *channel, int pan)
{
    if (!opl3_mode)
        return;
    if (opl_stereo_swap)
        pan = 144 - pan;
    int reg_pan = pan >= 96 ? 0x10 : pan <= 48 ? 0x20 : 0x30;
    if (channel->pan == reg_pan)
        return;
    channel->pan = reg_pan;
    for (int i = 0; i < num_opl_voices; i++)
    {
        OplVoice *v = &voices[i];
        if (v->channel != channel)
            continue;
        v->reg_pan = reg_pan;
        // The register also holds feedback and the operator connection, so these are written again
        // with the new output bits.
        OPL_SetRegister((0xC0 + v->index) | v->bank,
                        v->current_instr->voices[v->current_instr_voice].feedback | reg_pan);
    }
}

static void ControllerEvent(const MidiEvent *event)
{
    OplChannel *channel = ChannelRecord(event->data.channel.channel);
    const int value = event->data.channel.param2 & 0x7F;
    switch (event->data.channel.param1 & 0x7F)
    {
    case 7:
        I_OPL_SetChannelVolume(channel, value);
        break;
    case 10:
        SetChannelPan(channel, value);
        break;
    case 123:
        I_OPL_AllNotesOff(channel);
        break;
    default:
        break;
    }
}

static void PitchBendEvent(const MidiEvent *event)
{
    OplChannel *channel = ChannelRecord(event->data.channel.channel);
    // Value 64 is the centre and gives 0; 0 gives -64, two semitones down.
    channel->bend = static_cast<int>(event->data.channel.param2 & 0x7F) - 64;
    // The order in the list matters: stealing in version 1 passes over the last entries, and the
    // default version favours later ones.
    OplVoice *others[kMaxVoices], *mine[kMaxVoices];
    int num_others = 0, num_mine = 0;
    for (int i = 0; i < voice_alloced_num; i++)
    {
        OplVoice *v = voice_alloced_list[i];
        if (v->channel == channel)
        {
            I_OPL_UpdateVoiceFrequency(v);
            mine[num_mine++] = v;
        }
        else
            others[num_others++] = v;
    }
    // This channel's voices move to the end of the list, each group in order.
    std::copy(others, others + num_others, voice_alloced_list);
    std::copy(mine, mine + num_mine, voice_alloced_list + num_others);
}

static void ResetChannels()
{
    for (OplChannel &c : channels)
    {
        c.instrument = &main_instrs[0];
        // 100 is the channel volume until the song sets its own, capped by the music volume.
        c.volume = std::min(current_music_volume, 100);
        c.volume_base = 100;
        c.pan = 0x30;
        c.bend = 0;
    }
}

static void I_OPL_RestartSong(void *);
static void I_OPL_TrackTimerCallback(void *data);

static void I_OPL_ScheduleTrack(MidiTrackIterator *iterator)
{
    const MidiTrack *track = iterator->track;
    // The wait belongs to the event about to play. Past the end it is 0, and the callback then
    // returns without booking another.
    uint64_t ticks = iterator->position < track->num_events ? track->events[iterator->position].delta_time : 0;
    // The product is 64-bit, so long waits do not overflow. 96 ticks at 500000 us and 480 ticks
    // per beat give 100000 us. The divisor is not 0 because I_OPL_RegisterSong refuses such songs.
    uint64_t us = ticks * us_per_beat / ticks_per_beat;
    SetCallback(us, I_OPL_TrackTimerCallback, iterator);
}

// Returns false for the end of the track.
static bool ProcessEvent(const MidiEvent *event)
{
    switch (event->event_type)
    {
    case MIDI_EVENT_NOTE_OFF:
        I_OPL_NoteOff(ChannelRecord(event->data.channel.channel), event->data.channel.param1 & 0x7F);
        break;
    case MIDI_EVENT_NOTE_ON:
        NoteOnEvent(event);
        break;
    case MIDI_EVENT_CONTROLLER:
        ControllerEvent(event);
        break;
    case MIDI_EVENT_PROGRAM_CHANGE:
        ChannelRecord(event->data.channel.channel)->instrument = &main_instrs[event->data.channel.param1 & 0x7F];
        break;
    case MIDI_EVENT_PITCH_BEND:
        PitchBendEvent(event);
        break;
    case MIDI_EVENT_META:
        if (event->data.meta.type == MIDI_META_SET_TEMPO && event->data.meta.length == 3)
        {
            const uint8_t *d = event->data.meta.data;
            // Three bytes, highest first: 0x07 0xA1 0x20 is 500000 us per beat.
            unsigned tempo = (unsigned(d[0]) << 16) | (unsigned(d[1]) << 8) | d[2];
            if (tempo == 0)
                break;  // a zero tempo would stop time for good: ignored
            if (opl_driver)
                opl_driver->AdjustCallbacks(static_cast<float>(us_per_beat) / static_cast<float>(tempo));
            us_per_beat = tempo;
        }
        else if (event->data.meta.type == MIDI_META_END_OF_TRACK)
        {
            running_tracks--;
            if (running_tracks == 0 && song_looping)
                SetCallback(5000, I_OPL_RestartSong, nullptr);
            // No further callback is booked for this track.
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

static void I_OPL_TrackTimerCallback(void *data)
{
    MidiTrackIterator *iterator = static_cast<MidiTrackIterator *>(data);
    const MidiTrack *track = iterator->track;
    if (iterator->position >= track->num_events)
        return;
    // The position moves on before the event is handled, so I_OPL_ScheduleTrack reads the wait of
    // the following event.
    const MidiEvent *event = &track->events[iterator->position++];
    if (ProcessEvent(event))
        I_OPL_ScheduleTrack(iterator);
}

static void I_OPL_RestartSong(void *)
{
    running_tracks = num_tracks;
    start_music_volume = current_music_volume;
    for (unsigned i = 0; i < num_tracks; i++)
    {
        tracks[i].position = 0;
        I_OPL_ScheduleTrack(&tracks[i]);
    }
    ResetChannels();
}

// ---------------------------------------------------------------------------
// Module operations
// ---------------------------------------------------------------------------

bool I_OPL_InitMusic()
{
    // Set before OPL_Init, which starts the driver.
    OPL_SetSampleRate(static_cast<unsigned>(snd_samplerate));
    int chip_type = OPL_Init(static_cast<unsigned>(opl_io_port));
    if (chip_type == OPL_CHIP_NONE)
    {
        printf("Dude.  The Adlib isn't responding.\n");
        return false;
    }
    // The environment variable takes precedence over the configured option; the empty string gives
    // strstr something to search when neither is set.
    const char *options = getenv("DMXOPTION");
    if (!options)
        options = snd_dmxoption;
    if (!options)
        options = "";
    // An OPL3 chip alone is not enough: without the -opl3 option it is driven as an OPL2 with nine
    // voices.
    opl3_mode = chip_type == OPL_CHIP_OPL3 && strstr(options, "-opl3") != nullptr;
    num_opl_voices = opl3_mode ? 18 : 9;
    opl_stereo_swap = strstr(options, "-reverse") != nullptr;

    // Data without an instrument bank plays no OPL music; the game itself
    // runs on, with music from the next module, as on a machine without a chip.
    int lump = W_CheckNumForName("GENMIDI");
    if (lump < 0)
    {
        printf("I_OPL_InitMusic: no GENMIDI lump; OPL music is off.\n");
        OPL_Shutdown();
        return false;
    }
    int length = W_LumpLength(lump);
    if (length < GENMIDI_LUMP_SIZE)
    {
        // An add-on's short bank would be read past its end.
        printf("I_OPL_InitMusic: GENMIDI lump is %d bytes, %d expected.\n", length, GENMIDI_LUMP_SIZE);
        OPL_Shutdown();
        return false;
    }
    InitRegisters();
    genmidi_lump = lump;
    // The lump stays cached until shutdown, because channels and voices keep pointers into it.
    const uint8_t *genmidi = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    main_instrs = reinterpret_cast<const GenmidiInstrument *>(genmidi + GENMIDI_HEADER_SIZE);
    percussion_instrs = main_instrs + GENMIDI_NUM_INSTRS;
    InitVoices();
    tracks = nullptr;
    num_tracks = 0;
    // Set last, since the other operations use it as their sign that bank and voices are ready.
    music_initialized = true;
    return true;
}

// The caller must hold the lock. Callbacks are cleared before the iterators are freed, because the
// queued ones carry pointers to them.
static void StopSongLocked()
{
    if (opl_driver)
        opl_driver->ClearCallbacks();
    for (int c = 0; c < 16; c++)
        I_OPL_AllNotesOff(&channels[c]);
    free(tracks);
    tracks = nullptr;
    num_tracks = 0;
}

void I_OPL_ShutdownMusic()
{
    if (!music_initialized)
        return;
    Lock();
    StopSongLocked();
    Unlock();
    // Outside the lock: the driver's shutdown waits for the audio thread,
    // which may be waiting for the lock.
    OPL_Shutdown();
    W_ReleaseLumpNum(genmidi_lump);
    genmidi_lump = -1;
    music_initialized = false;
}

void I_OPL_SetMusicVolume(int volume)
{
    volume = std::clamp(volume, 0, 127);
    // The upper half of the range all gives full volume: 40 becomes 80, 64 and above become 127.
    volume = std::min(volume * 2, 127);
    if (volume == current_music_volume)
        return;
    Lock();
    current_music_volume = volume;
    // Before initialisation the volume is just stored, and I_OPL_PlaySong picks it up later.
    if (music_initialized)
    {
        for (int c = 0; c < 16; c++)
        {
            OplChannel *channel = &channels[c];
            // Record 15, percussion, follows the music volume directly; the other records keep the
            // lower of their own volume and the music volume.
            if (c == 15)
                channel->volume_base = volume;
            channel->volume = c == 15 ? volume : std::min(channel->volume_base, volume);
            for (int i = 0; i < num_opl_voices; i++)
                if (voices[i].channel == channel)
                    SetVoiceVolume(&voices[i], voices[i].note_volume);
        }
    }
    Unlock();
}

void I_OPL_PauseSong()
{
    if (!music_initialized)
        return;
    Lock();
    if (opl_driver)
        opl_driver->SetPaused(1);
    // Keyed-off voices stay allocated, so a later note-off still finds them. Percussion is left to
    // fade by itself.
    for (int i = 0; i < num_opl_voices; i++)
        if (voices[i].channel && !IsPercussion(voices[i].current_instr))
            VoiceKeyOff(&voices[i]);
    Unlock();
}

void I_OPL_ResumeSong()
{
    if (!music_initialized)
        return;
    if (opl_driver)
        opl_driver->SetPaused(0);
}

// Ticks per beat from the header's time division; 0 when it gives none.
static unsigned TicksPerBeat(const MidiFile *file)
{
    int16_t division = static_cast<int16_t>(SDL_SwapBE16(file->header.time_division));
    if (division < 0)
    {
        // A negative division holds frames per second, negated, in the high byte and ticks per
        // frame in the low byte: 0xE728 gives 25 * 40 = 1000.
        int frame_rate = -static_cast<int8_t>((division >> 8) & 0xFF);
        return static_cast<unsigned>(frame_rate * (division & 0xFF));
    }
    return static_cast<unsigned>(division);
}

void *I_OPL_RegisterSong(const void *data, int length)
{
    if (!music_initialized || !data || length < 0)
        return nullptr;
    Lock();
    MidiFile *file = nullptr;
    // Data without the MIDI header mark is taken to be MUS and converted in memory.
    if (length > 4 && std::memcmp(data, "MThd", 4) == 0)
        file = MIDI_LoadFile(data, static_cast<size_t>(length));
    else
    {
        MemStream *in = MEM_OpenRead(const_cast<void *>(data), static_cast<size_t>(length));
        MemStream *out = MEM_OpenWrite();
        if (MUS_ConvertToMidi(in, out) == 0)
        {
            void *midi;
            size_t midi_length;
            MEM_GetBuf(out, &midi, &midi_length);
            // Must come before the streams are closed, since midi points at the output stream's
            // buffer.
            file = MIDI_LoadFile(midi, midi_length);
        }
        MEM_Close(in);
        MEM_Close(out);
    }
    if (file && TicksPerBeat(file) == 0)
    {
        // No tick length: nothing could ever be scheduled.
        MIDI_FreeFile(file);
        file = nullptr;
    }
    Unlock();
    if (!file)
        fprintf(stderr, "I_OPL_RegisterSong: Failed to load MID.\n");
    return file;
}

void I_OPL_UnRegisterSong(void *handle)
{
    if (!music_initialized || !handle)
        return;
    Lock();
    // The playing song has to stop first, as its iterators point into the tracks about to be
    // freed.
    if (playing_file == handle)
    {
        StopSongLocked();
        playing_file = nullptr;
    }
    MIDI_FreeFile(static_cast<MidiFile *>(handle));
    Unlock();
}

void I_OPL_PlaySong(void *handle, bool looping)
{
    if (!music_initialized || !handle)
        return;
    Lock();
    MidiFile *file = static_cast<MidiFile *>(handle);
    if (tracks)
        StopSongLocked();  // a song already playing would leave its callbacks on freed iterators
    playing_file = file;
    num_tracks = file->num_tracks;
    running_tracks = num_tracks;
    song_looping = looping;
    // Room for at least one iterator, so that tracks is set even for a song with no tracks.
    tracks = static_cast<MidiTrackIterator *>(calloc(num_tracks ? num_tracks : 1, sizeof(MidiTrackIterator)));
    ticks_per_beat = TicksPerBeat(file);
    // The MIDI default, 120 beats per minute, until a tempo event changes it.
    us_per_beat = 500000;
    start_music_volume = current_music_volume;
    for (unsigned i = 0; i < num_tracks; i++)
    {
        tracks[i].track = &file->tracks[i];
        tracks[i].position = 0;
        I_OPL_ScheduleTrack(&tracks[i]);
    }
    // Coming after the scheduling is fine: the lock is held, so no track callback can run before
    // the channels are reset.
    ResetChannels();
    if (opl_driver)
        opl_driver->SetPaused(0);
    Unlock();
}

void I_OPL_StopSong()
{
    if (!music_initialized)
        return;
    Lock();
    StopSongLocked();
    playing_file = nullptr;
    Unlock();
}

bool I_OPL_MusicIsPlaying()
{
    // Tells whether a song is loaded for playing, not whether tracks are still running: num_tracks
    // goes back to 0 when the song is stopped.
    return music_initialized && num_tracks != 0;
}

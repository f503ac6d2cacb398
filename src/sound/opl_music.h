// The OPL music module: MIDI and MUS songs played on the emulated OPL2/OPL3
// chip through the OPL driver layer, with instruments from the GENMIDI lump.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

// One operator of a GENMIDI voice, in the lump's byte order.
struct __attribute__((packed)) GenmidiOperator
{
    uint8_t tremolo;   // register 0x20
    uint8_t attack;    // 0x60
    uint8_t sustain;   // 0x80
    uint8_t waveform;  // 0xE0
    uint8_t scale;     // key-scale level, top two bits of 0x40
    uint8_t level;     // output level, low six bits of 0x40
};

struct __attribute__((packed)) GenmidiVoice
{
    GenmidiOperator modulator;
    uint8_t feedback;  // register 0xC0; bit 0 adds the operators
    GenmidiOperator carrier;
    uint8_t unused;
    int16_t base_note_offset;
};

struct __attribute__((packed)) GenmidiInstrument
{
    uint16_t flags;  // GENMIDI_FLAG_*
    uint8_t fine_tuning;
    uint8_t fixed_note;
    GenmidiVoice voices[2];
};

static_assert(sizeof(GenmidiOperator) == 6);
static_assert(sizeof(GenmidiVoice) == 16);
static_assert(sizeof(GenmidiInstrument) == 36);

enum
{
    GENMIDI_FLAG_FIXED = 0x0001,
    GENMIDI_FLAG_2VOICE = 0x0004,
};

constexpr int GENMIDI_NUM_INSTRS = 128;
constexpr int GENMIDI_NUM_PERCUSSION = 47;
constexpr int GENMIDI_HEADER_SIZE = 8;
// Header, main and percussion instruments: the part of the lump read.
constexpr int GENMIDI_LUMP_SIZE = GENMIDI_HEADER_SIZE + 36 * (GENMIDI_NUM_INSTRS + GENMIDI_NUM_PERCUSSION);
static_assert(GENMIDI_LUMP_SIZE == 6308);

// The module's MusicModule table (devices 2 and 3).
extern const MusicModule music_opl_module;

bool I_OPL_InitMusic();
void I_OPL_ShutdownMusic();
void I_OPL_SetMusicVolume(int volume);
void I_OPL_PauseSong();
void I_OPL_ResumeSong();
void *I_OPL_RegisterSong(const void *data, int length);
void I_OPL_UnRegisterSong(void *handle);
void I_OPL_PlaySong(void *handle, bool looping);
void I_OPL_StopSong();
bool I_OPL_MusicIsPlaying();

// The voice-allocation behaviour, 0, 1 or 2 (the default); each game's
// sound start-up sets it before music starts.
extern int32_t OplDriverVersion;

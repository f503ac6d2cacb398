// The OPL3 model: operators (envelope, phase, waveform), channels and their
// connections, rhythm mode, the low-frequency oscillators, the four-output
// mix with its one-frame delays, the write queue and the resampler.
#include "sound/opl/opl3_emulator.h"

#include <cmath>
#include <cstring>

// ---------------------------------------------------------------------------
// Tables, each computed from its rule once
// ---------------------------------------------------------------------------

struct Opl3Tables
{
    // A quarter sine as attenuation, 256 units to a halving of the amplitude: entry 0 is 2137 and
    // entry 255 is 0.
    uint16_t log_sine[256];
    // Turns the low 8 bits of an attenuation back into an amplitude, from 4084 at entry 0 down to
    // 2048 at entry 255; the higher bits become a right shift.
    uint16_t exponent[256];
    // Per waveform and 10-bit phase: attenuation in bits 0-14, sign in bit 15.
    uint16_t wave[8][1024];
};

// 0x1000 means a right shift by 16, which leaves nothing of a 12-bit amplitude.
static constexpr uint16_t kSilence = 0x1000;
static constexpr uint16_t kNegative = 0x8000;

static const Opl3Tables &Tables()
{
    // Built on the first call; the language runs this initialiser once even if several threads
    // arrive together.
    static const Opl3Tables tables = [] {
        Opl3Tables t{};
        for (int i = 0; i < 256; i++)
        {
            // The half step keeps the sine away from 0, whose logarithm is infinite, and makes the
            // quarter exactly symmetrical when read backwards.
            double s = std::sin((i + 0.5) * M_PI / 512.0);
            t.log_sine[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
            t.exponent[i] = static_cast<uint16_t>(2 * std::lround(2048.0 * std::exp2(-(i + 1) / 256.0)));
        }
        const uint16_t *L = t.log_sine;
        for (int p = 0; p < 1024; p++)
        {
            // Bit 8 of the phase reads the quarter backwards: 0x100 takes L[255] and 0x1FF takes
            // L[0]. Bit 9 marks the negative half.
            uint16_t s = (p & 0x100) ? L[(p & 0xFF) ^ 0xFF] : L[p & 0xFF];
            uint16_t neg9 = (p & 0x200) ? kNegative : 0;
            t.wave[0][p] = s | neg9;
            // Waveforms 1 to 3 drop or fold parts of the sine: the positive half only, the
            // absolute value, and just the rising quarters.
            t.wave[1][p] = (p & 0x200) ? kSilence : s;
            t.wave[2][p] = s;
            t.wave[3][p] = (p & 0x100) ? kSilence : L[p & 0xFF];
            // Waveforms 4 and 5 squeeze a whole sine into the first half of the period and are
            // silent in the second. Waveform 4 keeps the sign, waveform 5 doesn't.
            uint16_t alt;
            if (p & 0x200)
                alt = kSilence;
            else if (p & 0x80)
                alt = L[((p ^ 0xFF) << 1) & 0xFF];
            else
                alt = L[(p << 1) & 0xFF];
            t.wave[4][p] = alt | (((p & 0x300) == 0x100) ? kNegative : 0);
            t.wave[5][p] = alt;
            // A square wave: no attenuation at all, only the sign changes.
            t.wave[6][p] = neg9;
            int q = p;
            uint16_t neg7 = 0;
            if (q & 0x200)
            {
                neg7 = kNegative;
                q = (q & 0x1FF) ^ 0x1FF;
            }
            // The attenuation grows evenly with the phase, from 0 to 0xFF8 over half a period, so
            // the amplitude falls off exponentially; the second half is the mirror image with the
            // sign set.
            t.wave[7][p] = static_cast<uint16_t>(((q & 0x1FF) << 3) | neg7);
        }
        return t;
    }();
    return tables;
}

static const uint8_t kKeyScaleRom[16] = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};
// Indexed by key_scale_level. The shift by 8 for setting 0 clears the 8-bit attenuation, which
// turns key scaling off.
static const uint8_t kKeyScaleShift[4] = {8, 1, 2, 0};
// Stored doubled so that setting 0 can stand for one half; PhaseStep halves the product at the
// end.
static const uint8_t kMultiplier[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// The row is the low two bits of the rate, the column envelope_timer_low: a higher row adds the
// extra step on more of the four ticks.
static const uint8_t kEnvelopeSteps[4][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {1, 1, 1, 0}};
// Operator register offset (register & 0x1F) to operator, -1 for a gap.
static const int8_t kOperatorOfOffset[32] = {0,  1,  2,  3,  4,  5,  -1, -1, 6,  7,  8,
                                             9,  10, 11, -1, -1, 12, 13, 14, 15, 16, 17,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// The second operator of a channel is always three further on, so channel 0 has 0 and 3 and
// channel 17 has 32 and 35.
static const uint8_t kChannelFirstOperator[18] = {0,  1,  2,  6,  7,  8,  12, 13, 14,
                                                  18, 19, 20, 24, 25, 26, 30, 31, 32};

// ---------------------------------------------------------------------------
// Cached operator values
// ---------------------------------------------------------------------------

static void RefreshLevel(Opl3Operator *op)
{
    const Opl3Channel *ch = op->channel;
    // Higher notes get more attenuation. With frequency 0x200 and block 4 this is 4 * (56 + 32) -
    // 256 = 96; low notes would go below zero and are held at 0.
    int32_t ksl = 4 * (kKeyScaleRom[ch->frequency >> 6] + 8 * ch->block) - 256;
    op->key_scale_attenuation = static_cast<uint8_t>(ksl < 0 ? 0 : ksl);
    // At 96, key_scale_level 1 adds 48, 2 adds 24 and 3 adds all 96. One step of total_level
    // counts as four attenuation units.
    op->level = 4 * op->total_level + (op->key_scale_attenuation >> kKeyScaleShift[op->key_scale_level]);
}

static void OPL3_RefreshEnvelopeRates(Opl3Operator *op)
{
    // Without key_scale_rate the 0..15 value shrinks to 0..3, so pitch hardly affects the speed of
    // the envelope.
    uint8_t ks = op->channel->key_scale_value;
    if (!op->key_scale_rate)
        ks >>= 2;
    // The order must match the numbers of the envelope phases, because OPL3_EnvelopeTick indexes
    // these arrays by phase. In sustain a held sound has rate 0, any other goes on falling at the
    // release rate.
    const uint8_t registers[4] = {op->attack_rate, op->decay_rate,
                                  static_cast<uint8_t>(op->sustained ? 0 : op->release_rate),
                                  op->release_rate};
    for (int i = 0; i < 4; i++)
    {
        // Register 9 with ks 6 gives 42, that is high 10 and low 2. Register 15 with ks 8 gives
        // 68, and the high part is capped at 15.
        int rate = 4 * registers[i] + ks;
        // Kept separately because a register value of 0 stops the envelope even when ks alone
        // would make the rate non-zero.
        op->rate_register[i] = registers[i];
        op->rate_high[i] = static_cast<uint8_t>(rate >= 64 ? 15 : rate >> 2);
        op->rate_low[i] = static_cast<uint8_t>(rate & 3);
    }
}

static uint32_t PhaseStep(uint32_t f, uint8_t block, uint8_t multiplier)
{
    // With f 580, block 4 and multiplier 1 the step is 4640. A period is 2^19 accumulator units,
    // so at the chip's 49716 frames a second that is about 440 Hz.
    return (((f << block) >> 1) * kMultiplier[multiplier]) >> 1;
}

// Works out the step for each vibrato position in advance. It must run again whenever frequency,
// block, multiplier or vibrato_shift changes.
static void OPL3_RefreshPhaseSteps(const Opl3Emulator *chip, Opl3Operator *op)
{
    const Opl3Channel *ch = op->channel;
    uint32_t f = ch->frequency;
    op->step_plain = PhaseStep(f, ch->block, op->multiplier);
    for (int position = 0; position < 8; position++)
    {
        // Positions 0 and 4 leave the pitch alone, 2 and 6 use the full range, odd ones half. With
        // f 0x380 the range is 7, so position 2 gives f + 7 and position 6 gives f - 7; a
        // vibrato_shift of 1 makes that 3.
        uint32_t range = (f >> 7) & 7;
        if ((position & 3) == 0)
            range = 0;
        else if (position & 1)
            range >>= 1;
        range >>= chip->vibrato_shift;
        uint32_t g = (position & 4) ? f - range : f + range;
        op->step_vibrato[position] = PhaseStep(g, ch->block, op->multiplier);
    }
}

static void RefreshOperator(const Opl3Emulator *chip, Opl3Operator *op)
{
    RefreshLevel(op);
    OPL3_RefreshEnvelopeRates(op);
    OPL3_RefreshPhaseSteps(chip, op);
}

// ---------------------------------------------------------------------------
// Envelope, phase and output of one operator
// ---------------------------------------------------------------------------

static void OPL3_EnvelopeTick(const Opl3Emulator *chip, Opl3Operator *op)
{
    // Taken before the envelope moves, so this frame sounds with the attenuation left by the
    // previous tick.
    op->output_attenuation = op->attenuation + op->level + *op->tremolo;

    // A key pressed during release restarts the note. This tick already uses the attack rates, and
    // phase_reset tells OPL3_PhaseTick to restart the waveform.
    bool reset = op->key != 0 && op->phase == OPL3_PHASE_RELEASE;
    int used = reset ? int(OPL3_PHASE_ATTACK) : int(op->phase);
    op->phase_reset = reset;
    uint8_t r = op->rate_register[used];
    uint8_t h = op->rate_high[used];
    uint8_t l = op->rate_low[used];

    uint8_t shift = 0;
    if (r != 0)
    {
        if (h < 12)
        {
            if (chip->envelope_state)
            {
                // Slow rates move only on some timer counts. For h 10 the sum is 12 when
                // envelope_add is 2, which happens on every fourth count; one more in h doubles
                // that. Sums 13 and 14 add the extra steps chosen by the low rate bits.
                int sum = h + chip->envelope_add;
                if (sum == 12)
                    shift = 1;
                else if (sum == 13)
                    shift = (l >> 1) & 1;
                else if (sum == 14)
                    shift = l & 1;
            }
        }
        else
        {
            // Fast rates can move on every frame. The step table may raise the shift by one,
            // capped at 3; a shift of 0 still moves on every second frame through envelope_state.
            shift = static_cast<uint8_t>((h & 3) + kEnvelopeSteps[l][chip->envelope_timer_low]);
            if (shift & 4)
                shift = 3;
            if (shift == 0)
                shift = chip->envelope_state;
        }
    }

    int32_t attenuation = op->attenuation;
    int32_t base = attenuation;
    if (reset && h == 15)
        base = 0;  // instant attack
    // The last eight values below full attenuation count as silence and are pulled to 0x1FF
    // outside the attack.
    bool off = (attenuation & 0x1F8) == 0x1F8;
    if (op->phase != OPL3_PHASE_ATTACK && !reset && off)
        base = 0x1FF;

    int32_t increment = 0;
    switch (op->phase)
    {
    case OPL3_PHASE_ATTACK:
        if (attenuation == 0)
            op->phase = OPL3_PHASE_DECAY;
        else if (op->key && shift > 0 && h < 15)
            increment = (~attenuation) >> (4 - shift);
        break;
    case OPL3_PHASE_DECAY:
        // The sustain level is in units of 16 attenuation steps, hence the shift. Until it is
        // reached, decay moves like the phases below.
        if ((attenuation >> 4) == op->sustain_level)
        {
            op->phase = OPL3_PHASE_SUSTAIN;
            break;
        }
        [[fallthrough]];
    default:
        // Shifts 1, 2 and 3 add 1, 2 and 4, a steady fall in contrast to the curved attack.
        if (!off && !reset && shift > 0)
            increment = 1 << (shift - 1);
        break;
    }
    op->attenuation = static_cast<uint16_t>((base + increment) & 0x1FF);
    if (reset)
        op->phase = OPL3_PHASE_ATTACK;
    // Comes last so that a key let go leads to release whatever phase was chosen above.
    if (!op->key)
        op->phase = OPL3_PHASE_RELEASE;
}

static void OPL3_PhaseTick(Opl3Emulator *chip, Opl3Operator *op)
{
    uint32_t step = op->vibrato_on ? op->step_vibrato[chip->vibrato_position] : op->step_plain;
    // Read before the reset and the step, so a restarted note still shows its old phase for this
    // one frame.
    op->phase_out = static_cast<uint16_t>((op->accumulator >> 9) & 0x3FF);
    if (op->phase_reset)
        op->accumulator = 0;
    op->accumulator += step;

    // The rhythm phase rules of the hi-hat (13), snare (16) and top cymbal (17).
    if (op->number < 13 || op->number == 14 || op->number == 15 || op->number > 17)
        return;
    bool rhythm = (chip->rhythm & 0x20) != 0;
    uint16_t p = op->phase_out;
    // The hi-hat's phase bits are recorded outside rhythm mode as well, those of the top cymbal
    // only within it.
    if (op->number == 13)
    {
        chip->hh2 = (p >> 2) & 1;
        chip->hh3 = (p >> 3) & 1;
        chip->hh7 = (p >> 7) & 1;
        chip->hh8 = (p >> 8) & 1;
    }
    if (!rhythm)
        return;
    if (op->number == 17)
    {
        chip->tc3 = (p >> 3) & 1;
        chip->tc5 = (p >> 5) & 1;
    }
    // Operator 17 ticks after 13, so the hi-hat combines its own new bits with the cymbal's bits
    // of the previous frame, while the cymbal sees both from this frame.
    uint16_t x = (chip->hh2 ^ chip->hh7) | (chip->hh3 ^ chip->tc5) | (chip->tc3 ^ chip->tc5);
    if (op->number == 13)
    {
        // The noise register advances only once per frame, by 36 steps. Bit 13 is what its lowest
        // bit would be after 13 steps, the point where this operator's turn comes; bit 16 serves
        // the snare in the same way.
        uint16_t noise = (chip->noise >> 13) & 1;
        op->phase_out = static_cast<uint16_t>((x << 9) | (x != noise ? 0xD0 : 0x34));
    }
    else if (op->number == 16)
    {
        uint16_t noise = (chip->noise >> 16) & 1;
        op->phase_out = static_cast<uint16_t>((chip->hh8 << 9) | ((chip->hh8 ^ noise) << 8));
    }
    else
    {
        op->phase_out = static_cast<uint16_t>((x << 9) | 0x80);
    }
}

// The feedback value from the last two outputs, before this frame's.
static void OPL3_FeedbackTick(Opl3Operator *op)
{
    uint8_t feedback = op->channel->feedback;
    // Setting 7 divides the sum of the two outputs by 4, setting 1 by 256.
    if (feedback)
        op->feedback_value = static_cast<int16_t>((op->previous_output + op->output) >> (9 - feedback));
    else
        op->feedback_value = 0;
    // Also what ChannelSum takes for operators that count one frame late, so it is kept even
    // without feedback.
    op->previous_output = op->output;
}

static void OPL3_OperatorTick(Opl3Emulator *chip, Opl3Operator *op, const Opl3Tables &t)
{
    // The order matters: feedback needs the old output before it is replaced, and the envelope
    // sets the phase_reset that the phase step reads.
    OPL3_FeedbackTick(op);
    OPL3_EnvelopeTick(chip, op);
    OPL3_PhaseTick(chip, op);

    uint16_t w = t.wave[op->waveform][(op->phase_out + *op->modulation) & 0x3FF];
    // Attenuations add up where amplitudes would multiply. An output_attenuation of 32 adds 256,
    // one halving, so a peak of 4084 becomes 2042. The cap keeps the shift at 31 or less.
    int32_t level = (w & 0x7FFF) + 8 * op->output_attenuation;
    if (level > 0x1FFF)
        level = 0x1FFF;
    int32_t magnitude = t.exponent[level & 0xFF] >> (level >> 8);
    // The negative side is the complement, not the negated value, so a silent negative half gives
    // -1 rather than 0.
    op->output = static_cast<int16_t>((w & kNegative) ? ~magnitude : magnitude);
}

// A resting operator's step changes nothing: silent, unkeyed, no phase
// motion, nothing feeding it but zeros.
static bool AtRest(const Opl3Emulator *chip, const Opl3Operator *op, const Opl3Operator *modulator)
{
    // Lets OPL3_RenderFrame skip the operator, so each value that a tick could still change has to
    // have settled. A new field that affects OPL3_OperatorTick needs a test here too.
    if (op->key || op->attenuation != 0x1FF || op->phase != OPL3_PHASE_RELEASE)
        return false;
    if (op->channel->kind == OPL3_KIND_DRUM || op->channel->feedback != 0)
        return false;
    if (op->step_plain != 0 || op->vibrato_on || op->waveform != 0 || op->level != 0)
        return false;
    if (op->accumulator != 0 || op->phase_out != 0 || op->output != 0 || op->previous_output != 0 ||
        op->feedback_value != 0 || op->output_attenuation != 0x1FF)
        return false;
    // The pointer is compared, not the value: the tremolo may be 0 now and move later.
    if (op->tremolo != &chip->zero)
        return false;
    if (op->modulation == &chip->zero || op->modulation == &op->feedback_value)
        return true;
    // Relies on the modulator having ticked earlier in the same frame; at rest, its output is 0.
    return modulator != nullptr && modulator->at_rest;
}

// ---------------------------------------------------------------------------
// Connections and rhythm mode
// ---------------------------------------------------------------------------

static void SetSources(Opl3Channel *ch, Opl3Operator *a, Opl3Operator *b, Opl3Operator *c,
                       Opl3Operator *d)
{
    Opl3Operator *list[4] = {a, b, c, d};
    // Null arguments are left out. The same operator may be given twice and then counts double,
    // which rhythm mode uses.
    ch->source_count = 0;
    for (int i = 0; i < 4; i++)
    {
        ch->sources[i] = nullptr;
        if (list[i])
            ch->sources[ch->source_count++] = list[i];
    }
}

static void Feed(Opl3Emulator *chip, Opl3Operator *op, Opl3Operator *from)
{
    // Holds the address of the output, not its value. A modulator that ticks earlier in the frame
    // therefore acts without delay.
    op->modulation = from ? &from->output : &chip->zero;
    op->modulator = from;
}

static void FeedOwn(Opl3Operator *op)
{
    op->modulation = &op->feedback_value;
    op->modulator = nullptr;
}

static void OPL3_ConnectOperators(Opl3Emulator *chip, Opl3Channel *ch)
{
    Opl3Operator *op1 = ch->op1, *op2 = ch->op2;
    if (ch->kind == OPL3_KIND_DRUM)
    {
        // Rhythm channels keep the sources that OPL3_SetRhythmMode gave them; only the inputs of
        // their operators are set here.
        if (ch->number == 6)
        {
            FeedOwn(op1);
            Feed(chip, op2, ch->connection_bit ? nullptr : op1);
        }
        else
        {
            Feed(chip, op1, nullptr);
            Feed(chip, op2, nullptr);
        }
        return;
    }
    // Values 0 and 1 are two-operator channels. Values 4 to 7 join a pair, and `ch` is then its
    // second channel.
    if (ch->connection_value < 4)
    {
        FeedOwn(op1);
        if (ch->connection_bit)
        {
            Feed(chip, op2, nullptr);
            SetSources(ch, op1, op2, nullptr, nullptr);
        }
        else
        {
            Feed(chip, op2, op1);
            SetSources(ch, op2, nullptr, nullptr, nullptr);
        }
        return;
    }
    Opl3Channel *other = ch->pair;
    Opl3Operator *p1 = other->op1, *p2 = other->op2;
    // The first channel of a joined pair gives no sound of its own; the whole pair is heard
    // through the second one and its output masks.
    SetSources(other, nullptr, nullptr, nullptr, nullptr);
    FeedOwn(p1);
    switch (ch->connection_value)
    {
    // All four in one chain, p1 to p2 to op1 to op2, and only the last is heard.
    case 4:
        Feed(chip, p2, p1);
        Feed(chip, op1, p2);
        Feed(chip, op2, op1);
        SetSources(ch, op2, nullptr, nullptr, nullptr);
        break;
    // Two separate chains of two, added together.
    case 5:
        Feed(chip, p2, p1);
        Feed(chip, op1, nullptr);
        Feed(chip, op2, op1);
        SetSources(ch, p2, op2, nullptr, nullptr);
        break;
    // p1 is heard alone beside the chain of the other three.
    case 6:
        Feed(chip, p2, nullptr);
        Feed(chip, op1, p2);
        Feed(chip, op2, op1);
        SetSources(ch, p1, op2, nullptr, nullptr);
        break;
    // Three voices: p1, the chain p2 to op1, and op2.
    default:
        Feed(chip, p2, nullptr);
        Feed(chip, op1, p2);
        Feed(chip, op2, nullptr);
        SetSources(ch, p1, op1, op2, nullptr);
        break;
    }
}

static void OPL3_SetConnection(Opl3Emulator *chip, Opl3Channel *ch)
{
    // Changing the sources can bring a channel into the mixing lists or take it out.
    chip->lists_stale = 1;
    if (ch->kind == OPL3_KIND_DRUM)
    {
        ch->connection_value = ch->connection_bit;
        OPL3_ConnectOperators(chip, ch);
        return;
    }
    if (chip->new_mode && ch->kind == OPL3_KIND_4OP_FIRST)
    {
        Opl3Channel *second = ch->pair;
        // The first channel's bit is the higher one: first 1 and second 0 give 4 | 2 | 0 = 6. The
        // first channel itself gets 8, which marks it as covered by its partner.
        second->connection_value =
            static_cast<uint8_t>(4 | (ch->connection_bit << 1) | second->connection_bit);
        ch->connection_value = 8;
        OPL3_ConnectOperators(chip, second);
    }
    else if (chip->new_mode && ch->kind == OPL3_KIND_4OP_SECOND)
    {
        Opl3Channel *first = ch->pair;
        ch->connection_value = static_cast<uint8_t>(4 | (first->connection_bit << 1) | ch->connection_bit);
        first->connection_value = 8;
        OPL3_ConnectOperators(chip, ch);
    }
    else
    {
        // Paired channels land here too while new_mode is off and then work as two independent
        // channels.
        ch->connection_value = ch->connection_bit;
        OPL3_ConnectOperators(chip, ch);
    }
}

static void OPL3_SetRhythmMode(Opl3Emulator *chip)
{
    Opl3Channel *bass = &chip->channels[6], *hat = &chip->channels[7], *top = &chip->channels[8];
    chip->lists_stale = 1;
    if (chip->rhythm & 0x20)
    {
        // The kind is set first, because OPL3_SetConnection would replace the doubled source lists
        // below on a channel that isn't a drum.
        for (int c = 6; c <= 8; c++)
            chip->channels[c].kind = OPL3_KIND_DRUM;
        // Listing each operator twice doubles its volume. Of the bass drum only the second
        // operator is heard directly.
        SetSources(bass, bass->op2, bass->op2, nullptr, nullptr);
        SetSources(hat, hat->op1, hat->op1, hat->op2, hat->op2);
        SetSources(top, top->op1, top->op1, top->op2, top->op2);
        for (int c = 6; c <= 8; c++)
            OPL3_SetConnection(chip, &chip->channels[c]);
        struct DrumKey
        {
            Opl3Operator *op;
            uint8_t bit;
        };
        const DrumKey drums[] = {{hat->op1, 0x01}, {top->op2, 0x02}, {top->op1, 0x04},
                                 {hat->op2, 0x08}, {bass->op1, 0x10}, {bass->op2, 0x10}};
        for (const DrumKey &d : drums)
        {
            // Drums use bit 1 of `key` and channel keys bit 0, so letting go of one doesn't
            // silence an operator the other still holds.
            if (chip->rhythm & d.bit)
                d.op->key |= 2;
            else
                d.op->key &= ~2;
        }
    }
    else
    {
        for (int c = 6; c <= 8; c++)
        {
            Opl3Channel *ch = &chip->channels[c];
            // Going back to the plain kind lets OPL3_SetConnection rebuild normal sources, and the
            // drum keys are lifted so that no drum hangs on.
            ch->kind = OPL3_KIND_2OP;
            OPL3_SetConnection(chip, ch);
            ch->op1->key &= ~2;
            ch->op2->key &= ~2;
        }
    }
}

// ---------------------------------------------------------------------------
// Register writes
// ---------------------------------------------------------------------------

static void RefreshChannelOperators(Opl3Emulator *chip, Opl3Channel *ch)
{
    // The block and one frequency bit, 0..15. Block 4 with frequency 0x200 gives 9 from bit 9;
    // with note_select set, bit 8 is used and the result is 8.
    ch->key_scale_value =
        static_cast<uint8_t>((ch->block << 1) | ((ch->frequency >> (9 - chip->note_select)) & 1));
    RefreshOperator(chip, ch->op1);
    RefreshOperator(chip, ch->op2);
    if (chip->new_mode && ch->kind == OPL3_KIND_4OP_FIRST)
    {
        Opl3Channel *pair = ch->pair;
        // A four-operator pair sounds at one pitch. Direct pitch writes to the second channel are
        // ignored, so it gets its values from here.
        pair->frequency = ch->frequency;
        pair->block = ch->block;
        pair->key_scale_value = ch->key_scale_value;
        RefreshOperator(chip, pair->op1);
        RefreshOperator(chip, pair->op2);
    }
}

static void SetKey(Opl3Emulator *chip, Opl3Channel *ch, bool on)
{
    Opl3Operator *ops[4] = {ch->op1, ch->op2, nullptr, nullptr};
    if (chip->new_mode && ch->kind == OPL3_KIND_4OP_FIRST)
    {
        ops[2] = ch->pair->op1;
        ops[3] = ch->pair->op2;
    }
    for (Opl3Operator *op : ops)
    {
        if (!op)
            continue;
        if (on)
            op->key |= 1;
        else
            op->key &= ~1;
    }
}

// Row 0xA0: the low 8 bits of the frequency number.
static void OPL3_SetFrequencyLow(Opl3Emulator *chip, Opl3Channel *ch, uint8_t value)
{
    ch->frequency = static_cast<uint16_t>((ch->frequency & 0x300) | value);
    RefreshChannelOperators(chip, ch);
}

// Row 0xB0: the top 2 bits of the frequency number and the block, then the
// key.
static void OPL3_SetFrequencyHigh(Opl3Emulator *chip, Opl3Channel *ch, uint8_t value)
{
    ch->frequency = static_cast<uint16_t>((ch->frequency & 0xFF) | ((value & 3) << 8));
    ch->block = (value >> 2) & 7;
    RefreshChannelOperators(chip, ch);
    SetKey(chip, ch, (value & 0x20) != 0);
}

static void WriteOperator(Opl3Emulator *chip, uint8_t row, Opl3Operator *op, uint8_t v)
{
    switch (row)
    {
    case 0x20:
        op->tremolo_on = (v >> 7) & 1;
        // Switching the pointer to a constant zero spares the envelope a test on every tick.
        op->tremolo = op->tremolo_on ? &chip->tremolo_value : &chip->zero;
        op->vibrato_on = (v >> 6) & 1;
        op->sustained = (v >> 5) & 1;
        op->key_scale_rate = (v >> 4) & 1;
        op->multiplier = v & 0x0F;
        OPL3_RefreshEnvelopeRates(op);
        OPL3_RefreshPhaseSteps(chip, op);
        break;
    case 0x40:
        op->key_scale_level = (v >> 6) & 3;
        op->total_level = v & 0x3F;
        RefreshLevel(op);
        break;
    case 0x60:
        op->attack_rate = (v >> 4) & 0x0F;
        op->decay_rate = v & 0x0F;
        OPL3_RefreshEnvelopeRates(op);
        break;
    case 0x80:
        op->sustain_level = (v >> 4) & 0x0F;
        if (op->sustain_level == 15)
            op->sustain_level = 31;  // decay then runs on to silence
        op->release_rate = v & 0x0F;
        OPL3_RefreshEnvelopeRates(op);
        break;
    default:  // 0xE0
        // The three-bit waveforms need new_mode; without it the number is cut to the first four
        // when it is written.
        op->waveform = chip->new_mode ? (v & 7) : (v & 3);
        break;
    }
}

void OPL3_WriteRegister(Opl3Emulator *chip, uint16_t reg, uint8_t value)
{
    const uint8_t bank = (reg >> 8) & 1;
    const uint8_t r = reg & 0xFF;

    // A write may change what a resting operator depends on, so all are woken; those still quiet
    // are found again on the next frame.
    for (Opl3Operator &op : chip->operators)
        op.at_rest = 0;

    switch (r & 0xF0)
    {
    case 0x00:
        if (bank && r == 0x04)
        {
            // The first channels of the six possible pairs, one per bit of the value; the partner
            // lies three channels on.
            static const uint8_t firsts[6] = {0, 1, 2, 9, 10, 11};
            for (int i = 0; i < 6; i++)
            {
                Opl3Channel *first = &chip->channels[firsts[i]];
                Opl3Channel *second = first->pair;
                if (value & (1 << i))
                {
                    first->kind = OPL3_KIND_4OP_FIRST;
                    second->kind = OPL3_KIND_4OP_SECOND;
                    OPL3_SetConnection(chip, first);
                }
                else
                {
                    first->kind = OPL3_KIND_2OP;
                    second->kind = OPL3_KIND_2OP;
                    OPL3_SetConnection(chip, first);
                    OPL3_SetConnection(chip, second);
                }
            }
        }
        else if (bank && r == 0x05)
            chip->new_mode = value & 1;
        else if (!bank && r == 0x08)
            chip->note_select = (value >> 6) & 1;
        break;
    case 0x20:
    case 0x30:
    case 0x40:
    case 0x50:
    case 0x60:
    case 0x70:
    case 0x80:
    case 0x90:
    case 0xE0:
    case 0xF0:
    {
        // Offset 0x08 is operator 6, and in the second bank operator 24. Offsets in the gaps of
        // the map are ignored.
        int8_t index = kOperatorOfOffset[r & 0x1F];
        if (index < 0)
            break;
        WriteOperator(chip, r & 0xE0, &chip->operators[index + 18 * bank], value);
        break;
    }
    case 0xA0:
    case 0xB0:
    {
        // This register shares its row with the key-on registers but acts on the whole chip, so it
        // has to be picked out before the channel check below drops it.
        if (r == 0xBD)
        {
            if (bank)
                break;
            // The tremolo position peaks at 105, so a shift of 2 gives up to 26 attenuation units
            // and a shift of 4 up to 6.
            chip->tremolo_shift = (value & 0x80) ? 2 : 4;
            uint8_t vibrato_shift = (value & 0x40) ? 0 : 1;
            // All 36 operators hold steps that depend on this depth, so they are worked out again,
            // but only on a real change.
            if (vibrato_shift != chip->vibrato_shift)
            {
                chip->vibrato_shift = vibrato_shift;
                for (Opl3Operator &op : chip->operators)
                    OPL3_RefreshPhaseSteps(chip, &op);
            }
            chip->rhythm = value & 0x3F;
            OPL3_SetRhythmMode(chip);
            break;
        }
        if ((r & 0x0F) > 8)
            break;
        Opl3Channel *ch = &chip->channels[(r & 0x0F) + 9 * bank];
        if (chip->new_mode && ch->kind == OPL3_KIND_4OP_SECOND)
            break;
        if ((r & 0xF0) == 0xA0)
            OPL3_SetFrequencyLow(chip, ch, value);
        else
            OPL3_SetFrequencyHigh(chip, ch, value);
        break;
    }
    case 0xC0:
    {
        if ((r & 0x0F) > 8)
            break;
        Opl3Channel *ch = &chip->channels[(r & 0x0F) + 9 * bank];
        ch->feedback = (value >> 1) & 7;
        ch->connection_bit = value & 1;
        OPL3_SetConnection(chip, ch);
        if (chip->new_mode)
        {
            ch->mask_a = (value & 0x10) ? -1 : 0;
            ch->mask_b = (value & 0x20) ? -1 : 0;
            ch->mask_c = (value & 0x40) ? -1 : 0;
            ch->mask_d = (value & 0x80) ? -1 : 0;
        }
        else
        {
            // Without new_mode a channel goes to the first two outputs whatever the upper bits
            // say.
            ch->mask_a = ch->mask_b = -1;
            ch->mask_c = ch->mask_d = 0;
        }
        chip->lists_stale = 1;
        break;
    }
    default:  // 0x10-0x1F and 0xD0-0xDF
        break;
    }
}

void OPL3_WriteRegisterBuffered(Opl3Emulator *chip, uint16_t reg, uint8_t value)
{
    Opl3WriteQueue *q = &chip->queue;
    Opl3WriteEntry *e = &q->entries[q->write_position];
    // Bit 0x200 marks an entry that still waits; register numbers use only the nine bits below it.
    if (e->reg & 0x200)
    {
        // The queue is full: the oldest write takes effect now.
        OPL3_WriteRegister(chip, e->reg & 0x1FF, e->value);
        q->read_position = (q->write_position + 1) % OPL3_WRITE_QUEUE_SIZE;
        // The clock jumps to the due time of the write just forced out, so writes queued next
        // aren't dated before it.
        q->frame_counter = e->due;
    }
    e->reg = static_cast<uint16_t>((reg & 0x1FF) | 0x200);
    e->value = value;
    // Writes are kept at least two frames apart: at frame 100 after a long pause, three writes
    // fall due at 100, 102 and 104.
    uint64_t due = q->last_due + 2;
    e->due = due > q->frame_counter ? due : q->frame_counter;
    q->last_due = e->due;
    q->write_position = (q->write_position + 1) % OPL3_WRITE_QUEUE_SIZE;
}

// ---------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------

static int16_t Clip(int32_t v)
{
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

// The sum of a channel's sources in 16-bit wrap-around; operators from
// `delayed` on contribute their previous frame's output.
static int16_t ChannelSum(const Opl3Channel *ch, int delayed)
{
    uint16_t sum = 0;
    for (int i = 0; i < ch->source_count; i++)
    {
        const Opl3Operator *op = ch->sources[i];
        sum = static_cast<uint16_t>(sum + (op->number >= delayed ? op->previous_output : op->output));
    }
    return static_cast<int16_t>(sum);
}

static void RebuildLists(Opl3Emulator *chip)
{
    chip->list_ac_count = 0;
    chip->list_bd_count = 0;
    for (uint8_t c = 0; c < 18; c++)
    {
        const Opl3Channel *ch = &chip->channels[c];
        // Silent channels would add nothing, so leaving them out changes the speed but not the
        // sound.
        if (ch->source_count == 0)
            continue;
        if (ch->mask_a || ch->mask_c)
            chip->list_ac[chip->list_ac_count++] = c;
        if (ch->mask_b || ch->mask_d)
            chip->list_bd[chip->list_bd_count++] = c;
    }
    chip->lists_stale = 0;
}

static uint32_t NoiseSteps(uint32_t noise, int steps)
{
    for (int i = 0; i < steps; i++)
    {
        uint32_t n = ((noise >> 14) ^ noise) & 1;
        noise = (noise >> 1) | (n << 22);
    }
    return noise;
}

// 36 steps, nine at a time: each of the nine new bits depends only on bits
// of the register as it stood before the nine.
static uint32_t NoiseSteps36(uint32_t noise)
{
    for (int i = 0; i < 4; i++)
    {
        // All nine feedback bits come from bits 0..8 and 14..22 of the old value, so they can be
        // formed together and enter at bits 14..22, just as nine single steps would leave them.
        uint32_t fresh = ((noise >> 14) ^ noise) & 0x1FF;
        noise = (noise >> 9) | (fresh << 14);
    }
    return noise;
}

void OPL3_RenderFrame(Opl3Emulator *chip, int16_t out[4])
{
    const Opl3Tables &t = Tables();
    const bool quick = chip->shortcuts != 0;

    // The second and fourth outputs lag by one frame: the sums formed below are kept and handed
    // out on the next call.
    out[1] = Clip(chip->previous_b);
    out[3] = Clip(chip->previous_d);

    for (Opl3Channel &ch : chip->channels)
    {
        // Channels go upwards and op1 before op2, so a modulator has its new output ready before
        // the operator it feeds.
        Opl3Operator *ops[2] = {ch.op1, ch.op2};
        for (Opl3Operator *op : ops)
        {
            if (quick && op->at_rest)
                continue;
            OPL3_OperatorTick(chip, op, t);
            if (quick)
            {
                op->at_rest = AtRest(chip, op, op->modulator);
            }
        }
    }

    int32_t a = 0, c = 0, b = 0, d = 0;
    if (quick)
    {
        if (chip->lists_stale)
            RebuildLists(chip);
        for (int i = 0; i < chip->list_ac_count; i++)
        {
            const Opl3Channel *ch = &chip->channels[chip->list_ac[i]];
            // For the first and third outputs operators 15 and up still count with the previous
            // frame; for the other two only those from 33. The masks are -1 or 0 and so keep or
            // drop the sum.
            int16_t sum = ChannelSum(ch, 15);
            a += sum & ch->mask_a;
            c += sum & ch->mask_c;
        }
        for (int i = 0; i < chip->list_bd_count; i++)
        {
            const Opl3Channel *ch = &chip->channels[chip->list_bd[i]];
            int16_t sum = ChannelSum(ch, 33);
            b += sum & ch->mask_b;
            d += sum & ch->mask_d;
        }
    }
    else
    {
        for (const Opl3Channel &ch : chip->channels)
        {
            int16_t sum = ChannelSum(&ch, 15);
            a += sum & ch.mask_a;
            c += sum & ch.mask_c;
        }
        for (const Opl3Channel &ch : chip->channels)
        {
            int16_t sum = ChannelSum(&ch, 33);
            b += sum & ch.mask_b;
            d += sum & ch.mask_d;
        }
    }
    out[0] = Clip(a);
    out[2] = Clip(c);
    // Stored before clipping, which is done when they are handed out.
    chip->previous_b = b;
    chip->previous_d = d;

    chip->noise = quick ? NoiseSteps36(chip->noise) : NoiseSteps(chip->noise, 36);

    // One position per 64 frames, 210 positions to a cycle: about 3.7 Hz at 49716 frames a second.
    // The value rises to the middle and falls again.
    if ((chip->frame_timer & 0x3F) == 0x3F)
        chip->tremolo_position = static_cast<uint8_t>((chip->tremolo_position + 1) % 210);
    if (chip->tremolo_position < 105)
        chip->tremolo_value = static_cast<int16_t>(chip->tremolo_position >> chip->tremolo_shift);
    else
        chip->tremolo_value = static_cast<int16_t>((210 - chip->tremolo_position) >> chip->tremolo_shift);
    // One of eight positions per 1024 frames, about 6 Hz at that rate.
    if ((chip->frame_timer & 0x3FF) == 0x3FF)
        chip->vibrato_position = (chip->vibrato_position + 1) & 7;
    chip->frame_timer++;

    if (chip->envelope_state)
    {
        uint8_t bit = 0;
        // Finds the lowest set bit: a timer of 4 gives envelope_add 3. Each higher value comes
        // half as often, which is how OPL3_EnvelopeTick gets its slower rates.
        while (bit < 13 && ((chip->envelope_timer >> bit) & 1) == 0)
            bit++;
        chip->envelope_add = bit < 13 ? static_cast<uint8_t>(bit + 1) : 0;
        chip->envelope_timer_low = static_cast<uint8_t>(chip->envelope_timer & 3);
    }
    // The timer moves on every second frame, except that it also counts on the frame right after
    // its 36-bit wrap.
    if (chip->envelope_wrap || chip->envelope_state)
    {
        if (chip->envelope_timer == 0xFFFFFFFFFull)
        {
            chip->envelope_timer = 0;
            chip->envelope_wrap = 1;
        }
        else
        {
            chip->envelope_timer++;
            chip->envelope_wrap = 0;
        }
    }
    chip->envelope_state ^= 1;

    Opl3WriteQueue *q = &chip->queue;
    for (;;)
    {
        Opl3WriteEntry *e = &q->entries[q->read_position];
        // Entries lie in due order, so the first one that is free or not yet due ends the search.
        // These writes come after the mix and are first heard in the next frame.
        if (!(e->reg & 0x200) || e->due > q->frame_counter)
            break;
        OPL3_WriteRegister(chip, e->reg & 0x1FF, e->value);
        // Clearing the mark frees the slot for OPL3_WriteRegisterBuffered.
        e->reg &= 0x1FF;
        q->read_position = (q->read_position + 1) % OPL3_WRITE_QUEUE_SIZE;
    }
    q->frame_counter++;
}

void OPL3_RenderResampled(Opl3Emulator *chip, int16_t out[4])
{
    const int32_t r = chip->ratio;
    // Each output frame adds 1024 and each chip frame takes off the ratio. At 44100 Hz the ratio
    // is 908, so now and then two chip frames are run for one output.
    while (chip->counter >= r)
    {
        std::memcpy(chip->previous_frame, chip->last_frame, sizeof chip->last_frame);
        OPL3_RenderFrame(chip, chip->last_frame);
        chip->counter -= r;
    }
    // A straight line between the last two chip frames, weighted by how far the counter has moved
    // towards the next.
    for (int i = 0; i < 4; i++)
        out[i] = static_cast<int16_t>((chip->previous_frame[i] * (r - chip->counter) +
                                       chip->last_frame[i] * chip->counter) / r);
    chip->counter += 1024;
}

// ---------------------------------------------------------------------------
// Reset
// ---------------------------------------------------------------------------

void OPL3_Reset(Opl3Emulator *chip, uint32_t frequency)
{
    // Below, the state gets pointers into itself, so it must not be copied or moved to another
    // address after a reset.
    std::memset(static_cast<void *>(chip), 0, sizeof *chip);
    for (uint8_t c = 0; c < 18; c++)
    {
        Opl3Channel *ch = &chip->channels[c];
        ch->number = c;
        ch->op1 = &chip->operators[kChannelFirstOperator[c]];
        ch->op2 = &chip->operators[kChannelFirstOperator[c] + 3];
        ch->op1->channel = ch;
        ch->op2->channel = ch;
        // Channels 6 to 8 and 15 to 17 have no partner and keep a null pair; the four-operator
        // register never selects them.
        uint8_t low = c % 9;
        if (low < 3)
            ch->pair = &chip->channels[c + 3];
        else if (low < 6)
            ch->pair = &chip->channels[c - 3];
        ch->kind = OPL3_KIND_2OP;
        ch->mask_a = ch->mask_b = -1;
    }
    for (uint8_t i = 0; i < 36; i++)
    {
        Opl3Operator *op = &chip->operators[i];
        op->number = i;
        op->attenuation = 0x1FF;
        op->output_attenuation = 0x1FF;
        op->phase = OPL3_PHASE_RELEASE;
        op->modulation = &chip->zero;
        op->tremolo = &chip->zero;
    }
    // Must not be 0: the feedback is an exclusive or, so a register of zeros would stay zero for
    // good.
    chip->noise = 1;
    chip->tremolo_shift = 4;
    chip->vibrato_shift = 1;
    // Connections and cached values follow the links between channels and operators, so both come
    // after the loops that set them.
    for (Opl3Channel &ch : chip->channels)
        OPL3_SetConnection(chip, &ch);
    for (Opl3Operator &op : chip->operators)
        RefreshOperator(chip, &op);
    // The output rate as a fraction of the chip's own, in 1/1024 units. It has to come out above
    // 0, since OPL3_RenderResampled subtracts it and divides by it.
    chip->ratio = static_cast<int32_t>((static_cast<uint64_t>(frequency) * 1024) / OPL3_NATIVE_RATE);
    chip->shortcuts = 1;
    chip->lists_stale = 1;
}

void OPL3_SetShortcuts(Opl3Emulator *chip, bool on)
{
    // Both paths are built to give the same samples. Rest flags and lists may be out of date after
    // a switch, so both are set up afresh.
    chip->shortcuts = on ? 1 : 0;
    chip->lists_stale = 1;
    for (Opl3Operator &op : chip->operators)
        op.at_rest = 0;
}

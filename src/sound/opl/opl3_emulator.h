// Software model of the four-output OPL3 FM chip: register writes (at once or
// through the chip's write latency), frames at the native 49716 Hz and frames
// resampled to the mixer's rate. It takes no lock; its owner keeps writes and
// rendering apart.
#pragma once
#include <cstdint>

constexpr int32_t OPL3_NATIVE_RATE = 49716;
constexpr int32_t OPL3_WRITE_QUEUE_SIZE = 1024;

enum
{
    OPL3_PHASE_ATTACK = 0,
    OPL3_PHASE_DECAY = 1,
    OPL3_PHASE_SUSTAIN = 2,
    OPL3_PHASE_RELEASE = 3,
};

enum
{
    OPL3_KIND_2OP = 0,
    OPL3_KIND_4OP_FIRST = 1,
    OPL3_KIND_4OP_SECOND = 2,
    OPL3_KIND_DRUM = 3,
};

struct Opl3Channel;

struct Opl3Operator
{
    uint8_t number;
    Opl3Channel *channel;
    const int16_t *modulation;  // another operator's output, own feedback value or the zero source
    Opl3Operator *modulator;    // that other operator, or none
    const int16_t *tremolo;     // the chip's tremolo value or the zero source

    // Register fields.
    uint8_t tremolo_on, vibrato_on, sustained, key_scale_rate, multiplier;
    uint8_t key_scale_level, total_level;
    uint8_t attack_rate, decay_rate, sustain_level, release_rate, waveform;

    // Envelope.
    uint16_t attenuation;         // 9 bits, 0 loudest
    int32_t output_attenuation;   // uncapped; the output stage caps
    uint8_t key_scale_attenuation;
    uint8_t phase;                // OPL3_PHASE_*
    uint8_t key;                  // bit 0 keyed by its channel, bit 1 as a rhythm drum

    // Cached on the register writes that change them.
    uint8_t rate_register[4], rate_high[4], rate_low[4];
    int32_t level;                 // total level x 4 + shifted key-scale attenuation
    uint32_t step_plain;           // phase increment without vibrato
    uint32_t step_vibrato[8];      // ... at each vibrato position

    // Phase.
    uint32_t accumulator;
    uint16_t phase_out;
    uint8_t phase_reset;

    int16_t output, previous_output, feedback_value;
    uint8_t at_rest;  // skipped until the next register write
};

struct Opl3Channel
{
    uint8_t number;
    Opl3Operator *op1, *op2;
    Opl3Channel *pair;
    uint16_t frequency;   // 10 bits
    uint8_t block;        // 3 bits
    uint8_t key_scale_value;
    uint8_t feedback;     // 3 bits
    uint8_t connection_bit;
    uint8_t kind;         // OPL3_KIND_*
    uint8_t connection_value;
    Opl3Operator *sources[4];  // operators whose outputs are summed
    uint8_t source_count;
    int16_t mask_a, mask_b, mask_c, mask_d;  // all ones or 0
};

struct Opl3WriteEntry
{
    uint64_t due;
    uint16_t reg;  // 9 bits, 0x200 marks it pending
    uint8_t value;
};

struct Opl3WriteQueue
{
    Opl3WriteEntry entries[OPL3_WRITE_QUEUE_SIZE];
    uint32_t read_position, write_position;
    uint64_t frame_counter;
    uint64_t last_due;
};

struct Opl3Emulator
{
    Opl3Channel channels[18];
    Opl3Operator operators[36];
    int16_t zero;  // always 0

    uint8_t new_mode, note_select, rhythm;
    uint8_t tremolo_shift, vibrato_shift;

    uint16_t frame_timer;
    uint8_t tremolo_position;
    int16_t tremolo_value;
    uint8_t vibrato_position;

    uint64_t envelope_timer;  // 36 bits
    uint8_t envelope_wrap, envelope_state, envelope_add, envelope_timer_low;

    uint32_t noise;  // 23 bits
    uint8_t hh2, hh3, hh7, hh8, tc3, tc5;

    int32_t previous_b, previous_d;

    int32_t ratio;   // mixer frequency x 1024 / native rate
    int32_t counter;
    int16_t previous_frame[4], last_frame[4];

    Opl3WriteQueue queue;

    // Performance shortcuts (channel lists, resting operators, the noise
    // step in one computation). Turning them off must not change a sample.
    uint8_t shortcuts;
    uint8_t lists_stale;
    uint8_t list_ac[18], list_ac_count;
    uint8_t list_bd[18], list_bd_count;
};

// Clears the chip and prepares it for a mixer running at `frequency` Hz.
void OPL3_Reset(Opl3Emulator *chip, uint32_t frequency);
// Applies a write at once; register 0x000-0x1FF (bit 8 selects bank 1).
void OPL3_WriteRegister(Opl3Emulator *chip, uint16_t reg, uint8_t value);
// Queues a write with the chip's latency of two frames between writes.
void OPL3_WriteRegisterBuffered(Opl3Emulator *chip, uint16_t reg, uint8_t value);
// One native frame: outputs A, B, C, D.
void OPL3_RenderFrame(Opl3Emulator *chip, int16_t out[4]);
// One frame at the mixer rate: outputs A, B, C, D.
void OPL3_RenderResampled(Opl3Emulator *chip, int16_t out[4]);
// Turns the performance shortcuts on (the default after reset) or off.
void OPL3_SetShortcuts(Opl3Emulator *chip, bool on);

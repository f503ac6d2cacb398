// The OPL3 model against hand-worked values: reset state, envelopes, stored
// register fields, output delays, the write queue, the resampler ratio and a
// whole second of one tone computed here from the tables' rules.
#include "sound/opl/opl3_emulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

struct Write
{
    uint16_t reg;
    uint8_t value;
};

std::unique_ptr<Opl3Emulator> NewChip(uint32_t rate = 44100)
{
    auto chip = std::make_unique<Opl3Emulator>();
    OPL3_Reset(chip.get(), rate);
    return chip;
}

void WriteAll(Opl3Emulator *chip, const std::vector<Write> &writes)
{
    for (const Write &w : writes)
        OPL3_WriteRegister(chip, w.reg, w.value);
}

// Channel 0 as one sine tone: carrier (operator 3) total level 0, attack 15,
// multiple 1; the modulator (operator 0) at total level 63, attack 0 and the
// half-sine waveform, so its output stays exactly 0; F-number 580, block 4.
const std::vector<Write> kTone = {
    {0x20, 0x01}, {0x23, 0x01}, {0x40, 0x3F}, {0x43, 0x00}, {0x60, 0x00}, {0x63, 0xF0},
    {0x80, 0x00}, {0x83, 0x00}, {0xE0, 0x01}, {0xE3, 0x00}, {0xC0, 0x00}, {0xA0, 0x44},
    {0xB0, 0x32},
};

TEST(Opl3Emulator, ResetChipIsSilentAndResamplesAt908)
{
    auto chip = NewChip(44100);
    EXPECT_EQ(chip->ratio, 908);
    int16_t out[4];
    for (int i = 0; i < 5000; i++)
    {
        OPL3_RenderFrame(chip.get(), out);
        ASSERT_EQ(out[0] | out[1] | out[2] | out[3], 0) << "frame " << i;
        OPL3_RenderResampled(chip.get(), out);
        ASSERT_EQ(out[0] | out[1] | out[2] | out[3], 0) << "resampled " << i;
    }
    EXPECT_EQ(NewChip(48000)->ratio, 48000 * 1024 / 49716);
    EXPECT_EQ(NewChip(22050)->ratio, 454);
}

TEST(Opl3Emulator, AttackRateFifteenIsInstant)
{
    struct Case
    {
        uint8_t attack;  // register 0x63
        bool instant;
    };
    const Case cases[] = {{0xF0, true}, {0xE0, false}, {0x10, false}};
    for (const Case &c : cases)
    {
        auto chip = NewChip();
        WriteAll(chip.get(), {{0x63, c.attack}, {0xA0, 0x44}, {0xB0, 0x32}});
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
        const Opl3Operator &carrier = chip->operators[3];
        EXPECT_EQ(carrier.attenuation == 0, c.instant) << int(c.attack);
        EXPECT_EQ(carrier.phase, OPL3_PHASE_ATTACK);
    }
}

TEST(Opl3Emulator, StoredRegisterFields)
{
    // Sustain level 15 is stored as 31; the others as written.
    for (int sl = 0; sl < 16; sl++)
    {
        auto chip = NewChip();
        OPL3_WriteRegister(chip.get(), 0x80, static_cast<uint8_t>(sl << 4 | 7));
        EXPECT_EQ(chip->operators[0].sustain_level, sl == 15 ? 31 : sl);
        EXPECT_EQ(chip->operators[0].release_rate, 7);
    }
    // Waveforms 4-7 keep only two bits outside new mode; bank 1 reaches
    // operator 18 onwards.
    for (int w = 0; w < 8; w++)
    {
        auto chip = NewChip();
        OPL3_WriteRegister(chip.get(), 0xE1, static_cast<uint8_t>(w));
        EXPECT_EQ(chip->operators[1].waveform, w & 3);
        OPL3_WriteRegister(chip.get(), 0x105, 1);
        OPL3_WriteRegister(chip.get(), 0x1E1, static_cast<uint8_t>(w));
        EXPECT_EQ(chip->operators[19].waveform, w);
    }
    // Offsets 6, 7 and 0x16 onwards name no operator.
    auto chip = NewChip();
    OPL3_WriteRegister(chip.get(), 0x26, 0x0F);
    OPL3_WriteRegister(chip.get(), 0x36, 0x0F);
    for (const Opl3Operator &op : chip->operators)
        EXPECT_EQ(op.multiplier, 0);
}

TEST(Opl3Emulator, FourOpSecondChannelIgnoresFrequencyWrites)
{
    struct Case
    {
        uint8_t four_op;  // register 0x104
        bool ignored;
    };
    const Case cases[] = {{0x01, true}, {0x00, false}, {0x02, false}};
    for (const Case &c : cases)
    {
        auto chip = NewChip();
        WriteAll(chip.get(), {{0x105, 1}, {0x104, c.four_op}, {0xA3, 0x44}, {0xB3, 0x32}});
        const Opl3Channel &ch = chip->channels[3];
        EXPECT_EQ(ch.kind, c.ignored ? OPL3_KIND_4OP_SECOND : OPL3_KIND_2OP);
        EXPECT_EQ(ch.frequency, c.ignored ? 0 : 580);
        EXPECT_EQ(ch.block, c.ignored ? 0 : 4);
        EXPECT_EQ(ch.op1->key, c.ignored ? 0 : 1);
    }
    // The first channel of the pair hands its frequency on and keys all four.
    auto chip = NewChip();
    WriteAll(chip.get(), {{0x105, 1}, {0x104, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}});
    EXPECT_EQ(chip->channels[3].frequency, 580);
    EXPECT_EQ(chip->channels[3].block, 4);
    for (int op : {0, 3, 6, 9})
        EXPECT_EQ(chip->operators[op].key, 1) << op;
}

// One second of the tone, frame for frame, against L and E built here from
// their rules and the chip's phase step.
TEST(Opl3Emulator, OneChannelToneMatchesTheTables)
{
    int L[256], E[256];
    for (int i = 0; i < 256; i++)
    {
        L[i] = static_cast<int>(std::lround(-std::log2(std::sin((i + 0.5) * M_PI / 512)) * 256));
        E[i] = 2 * static_cast<int>(std::lround(2048 * std::pow(2.0, -(i + 1) / 256.0)));
    }
    ASSERT_EQ(E[0], 4084);
    ASSERT_EQ(E[255], 2048);

    auto chip = NewChip();
    WriteAll(chip.get(), kTone);
    ASSERT_EQ(chip->operators[3].step_plain, 4640u);  // 4640 x 49716 / 2^19 = 440 Hz

    int peak = 0;
    for (uint32_t n = 0; n < 49716; n++)
    {
        int expected = 0;
        if (n > 0)  // the envelope reaches 0 during frame 0 and is seen from frame 1
        {
            int p = static_cast<int>((4640u * n) >> 9) & 0x3FF;
            int a = (p & 0x100) ? L[(p & 0xFF) ^ 0xFF] : L[p & 0xFF];
            int magnitude = E[a & 0xFF] >> (a >> 8);
            expected = (p & 0x200) ? ~magnitude : magnitude;
        }
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
        ASSERT_EQ(out[0], expected) << "frame " << n;
        ASSERT_EQ(out[2], 0);
        peak = std::max(peak, int(out[0]));
    }
    EXPECT_EQ(peak, 4084);
}

TEST(Opl3Emulator, OutputBTrailsOutputAByOneFrame)
{
    auto chip = NewChip();
    WriteAll(chip.get(), kTone);
    int16_t previous_a = 0;
    int nonzero = 0;
    for (int n = 0; n < 3000; n++)
    {
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
        ASSERT_EQ(out[1], previous_a) << "frame " << n;
        previous_a = out[0];
        nonzero += out[0] != 0;
    }
    EXPECT_GT(nonzero, 2000);

    // A one-frame impulse: the tone keyed off again by the queue two frames on.
    chip = NewChip();
    WriteAll(chip.get(), {{0x63, 0xF0}, {0x83, 0x0F}, {0xA0, 0x44}});
    OPL3_WriteRegister(chip.get(), 0xB0, 0x32);
    std::vector<int16_t> a, b;
    for (int n = 0; n < 8; n++)
    {
        if (n == 1)
            OPL3_WriteRegister(chip.get(), 0xB0, 0x12);
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
        a.push_back(out[0]);
        b.push_back(out[1]);
    }
    for (int n = 1; n < 8; n++)
        EXPECT_EQ(b[n], a[n - 1]) << n;
}

TEST(Opl3Emulator, QueuedWritesFallDueTwoFramesApart)
{
    auto chip = NewChip();
    OPL3_WriteRegisterBuffered(chip.get(), 0x20, 0x05);
    OPL3_WriteRegisterBuffered(chip.get(), 0x21, 0x06);
    // Due frames 2 and 4: applied at the end of those frames.
    const int first_seen[] = {0, 0, 0, 5, 5, 5, 5};
    const int second_seen[] = {0, 0, 0, 0, 0, 6, 6};
    for (int n = 0; n < 7; n++)
    {
        EXPECT_EQ(chip->operators[0].multiplier, first_seen[n]) << "before frame " << n;
        EXPECT_EQ(chip->operators[1].multiplier, second_seen[n]) << "before frame " << n;
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
    }
    // Later writes start from the frame counter once the queue has caught up.
    for (int n = 0; n < 10; n++)
    {
        int16_t out[4];
        OPL3_RenderFrame(chip.get(), out);
    }
    OPL3_WriteRegisterBuffered(chip.get(), 0x22, 0x07);
    EXPECT_EQ(chip->queue.last_due, chip->queue.frame_counter);
}

TEST(Opl3Emulator, FullQueueAppliesTheOldestWrite)
{
    auto chip = NewChip();
    OPL3_WriteRegisterBuffered(chip.get(), 0x41, 0x05);
    for (int i = 1; i < OPL3_WRITE_QUEUE_SIZE; i++)
        OPL3_WriteRegisterBuffered(chip.get(), 0x40, static_cast<uint8_t>(i & 0x3F));
    EXPECT_EQ(chip->operators[1].total_level, 0);  // 1024 pending, nothing applied
    OPL3_WriteRegisterBuffered(chip.get(), 0x42, 0x09);
    EXPECT_EQ(chip->operators[1].total_level, 5);
    EXPECT_EQ(chip->operators[0].total_level, 0);
    EXPECT_EQ(chip->queue.read_position, 1u);
    EXPECT_EQ(chip->queue.frame_counter, 2u);  // the oldest write's due frame
}

// A busy register program: every connection kind, rhythm mode with noise,
// vibrato, tremolo and feedback; the shortcuts must not change a sample.
TEST(Opl3Emulator, ShortcutsKeepOutputsIdentical)
{
    auto fast = NewChip(44100);
    auto slow = NewChip(44100);
    OPL3_SetShortcuts(slow.get(), false);
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    std::vector<Write> program = {{0x105, 1}, {0x104, 0x05}, {0xBD, 0xE0 | 0x1F}};
    const uint8_t rows[] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int i = 0; i < 400; i++)
    {
        uint16_t bank = (next() & 1) ? 0x100 : 0;
        uint8_t pick = next() % 8;
        if (pick < 5)
            program.push_back({static_cast<uint16_t>(bank | (rows[pick] + next() % 0x16)),
                               static_cast<uint8_t>(next())});
        else if (pick == 5)
            program.push_back({static_cast<uint16_t>(bank | (0xC0 + next() % 9)), static_cast<uint8_t>(next())});
        else
            program.push_back({static_cast<uint16_t>(bank | (0xA0 + next() % 9)), static_cast<uint8_t>(next())});
    }
    size_t at = 0;
    for (int frame = 0; frame < 60000; frame++)
    {
        if (frame % 97 == 0)
        {
            for (int k = 0; k < 12 && at < program.size(); k++, at++)
            {
                uint16_t reg = program[at].reg;
                uint8_t value = program[at].value;
                if ((reg & 0xF0) == 0xA0 && (next() & 1))
                    reg = static_cast<uint16_t>(reg + 0x10), value |= 0x20;  // key on
                OPL3_WriteRegisterBuffered(fast.get(), reg, value);
                OPL3_WriteRegisterBuffered(slow.get(), reg, value);
            }
            if (at == program.size())
                at = 3;
        }
        int16_t a[4], b[4];
        OPL3_RenderResampled(fast.get(), a);
        OPL3_RenderResampled(slow.get(), b);
        for (int i = 0; i < 4; i++)
            ASSERT_EQ(a[i], b[i]) << "frame " << frame << " output " << i;
    }
    EXPECT_NE(fast->noise, 1u);
}

}  // namespace

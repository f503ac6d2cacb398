// Rendering speed of the OPL3 model: one second of 18 two-operator voices
// sounding at once (OPL3 mode) at 44.1 kHz. Real time needs under 1 s; the
// module's budget is 50 ms (20 times real time) on one core.
#include <benchmark/benchmark.h>

#include <memory>

#include "sound/opl/opl3_emulator.h"

static void BM_Opl3EighteenVoicesOneSecond(benchmark::State &state)
{
    auto chip = std::make_unique<Opl3Emulator>();
    OPL3_Reset(chip.get(), 44100);
    OPL3_WriteRegister(chip.get(), 0x105, 1);
    static const int mod[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
    for (int v = 0; v < 18; v++)
    {
        int bank = v < 9 ? 0 : 0x100, i = v % 9, m = mod[i], c = m + 3;
        const int writes[][2] = {{0x20 + m, 0x21}, {0x20 + c, 0xA1}, {0x40 + m, 0x10}, {0x40 + c, 0x00},
                                 {0x60 + m, 0xF3}, {0x60 + c, 0xF2}, {0x80 + m, 0x45}, {0x80 + c, 0x36},
                                 {0xE0 + m, 0x01}, {0xE0 + c, 0x02}, {0xC0 + i, 0x3C}};
        for (const auto &w : writes)
            OPL3_WriteRegister(chip.get(), static_cast<uint16_t>(w[0] | bank), static_cast<uint8_t>(w[1]));
        int fnum = 400 + 23 * v;
        OPL3_WriteRegister(chip.get(), static_cast<uint16_t>((0xA0 + i) | bank), static_cast<uint8_t>(fnum & 0xFF));
        OPL3_WriteRegister(chip.get(), static_cast<uint16_t>((0xB0 + i) | bank),
                           static_cast<uint8_t>(0x20 | (4 << 2) | (fnum >> 8)));
    }
    int64_t sum = 0;
    for (auto _ : state)
    {
        for (int n = 0; n < 44100; n++)
        {
            int16_t out[4];
            OPL3_RenderResampled(chip.get(), out);
            sum += out[0] + out[1];
        }
    }
    benchmark::DoNotOptimize(sum);
    // Seconds of audio per second of computing.
    state.counters["realtime_ratio"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Opl3EighteenVoicesOneSecond)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

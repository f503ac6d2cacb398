// What the games' whole-view benchmarks share: the frame buffer of a
// resolution multiple with the full view, the corridor's eye at its west end
// at a look pitch, and the timed loop with its counters. Each game's view
// record and renderer are its own, so the eye and the loop take the record's
// type; each benchmark loads the corridor with its own game's loader.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "corridor_level.h"

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/render/segs.h"
#include "engine/render/view_setup.h"

namespace bench {

// A frame buffer of 320m x 200m and the full view.
inline void SetFullViewFrame(int m, std::vector<uint32_t> &frame)
{
    system_variables.vid_resolution = m;
    NonWideWidth = ScreenWidth = 320 * m;
    ScreenHeight = 200 * m;
    ScreenArea = ScreenWidth * ScreenHeight;
    frame.assign(size_t(ScreenArea), 0);
    FrameBuffer = frame.data();
    R_InitLightTables();
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
}

// The eye of the first game's corridor benchmark, at a look pitch.
template <typename View>
View CorridorEye(int32_t pitch)
{
    View v = {};
    v.x = 16 * FRACUNIT;
    v.y = kRoomHeight / 2 * FRACUNIT + 0x1234;
    v.z = 41 * FRACUNIT;
    v.angle = 0x01000000u;
    v.pitch = pitch;
    return v;
}

// Arguments: the resolution and the look pitch; `setup` loads the corridor
// once and sets the frame for the resolution.
template <typename View>
void TimeFullView(benchmark::State &state, void (*setup)(int), const std::vector<uint32_t> &frame)
{
    setup(int(state.range(0)));
    I_LimitFrameParts(0);
    const View view = CorridorEye<View>(int32_t(state.range(1)));
    for (auto _ : state)
    {
        R_RenderPlayerView(view);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["segs"] = seg_counter;
    state.counters["planes"] = plane_counter;
    state.counters["parts"] = I_FrameParts();
}

}  // namespace bench

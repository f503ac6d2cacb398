// Made demos of the third game played as fast as they run by the program on
// a fixture level, read off the demo trace the program writes (the world
// tic by tic): for the program tests of movers and world objects.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace made_demo {

using fixture::Bytes;
using fixture::TempDir;

// A made demo of MAP01 at skill 2, player 1 alone as the Fighter: one
// record a tic (forward move, side move, turn, buttons, no look or fly, the
// artifact used), then the end marker.
struct DemoTic
{
    int8_t forward = 0;
    uint8_t buttons = 0;
    uint8_t artifact = 0;
};
inline Bytes MadeDemo(const std::vector<DemoTic> &tics)
{
    Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (const DemoTic &t : tics)
        demo.insert(demo.end(), {uint8_t(t.forward), 0, 0, t.buttons, 0, t.artifact});
    demo.push_back(0x80);
    return demo;
}

// The demo played as fast as it runs (a timed demo) on the level as MAP01
// with the trace written; the trace's tics (the first entry is the world
// after the demo's first tic).
inline std::vector<std::string> PlayedTics(const fixture::SarvoLevel &level, const std::vector<DemoTic> &tics,
                                           std::string *log)
{
    TempDir home;
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("movers.wad"));
    const Bytes demo = MadeDemo(tics);
    fixture::WriteTextFile(home.File("movers.lmp"), std::string(demo.begin(), demo.end()));
    fixture::WriteTextFile(home.File("s.ini"), "rewind_enable 0\n");
    const std::string trace = home.File("movers.trace");
    const fixture::RunResult run = fixture::RunProgram(
        "merid-sarvo",
        fixture::WithSarvoGameData({"-nogui", "-nosound", "-nomouse", "-nodraw", "-config", home.File("s.ini"),
                                    "-file", pwad_path, "-timedemo", home.File("movers"), "-tracedemo", trace}),
        {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}}, home.path());
    *log = "exit " + std::to_string(run.exit_code) + "\n" + run.out + run.err;
    return fixture::WholeTics(fixture::ReadTextFile(trace));
}

}  // namespace made_demo

// A saved game of the third game loaded back in the running program and
// read off the demo trace: "-recordfrom SLOT NAME" loads the slot at
// start-up and records on from the loaded game, so its trace holds the
// loaded world tic by tic, to be laid beside the trace of the run that saved.
#pragma once
#include <signal.h>

#include <chrono>
#include <climits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/play/tic_buttons.h"
#include "sarvo/play/tic_command.h"
#include "support/net_game.h"
#include "support/text_lines.h"
#include "support/run_program.h"

namespace loaded_world {

// The lines of a traced tic that a game saved and loaded again must keep:
// the level time, the players, the map objects in the order they think
// (without their places in the thinker ring, which a loaded game fills in
// its own order), the count of the other thinkers alive, the sectors and
// the polyobjects. The demo's tic count and the random draws are left out:
// a saved game keeps neither the tics of the demo nor the random index.
inline std::string WorldOf(const std::string &tic)
{
    std::string world;
    int other_thinkers = 0;
    for (const std::string &line : fixture::TextLines(tic))
    {
        if (line.compare(0, 4, "tic ") == 0)
        {
            const size_t time = line.find(" level_time=");
            world += line.substr(time, line.find(" random=") - time) + "\n";
        }
        else if (line.compare(0, 7, "player ") == 0 || line.compare(0, 7, "sector ") == 0 ||
                 line.compare(0, 8, "polyobj ") == 0)
            world += line + "\n";
        else if (line.compare(0, 5, "mobj ") == 0)
            world += "mobj" + line.substr(line.find(' ', 5)) + "\n";
        else if (line.compare(0, 8, "thinker ") == 0)
            ++other_thinkers;
    }
    return world + "other thinkers " + std::to_string(other_thinkers) + "\n";
}

// A field of player 0's line in a traced tic, or LONG_MIN.
inline long PlayerField(const std::string &tic, const std::string &field)
{
    const size_t line = tic.find("player 0 ");
    if (line == std::string::npos)
        return LONG_MIN;
    const size_t at = tic.find(" " + field + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return LONG_MIN;
    return std::stol(tic.substr(at + field.size() + 2));
}

// The last record of a short-tic recording of player 1 alone (the file's
// bytes) that asks for a save, or -1. The ticker saves at the start of the
// next tic, before that tic plays, so the game saved is the world after
// this record's tic. (The trace cannot tell: the player's move clears a
// special command's buttons.)
inline int LastSaveRecord(const std::string &demo)
{
    int last = -1;
    for (size_t at = 19, t = 0; at + 6 <= demo.size() && uint8_t(demo[at]) != 0x80; at += 6, ++t)
    {
        const uint8_t buttons = uint8_t(demo[at + 3]);
        if ((buttons & BT_SPECIAL) != 0 && (buttons & BTS_MASK) == BTS_SAVEGAME)
            last = int(t);
    }
    return last;
}

struct Recorded
{
    fixture::RunResult result;
    std::vector<std::string> tics;  // the whole tics traced, the first after the load
};

// The program started with `args` and "-recordfrom SLOT BASE -tracedemo
// TRACE" (headless, drawing off), ended by the quit signal once its trace
// holds `tics` whole tics, or after a minute.
inline Recorded RecordFrom(const std::vector<std::string> &args, int slot, const std::string &base,
                           const std::string &trace, size_t tics, const std::map<std::string, std::string> &env,
                           const std::string &cwd)
{
    std::vector<std::string> all = args;
    all.insert(all.end(), {"-nodraw", "-nogui", "-nosound", "-nomouse", "-recordfrom", std::to_string(slot), base,
                           "-tracedemo", trace});
    fixture::StartedProgram program("merid-sarvo", all, env, cwd);
    Recorded recorded;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && recorded.tics.size() < tics && std::chrono::steady_clock::now() < deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        recorded.tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    }
    program.Signal(SIGTERM);
    recorded.result = program.Wait(30);
    recorded.tics = fixture::WholeTics(fixture::ReadTextFile(trace));
    return recorded;
}

}  // namespace loaded_world

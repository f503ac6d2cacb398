// Levels and helpers for the moving-sector tests: rows of rooms loaded in
// the test's own copy of the program, play tics as the game ticker runs
// them, and the sounds the stand-in sound control recorded.
#pragma once
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "karn/play/level_fixture.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "support/room_row.h"
#include "net/tic_loop.h"
#include "support/recorded_calls.h"

namespace movers {

using fixture::Joint;
using fixture::Room;

inline fixture::LevelData Row(const std::vector<Room> &rooms, std::vector<Joint> joints = {}, int16_t width = 128,
                              size_t player_room = 0)
{
    return fixture::RowOfRooms(rooms, std::move(joints), width, player_room);
}

inline void Load(const fixture::LevelData &level, const std::vector<std::string> &args = {"merid-karn"})
{
    fixture::LoadLevel(fixture::WithLevel("E1M1", level), mode_registered, 1, 1, args);
    ClearRecordedCalls();
}

inline MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type, false);
}

// One game tic of play, as the game ticker runs it.
inline void Tic()
{
    ++gametic;
    P_RunTic();
}

inline void Tics(int n)
{
    for (int i = 0; i < n; ++i)
        Tic();
}

// The sound numbers started since the last call, in order; clears the record.
inline std::vector<int> Sounds()
{
    std::vector<int> out;
    std::istringstream in(recorded_calls);
    std::string word;
    int number;
    while (in >> word)
        if (word == "sound" && in >> number)
            out.push_back(number);
    ClearRecordedCalls();
    return out;
}

// A line that names tag, for the tagged start operations.
inline Line *Trigger(int16_t tag, int16_t special = 0)
{
    Line *line = &lines[numlines - 1];
    line->tag = tag;
    line->special = special;
    return line;
}

constexpr fixed_t U = FRACUNIT;

}  // namespace movers

// A level whose only way on is a walk-over exit, and the game ticker fed one
// player's scripted commands: for tests that finish levels the way a player
// does, through the ticker, the play simulation and the exit line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/new_game.h"
#include "karn/play/tic_command.h"
#include "karn/play/level_fixture.h"

namespace exitwalk {

// The two rooms of TwoRooms(); the line between them (x = 128) ends the
// level once when a player walks over it. The player starts at start_x,
// facing it; with_item puts a health bonus (a counted item) on the way.
inline fixture::LevelData Level(int16_t start_x = 127, bool with_item = false)
{
    fixture::LevelData level = fixture::TwoRooms();
    level.lines[2].special = 52;
    level.things = {{start_x, 64, 0, 1, 7}};
    if (with_item)
        level.things.push_back({96, 64, 0, 2014, 7});
    return level;
}

// E1M1 and E1M2, both that level.
inline fixture::WadBuilder TwoLevels()
{
    fixture::WadBuilder b = fixture::LevelArchive();
    fixture::AddLevel(b, "E1M1", Level());
    fixture::AddLevel(b, "E1M2", Level());
    return b;
}

inline TicCommand Walk(int8_t forward, uint8_t buttons = 0)
{
    TicCommand c{};
    c.forward_move = forward;
    c.buttons = buttons;
    return c;
}

// One game tic as the tic loop runs it: player 0 alone, with this command.
inline void Tic(const TicCommand &command)
{
    TicCommand commands[8] = {};
    commands[0] = command;
    int32_t in_game[8] = {1};
    G_RunTic(commands, in_game);
    ++gametic;
}

// Stands still for count tics.
inline void Idle(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        Tic(Walk(0));
}

// Presses and lets go of use, two tics each, until a level runs again (the
// intermission counts on, then shows the next level); false when it never
// does within a minute of tics.
inline bool PassIntermission()
{
    for (int32_t t = 0; t < 35 * 60 && game_state != gs_level; ++t)
        Tic(Walk(0, uint8_t((t / 2) % 2 == 0 ? BT_USE : 0)));
    return game_state == gs_level;
}

}  // namespace exitwalk

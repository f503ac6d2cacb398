// One row of a state table and the signature of its actions, the same in
// every game; the tables themselves and their sizes are each game's own.
#pragma once
#include <cstdint>

struct MapObject;     // the program's own records (play/bindings/game_records.h)
struct Player;
struct PlayerSprite;

// Every state action has one signature. A map object entering a state calls
// it with (the object, null, null); a weapon sprite with (the player's body,
// the player, the sprite slot).
using StateAction = void (*)(MapObject *actor, Player *player, PlayerSprite *psp);

constexpr int32_t FRAME_FULL_BRIGHT = 0x8000;
constexpr int32_t FRAME_NUMBER_MASK = 0x7fff;

struct MobjState
{
    int32_t sprite;      // sprite number
    int32_t frame;       // frame number; FRAME_FULL_BRIGHT marks a full-bright frame
    int32_t tics;        // -1 stays forever, 0 passes on at once
    StateAction action;  // called on entering the row, or null
    int32_t next_state;  // row entered when the tics run out
    // Parameters of the row's action where the game has them (the first
    // game's extended actions, the second game's weapon overlay position).
    int32_t misc1;
    int32_t misc2;
};
static_assert(sizeof(MobjState) == 40);

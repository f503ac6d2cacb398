// The sprite names and the state table of the program's game, filled from
// the row files of its play/bindings/ folder; the thing-type table, whose
// record differs between the games, is each game's info.cpp's.
#include "game_records.h"  // the game's info.h: actions, NUMSTATES

const char *sprite_names[NUMSPRITES] = {
#define SPRITE(name) #name,
#include "sprite_names.inc"
#undef SPRITE
};

#define BRIGHT FRAME_FULL_BRIGHT
MobjState states[NUMSTATES] = {
#define STATE(name, sprite, frame, tics, action, next) \
    {SPR_##sprite, (frame) - 'A', tics, action, S_##next, 0, 0},
#include "state_table.inc"
#undef STATE
};
#undef BRIGHT

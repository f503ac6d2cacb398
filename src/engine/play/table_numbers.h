// The numbers of a game's built-in sprites, states and thing types, made from
// the row files of the program's play/bindings/ folder (sprite_names.inc,
// state_table.inc, thing_table.inc), which its include path chooses; and the
// sprite names. Each game's info.h includes it and checks the counts.
#pragma once
#include <cstdint>

enum SpriteNumber : int32_t
{
#define SPRITE(name) SPR_##name,
#include "sprite_names.inc"
#undef SPRITE
    NUMSPRITES
};

// Sprite names by sprite number (four letters each). Pointers, so that text
// replacement may swap a name.
extern const char *sprite_names[NUMSPRITES];

enum StateNumber : int32_t
{
#define STATE(name, sprite, frame, tics, action, next) S_##name,
#include "state_table.inc"
#undef STATE
    NUM_BUILTIN_STATES
};

enum MobjType : int32_t
{
#define THING(name, ...) MT_##name,
#include "thing_table.inc"
#undef THING
    NUM_BUILTIN_MOBJ_TYPES
};

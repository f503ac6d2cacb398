// The controls of the second game that the common control binding does not
// cover: looking, flying, the inventory and the artifacts, their mouse and
// gamepad buttons, and the artifact-skip setting.
#pragma once
#include <cstdint>

struct GameControls
{
#define GAME_CONTROL(name, value) int32_t name = value;
#include "config/game_control_rows.inc"
#undef GAME_CONTROL
};
extern GameControls game_controls;

// Binds every row of game_controls to its configuration key; run before the
// configuration file is read, so the file's values land in them.
void M_BindGameControls();

// The second game's own control variables and their binder; the third game
// binds the same rows with the same defaults.
#include "config/game_controls.h"

#include "config/config_table.h"

GameControls game_controls;

void M_BindGameControls()
{
#define GAME_CONTROL(name, value) M_BindConfigVariable(#name, &game_controls.name);
#include "config/game_control_rows.inc"
#undef GAME_CONTROL
}

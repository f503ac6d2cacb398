// Switches and use lines of the first game: the switch-texture pairs (from
// SWITCHES or the built-in table), the running buttons that flip back, the
// texture flip and the use-line dispatch.
#pragma once
#include <cstdint>

#include "engine/play/switch_list.h"

struct Line;
struct MapObject;
struct SoundOrigin;

void P_InitSwitchList();
void P_AddButton(Line *line, int32_t position, int32_t texture, int32_t time);
// use_again 0: one-shot (clears the special); 1: a button that flips back.
void P_FlipSwitchTexture(Line *line, int32_t use_again);
// 0 when the use is refused, else 1.
int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side);

// The per-tic countdown: expired buttons put their texture back.
void P_TickButtons();

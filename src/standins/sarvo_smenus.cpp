// Stand-ins for what the menus ask of parts of the game flow not built yet:
// the deferred new game's skill and the user-game flag (the game ticker and
// level start), the console player's message (the player), the status bar's
// class pictures and redraw, the end of a demo, the view-size request (the
// renderer) and the chat mode flag. Each does the least: stores, or nothing.
#include <cstdint>

#include "sarvo/flow/game_flow_services.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/render/renderer_services.h"

int32_t TempSkill = 2;
int32_t usergame = 0;
int32_t chat_mode = 0;

void P_SetMessage(int32_t, const char *, int32_t) {}
void SB_SetClassData() {}
void ST_RequestFullRedraw() {}
void G_FinishDemo() {}
void R_SetViewSize(int32_t, int32_t) {}

// Stand-ins for what the third game's game ticker, level start and tic
// commands call of parts not built yet: the player's messages and artifact
// use, the responder's inventory bar and the chat
// queue (empty), the menus' prompt, the teleport move (it only places the object), saved games and key frames (none exist), the
// intermission (ends at once), the finale, the status bar, the
// automap and the HUD's aim trace (nothing is hit). Delete when they land.
#include <cstring>

#include "core/string_helpers.h"
#include "engine/play/rewind_list.h"
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_responder.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/aiming.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/render/automap.h"


uint8_t CT_DequeueChatChar()
{
    return 0;
}

int32_t menu_message_active = 0;
void MN_OpenLoadPrompt(int32_t, int32_t) {}

bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y)
{
    P_UnsetThingPosition(thing);
    thing->x = x;
    thing->y = y;
    P_SetThingPosition(thing);
    return true;
}


void SV_ClearSaveSlot(int32_t) {}
void SV_CopySaveSlot(int32_t, int32_t) {}
void SV_SaveGame(int32_t, const char *) {}
void SV_SaveMap(bool) {}
void SV_LoadMap() {}
void SV_LoadGame(int32_t, bool) {}
int32_t SV_RebornSlotAvailable()
{
    return 0;
}
int32_t SV_CheckSaveGameWAD(int32_t, char *, char *, char *, size_t)
{
    return 3;
}
KeyFrame *G_TakeKeyFrame()
{
    return nullptr;
}
int32_t G_RestoreKeyFrame(KeyFrame *)
{
    return 0;
}


void IN_Start() {}
void IN_Ticker()
{
    gameaction = GA_LEAVEMAP;
}
void F_StartFinale() {}
void F_Ticker() {}
void CT_Ticker() {}

void AM_Tick() {}
int32_t automap_mark_count = 0;
void R_FillBorderBuffer() {}

MapObject *aim_source;
fixed_t aim_z, aim_range, aim_top_slope, aim_bottom_slope;
int32_t aim_feeds_hud;
bool PTR_AimTraverse(Intercept *)
{
    return false;
}

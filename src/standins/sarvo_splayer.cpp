// Stand-ins for what the third game's player think calls of parts not built
// yet: poison (nothing),
// artifact use (none used), the weapon sprites (set without actions, never
// advanced; an empty weapon table), the reborn slot (absent), the use trace
// (stops at once), the terrain under a thing (read from the terrain table as
// the movement code will) and the game flow's view, freeze and save-slot
// state. Delete each when its owner lands.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/weapons.h"

void P_PoisonDamage(Player *, MapObject *, int32_t, bool) {}
MapObject lava_inflictor = {};
bool P_PlayerUseArtifact(Player *, int32_t) { return false; }

WeaponInfo weapon_info[4][5] = {};
void P_SetPlayerSprite(Player *player, int position, int32_t state)
{
    PlayerSprite *sprite = &player->psprites[position];
    if (state <= 0 || state >= NUMSTATES)
    {
        sprite->state = nullptr;
        return;
    }
    sprite->state = &states[state];
    sprite->tics = states[state].tics;
}
void P_MovePlayerSprites(Player *) {}

MapObject *use_thing = nullptr;
bool PTR_UseTraverse(Intercept *) { return false; }

int32_t P_GetThingFloorType(MapObject *mobj)
{
    const int32_t flat = mobj->floor_pic != 0 ? mobj->floor_pic : mobj->subsector->sector->floor_pic;
    if (terrain_types == nullptr || flat < 0 || flat > R_FlatCount())
        return 0;
    return terrain_types[flat];
}


LocalViewAngle local_view_angle = {};
int32_t freeze_mode = 0;
int32_t last_save_slot = -1;

// Of the game flow above the responder: the status bar's class pictures,
// palette and cheats (none), chat (takes nothing), the automap (takes
// nothing), the one-tic-per-frame mode
// and the monsters' targets.
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"

int CT_Responder(InputEvent *) { return 0; }
int AM_HandleEvent(InputEvent *) { return 0; }
void AM_ResetToPlayer() {}
int32_t singletics = 0;
void P_ForgetPlayerTargets(Player *) {}

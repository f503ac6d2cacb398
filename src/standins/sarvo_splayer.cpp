// Stand-ins for what the third game's player think calls of parts not built
// yet: the location test (everything fits), damage and poison (nothing),
// artifact use (none used), the weapon sprites (set without actions, never
// advanced; an empty weapon table), the reborn slot (absent), the use trace
// (stops at once), the terrain under a thing (read from the terrain table as
// the movement code will), the sounds (silent, none playing) and the game
// flow's view, camera, freeze and request state. Delete each when its owner lands.
#include "sarvo/play/artifacts.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/saved_games.h"
#include "sarvo/play/weapons.h"

bool P_TestMobjLocation(MapObject *) { return true; }
void P_DamageMobj(MapObject *, MapObject *, MapObject *, int32_t) {}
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

bool SV_RebornSlotAvailable() { return false; }
MapObject *use_thing = nullptr;
bool PTR_UseTraverse(Intercept *) { return false; }

int32_t P_GetThingFloorType(MapObject *mobj)
{
    const int32_t flat = mobj->floor_pic != 0 ? mobj->floor_pic : mobj->subsector->sector->floor_pic;
    if (terrain_types == nullptr || flat < 0 || flat > R_FlatCount())
        return 0;
    return terrain_types[flat];
}

void S_StartSoundAtVolume(MapObject *, int32_t, int32_t) {}
bool S_SoundIsPlaying(MapObject *, int32_t) { return false; }

LocalViewAngle local_view_angle = {};
SpectatorCamera spectator_camera = {};
int32_t freeze_mode = 0;
int32_t last_save_slot = -1;
void G_RequestNewGame() {}

// Of the game flow above the responder: the tic-command builder's input
// state and speed steps, the ticker's display player, the status bar's
// class pictures, palette and cheats (none), chat (takes nothing), the
// sound layer's songs (silent), the automap (takes nothing), the view size
// (nothing to apply), the one-tic-per-frame mode and the monsters' targets.
#include "sarvo/flow/chat.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/main_loop.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/renderer_services.h"

int32_t gamekeydown[256];
int32_t mousebuttons[kSarvoMouseButtons + 1];
int32_t mouse_clicked[kSarvoMouseButtons + 1];
int32_t joybuttons[kSarvoGamepadButtons + 1];
int32_t mousex, mousey;
int32_t joyturn, joymove, joystrafe, joylook;
int32_t sendpause = 0;
int32_t next_weapon = 0;
int32_t usearti = 1;
int32_t shorttics = 0;
int32_t last_speed_running = 0;
void G_StepGameSpeed(int32_t) {}

int32_t displayplayer = 0;
int32_t sb_palette = 0;
void SB_SetClassData() {}
int SB_HandleCheat(uint8_t) { return 0; }
int CT_Responder(InputEvent *) { return 0; }
void S_StopSong() {}
void S_StartSong(int32_t) {}
void S_StartSongName(const char *, bool) {}
void S_StopAllChannels() {}
int AM_HandleEvent(InputEvent *) { return 0; }
void AM_ResetToPlayer() {}
void R_ApplyViewSize() {}
int32_t singletics = 0;
void P_ForgetPlayerTargets(Player *) {}

// The world's tic until it lands: only the players in the game think, and
// the level time counts.
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"

void P_RunTic()
{
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
        if (playeringame[i] && players[i].mo != nullptr)
            P_PlayerThink(&players[i]);
    ++level_time;
}

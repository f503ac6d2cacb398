// Stand-in for what the third game's play tic, map things and level specials
// call of parts not built yet: the player think (does nothing), the phased
// light (sets the sector's light and clears its special, without a thinker),
// the mover tables (nothing to empty), the leave-level request and the
// deathmatch placement (nothing), the sound start (silent), the game flow's
// players and freeze flag, and the renderer's sky. Delete when they land.
#include <cstdint>

#include "engine/play/level_data.h"
#include "sarvo/play/floors.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/lights.h"
#include "sarvo/play/platforms.h"
#include "sarvo/play/player.h"
#include "sarvo/play/render_services.h"

void P_PlayerThink(Player *) {}

void P_AddPhasedLight(Sector *sector, int32_t base, int32_t index)
{
    static const int32_t phase[64] = {128, 112, 96, 80, 64, 48, 32, 32, 16, 16, 16, 0,  0,  0,  0,  0,
                                      0,   0,   0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                      0,   0,   0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,
                                      0,   0,   0,  0,  0,  16, 16, 16, 32, 32, 48, 64, 80, 96, 112, 128};
    const int32_t i = (index == -1 ? sector->light_level : index) & 63;
    sector->light_level = int16_t(base + phase[i]);
    sector->special = 0;
}

void P_ClearActiveCeilings() {}
void P_ClearActivePlats() {}

void G_LeaveLevel(int32_t, int32_t) {}
void G_DeathMatchSpawnPlayer(int32_t) {}
void S_StartSoundAtVolume(MapObject *, SoundOrigin *, int32_t, int32_t) {}

int32_t displayplayer = 0;
int32_t freeze_mode = 0;

SkyState sky_state;

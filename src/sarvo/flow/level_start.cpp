// The third game's level start: the start-spot check with its teleport
// fog, the deathmatch placement, the resets of a new game, the level exit
// request, the load of a saved slot and the start of a new game on a map
// with its skies.
#include "sarvo/flow/level_start.h"

#include <cstring>

#include "core/string_helpers.h"
#include "engine/flow/deathmatch_spawn.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/rewind_list.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/save_game.h"
#include "sarvo/play/scripts.h"
#include "sarvo/render/automap.h"

int32_t gameepisode = 1;
int32_t leavemap = 0, leavepos = 0;
int32_t RebornPosition = 0;
int32_t usergame = 0;
int32_t quicksave_slot = -1;
int32_t savepage = 0;
int32_t load_slot = 0;
int32_t skip_wad_check = 0;
int32_t new_game_skill = 2, new_game_episode = 1, new_game_map = 1;
char load_prompt_description[32];
char load_prompt_map[9];
char load_prompt_wad[64];


int32_t G_CheckSpot(int32_t player, const SarvoMapThing *start)
{
    const fixed_t x = fixed_t(start->x) << FRACBITS;
    const fixed_t y = fixed_t(start->y) << FRACBITS;
    MapObject *body = players[player].mo;
    bool fits = true;
    if (body != nullptr)
    {
        // The player's own object must not stop itself: it may pass
        // through objects for the test only.
        const uint32_t flags2 = body->flags2;
        body->flags2 &= ~MF2_PASSMOBJ;
        fits = P_CheckPosition(body, x, y);
        body->flags2 = flags2;
    }
    if (!fits)
        return 0;

    // Eight directions 45 degrees apart: the angle in eighths of a turn,
    // truncated, wraps round the circle.
    const uint32_t fine = (ANG45 * uint32_t(start->angle / 45)) >> ANGLETOFINESHIFT;
    const Subsector *ss = R_SubsectorAtPoint(x, y);
    MapObject *fog = P_SpawnMobj(x + 20 * FineCosine[fine], y + 20 * FineSine[fine],
                                 ss->sector->floor_height + 32 * FRACUNIT, MT_TFOG);
    if (players[consoleplayer].view_z != 1)
        S_StartSoundAtVolume(fog, sfx_Teleport, 127);
    return 1;
}

static bool SpotIsFree(int32_t player, const SarvoMapThing *start)
{
    return G_CheckSpot(player, start) != 0;
}

void G_DeathMatchSpawnPlayer(int32_t player)
{
    // The loader refused a level with fewer starts than players.
    G_SpawnAtDeathmatchStart(player, deathmatch_starts, deathmatch_start_count,
                             &player_starts_by_position[0][player], SpotIsFree, P_SpawnPlayer, 0);
}

void G_StartNewInit()
{
    G_DiscardKeyFrames();
    G_ResetRewindCounters();
    SV_ClearSaveSlot(REBORN_SLOT);
    SV_ClearSaveSlot(BASE_SLOT);
    memset(WorldVars, 0, sizeof(WorldVars));
    memset(ACSStore, 0, sizeof(ACSStore));
    RebornPosition = 0;
}

void G_LeaveLevel(int32_t map, int32_t position)
{
    leavemap = map;
    leavepos = position;
    gameaction = GA_COMPLETED;
}

void G_RequestLoadGame(int32_t slot)
{
    load_slot = slot;
    gameaction = GA_LOADGAME;
}

// A save made with other data waits for the player's word in the prompt.
static void AskAboutOtherData(int32_t kind_of_mismatch, const char *description, const char *wad, const char *map)
{
    M_StringCopy(load_prompt_description, description[0] != '\0' ? description : "UNKNOWN",
                 sizeof(load_prompt_description));
    M_StringCopy(load_prompt_map, map[0] != '\0' ? map : "UNKNOWN MAP", sizeof(load_prompt_map));
    M_StringCopy(load_prompt_wad, kind_of_mismatch == 1 ? wad : "", sizeof(load_prompt_wad));
    const int32_t previous = paused;
    MenuActive = 0;
    if (!netgame && !demoplayback)
        paused = 1;
    MN_OpenLoadPrompt(10, previous);
}

bool G_RunLoadGame()
{
    gameaction = GA_NOTHING;
    const bool skip = skip_wad_check != 0;
    skip_wad_check = 0;
    const int32_t slot = savepage * 10 + load_slot;
    if (!skip)
    {
        char description[32] = {};
        char wad[64] = {};
        char map[9] = {};
        const int32_t check = SV_CheckSaveGameWAD(slot, description, wad, map, sizeof(map));
        if (check == 1 || check == 2)
        {
            AskAboutOtherData(check, description, wad, map);
            return false;
        }
        if (check == 3)
            return false;
    }
    G_ResetRewindCounters();
    // Only a load that replaces the running game sets the map again; a game
    // loaded from the title or a finale is played from here on.
    const int32_t map_before = gamemap;
    const int32_t state_before = gamestate;
    gamemap = 0;
    // The loaded map is the level being played while it is read, so that
    // an automap saved open opens again.
    gamestate = GS_LEVEL;
    SV_LoadGame(slot, skip);
    const bool loaded = gamemap != 0;
    if (!loaded)
    {
        gamemap = map_before;
        gamestate = state_before;
    }
    else
    {
        gamestate = GS_LEVEL;
        usergame = 1;
    }
    if (!netgame)
    {
        // Dying returns to the state just loaded.
        SV_ClearSaveSlot(REBORN_SLOT);
        SV_CopySaveSlot(BASE_SLOT, REBORN_SLOT);
    }
    SB_SetClassData();
    R_FillBorderBuffer();
    Player &own = players[consoleplayer];
    if (own.health < 1)
        quicksave_slot = -1;
    // The press that loaded the game must not run the death action again.
    if (!demorecording && !demoplayback && !netgame && system_variables.gp_death_use_action == 1)
        own.use_down = 1;
    return loaded;
}

void G_DoNewGame()
{
    G_StartNewInit();
    int32_t start = 1;
    for (int32_t map = 1; map <= 98; ++map)
        if (P_GetMapWarpTrans(map) == 1)
        {
            start = map;
            break;
        }
    G_StartNewGame(new_game_skill, 1, start);
    gameaction = GA_NOTHING;
}

void G_RequestNewGame()
{
    new_game_skill = gameskill;
    new_game_episode = gameepisode;
    new_game_map = gamemap;
    gameaction = GA_RESTARTMAP;
    // Finishing a recording writes its file and ends the program.
    if (demorecording)
        G_FinishDemo();
}

static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

void G_StartNewGame(int32_t skill, int32_t episode, int32_t map)
{
    if (paused)
    {
        paused = 0;
        S_ResumeMusic();
    }
    M_ClearRandom();
    skill = Clamp(skill, 0, 4);
    map = Clamp(map, 1, 99);
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        players[i].player_state = 2;
        players[i].world_timer = 0;
    }
    if (!(demoextend && (demorecording || demoplayback)))
    {
        demorecording = 0;
        demoplayback = 0;
        netdemo = 0;
        usergame = 1;
    }
    paused = 0;
    automapactive = 0;
    automap_mark_count = 0;
    gameepisode = episode;
    gamemap = map;
    gameskill = skill;

    // The level start sets the skies of the map.
    gamestate = GS_LEVEL;
    P_SetupLevel();
}

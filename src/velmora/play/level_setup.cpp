// P_SetupLevel of the second game: what the level start resets, the map
// lumps (level_loader.cpp), then the level's population and the end of the
// load.
#include "velmora/play/level_setup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/play/map_lumps.h"
#include "karn/play/map_records.h"
#include "karn/play/random.h"
#include "karn/play/sector_colors.h"
#include "karn/play/thinker.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "velmora/play/level_loader.h"
#include "velmora/play/map_object.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/spawn_services.h"
#include "velmora/play/spawning.h"
#include "velmora/play/specials.h"
#include "w_wad/archive.h"
#include "core/zone.h"

// Loads one level in a fixed order: player state, counts and music are reset, the old level's zone
// blocks are freed, the map records are read, and then things, the firemace, deathmatch players
// and specials are placed. The steps talk through shared globals. The spot and start counts must
// be zeroed before the things are spawned, because the firemace placement reads its count
// afterwards. Random draws come from the play stream, so the order of the spawning steps is part
// of what a demo replays.
constexpr int32_t kFiremace = 69;
constexpr int32_t kPlayerBody = 97;
// 60 seconds of 35 tics.
constexpr int32_t kTicsAMinute = 2100;

// ----------------------------------------------------------------------
// Before the map lumps
// ----------------------------------------------------------------------

static void WandStart()
{
    // Playback keeps the players as the demo has them, so the setting is ignored there rather than
    // refused.
    if (!system_variables.compat_pistol_start || demo_playback || net_demo)
        return;
    if (demo_recording || net_game)
    {
        // A recording flagged without a buffer has nothing to finish, so the flag is dropped
        // before the fatal error is raised.
        if (demo_buffer == nullptr)
            demo_recording = 0;
        I_Error("Wand start game mode is not supported for demos and network play. Please disable Wand start "
                "mode in Gameplay Features menu.");
    }
    // Resetting slot 0 alone is enough: network games were turned away above.
    P_ResetPlayerRecord(&players[0], false);
}

static void StartLevel()
{
    // 0 is also the state set just below. Going from level to level would look like no change of
    // state, and -1 makes the two differ.
    if (wipe_game_state == 0)
        wipe_game_state = -1;
    game_state = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        // Only a dead player who is in the game is marked for rebirth, while the frags are cleared
        // for every slot, playing or not.
        if (player_in_game[i] && players[i].state == PST_DEAD)
            players[i].state = PST_REBORN;
        memset(players[i].frags, 0, sizeof(players[i].frags));
    }
    WandStart();
}

static void ResetLevelCounts()
{
    for (Player &p : players)
        p.kills = p.items = p.secrets = 0;
    players[console_player].view_z = 1;
    total_kills = total_items = total_secrets = 0;
    killed_monsters = 0;
    // Arriving at the map a demo was being skipped to restores drawing and normal pacing. Zeroing
    // the target keeps a later level from matching it again.
    if (DemoWarpTarget == game_map)
    {
        DemoWarpTarget = 0;
        single_tic_mode = 0;
        fast_forward_no_draw = 0;
    }
    // A playback skipped ahead has reached its next level; a time demo
    // keeps its one tic per frame.
    if (demo_skip_request)
    {
        demo_skip_request = 0;
        fast_forward_no_draw = 0;
        if (!timing_demo)
            single_tic_mode = 0;
    }
}

static void StartMusic()
{
    // -1 means no override. Songs are numbered nine to an episode from 0, so episode 2, map 3
    // gives 1 * 9 + 2 = 11.
    const int32_t song = music_override != -1 ? music_override : (game_episode - 1) * 9 + (game_map - 1);
    S_StartSong(song, true);
    S_ClearChannels();
}

// ----------------------------------------------------------------------
// Things
// ----------------------------------------------------------------------

// Counts a kind of spot and warns once, at the ninth.
static void CountSpot(int32_t &count, const char *warning)
{
    if (++count == 9)
        printf("%s", warning);
}

static void LoadSarvoThings(const LumpBytes &data)
{
    // Bytes 0-1, 6-7 and 14-19 of each 20-byte record are skipped, since a MapThing takes just
    // five values.
    const size_t count = data.size() / 20;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = &data[i * 20];
        const MapThing thing{LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 8), LumpS16(p + 10), LumpS16(p + 12)};
        P_SpawnMapThing(&thing);
    }
}

// Things are spawned strictly in lump order. P_SpawnMobj draws from the play stream, so another
// order would give objects other random values and put demos out of step.
void P_LoadThings(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    if (level_sarvo_format)
    {
        LoadSarvoThings(data);
        return;
    }
    // These counts drive the warnings and nothing else: a ninth spot is still passed on to be
    // spawned.
    int32_t boss_spots_met = 0, sequences_met = 0, firemaces_met = 0;
    // The division drops an incomplete record at the end: 25 bytes hold two things.
    const size_t count = data.size() / 10;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = &data[i * 10];
        MapThing thing{LumpS16(p), LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 6), LumpS16(p + 8)};
        if (thing.type == 56)
            CountSpot(boss_spots_met, "\n  Warning: more than 8 D'Sparil teleporters found, this map won't work in "
                                      "vanilla Velmora. ");
        else if (thing.type >= 1200 && thing.type <= 1209)
            CountSpot(sequences_met, "\n  Warning: more than 8 sound sequences found, this map won't work in "
                                     "vanilla Velmora. ");
        else if (thing.type == 2002)
            CountSpot(firemaces_met, "\n  Warning: more than 8 Firemace spots found, this map won't work in "
                                     "vanilla Velmora. ");
        // One thing of the replacement third episode's fourth level stands
        // in a wall.
        if (replacement_episode_data && game_episode == 3 && game_map == 4 && thing.x == -960 &&
            thing.y == 3520 && thing.type == 92)
            thing.x = -976;
        P_SpawnMapThing(&thing);
    }
    // Outside deathmatch each playing slot needs its own start, and a missing one is fatal here.
    // The message counts players from 1.
    if (!deathmatch_mode)
        for (int i = 0; i < MAXPLAYERS; ++i)
            if (player_in_game[i] && !player_start_seen[i])
                I_Error("P_LoadThings: Player %d start missing (vanilla crashes here)", i + 1);
    // Cleared once checked, so that this level's starts cannot satisfy the check of a later load.
    for (int32_t &seen : player_start_seen)
        seen = 0;
}

// Without spots nothing is drawn from the play stream. Outside deathmatch a first draw below 64, a
// quarter of the 256 values, leaves the level without a firemace; deathmatch skips that draw and
// always places one.
static void PlaceFiremace()
{
    if (firemace_spot_count == 0)
        return;
    if (!deathmatch_mode)
    {
        const int chance = P_NextRandom();
        if (chance < 64)
            return;
    }
    // The remainder picks the spot: a draw of 200 with three spots gives index 2, the last one.
    const int draw = P_NextRandom();
    const SpotXY &spot = firemace_spots[draw % firemace_spot_count];
    P_SpawnMobj(spot.x, spot.y, ONFLOORZ, kFiremace, false);
}

static void SpawnDeathmatchPlayers()
{
    // Cleared before the mode is tested, so a limit from an earlier deathmatch does not carry
    // over.
    deathmatch_time_limit = 0;
    if (!deathmatch_mode)
        return;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        if (!player_in_game[i])
            continue;
        // A body at the player's own start stands there while the random
        // deathmatch start is chosen, then goes.
        const MapThing &start = player_starts[i];
        MapObject *stand = P_SpawnMobj(fixed_t(start.x) << FRACBITS, fixed_t(start.y) << FRACBITS, ONFLOORZ,
                                       kPlayerBody, false);
        players[i].object = stand;
        G_DeathMatchSpawnPlayer(i);
        P_RemoveMobj(stand);
    }
    // One value must follow the option, which makes the read at + 1 valid. "-timer 20" gives 42000
    // tics; text that is no number gives 0, the same as without the option.
    const int at = M_CheckParmArgs("-timer", 1);
    if (at != 0)
        deathmatch_time_limit = atoi(argument_vector.values[at + 1]) * kTicsAMinute;
}

// ----------------------------------------------------------------------
// The load
// ----------------------------------------------------------------------

static void ResetLevelLists()
{
    // Must run before the things are spawned. A firemace count left standing would let
    // PlaceFiremace choose a spot of the previous level.
    deathmatch_start_count = 0;
    body_queue_count = 0;
    P_InitAmbientSound();
    P_FreeLevelAmbientSequences();
    boss_spot_count = 0;
    firemace_spot_count = 0;
}

static void EndLoad()
{
    if (user_game)
        display_player = console_player;
    // Clears the pending action, so the request that led to this load is not carried out again.
    game_action = 0;
    Z_CheckHeap();
    G_ClearInputState();
    S_ResumeMusic();
    if (test_controls && system_variables.msg_show && !message_lock)
    {
        Player &p = players[console_player];
        p.message = DEH_LookupString("PRESS ESCAPE TO QUIT.");
        p.message_tics = 140;
        p.message_extra = 0;
    }
}

void P_SetupLevel()
{
    StartLevel();
    const uint64_t start_time = I_GetTimeMS();
    ResetLevelCounts();
    StartMusic();
    // The map reader needs the earlier blocks gone. Movers live in these blocks too (a donut's
    // floors are PU_LEVSPEC), so the thinker list is started anew before anything can walk it.
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    R_ClearSectorColors();
    P_InitThinkers();
    W_Reload();
    level_time = 0;
    play_tic_count = 0;
    interp_frame_tic = 0;

    // Has to precede the things: it sets level_map_lump, and a spawned object takes its floor and
    // ceiling from the sector it lands in.
    P_LoadLevelMap(game_episode, game_map, replacement_episode_data != 0);

    ResetLevelLists();
    // The things lump directly follows the level's marker.
    P_LoadThings(level_map_lump + 1);
    PlaceFiremace();
    SpawnDeathmatchPlayers();
    P_SpawnSpecials();
    if (precache && !demo_playback)
        R_PrecacheLevel();
    if (!quiet_load)
        printf("P_SetupLevel: E%dM%d, %s format (%s), loaded in %d ms.\n", game_episode, game_map,
               level_sarvo_format ? "Sarvo" : "Velmora", P_NodeFormatName(), int(I_GetTimeMS() - start_time));
    EndLoad();
}

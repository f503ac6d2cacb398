// G_LoadLevel, and the reader of lines in the first game's own format. The
// other map lumps are read by map_records.cpp, which the second game shares;
// counts come from lump sizes and every number naming a record is checked.
#include "karn/play/play_services.h"
#include "karn/play/level_loader.h"
#include "karn/play/play_maths.h"
#include "karn/play/sight.h"
#include "karn/play/play_tic.h"
#include "karn/play/weapons.h"


#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/arguments.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "karn/play/animations.h"
#include "karn/play/mobj_life.h"
#include "net/tic_loop.h"
#include "karn/play/sector_specials.h"
#include "karn/play/blockmap_builder.h"
#include "karn/play/level_data.h"
#include "karn/play/map_lumps.h"
#include "karn/play/map_object.h"
#include "karn/play/misc_values.h"
#include "karn/play/monster_actions.h"
#include "karn/play/null_sector.h"
#include "karn/play/player.h"
#include "karn/play/sector_colors.h"
#include "karn/play/thinker.h"
#include "patch/patch_strings.h"
#include "core/fixed_math.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Brings a map into play. G_LoadLevel chooses the sky, readies the players, clears the counters,
// frees the old level's memory, reads the map records, then spawns things and specials. That order
// matters: old blocks go before new ones are allocated, and things are placed only once the map
// they stand in exists. The line reader here fills the shared line array and only warns about
// specials it finds doubtful.
const char *level_title = "";

void R_CurrentMapName(char *out, size_t size)
{
    if (game_mode == mode_commercial)
        snprintf(out, size, "MAP%02d", game_map);
    else
        snprintf(out, size, "E%dM%d", game_episode, game_map);
}

// ----------------------------------------------------------------------
// Lines of the first game's format
// ----------------------------------------------------------------------

// Specials that act without a tag (doors, exits, the sky transfers).
static bool SpecialNeedsNoTag(int32_t special)
{
    // Affects only the missing-tag warning in P_LoadLineDefs: with tag 0, special 1 passes
    // silently and special 2 is reported.
    static const int32_t untagged[] = {1, 11, 26, 27, 28, 31, 32, 33, 34, 48, 51, 52, 85, 117, 118, 124, 271, 272};
    for (int32_t s : untagged)
        if (s == special)
            return true;
    return false;
}

// Differs from the second game's reader: warns about unknown and untagged
// specials of the first game's table, and repairs nothing.
void P_LoadLineDefs(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    // Each record is 14 bytes, and a partial one at the end is dropped: 30 bytes give 2 lines.
    numlines = int32_t(data.size() / 14);
    lines = static_cast<Line *>(P_AllocLevelArrayAligned(numlines, sizeof(Line), "P_LoadLineDefs"));
    int32_t unknown = 0, untagged = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 14];
        Line *line = &lines[i];
        line->flags = LumpU16(p + 4);
        line->special = LumpS16(p + 6);
        line->tag = LumpS16(p + 8);
        // Taken as unsigned so that negative specials count as unknown too: -1 becomes 65535,
        // above 141. A line can be counted under both warnings, as special 200 with tag 0 is.
        const uint16_t special = uint16_t(line->special);
        if (special > 141 && special != 271 && special != 272)
        {
            fprintf(stderr, "P_LoadLineDefs: Unknown special %d at line %d.\n", line->special, i);
            ++unknown;
        }
        if (line->special != 0 && line->tag == 0 && !SpecialNeedsNoTag(line->special))
        {
            fprintf(stderr, "P_LoadLineDefs: Special linedef %d without tag.\n", i);
            ++untagged;
        }
        P_SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 10), LumpU16(p + 12), lump);
        P_SetLineSoundOrigin(line);
    }
    if (unknown > 0)
        fprintf(stderr, "P_LoadLineDefs: Found %d unknown special linedef(s).\n", unknown);
    if (untagged > 0)
        fprintf(stderr, "P_LoadLineDefs: Found %d special linedef(s) without tag.\n", untagged);
    if (unknown > 0 || untagged > 0)
        fprintf(stderr, "THIS MAP MAY NOT WORK AS EXPECTED!\n");
}

// ----------------------------------------------------------------------
// Things
// ----------------------------------------------------------------------

static bool SkippedOutsideSecondEdition(int16_t type)
{
    // These types are left out unless the game mode is commercial. The ranges have gaps: 69 and 71
    // are skipped, but 70 is spawned.
    return (type >= 64 && type <= 69) || type == 71 || type == 84 || type == 88 || type == 89;
}

static void LoadThings(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    // The third game's things are 20-byte records with an identifier and
    // height first; the first game's are 10 bytes.
    const size_t record = level_sarvo_format ? 20 : 10;
    const size_t count = data.size() / record;
    for (size_t i = 0; i < count; ++i)
    {
        // Both layouts are reduced to the same five values. In the 20-byte record, bytes 0-1, 6-7
        // and 14-19 are passed over.
        const uint8_t *p = &data[i * record];
        MapThing thing;
        if (level_sarvo_format)
            thing = {LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 8), LumpS16(p + 10), LumpS16(p + 12)};
        else
            thing = {LumpS16(p), LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 6), LumpS16(p + 8)};
        if (game_mode != mode_commercial && SkippedOutsideSecondEdition(thing.type))
            continue;
        P_SpawnMapThing(&thing);
    }

    // Deathmatch needs no numbered start for each player, because SpawnLevelThings places the
    // players itself afterwards.
    if (!deathmatch_mode)
    {
        for (int i = 0; i < MAXPLAYERS; ++i)
        {
            if (player_in_game[i] && !player_start_seen[i])
            {
                // Cleared before the error as well as on the normal way out, so that marks from
                // this map cannot pass for starts in the next one loaded.
                for (int j = 0; j < MAXPLAYERS; ++j)
                    player_start_seen[j] = 0;
                I_Error("P_LoadThings: Player %d start missing (vanilla crashes here)", i + 1);
            }
        }
    }
    for (int j = 0; j < MAXPLAYERS; ++j)
        player_start_seen[j] = 0;
}

// ----------------------------------------------------------------------
// The load-level action
// ----------------------------------------------------------------------

static void PistolStart()
{
    // With the option off, or during demo playback, players carry their state into the level as
    // usual.
    if (!system_variables.compat_pistol_start || NetGameFlags.demoplayback)
        return;
    if ((NetGameFlags.demorecording || net_game) && !NetGameFlags.netdemo)
    {
        if (demo_buffer == nullptr)
            NetGameFlags.demorecording = 0;
        error_dialog_notice = 1;
        I_Error("Pistol start game mode is not supported for demos and network play. Please disable Pistol "
                "start mode in Gameplay Features menu.");
    }
    if (NetGameFlags.netdemo)
        return;

    // Recording and network games have been turned away by now, so slot 0 is the only player to
    // rebuild.
    Player *p = &players[0];
    const int32_t kills = p->kill_count, items = p->item_count, secrets = p->secret_count;
    // Wipes the whole record, inventory and powers included, so anything that must outlive it has
    // to be copied out first and set again below.
    memset(p, 0, sizeof(*p));
    p->kill_count = kills;
    p->item_count = items;
    p->secret_count = secrets;
    // Replaces the PST_REBORN that G_LoadLevel may just have given a dead player, which is why
    // this runs after that loop.
    p->player_state = PST_LIVE;
    p->health = misc_values.initial_health;
    p->ammo[AM_CLIP] = misc_values.initial_bullets;
    for (int i = 0; i < NUMAMMO; ++i)
        p->max_ammo[i] = max_ammo_builtin[i];
    p->ready_weapon = p->pending_weapon = WP_PISTOL;
    p->weapon_owned[WP_FIST] = p->weapon_owned[WP_PISTOL] = 1;
    // Both buttons start as held, so a key still pressed from before the level must be released
    // before it acts.
    p->use_down = p->attack_down = 1;
    if (console_player == 0)
        st_full_redraw = 1;
}

static void SetUpSky()
{
    sky_flat = R_FlatNumForName(DEH_LookupString("F_SKY1"));
    // In other modes only the sky flat is set here, and sky_texture keeps the value it already
    // had.
    if (game_mode == mode_commercial || game_version == version_krumb)
    {
        const char *name = "SKY3";
        // Maps 1-11 get SKY1, 12-20 SKY2 and later ones SKY3; with tendon_loaded set, the check
        // below moves maps 4-8 to SKY3.
        if (game_map < 12)
            name = "SKY1";
        else if (game_map < 21)
            name = "SKY2";
        if (tendon_loaded && game_map >= 4 && game_map <= 8)
            name = "SKY3";
        // The patch lookup comes after the choice, so a patch replaces a sky by its built-in name.
        name = DEH_LookupString(name);
        sky_texture = R_TextureNumForNameOrMissing(name);
        // A missing sky is reported and texture 0 used in its place, so the level still loads.
        if (sky_texture == -1)
        {
            fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
            sky_texture = 0;
        }
    }
    R_InitSkyMap();
}

// The counts the intermission reports start from zero for every level.
static void ResetLevelCounts()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        players[i].kill_count = players[i].item_count = players[i].secret_count = 0;
    players[console_player].view_z = 1;
    level_totals = {};
    intermission_info.max_frags = 0;
    intermission_info.par_time = 180;
    // Arriving at the map that a demo was being skipped to ends the skipping. Clearing the target
    // makes this happen once, as 0 means no target.
    if (DemoWarpTarget != 0 && DemoWarpTarget == game_map)
    {
        DemoWarpTarget = 0;
        single_tic_mode = 0;
        fast_forward_no_draw = 0;
    }
}

static void SpawnLevelThings(int32_t map)
{
    body_queue_slot = 0;
    for (int i = 0; i < 3; ++i)
        level_thing_counters[i] = 0;
    // Must be zeroed before LoadThings, since the deathmatch starts are collected afresh from this
    // map's things and used just below.
    deathmatch_start_count = 0;
    W_LumpLength(map + ML_THINGS);  // must exist
    LoadThings(map + ML_THINGS);
    if (deathmatch_mode)
    {
        for (int i = 0; i < MAXPLAYERS; ++i)
        {
            if (player_in_game[i])
            {
                // The old pointer belongs to the previous level, whose memory is already freed, so
                // it must not reach the spawn code.
                players[i].mo = nullptr;
                G_DeathMatchSpawnPlayer(i);
            }
        }
    }
}

static void PrintLoadReport(uint64_t start_time)
{
    const int ms = int(I_GetTimeMS() - start_time);
    const char *format_name = level_sarvo_format ? "Sarvo" : "Karn";
    if (game_mode == mode_commercial)
        printf("P_SetupLevel: MAP%02d, %s format (%s), loaded in %d ms.\n", game_map, format_name,
               P_NodeFormatName(), ms);
    else
        printf("P_SetupLevel: E%dM%d, %s format (%s), loaded in %d ms.\n", game_episode, game_map,
               format_name, P_NodeFormatName(), ms);
}

void G_LoadLevel()
{
    SetUpSky();

    // Going from one level to another would look like no change of state; -1 matches no state and
    // so forces the wipe.
    if (wipe_game_state == 0)
        wipe_game_state = -1;
    game_state = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        turbo_marks[i] = 0;
        // A player who died is marked for rebirth, so that spawning gives a fresh start instead of
        // a dead body's state.
        if (player_in_game[i] && players[i].player_state == PST_DEAD)
            players[i].player_state = PST_REBORN;
        memset(players[i].frags, 0, sizeof(players[i].frags));
    }
    PistolStart();

    const uint64_t start_time = I_GetTimeMS();
    ResetLevelCounts();

    S_StartLevelSounds();
    // Frees the blocks tagged for the old level. The thinker list and the brain targets are reset
    // straight after, because they may still point into that memory.
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    R_ClearSectorColors();
    P_InitThinkers();
    P_ClearBrainTargets();
    W_Reload();

    char map_name[9];
    if (game_mode == mode_commercial)
        DEH_Snprintf(map_name, sizeof(map_name), "MAP%02d", game_map);
    else
        DEH_Snprintf(map_name, sizeof(map_name), "E%dM%d", game_episode, game_map);
    const int32_t map = W_CheckNumForName(map_name);
    // The old level is already gone at this point, so there is nothing to fall back to when the
    // map is missing.
    if (map < 0)
        I_Error("W_GetNumForName: %s not found!", map_name);

    level_time = 0;
    play_tic_count = 0;
    interp_frame_tic = 0;
    // A play tic left by a fatal error is over: the point lookups of the
    // new level are not remembered until its first tic starts.
    play_tic_serial &= ~1u;

    P_LoadMapRecords(map, map_name);
    // The first game's sight checks skip runs of segs in large subsectors.
    P_PrepareSightRuns();
    SpawnLevelThings(map);

    // Equal head and tail make the item respawn queue empty, so no item of the old level returns
    // in this one.
    item_respawn_head = item_respawn_tail = 0;
    level_timer = time_limit > 0 && deathmatch_mode;
    // Minutes to tics, 60 seconds of 35 tics each: a limit of 10 gives 21000. Outside deathmatch
    // the limit is ignored.
    level_time_count = level_timer ? time_limit * 2100 : 0;
    P_SpawnSpecials();
    if (precache && !NetGameFlags.demoplayback)
        R_PrecacheLevel();

    level_title = DEH_LookupString(G_LevelName(game_mission, game_episode, game_map));
    spectating = 0;

    if (!quiet_reload)
        PrintLoadReport(start_time);
    if (NetGameFlags.usergame)
        display_player = console_player;
    game_action = 0;
    Z_CheckHeap();
    G_ClearInputState();
    // Shown for 140 tics, which is 4 seconds.
    if (test_controls && !message_lock && system_variables.msg_show)
    {
        players[console_player].message = "Press escape to quit.";
        players[console_player].message_time = 140;
    }
}

// New games: the request the ticker acts on, and the start itself, which
// clamps the level to what the edition and version have, applies or undoes
// the fast-monster changes exactly once, picks the sky and loads the level;
// and the level select's game, which hands the player its chosen state.
#include "karn/render/textures.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/sound_control.h"
#include "karn/render/view_setup.h"
#include "karn/flow/new_game.h"

#include <cstdio>

#include "core/arguments.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/level_select_pages.h"
#include "karn/menus/menu_engine.h"
#include "karn/play/info.h"
#include "karn/play/level_loader.h"
#include "karn/play/player.h"
#include "karn/play/map_object.h"
#include "karn/play/random.h"
#include "net/tic_loop.h"
#include "patch/patch_strings.h"
#include "karn/flow/key_frames.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/save_game.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "w_wad/lump_directory.h"
#include "karn/render/automap.h"

// Turns a skill, episode and map into a running level. A request only stores the three numbers and
// sets game_action, while G_StartNewGame does the work: it bounds the level, brings the shared
// state and object tables into line with the skill, sets the game globals and loads the level
// last. The level select calls that start directly, so its options must be set before the call and
// the player's health, weapons and ammo after it. The tables outlive a game, so each start must
// also undo what an earlier one changed.
int32_t game_skill = 2;
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t respawn_monsters = 0;
int32_t fast_monsters = 0;
// Whether the tables now hold the fast values, while fast_monsters says whether the current game
// wants them.
int32_t fast_monsters_applied = 0;
int32_t new_game_skill = 0;
int32_t new_game_episode = 1;
int32_t new_game_map = 1;

// The monster-attack states whose tics fast monsters halve, and the
// missiles that fly faster, with their normal and fast speeds in units.
constexpr int FAST_FIRST_STATE = 477;
constexpr int FAST_LAST_STATE = 489;
// type indexes mobjinfo. Undoing writes normal from this table, as no earlier speed is saved.
struct FastMissile
{
    int32_t type;
    int32_t normal, fast;
};
static const FastMissile fast_missiles[] = {{16, 15, 20}, {31, 10, 20}, {32, 10, 20}};

// The numbers are stored unchecked; G_StartNewGame bounds what it is given.
void G_RequestNewGame(int32_t skill, int32_t episode, int32_t map)
{
    new_game_skill = skill;
    new_game_episode = episode;
    new_game_map = map;
    save_name[0] = '\0';
    game_action = 2;
    if (NetGameFlags.demorecording)
        G_NextDemoRecording();
}

// G_StartLevelSelectGame overwrites the respawn and fast options with its own choices; calling
// this again brings back those of the command line.
void G_ReadMonsterOptions()
{
    respawn_option = M_OptionPresent("-respawn");
    fast_option = M_OptionPresent("-fast");
    no_monsters_option = M_OptionPresent("-nomonsters");
}

// Acts only when the wish differs from fast_monsters_applied, so two fast games in a row halve the
// tics once: 8 becomes 4, not 2.
static void ApplyFastMonsters(bool wanted)
{
    if (wanted && !fast_monsters_applied)
    {
        // A count of 1 is left alone because the shift would make it 0.
        for (int i = FAST_FIRST_STATE; i <= FAST_LAST_STATE; ++i)
            if (states[i].tics > 1)
                states[i].tics >>= 1;
        for (const FastMissile &m : fast_missiles)
            mobjinfo[m.type].speed = m.fast * FRACUNIT;
        fast_monsters_applied = 1;
    }
    else if (!wanted && fast_monsters_applied)
    {
        for (int i = FAST_FIRST_STATE; i <= FAST_LAST_STATE; ++i)
            states[i].tics <<= 1;
        for (const FastMissile &m : fast_missiles)
            mobjinfo[m.type].speed = m.normal * FRACUNIT;
        fast_monsters_applied = 0;
    }
}

// A wall texture by replaceable name; a missing one warns and is 0.
static int32_t SkyTexture(const char *name)
{
    name = DEH_LookupString(name);
    const int32_t number = R_TextureNumForNameOrMissing(name);
    if (number == -1)
    {
        fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
        return 0;
    }
    return number;
}

// Returns the name before replacement, since SkyTexture does the lookup itself. Episodes 5 and 6
// fall back to SKY3 when their own texture is absent.
static const char *EpisodeSky(int32_t episode)
{
    switch (episode)
    {
    case 2:
        return "SKY2";
    case 3:
        return "SKY3";
    case 4:
        return "SKY4";
    case 5:
        return R_TextureNumForNameOrMissing(DEH_LookupString("SKY5_ZD")) >= 0 ? "SKY5_ZD" : "SKY3";
    case 6:
        return R_TextureNumForNameOrMissing(DEH_LookupString("SKY6_ZD")) >= 0 ? "SKY6_ZD" : "SKY3";
    default:
        return "SKY1";
    }
}

// The level a new game of episode and map loads on this edition and version.
static void ClampNewGameLevel(int32_t *episode, int32_t *map)
{
    if (game_version < version_ultimate)
    {
        if (*episode < 1)
            *episode = 1;
        if (*episode > 3)
            *episode = 3;
    }
    else if (*episode == 0)
    {
        *episode = 4;
    }
    // Comes after the version's limits so that shareware ends at episode 1 whatever they gave.
    // Episode 7, map 12 becomes episode 3, map 9 before version_ultimate, or episode 1, map 9 in
    // shareware. Commercial maps get no upper bound here.
    if (game_mode == mode_shareware)
        *episode = 1;
    if (*map < 1)
        *map = 1;
    if (*map > 9 && game_mode != mode_commercial)
        *map = 9;
}

// Clamps its own copies exactly as G_StartNewGame does, so the answer is about the level that
// would really load: from version_ultimate on, episode 0, map 3 outside shareware and commercial
// checks E4M3.
int32_t G_NewGameLevelExists(int32_t episode, int32_t map)
{
    ClampNewGameLevel(&episode, &map);
    char name[9];
    if (game_mode == mode_commercial)
        DEH_Snprintf(name, sizeof(name), "MAP%02d", map);
    else
        DEH_Snprintf(name, sizeof(name), "E%dM%d", episode, map);
    return W_CheckNumForName(name) >= 0;
}

void G_StartNewGame(int32_t skill, int32_t episode, int32_t map)
{
    if (NetGameFlags.paused)
    {
        NetGameFlags.paused = 0;
        S_ResumeMusic();
    }

    // Must precede every use of episode and map below: the spawn health, the globals and the sky.
    ClampNewGameLevel(&episode, &map);

    M_ClearRandom();

    // Both values are written, so a game after one in episode 6 gets 3000 back.
    if (runex_episode6)
        mobjinfo[19].spawn_health = episode == 6 ? 9000 : 3000;

    // Tests the skill as passed; the cap at 4 comes later, so skill 5 also respawns and speeds up
    // monsters and is stored as 4.
    respawn_monsters = skill >= 4 || respawn_option;
    fast_monsters = skill >= 4 || fast_option;
    ApplyFastMonsters(fast_monsters != 0);

    for (Player &p : players)
        p.player_state = PST_REBORN;
    NetGameFlags.usergame = 1;
    NetGameFlags.paused = 0;
    NetGameFlags.demoplayback = 0;
    automap_active = 0;
    game_skill = skill > 4 ? 4 : skill;
    game_episode = episode;
    game_map = map;
    frozen_tic_count = gametic;

    // Maps 1 to 11 get SKY1, 12 to 20 SKY2 and 21 upwards SKY3.
    if (game_mode == mode_commercial)
        sky_texture = SkyTexture(map > 20 ? "SKY3" : map >= 12 ? "SKY2" : "SKY1");
    else
        sky_texture = SkyTexture(EpisodeSky(episode));

    G_LoadLevel();
}

void G_StartLevelSelectGame()
{
    const LevelSelectState &s = level_select_state;
    menu_open = 0;
    pointer_mode = 0;
    // As every new game the menus start: no demo, no network game, the
    // console player alone.
    G_ClearForNewGame();

    // Set before the start, which reads the fast and respawn options to prepare the monsters.
    fast_option = s.fast_monsters != 0;
    respawn_option = s.respawning_monsters != 0;
    coop_spawns = s.coop_spawns != 0;
    // A default skill from the configuration may lie outside 0..4.
    const int32_t skill = s.skill < 0 ? 0 : s.skill > 4 ? 4 : s.skill;
    const bool single_episode = game_mode == mode_shareware || game_mode == mode_commercial;
    G_StartNewGame(skill, single_episode ? 1 : s.episode, s.map);
    // The level is already loaded, so no action may stay pending to replace it.
    game_action = ga_nothing;

    Player &p = players[console_player];
    // Health is kept in both the player and its map object, so both are set.
    p.health = s.health;
    if (p.mo != nullptr)
        p.mo->health = s.health;
    p.armor_points = s.armor;
    p.armor_type = s.armor_type;
    p.weapon_owned[WP_CHAINSAW] = s.chainsaw != 0;
    p.weapon_owned[WP_SHOTGUN] = s.shotgun != 0;
    p.weapon_owned[WP_CHAINGUN] = s.chaingun != 0;
    p.weapon_owned[WP_MISSILE] = s.rocket_launcher != 0;
    if (game_mode == mode_commercial)
        p.weapon_owned[WP_SUPERSHOTGUN] = s.super_shotgun != 0;
    if (game_mode != mode_shareware)
    {
        p.weapon_owned[WP_PLASMA] = s.plasma_rifle != 0;
        p.weapon_owned[WP_BFG] = s.bfg != 0;
    }
    // The limits double only if the player has no backpack yet, so a limit of 200 becomes 400 and
    // never 800.
    if (s.backpack && !p.backpack)
    {
        p.backpack = 1;
        for (int i = 0; i < NUMAMMO; ++i)
            p.max_ammo[i] *= 2;
    }
    // The chosen amounts are stored as they are, without a check against max_ammo.
    p.ammo[AM_CLIP] = s.bullets;
    p.ammo[AM_SHELL] = s.shells;
    p.ammo[AM_MISL] = s.rockets;
    p.ammo[AM_CELL] = s.cells;
    for (int i = 0; i < NUMCARDS; ++i)
        p.cards[i] = s.keys[i] != 0;
}

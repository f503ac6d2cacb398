// The second game's game requests: the new game the ticker starts at its
// next tic, the start of a game at once (the skies, the clamps, the
// monsters' missile speeds, the level load) and the level-select start.
#include "velmora/render/automap.h"
#include "velmora/flow/game_requests.h"
#include "velmora/flow/sound_control.h"

#include <cstdio>
#include <cstring>

#include "display/game_hooks.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "karn/play/map_record_services.h"
#include "karn/play/play_services.h"
#include "karn/play/random.h"
#include "patch/patch_strings.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/rewind.h"
#include "velmora/play/info.h"
#include "velmora/play/inventory.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"

// A new game starts in two stages here. A request only stores its values and sets game_action; the
// start itself clamps the values, resets the shared game state, picks missile speeds and sky, and
// sets the level up last. The level-select start uses that same start, with its options stored
// beforehand and its equipment written into players[0] afterwards.
int32_t game_skill = 2;
int32_t game_episode = 1;
int32_t game_map = 1;
int32_t new_game_skill, new_game_episode, new_game_map;
int32_t respawn_monsters = 0;

// Skills count from 0, so this is the highest one the clamp in G_StartNewGame lets through.
constexpr int32_t kSkillNightmare = 4;

// The values wait unclamped in the new_game variables; a second request before the ticker acts
// replaces the first.
void G_RequestNewGame(int32_t skill, int32_t episode, int32_t map)
{
    new_game_skill = skill;
    new_game_episode = episode;
    new_game_map = map;
    memset(last_save_name, 0, sizeof(last_save_name));
    game_action = GA_NEWGAME;
    if (demo_recording)
    {
        // The finished recording is written; the new game is recorded anew
        // under the first recording's name.
        G_FinishDemo();
        G_FreeDemoName();
        G_StartDemoRecording(skill, episode, map, first_demo_name);
    }
}

// `type` indexes mobjinfo; the speeds are whole units, scaled by FRACUNIT when they are applied.
struct MissileSpeed
{
    int32_t type, normal, fast;
};
// Both speeds are kept because mobjinfo outlives a game: a normal game after a fast one must get
// its slower values written back.
static const MissileSpeed missile_speeds[] = {
    {128, 10, 20}, {107, 9, 18},  {131, 9, 18},  {132, 9, 18},  {109, 12, 20}, {123, 18, 24}, {114, 14, 20},
    {115, 14, 20}, {117, 13, 20}, {119, 10, 18}, {141, 20, 26}, {142, 14, 20}, {134, 20, 28}, {136, 20, 28},
};

// Needs low <= high. Clamp(12, 1, 9) gives 9 and Clamp(0, 1, 9) gives 1.
static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

// An unknown name is reported and texture 0 used instead, so a sky absent from the data does not
// stop the level from starting.
static int32_t SkyTexture(const char *name)
{
    const int32_t texture = R_TextureNumForNameOrMissing(name);
    if (texture != -1)
        return texture;
    fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
    return 0;
}

void G_StartNewGame(int32_t skill, int32_t episode, int32_t map)
{
    // The data with five episodes has skies of their own for the last two.
    const bool five_episodes = R_TextureNumForNameOrMissing(DEH_LookupString("SKY4")) != -1 &&
                               R_TextureNumForNameOrMissing(DEH_LookupString("SKY5")) != -1;
    // Indexed by episode - 1; episodes 4 and 5 borrow the first and third sky.
    static const char *const three_episode_skies[5] = {"SKY1", "SKY2", "SKY3", "SKY1", "SKY3"};
    static const char *const five_episode_skies[5] = {"SKY1", "SKY2", "SKY3", "SKY4", "SKY5"};

    // The music has to be resumed while `paused` still tells that it was stopped; the plain reset
    // further down would leave it silent.
    if (paused)
    {
        paused = 0;
        S_ResumeMusic();
    }
    // Restarting the random sequence makes equal starts play out equally, which demos and network
    // games depend on.
    M_ClearRandom();

    skill = Clamp(skill, 0, kSkillNightmare);
    episode = Clamp(episode, 1, 9);
    map = Clamp(map, 1, 9);

    const bool fast = fast_option || skill == kSkillNightmare;
    for (const MissileSpeed &row : missile_speeds)
        mobjinfo[row.type].speed = (fast ? row.fast : row.normal) * FRACUNIT;

    // Only the option decides this; the highest skill does not turn respawning on by itself.
    respawn_monsters = respawn_option;
    game_map = map;
    // Every slot is marked, in the game or not, so that players start afresh rather than with the
    // last game's equipment.
    for (Player &p : players)
    {
        p.state = PST_REBORN;
        p.visited_secret = 0;
    }
    user_game = 1;
    paused = 0;
    // The demo flags are cleared here, so a caller that starts a level for a demo has to set its
    // flag after this returns.
    demo_recording = 0;
    demo_playback = 0;
    net_demo = 0;
    automap_active = 0;
    AM_ClearMarks();
    game_episode = episode;
    game_skill = skill;
    total_level_time = 0;
    G_ResetRewindCounters();
    episode_end = 0;
    demo_tics_played = 0;

    // The tables end at episode 5; 6 to 9 share one sky. Episode 4 gets SKY4 with the larger data
    // and SKY1 without it.
    if (episode <= 5)
        sky_texture = SkyTexture(
            DEH_LookupString((five_episodes ? five_episode_skies : three_episode_skies)[episode - 1]));
    else
        sky_texture = SkyTexture(five_episodes ? "SKY6" : "SKY1");

    P_SetupLevel();
}

// One artifact of the level-select pages: as a pickup, so a full slot of 16
// takes no more.
static void GiveArtifact(Player *player, int32_t kind, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        P_AddArtifact(player, kind, nullptr);
}

// The options are set before the start because it reads them, the equipment after it because the
// start marks the players for rebirth.
void G_StartLevelSelectGame()
{
    const LevelSelectValues &s = level_select;
    music_override = -1;
    fast_option = s.fast_monsters;
    respawn_option = s.respawn_monsters;
    coop_spawns = s.coop_spawns;
    demo_playback = 0;
    net_demo = 0;
    net_game = 0;
    deathmatch_mode = 0;
    single_tic_mode = 0;
    AM_ClearMarks();
    for (int i = 1; i < MAXPLAYERS; ++i)
        player_in_game[i] = 0;
    console_player = 0;
    game_action = 0;
    automap_active = 0;
    MenuActive = 0;
    G_ResetRewindCounters();
    G_DiscardKeyFrames();

    // Game mode 0 is the shareware data, which has only the first episode, so the chosen one is
    // ignored there.
    G_StartNewGame(s.skill, game_mode == 0 ? 1 : s.episode, s.map);

    Player &p = players[0];
    p.health = s.health;
    // Health is held by the player and by its body; both are set so that they agree.
    if (p.object != nullptr)
        p.object->health = s.health;
    p.armor_points = s.armor;
    p.armor_kind = s.armor_type;
    p.weapon_owned[wp_gauntlets] = s.gauntlets;
    p.weapon_owned[wp_crossbow] = s.crossbow;
    p.weapon_owned[wp_blaster] = s.dragon_claw;
    // The shareware data has no hellstaff, phoenix rod or firemace.
    p.weapon_owned[wp_skullrod] = game_mode == 0 ? 0 : s.hellstaff;
    p.weapon_owned[wp_phoenixrod] = game_mode == 0 ? 0 : s.phoenix_rod;
    p.weapon_owned[wp_mace] = game_mode == 0 ? 0 : s.firemace;
    p.has_bag = s.bag_of_holding;
    // Doubles whatever limits the start left, so it must run just once for each start.
    if (p.has_bag)
        for (int32_t &most : p.max_ammo)
            most *= 2;
    for (int i = 0; i < NUMAMMO; ++i)
        p.ammo[i] = s.ammo[i];
    for (int i = 0; i < NUMKEYS; ++i)
        p.keys[i] = s.keys[i];

    // Entry i belongs to s.artifacts[i]; reordering this list means reordering the level-select
    // values too.
    static const int32_t gift_order[10] = {arti_health, arti_superhealth, arti_firebomb, arti_tomeofpower,
                                           arti_invulnerability, arti_egg, arti_teleport, arti_invisibility,
                                           arti_fly, arti_torch};
    for (int i = 0; i < 10; ++i)
        GiveArtifact(&p, gift_order[i], s.artifacts[i]);
}

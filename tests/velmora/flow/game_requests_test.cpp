// The second game's game requests: the new game asked of the ticker (a
// recording started anew is the demos' test), the clamps, skies and missile speeds of a new
// game with its level loaded, and the level-select start with its gifts.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "game_data/game_data_search.h"
#include "engine/play/map_record_services.h"
#include "karn/play/play_services.h"
#include "engine/play/rewind_list.h"
#include "velmora/flow/responder_fixture.h"
#include "velmora/play/info.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/render/automap.h"

namespace {

// What a new game changes beyond the responder's and the flow's guards.
struct NewGameGuard
{
    // Members are built in declaration order, so these three guards exist before the globals below
    // are copied. On the way out the destructor body puts the copied globals back first, and the
    // guards are then destroyed in reverse order.
    fixture::WorldGuard world;
    fixture::FlowGuard flow;
    fixture::ResponderGuard responder;
    // The copies are taken at the moment the guard is constructed, so a test must declare it
    // before it changes one of these globals, or the changed value is what gets restored.
    int32_t sky = sky_texture, wipe = wipe_game_state, fast_forward = fast_forward_no_draw, mode = game_mode;
    int32_t respawn = respawn_monsters;
    NewGameGuard() { quiet_load = 1; }
    ~NewGameGuard()
    {
        sky_texture = sky;
        wipe_game_state = wipe;
        fast_forward_no_draw = fast_forward;
        game_mode = mode;
        respawn_monsters = respawn;
    }
};

// The order matters: the first name takes texture number 0, the value a missing sky falls back to.
// With AADUMMY there, a sky that was really found has a different number.
const std::vector<std::string> kAllSkies = {"AADUMMY", "WALL", "SKY1", "SKY2", "SKY3", "SKY4", "SKY5", "SKY6"};

// The levels E1M1, E1M9, E4M1, E5M1 and E6M1 with the sky textures given.
// Only this archive's textures count: earlier tests' texture lists are
// hidden.
void AddArchive(const fixture::WadBuilder &wad)
{
    // Hiding has to come before adding, otherwise the new archive's own TEXTURE1 would be hidden
    // with the old ones.
    fixture::HideLumps("TEXTURE1");
    fixture::HideLumps("TEXTURE2");
    fixture::AddVelmoraArchive(wad);
}

// Builds the archive in memory without loading it; AddArchive does that. Tests vary the texture
// list alone, which decides the skies a new game can find.
fixture::WadBuilder Archive(const std::vector<std::string> &textures = kAllSkies)
{
    fixture::WadBuilder b(false);
    fixture::AddVelmoraSongs(b);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("TEXTURE1", fixture::NamedWallTextures(textures));
    b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    const fixture::LevelData level = fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
    // One two-room level serves under all five markers, because the tests need these maps to load
    // but do not look at their layout. A test that starts another map has to add its marker here.
    for (const char *marker : {"E1M1", "E1M9", "E4M1", "E5M1", "E6M1"})
        fixture::AddLevel(b, marker, level);
    return b;
}

TEST(VelmoraGameRequests, NewGameClampsSkillEpisodeAndMap)
{
    NewGameGuard guard;
    AddArchive(Archive());
    // Each argument is out of range: skill 7 comes down to 4, episode 0 goes up to 1 and map 12
    // comes down to 9, which is why the archive needs an E1M9.
    G_StartNewGame(7, 0, 12);
    EXPECT_EQ(game_skill, 4);
    EXPECT_EQ(game_episode, 1);
    EXPECT_EQ(game_map, 9);
    ASSERT_NE(players[0].object, nullptr) << "the level E1M9 is loaded";
    EXPECT_EQ(players[0].state, PST_LIVE);
    // The other end of the skill range: -3 is raised to 0.
    G_StartNewGame(-3, 1, 1);
    EXPECT_EQ(game_skill, 0);
}

struct SpeedRow
{
    // The type is an index into mobjinfo. The speeds are whole map units and are multiplied by
    // 65536 for the comparison, so type 128 is expected at 655360 normally and 1310720 when fast.
    int32_t type, normal, fast;
};
// Map units a tic.
const SpeedRow speed_rows[] = {
    {128, 10, 20}, {107, 9, 18},  {131, 9, 18},  {132, 9, 18},  {109, 12, 20}, {123, 18, 24}, {114, 14, 20},
    {115, 14, 20}, {117, 13, 20}, {119, 10, 18}, {141, 20, 26}, {142, 14, 20}, {134, 20, 28}, {136, 20, 28},
};

struct SpeedCase
{
    const char *what;
    int32_t skill, fast;
    bool fast_speeds;
};

// The order of the rows is part of the test. Either the option or skill 4 is enough for the fast
// speeds, and the last row follows a fast game to show that the normal speeds come back.
const SpeedCase speed_cases[] = {
    {"normal", 2, 0, false},
    {"fast monsters", 2, 1, true},
    {"the highest skill", 4, 0, true},
    {"fast again, then normal", 1, 0, false},
};

TEST(VelmoraGameRequests, MissileSpeedsFollowFastMonstersAndSkill)
{
    // One guard spans all the rows, so each new game starts from the speeds the previous one left
    // in mobjinfo.
    NewGameGuard guard;
    AddArchive(Archive());
    for (const SpeedCase &c : speed_cases)
    {
        SCOPED_TRACE(c.what);
        fast_option = c.fast;
        G_StartNewGame(c.skill, 1, 1);
        for (const SpeedRow &row : speed_rows)
            EXPECT_EQ(mobjinfo[row.type].speed, (c.fast_speeds ? row.fast : row.normal) * 65536) << row.type;
    }
}

struct SkyCase
{
    const char *what;
    bool five_skies;
    int32_t episode;
    const char *sky;
};

// An episode whose own sky is absent takes another one: with three skies the fourth and sixth use
// SKY1 and the fifth SKY3.
const SkyCase sky_cases[] = {
    {"first episode", true, 1, "SKY1"},
    {"fourth of five", true, 4, "SKY4"},
    {"fifth of five", true, 5, "SKY5"},
    {"fourth of three", false, 4, "SKY1"},
    {"fifth of three", false, 5, "SKY3"},
    {"sixth, five skies", true, 6, "SKY6"},
    {"sixth, three skies", false, 6, "SKY1"},
};

TEST(VelmoraGameRequests, SkyOfTheEpisode)
{
    for (const SkyCase &c : sky_cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh guard for each row restores the globals before the next archive is added.
        // AddArchive then hides the previous texture list, without which SKY4 from an earlier row
        // could still be found in a three-sky row.
        NewGameGuard guard;
        AddArchive(
            Archive(c.five_skies ? kAllSkies : std::vector<std::string>{"AADUMMY", "WALL", "SKY1", "SKY2", "SKY3"}));
        G_StartNewGame(2, c.episode, 1);
        // The expected number is looked up after the start, since a texture's number depends on
        // the list now loaded.
        EXPECT_EQ(sky_texture, R_TextureNumForNameOrMissing(c.sky));
    }
}

TEST(VelmoraGameRequests, MissingSkyTextureWarnsAndUsesTheFirstTexture)
{
    NewGameGuard guard;
    // SKY1, which the first episode asks for, is left out, so texture 0 is AADUMMY. The exact
    // match on the captured text also proves that the warning appears once and alone.
    AddArchive(Archive({"AADUMMY", "WALL", "SKY2", "SKY3"}));
    testing::internal::CaptureStderr();
    G_StartNewGame(2, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "R_TextureNumForName: SKY1 not found\n");
    EXPECT_EQ(sky_texture, 0);
}

TEST(VelmoraGameRequests, NewGameResetsTheGameAndUnpauses)
{
    NewGameGuard guard;
    AddArchive(Archive());
    // The state is set to differ from what a new game should leave, so that no check below can
    // pass on a value that was already right.
    paused = 1;
    demo_playback = demo_recording = net_demo = 1;
    user_game = 0;
    automap_active = 1;
    automap.mark_count = 3;
    total_level_time = 900;
    episode_end = 1;
    // Unlike the leftovers around it, this is a setting the new game reads: it is expected to turn
    // respawn_monsters on.
    respawn_option = 1;
    players[0].visited_secret = 1;
    play_random_index = 17;
    rewind_state.light_run = 2;
    rewind_state.ring_fill = 5;
    rewind_state.ring_write = 5;
    S_PauseMusic();
    G_StartNewGame(2, 1, 1);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(music_paused, 0);
    EXPECT_EQ(demo_playback, 0);
    EXPECT_EQ(demo_recording, 0);
    EXPECT_EQ(net_demo, 0);
    EXPECT_EQ(user_game, 1);
    EXPECT_EQ(automap_active, 0);
    EXPECT_EQ(automap.mark_count, 0);
    EXPECT_EQ(total_level_time, 0);
    EXPECT_EQ(episode_end, 0);
    EXPECT_EQ(respawn_monsters, 1);
    EXPECT_EQ(players[0].visited_secret, 0);
    EXPECT_EQ(rewind_state.light_run, 0) << "the rewind counters start again";
    EXPECT_EQ(rewind_state.ring_fill, 0);
    EXPECT_EQ(rewind_state.ring_write, 0);
}

TEST(VelmoraGameRequests, RequestAsksTheTickerAndForgetsTheSave)
{
    // The responder's guard is enough here, because the request just records its values and the
    // action; no level is loaded until the ticker acts on it.
    fixture::ResponderGuard guard;
    strcpy(last_save_name, "velsav3.dsg");
    G_RequestNewGame(3, 2, 5);
    EXPECT_EQ(game_action, GA_NEWGAME);
    EXPECT_EQ(new_game_skill, 3);
    EXPECT_EQ(new_game_episode, 2);
    EXPECT_EQ(new_game_map, 5);
    EXPECT_EQ(last_save_name[0], 0);
    EXPECT_EQ(demo_recording, 0) << "no recording to finish";
    EXPECT_EQ(demo_buffer, nullptr);
}

TEST(VelmoraGameRequests, LevelSelectStartGivesTheChosenEquipment)
{
    NewGameGuard guard;
    AddArchive(Archive());
    // Episode 6 needs this mode: in mode 0 the start would bring the episode down to 1, as the
    // next test shows.
    game_mode = 1;
    LevelSelectValues s = {};
    s.skill = 3;
    s.episode = 6;
    s.map = 1;
    s.fast_monsters = 1;
    s.coop_spawns = 1;
    s.health = 150;
    s.armor = 80;
    s.armor_type = 2;
    s.gauntlets = s.crossbow = s.dragon_claw = s.hellstaff = s.phoenix_rod = s.firemace = 1;
    // Each kind gets a different amount, so ammunition given to the wrong kind would show; the 15
    // checked below is the last entry, 10 + 5.
    for (int i = 0; i < 6; ++i)
        s.ammo[i] = 10 + i;
    s.keys[1] = 1;
    s.artifacts[0] = 20;  // quartz flasks
    s.artifacts[9] = 2;   // torches
    level_select = s;
    // Leftovers of a three-player network game, which the start must turn back into a game for
    // one.
    player_in_game[1] = player_in_game[2] = 1;
    net_game = deathmatch_mode = demo_playback = 1;
    MenuActive = 1;
    single_tic_mode = 1;
    // One stored frame of the game before: dropped by the new start.
    KeyFrame *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    frame->kind = KEYFRAME_LIGHT;
    // A single frame is both ends of the list, and the count must agree with it. The test does not
    // free the frame, since the start takes over dropping it.
    rewind_state.newest = rewind_state.oldest = frame;
    rewind_state.count = 1;

    G_StartLevelSelectGame();

    EXPECT_EQ(game_skill, 3);
    EXPECT_EQ(game_episode, 6);
    EXPECT_EQ(fast_option, 1);
    EXPECT_EQ(coop_spawns, 1);
    EXPECT_EQ(net_game, 0);
    EXPECT_EQ(deathmatch_mode, 0);
    EXPECT_EQ(player_in_game[1] + player_in_game[2], 0);
    EXPECT_EQ(MenuActive, 0);
    EXPECT_EQ(single_tic_mode, 0);
    EXPECT_EQ(rewind_state.count, 0);
    EXPECT_EQ(rewind_state.newest, nullptr);
    const Player &p = players[0];
    ASSERT_NE(p.object, nullptr);
    EXPECT_EQ(p.health, 150);
    // Health is held by both the player and its map object, and the two must agree after the
    // gifts.
    EXPECT_EQ(p.object->health, 150);
    EXPECT_EQ(p.armor_points, 80);
    EXPECT_EQ(p.armor_kind, 2);
    EXPECT_EQ(p.weapon_owned[wp_mace], 1);
    EXPECT_EQ(p.weapon_owned[wp_gauntlets], 1);
    EXPECT_EQ(p.ammo[am_mace], 15);
    EXPECT_EQ(p.keys[key_green], 1);
    EXPECT_EQ(p.keys[key_blue], 0);
    // Twenty flasks make one full slot of 16; the first gift is ready.
    ASSERT_EQ(p.inventory_slots, 2);
    EXPECT_EQ(p.inventory[0].type, arti_health);
    EXPECT_EQ(p.inventory[0].count, 16);
    EXPECT_EQ(p.inventory[1].type, arti_torch);
    EXPECT_EQ(p.inventory[1].count, 2);
    // This counts the items held, not the slots: 16 flasks and 2 torches. The four flasks above
    // the limit are lost.
    EXPECT_EQ(p.artifact_count, 18);
    EXPECT_EQ(p.ready_artifact, arti_health);
}

TEST(VelmoraGameRequests, LevelSelectStartInTheSharewareData)
{
    NewGameGuard guard;
    AddArchive(Archive());
    LevelSelectValues s = {};
    s.skill = 2;
    s.episode = 6;
    s.map = 1;
    s.health = 100;
    s.crossbow = s.hellstaff = s.phoenix_rod = s.firemace = 1;
    s.bag_of_holding = 1;
    level_select = s;
    game_mode = 1;
    G_StartLevelSelectGame();
    // Copied by value before the second start, which sets the player's maximum anew.
    const int32_t most = players[0].max_ammo[am_goldwand];
    EXPECT_EQ(players[0].has_bag, 1);

    game_mode = 0;
    // Just the bag is taken back. Episode 6 and the weapons are still those stored in level_select
    // above, so the second start differs by the mode and the bag alone.
    level_select.bag_of_holding = 0;
    G_StartLevelSelectGame();
    EXPECT_EQ(game_episode, 1) << "the shareware data has one episode";
    const Player &p = players[0];
    // The crossbow is still given in mode 0, while the other three weapons chosen are withheld.
    EXPECT_EQ(p.weapon_owned[wp_crossbow], 1);
    EXPECT_EQ(p.weapon_owned[wp_skullrod], 0);
    EXPECT_EQ(p.weapon_owned[wp_phoenixrod], 0);
    EXPECT_EQ(p.weapon_owned[wp_mace], 0);
    EXPECT_EQ(most, 2 * p.max_ammo[am_goldwand]) << "the bag doubled every maximum";
}

}  // namespace

// The second game's level start: the resets before the map lumps (players,
// counts, music, the level's lists), the things, the firemace, the
// deathmatch starts and time limit, the warnings about too many spots, the
// load report, the end of the load and the wand start; and the same world
// after loading a level and moving its monsters for 1,000 tics, twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "karn/play/map_records.h"
#include "karn/play/play_maths.h"
#include "velmora/flow/sound_control.h"
#include "velmora/play/specials.h"
#include "net/tic_loop.h"
#include "velmora/flow/game_input.h"
#include "velmora/play/level_setup.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/standin_hooks.h"
#include "velmora/play/world_digest.h"
#include "karn/render/textures.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"


namespace {

using fixture::U;

// Puts back what the level start changes beyond the flow guard.
struct SetupGuard
{
    int32_t wand_start = system_variables.compat_pistol_start;
    int32_t msg_show = system_variables.msg_show;
    int32_t single_tic = single_tic_mode;
    int32_t fast_forward = fast_forward_no_draw;
    int32_t wipe = wipe_game_state, state = game_state, display = display_player;
    int32_t precache_flag = precache;
    // The fixtures' levels are E1M1 unless a test says otherwise (the flow
    // guard puts the episode and map back).
    SetupGuard()
    {
        game_episode = 1;
        game_map = 1;
    }
    ~SetupGuard()
    {
        precache = precache_flag;
        system_variables.compat_pistol_start = wand_start;
        system_variables.msg_show = msg_show;
        single_tic_mode = single_tic;
        fast_forward_no_draw = fast_forward;
        wipe_game_state = wipe;
        game_state = state;
        display_player = display;
    }
};

// Two rooms with player 1's start in the first, and the things given.
fixture::WadBuilder Level(const std::string &marker, const std::vector<fixture::LevelThing> &things,
                          int16_t second_room_special = 0)
{
    fixture::LevelData level =
        fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128, "FLOOR1", second_room_special, 0}});
    for (const fixture::LevelThing &t : things)
        level.things.push_back(t);
    return fixture::VelmoraWithLevel(marker, level);
}

// Loads game_episode, game_map of the archive through the level start; the
// load report comes back.
std::string LoadThroughStart(const fixture::WadBuilder &wad, const std::vector<std::string> &args = {"merid-velmora"})
{
    fixture::AddVelmoraArchive(wad, args);
    testing::internal::CaptureStdout();
    P_SetupLevel();
    return testing::internal::GetCapturedStdout();
}

// The load report: the text before the time, a whole number of
// milliseconds, " ms.\n".
bool IsReport(const std::string &report, const std::string &before)
{
    if (report.compare(0, before.size(), before) != 0 || report.size() < before.size() + 5)
        return false;
    const std::string rest = report.substr(before.size());
    const size_t end = rest.find(" ms.\n");
    if (end == 0 || end == std::string::npos || end + 5 != rest.size())
        return false;
    return rest.find_first_not_of("0123456789") == end;
}

// The zone tag of the lump's cached bytes, 0 when they are not resident.
int32_t CacheTag(const char *name)
{
    const int32_t lump = W_CheckNumForName(name);
    if (lump < 0 || lumpinfo[lump]->cache == nullptr)
        return 0;
    const uint8_t *data = static_cast<const uint8_t *>(lumpinfo[lump]->cache);
    return reinterpret_cast<const ZoneBlock *>(data - sizeof(ZoneBlock))->tag;
}

// Whether the composite picture of the first wall texture a side shows is
// built.
bool WallCompositeBuilt()
{
    for (int32_t i = 0; i < numsides; ++i)
        if (sides[i].mid_texture > 0)
            return tex_composite[size_t(sides[i].mid_texture)] != nullptr;
    ADD_FAILURE() << "no side shows a wall";
    return false;
}

void OnePlayer()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = i == 0;
    }
    console_player = 0;
}

TEST(VelmoraLevelStart, ResetsBeforeTheMapAndCountsAfterIt)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    SetupGuard setup;
    OnePlayer();
    game_episode = 2;
    game_map = 3;
    players[0].state = PST_DEAD;
    players[0].frags[1] = 3;
    players[0].kills = players[0].items = players[0].secrets = 4;
    players[1].frags[0] = 2;
    total_kills = total_items = total_secrets = killed_monsters = 9;
    level_time = 500;
    wipe_game_state = 0;
    game_state = 3;
    DemoWarpTarget = 3;
    single_tic_mode = fast_forward_no_draw = 1;
    demo_skip_request = 1;  // a playback skipped ahead: it ends here too
    display_player = 2;
    user_game = 1;  // a game the player started shows the console player
    game_action = 6;
    ambient_volume = 99;
    precache = 1;
    game_key_down['w'] = 1;
    mouse_x = 12;
    deathmatch_start_count = 4;
    boss_spot_count = firemace_spot_count = 2;
    body_queue_count = 40;
    // A monster, an item and a deathmatch start of the table; the second
    // room is a secret.
    const std::string report =
        LoadThroughStart(Level("E2M3", {{40, 40, 0, 68, 7}, {90, 90, 0, 8, 7}, {100, 100, 0, 11, 7}}, 9));

    EXPECT_EQ(wipe_game_state, -1);
    EXPECT_EQ(game_state, 0);
    EXPECT_EQ(players[0].frags[1], 0);
    EXPECT_EQ(players[1].frags[0], 0);
    // The dead player was reborn by his start: a fresh record, alive.
    EXPECT_EQ(players[0].state, PST_LIVE);
    EXPECT_EQ(players[0].health, 100);
    ASSERT_NE(players[0].object, nullptr);
    EXPECT_EQ(players[0].object->type, 97);
    EXPECT_EQ(players[0].kills, 0);
    EXPECT_EQ(total_kills, 1);
    EXPECT_EQ(total_items, 1);
    EXPECT_EQ(total_secrets, 1) << "counted afresh after the things";
    EXPECT_EQ(killed_monsters, 0);
    EXPECT_EQ(level_time, 0);
    EXPECT_EQ(DemoWarpTarget, 0);
    EXPECT_EQ(demo_skip_request, 0);
    EXPECT_EQ(single_tic_mode, 0);
    EXPECT_EQ(fast_forward_no_draw, 0);
    EXPECT_EQ(current_song, 9 + 2);  // (episode - 1) x 9 + (map - 1)
    EXPECT_EQ(current_song_looping, 1);
    EXPECT_EQ(deathmatch_start_count, 1);  // back to the first, then this level's
    EXPECT_EQ(boss_spot_count, 0);
    EXPECT_EQ(firemace_spot_count, 0);
    EXPECT_EQ(body_queue_count, 0);  // the corpse queue starts afresh
    EXPECT_EQ(ambient_volume, 0) << "the ambient player starts afresh";
    // The precache: the rooms' flat and their walls' picture, not the unused
    // sky flat.
    EXPECT_EQ(CacheTag("FLOOR1"), PU_CACHE);
    EXPECT_TRUE(WallCompositeBuilt());
    EXPECT_EQ(CacheTag("F_SKY1"), 0);
    EXPECT_EQ(game_key_down['w'], 0) << "the held keys are forgotten";
    EXPECT_EQ(mouse_x, 0);
    EXPECT_EQ(display_player, 0);
    EXPECT_EQ(game_action, 0);
    EXPECT_TRUE(IsReport(report, "P_SetupLevel: E2M3, Velmora format (BSP), loaded in ")) << report;
    EXPECT_EQ(fixture::MapObjects().size(), 3u);  // the monster, the item, the player
}

TEST(VelmoraLevelStart, MusicOverrideQuietLoadAndNoPrecacheInDemos)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    SetupGuard setup;
    OnePlayer();
    music_override = 7;
    quiet_load = 1;
    demo_playback = 1;
    precache = 1;
    players[0].view_z = 50 * U;
    EXPECT_EQ(LoadThroughStart(Level("E1M1", {})), "");
    EXPECT_EQ(players[0].view_z, 1);  // the first player think sets it
    EXPECT_EQ(current_song, 7);
    EXPECT_EQ(CacheTag("FLOOR1"), 0) << "nothing is precached for a playback";
    EXPECT_FALSE(WallCompositeBuilt());
}

TEST(VelmoraLevelStart, TestControlsSayHowToQuit)
{
    for (int32_t locked : {0, 1})
    {
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        SetupGuard setup;
        OnePlayer();
        test_controls = 1;
        message_lock = locked;
        system_variables.msg_show = 1;
        LoadThroughStart(Level("E1M1", {}));
        message_lock = 0;
        if (locked)
        {
            EXPECT_EQ(players[0].message, nullptr);
            continue;
        }
        ASSERT_NE(players[0].message, nullptr);
        EXPECT_STREQ(players[0].message, "PRESS ESCAPE TO QUIT.");
        EXPECT_EQ(players[0].message_tics, 140);
    }
}

struct FiremaceCase
{
    const char *what;
    uint8_t draw;
    int32_t deathmatch;
    int32_t spot;  // -1 none
};

const FiremaceCase firemace_cases[] = {
    {"a draw below 64 places none", 63, 0, -1},
    {"a draw of 64 places one, at the draw modulo 3", 64, 0, 1},
    {"a draw of 200", 200, 0, 2},
    {"in deathmatch always", 63, 1, 0},
};

TEST(VelmoraLevelStart, TheFiremaceGoesToARandomSpot)
{
    for (const FiremaceCase &c : firemace_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        SetupGuard setup;
        OnePlayer();
        deathmatch_mode = c.deathmatch;
        random_table = fixture::ConstantRandomTable(c.draw);
        // The deathmatch starts the players are placed at after the firemace.
        LoadThroughStart(Level("E1M1", {{20, 20, 0, 2002, 7}, {40, 30, 0, 2002, 7}, {60, 40, 0, 2002, 7},
                                        {160, 32, 0, 11, 7}, {224, 32, 0, 11, 7}, {160, 96, 0, 11, 7},
                                        {224, 96, 0, 11, 7}}));
        EXPECT_EQ(firemace_spot_count, 3);
        std::vector<MapObject *> maces;
        for (MapObject *mo : fixture::MapObjects())
            if (mo->type == 69)
                maces.push_back(mo);
        if (c.spot < 0)
        {
            EXPECT_TRUE(maces.empty());
            continue;
        }
        ASSERT_EQ(maces.size(), 1u);
        EXPECT_EQ(maces[0]->x, (20 + 20 * c.spot) * U);
        EXPECT_EQ(maces[0]->y, (20 + 10 * c.spot) * U);
        EXPECT_EQ(maces[0]->z, 0);
    }
}

struct TimerCase
{
    const char *what;
    std::vector<std::string> args;
    int32_t deathmatch;
    int32_t limit;
};

const TimerCase timer_cases[] = {
    {"ten minutes in deathmatch", {"merid-velmora", "-timer", "10"}, 1, 21000},
    {"the last argument is ignored", {"merid-velmora", "-timer"}, 1, 0},
    {"outside deathmatch", {"merid-velmora", "-timer", "10"}, 0, 0},
};

TEST(VelmoraLevelStart, DeathmatchBodiesAndTimeLimit)
{
    for (const TimerCase &c : timer_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        SetupGuard setup;
        OnePlayer();
        deathmatch_mode = c.deathmatch;
        deathmatch_time_limit = 99;
        // Four deathmatch starts in the second room, facing east.
        const std::vector<fixture::LevelThing> starts = {
            {160, 32, 0, 11, 7}, {224, 32, 0, 11, 7}, {160, 96, 0, 11, 7}, {224, 96, 0, 11, 7}};
        LoadThroughStart(Level("E1M1", starts), c.args);
        EXPECT_EQ(deathmatch_time_limit, c.limit);
        ASSERT_NE(players[0].object, nullptr);
        if (!c.deathmatch)
        {
            EXPECT_EQ(players[0].object->x, 64 * U);
            continue;
        }
        // The body that stood at the player's own start while he was placed
        // is gone; he is at a deathmatch start, with fog in front of it.
        const MapObject *body = players[0].object;
        EXPECT_TRUE(body->x == 160 * U || body->x == 224 * U) << body->x / U;
        EXPECT_TRUE(body->y == 32 * U || body->y == 96 * U) << body->y / U;
        int bodies = 0, fogs = 0;
        for (const MapObject *mo : fixture::MapObjects())
        {
            bodies += mo->type == 97;
            fogs += mo->type == 55 && mo->x == body->x + 20 * FineCosine[0] && mo->y == body->y + 20 * FineSine[0] &&
                    mo->z == 32 * U;
        }
        EXPECT_EQ(bodies, 1);
        EXPECT_EQ(fogs, 1);
    }
}

TEST(VelmoraLevelStart, TheNinthSpotOfAKindWarnsOnce)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    SetupGuard setup;
    OnePlayer();
    quiet_load = 1;
    std::vector<fixture::LevelThing> things;
    for (int16_t i = 0; i < 10; ++i)
    {
        things.push_back({int16_t(10 + i), 10, 0, 56, 7});
        things.push_back({int16_t(10 + i), 20, 0, int16_t(1200 + i % 10), 7});
    }
    for (int16_t i = 0; i < 8; ++i)
        things.push_back({int16_t(10 + i), 30, 0, 2002, 7});
    const std::string out = LoadThroughStart(Level("E1M1", things));
    EXPECT_EQ(out,
              "\n  Warning: more than 8 D'Sparil teleporters found, this map won't work in vanilla Velmora. "
              "\n  Warning: more than 8 sound sequences found, this map won't work in vanilla Velmora. ");
    EXPECT_EQ(boss_spot_count, 10);
    EXPECT_EQ(level_ambient_count, 10);
}

TEST(VelmoraLevelStart, ThirdGameFormatNamesItselfAndChecksNoStarts)
{
    fixture::InFreshProcess([&] {
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        OnePlayer();
        fixture::LevelData level = fixture::RowOfRooms({fixture::Room{0, 128}, fixture::Room{0, 128}});
        level.things.clear();
        fixture::WadBuilder b = fixture::VelmoraLevelArchive();
        fixture::AddSarvoFormatLevel(b, "E1M1", level, fixture::NodeForm::Plain);
        const std::string report = LoadThroughStart(b);
        EXPECT_TRUE(IsReport(report, "P_SetupLevel: E1M1, Sarvo format (BSP), loaded in ")) << report;
    });
}

TEST(VelmoraLevelStart, WandStartResetsTheFirstPlayerButNotInDemoPlayback)
{
    for (int32_t playback : {0, 1})
    {
        SCOPED_TRACE(playback);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        SetupGuard setup;
        OnePlayer();
        system_variables.compat_pistol_start = 1;
        demo_playback = playback;
        Player &p = players[0];
        p.state = PST_LIVE;
        p.health = 60;
        p.armor_points = 100;
        p.weapon_owned[wp_crossbow] = 1;
        p.ready_weapon = wp_crossbow;
        p.kills = 3;
        p.visited_secret = 1;
        p.inventory[0] = {arti_health, 2};
        LoadThroughStart(Level("E1M1", {}));
        if (playback)
        {
            EXPECT_EQ(p.health, 60);
            EXPECT_EQ(p.ready_weapon, wp_crossbow);
            EXPECT_EQ(p.inventory[0].count, 2);
            continue;
        }
        EXPECT_EQ(p.health, 100);
        EXPECT_EQ(p.armor_points, 0);
        EXPECT_EQ(p.weapon_owned[wp_crossbow], 0);
        EXPECT_EQ(p.ready_weapon, wp_goldwand);
        EXPECT_EQ(p.ammo[am_goldwand], 50);
        EXPECT_EQ(p.inventory[0].count, 0);
        EXPECT_EQ(p.visited_secret, 1);
        EXPECT_EQ(p.kills, 0);  // the level's counts start over anyway
        EXPECT_EQ(p.attack_down, 1);
        EXPECT_EQ(p.use_down, 1);
    }
}

TEST(VelmoraLevelStartDeathTest, RefusalsStopTheLoad)
{
    fixture::VelmoraFreshDeathTests fresh;
    const std::vector<std::string> args = {"merid-velmora", "-nogui"};
    EXPECT_EXIT(
        {
            OnePlayer();
            system_variables.compat_pistol_start = 1;
            demo_recording = 1;
            LoadThroughStart(Level("E1M1", {}), args);
        },
        testing::ExitedWithCode(255),
        fixture::Literal("Wand start game mode is not supported for demos and network play. Please disable Wand "
                         "start mode in Gameplay Features menu."));
    EXPECT_EXIT(
        {
            OnePlayer();
            player_in_game[2] = 1;
            LoadThroughStart(Level("E1M1", {}), args);
        },
        testing::ExitedWithCode(255), fixture::Literal("P_LoadThings: Player 3 start missing (vanilla crashes here)"));
}

// ----------------------------------------------------------------------
// The same world twice
// ----------------------------------------------------------------------

// Loads the level and moves its monsters for 1,000 tics: every 8 tics each
// golem is pushed 4 units a tic toward a random one of eight directions.
// The golems look, chase and fight too: a player's health carries over into
// the next level, so each run starts from a fresh player; and a golem killed
// gets its mirror bit from the cosmetic generator, which the start-up seeds
// from the clock, so each run starts from one seed.
uint64_t LoadAndRun(const fixture::WadBuilder &wad)
{
    OnePlayer();
    effect_seed = 1;
    M_ClearRandom();
    LoadThroughStart(wad);
    for (int tic = 0; tic < 1000; ++tic)
    {
        if (tic % 8 == 0)
            for (MapObject *mo : fixture::MapObjects())
                if (mo->type == 102)
                {
                    const int direction = P_NextRandom() & 7;
                    const int fine = int((uint32_t(direction) * ANG45) >> ANGLETOFINESHIFT);
                    mo->momentum_x = FixedMul(4 * U, FineCosine[fine]);
                    mo->momentum_y = FixedMul(4 * U, FineSine[fine]);
                }
        vmovers::Tic();
    }
    return fixture::VelmoraWorldDigest();
}

TEST(VelmoraLevelStart, TheSameLevelLoadedAndRunTwiceGivesTheSameWorld)
{
    fixture::WorldGuard guard;
    fixture::FlowGuard flow;
    SetupGuard setup;
    OnePlayer();
    quiet_load = 1;
    fixture::LevelData level = fixture::RowOfRooms(
        {fixture::Room{0, 128}, fixture::Room{8, 120}, fixture::Room{0, 128, "FLOOR1", 0, 0}}, {}, 256);
    for (int16_t i = 0; i < 12; ++i)
        level.things.push_back({int16_t(40 + 60 * i), int16_t(32 + 16 * (i % 6)), int16_t(45 * i), 68, 7});
    level.things.push_back({300, 100, 0, 81, 7});  // a bobbing vial
    level.things.push_back({500, 40, 0, 76, 7});   // a brazier
    const fixture::WadBuilder wad = fixture::VelmoraWithLevel("E1M1", level);

    M_ClearRandom();
    LoadThroughStart(wad);
    const uint64_t loaded = fixture::VelmoraWorldDigest();
    const uint64_t first = LoadAndRun(wad);
    const uint64_t second = LoadAndRun(wad);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, loaded);
    size_t golems = 0;
    for (MapObject *mo : fixture::MapObjects())
        golems += mo->type == 102;
    EXPECT_EQ(golems, 12u);
}

}  // namespace

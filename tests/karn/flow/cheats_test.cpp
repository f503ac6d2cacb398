// The typed cheats: each default sequence with its effect and message, the
// gates of demos, the music and warp digit rules and the demo fast-forward.
#include "karn/flow/sound_control.h"
#include "net/tic_loop.h"
#include "karn/flow/cheats.h"
#include "karn/flow/new_game.h"
#include "karn/flow/demos.h"
#include "karn/play/level_fixture.h"

#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <string>

#include "config/system_variables.h"
#include "display/input.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/play/map_object.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"
#include "karn/play/thinker.h"
#include "karn/play/play_maths.h"
#include "display/game_hooks.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_responder.h"
#include "karn/flow/messages.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "karn/render/automap.h"
#include "support/fresh_process.h"
#include "karn/flow/sound_fixture.h"
#include "support/recorded_calls.h"

namespace {

// A player and three monsters without a loaded level, enough for the cheats to act on. Building
// one resets the globals the cheats read or write, so a test makes a new world for each case and
// changes settings such as game_mode only afterwards. When a second world is made while the first
// still lives, players[0] and the thinker ring belong to the newer one. game_action and the
// automap state are not reset here; tests that use them set them by hand.
struct CheatWorld
{
    MapObject body{};
    MapObject monsters[3]{};

    CheatWorld()
    {
        // Drops any half-typed sequence, so keys from an earlier test cannot complete a cheat in
        // this one.
        ST_ResetCheats();
        memset(&players[0], 0, sizeof(players[0]));
        body.x = 64 << 16;
        body.y = 32 << 16;
        body.angle = 0x40000000u;
        body.health = 100;
        // Body and player point at each other, as cheats reach the body through the player. The
        // memset above cleared the player's side, so the link has to be made after it.
        body.player = &players[0];
        players[0].mo = &body;
        players[0].health = 100;
        for (int i = 0; i < NUMAMMO; ++i)
            players[0].max_ammo[i] = 10 + i;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        display_player = 0;
        console_player = 0;
        game_mode = 1;
        game_version = version_1_9;
        game_skill = 2;
        game_episode = 1;
        game_map = 1;
        runex_episode5 = 0;
        double_barrel_available = 0;
        freeze_mode = 0;
        music_override = -1;
        DemoWarpTarget = 0;
        single_tic_mode = 0;
        fast_forward_no_draw = 0;
        // Empties the ring before the monsters join it; otherwise monsters of an earlier world
        // could still be linked.
        P_InitThinkers();
        // Two living monsters and one already dead, which the kill cheats must not count and the
        // monster search must skip.
        const int32_t healths[3] = {20, 60, 0};
        for (int i = 0; i < 3; ++i)
        {
            monsters[i].flags = MF_COUNTKILL;
            monsters[i].health = healths[i];
            monsters[i].type = 11;
            // Code that walks the ring tells map objects from other thinkers by this function, so
            // without it the monsters would not be recognised.
            monsters[i].thinker.function = reinterpret_cast<ThinkerFunction>(P_MobjThinker);
            P_AddThinker(&monsters[i].thinker);
        }
        system_variables.msg_show = 1;
        message_lock = 0;
        fixture::UseRecordingSound();
        ClearRecordedCalls();
    }
    ~CheatWorld()
    {
        fixture::StopRecordingSound();
        // The monsters are members of this object, so the ring must let go of them before their
        // memory does.
        P_InitThinkers();
    }

    // Types the keys; returns whether the last one was taken.
    bool Type(const char *keys)
    {
        bool taken = false;
        for (const char *c = keys; *c != '\0'; ++c)
        {
            // The event carries the key twice, as key code and as character; the unsigned cast
            // keeps the character from turning negative.
            InputEvent event{ev_keydown, *c, static_cast<int32_t>(static_cast<unsigned char>(*c)), 0, 0, 0};
            taken = ST_HandleCheatEvent(&event);
        }
        return taken;
    }
    std::string Calls() const { return recorded_calls; }
    // The console player's message ("" when none is showing).
    static std::string Message() { return players[0].message != nullptr ? players[0].message : ""; }
};

TEST(Cheats, GodModeTogglesAndResurrectsAtTheCorpse)
{
    // In a fresh process: the new body and the fog are linked into this
    // test's level, which later tests in the process do not expect.
    fixture::InFreshLevelProcess([] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::OneRoom()));
        CheatWorld world;
        world.Type("qzmox");
        EXPECT_TRUE(players[0].cheats & CF_GODMODE);
        EXPECT_EQ(world.Message(), "Degreelessness Mode On");
        // A finished cheat leaves a hold of 1, where an unfinished prefix leaves 70.
        EXPECT_EQ(players[0].input_hold, 1);
        world.Type("qzmox");
        EXPECT_FALSE(players[0].cheats & CF_GODMODE);
        EXPECT_EQ(world.Message(), "Degreelessness Mode Off");

        // A corpse at (64, 32) facing north: the player is born again there,
        // facing north, with the teleport fog 20 units in front of it at its
        // height.
        CheatWorld dead;
        // Dead in both places, the player's state and health and the body's health, as after a
        // real death.
        players[0].player_state = PST_DEAD;
        players[0].health = 0;
        dead.body.health = 0;
        dead.Type("qzmox");
        MapObject *reborn = players[0].mo;
        ASSERT_NE(reborn, nullptr);
        // The resurrection gives the player a new body instead of reviving the corpse.
        ASSERT_NE(reborn, &dead.body);
        EXPECT_EQ(reborn->x, 64 << FRACBITS);
        EXPECT_EQ(reborn->y, 32 << FRACBITS);
        EXPECT_EQ(reborn->angle, 0x40000000u);
        std::vector<MapObject *> fogs;
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        {
            MapObject *mo = reinterpret_cast<MapObject *>(th);
            // The function is compared first because the cast above holds only for map objects;
            // type must not be read from another kind of thinker.
            if (th->function == reinterpret_cast<ThinkerFunction>(P_MobjThinker) && mo->type == MT_TELEPORT_FOG)
                fogs.push_back(mo);
        }
        ASSERT_EQ(fogs.size(), 1u);
        // North is fine angle 2048.
        EXPECT_EQ(fogs[0]->x, reborn->x + 20 * FineCosine[2048]);
        EXPECT_EQ(fogs[0]->y, reborn->y + 20 * FineSine[2048]);
        EXPECT_EQ(fogs[0]->z, reborn->z);
        EXPECT_NE(dead.Calls().find("sound 35"), std::string::npos);
        EXPECT_TRUE(players[0].cheats & CF_GODMODE);
        EXPECT_EQ(players[0].health, 100);
        EXPECT_EQ(reborn->health, 100);
    });
}

TEST(Cheats, AmmoAndKeysByGameMode)
{
    // The first two rows type the same keys, so only the mode decides about the plasma gun and the
    // BFG. Keys come with the second sequence alone.
    struct Case
    {
        const char *keys;
        int32_t mode;
        int32_t plasma_owned;
        int32_t keys_given;
        const char *message;
    } cases[] = {
        {"qzwe", 0, 0, 0, "Ammo (no keys) Added"},
        {"qzwe", 1, 1, 0, "Ammo (no keys) Added"},
        {"qzurt", 2, 1, 1, "Very Happy Ammo Added"},
    };
    for (const Case &c : cases)
    {
        CheatWorld world;
        game_mode = c.mode;
        world.Type(c.keys);
        const Player &p = players[0];
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(p.armor_points, 200);
        EXPECT_EQ(p.armor_type, 2);
        EXPECT_EQ(p.backpack, 1);
        for (int w = WP_FIST; w <= WP_MISSILE; ++w)
            EXPECT_EQ(p.weapon_owned[w], 1);
        EXPECT_EQ(p.weapon_owned[WP_CHAINSAW], 1);
        EXPECT_EQ(p.weapon_owned[WP_PLASMA], c.plasma_owned);
        EXPECT_EQ(p.weapon_owned[WP_BFG], c.plasma_owned);
        // Not given even in mode 2, because the world sets double_barrel_available to 0.
        EXPECT_EQ(p.weapon_owned[WP_SUPERSHOTGUN], 0);
        for (int a = 0; a < NUMAMMO; ++a)
        {
            // The backpack doubles each limit, and the ammo is then filled to the doubled limit.
            EXPECT_EQ(p.max_ammo[a], 2 * (10 + a));
            EXPECT_EQ(p.ammo[a], p.max_ammo[a]);
        }
        for (int k = 0; k < NUMCARDS; ++k)
            EXPECT_EQ(p.cards[k], c.keys_given);
        EXPECT_EQ(world.Message(), c.message);
    }
    CheatWorld keys;
    keys.Type("qzlo");
    for (int k = 0; k < NUMCARDS; ++k)
        EXPECT_EQ(players[0].cards[k], 1);
    EXPECT_EQ(keys.Message(), "KEYS ADDED");
}

TEST(Cheats, MusicChangeDigits)
{
    // In mode 2 the two digits are one number, added to 61: 01 gives song 62 and 51 gives 112,
    // while 52 is refused. In mode 1 they are episode and map: 11 gives (1 - 1) x 9 + 1 - 1 = 0,
    // which is song 1.
    struct Case
    {
        int32_t mode;
        const char *keys;
        const char *expected;  // "song N 1" or the refusal
    } cases[] = {
        {2, "qzhin52", "IMPOSSIBLE SELECTION"},
        {2, "qzhin01", "song 62 1"},
        {2, "qzhin51", "song 112 1"},
        {1, "qzhin11", "song 1 1"},
        {1, "qzhin77", "song 61 1"},             // (7 - 1) x 9 + 7 - 1 = 60, the last allowed
        {1, "qzhin78", "IMPOSSIBLE SELECTION"},  // 61 is above 60
        {1, "qzhin01", "IMPOSSIBLE SELECTION"},  // episode digit 0
        {1, "qzhin1x", "IMPOSSIBLE SELECTION"},
    };
    for (const Case &c : cases)
    {
        CheatWorld world;
        game_mode = c.mode;
        SCOPED_TRACE(c.keys);
        world.Type(c.keys);
        const std::string calls = world.Calls();
        const bool refused = strcmp(c.expected, "IMPOSSIBLE SELECTION") == 0;
        // "Music Change" shows first; a refusal replaces it.
        EXPECT_EQ(world.Message(), refused ? c.expected : "Music Change");
        if (refused)
        {
            EXPECT_EQ(calls.find("song "), std::string::npos) << calls;
            EXPECT_EQ(current_music_number, 0);
            continue;
        }
        // The song is started and becomes the level's override; a row that
        // carries no song name is chosen but plays nothing.
        const int32_t number = atoi(c.expected + 5);
        EXPECT_EQ(current_music_number, number);
        EXPECT_EQ(music_override, number);
        EXPECT_EQ(calls.find(c.expected) != std::string::npos, music_table[number].name[0] != '\0') << calls;
    }
    // A music row without a lump is refused.
    CheatWorld missing;
    // In mode 1 the digits 12 choose song 2, (1 - 1) x 9 + 2, so this is the row to spoil. The
    // table is global and is put back before the check.
    music_table[2].lumpnum = -1;
    missing.Type("qzhin12");
    music_table[2].lumpnum = 0;
    EXPECT_EQ(missing.Message(), "IMPOSSIBLE SELECTION");
    // While the digits are awaited the keys stay eaten.
    CheatWorld waiting;
    waiting.Type("qzhin");
    // The same hold as after a bare prefix: the sequence is complete, but its two digits are still
    // to come.
    EXPECT_EQ(players[0].input_hold, 70);
}

TEST(Cheats, PowerUpsNoClipPositionAndToggles)
{
    CheatWorld give;
    players[0].powers[0] = 0;
    give.Type("qzgarumnv");
    // 1050 tics are 30 seconds at 35 tics a second.
    EXPECT_EQ(players[0].powers[0], 1050);
    EXPECT_EQ(give.Message(), "Power-up Toggled");


    CheatWorld invulnerable;
    players[0].powers[0] = 500;
    players[0].powers[1] = 1;
    // Two cheats typed without a pause, so the second must be matched from its start right after
    // the first ends. Switching off differs by power: number 0 drops from 500 to 1, while number 1
    // goes straight to 0.
    invulnerable.Type("qzgarumnvqzgarumns");
    EXPECT_EQ(players[0].powers[0], 1);
    EXPECT_EQ(players[0].powers[1], 0);

    CheatWorld hint;
    // One letter short of a power, the sequence is a cheat by itself that lists the choices.
    hint.Type("qzgarumn");
    EXPECT_EQ(hint.Message(), "inVuln, Str, Inviso, Rad, Allmap, or Lite-amp");

    CheatWorld clip;
    // The flag on the body is set at once, without a tic being run. The second sequence below
    // works the same switch, so it turns off what this one turned on.
    clip.Type("qzvelt");
    EXPECT_TRUE(players[0].cheats & CF_NOCLIP);
    EXPECT_TRUE(clip.body.flags & MF_NOCLIP);
    clip.Type("qzbarnotek");
    EXPECT_FALSE(clip.body.flags & MF_NOCLIP);
    EXPECT_EQ(clip.Message(), "No Clipping Mode OFF");

    CheatWorld position;
    position.Type("qztraun");
    // Raw fixed-point numbers in hexadecimal: 64 << 16 is 0x400000 and 32 << 16 is 0x200000.
    EXPECT_EQ(position.Message(), "ang=0x40000000;x,y=(0x400000,0x200000)");

    CheatWorld toggles;
    // Turning no-target on makes the monsters forget the player's body.
    toggles.monsters[0].target = &toggles.body;
    toggles.monsters[1].tracer = &toggles.body;
    const int32_t level_sectors = numsectors;
    // No level belongs to this world, so a walk over the sectors has to find none. The real count
    // is put back once the toggles are done.
    numsectors = 0;
    toggles.Type("stolly");
    EXPECT_EQ(freeze_mode, 1);
    EXPECT_EQ(toggles.Message(), "FREEZE MODE ON");
    toggles.Type("hubrinas");
    EXPECT_EQ(toggles.Message(), "NOTARGET MODE ON");
    EXPECT_EQ(toggles.monsters[0].target, nullptr);
    EXPECT_EQ(toggles.monsters[1].tracer, nullptr);
    toggles.Type("calmor");
    EXPECT_EQ(toggles.Message(), "BUDDHA MODE ON");
    // An exact comparison: freeze mode, switched on first, lives in its own variable and adds no
    // bit here.
    EXPECT_EQ(players[0].cheats, CF_NOTARGET | CF_BUDDHA);
    numsectors = level_sectors;

    CheatWorld saw;
    saw.Type("qzwentulix");
    EXPECT_EQ(players[0].weapon_owned[WP_CHAINSAW], 1);
    EXPECT_EQ(players[0].powers[0], 1);
}

TEST(Cheats, KillCountsAndPrefixHold)
{
    CheatWorld explode;
    explode.Type("wobal");
    EXPECT_EQ(explode.Message(), "Monsters killed: 2");
    // A second world is needed because the monsters of the first are dead by now. Again the
    // healths 20 and 60 count and 0 does not.
    CheatWorld exact;
    exact.Type("gorvus");
    EXPECT_EQ(exact.Message(), "Monsters killed: 2");

    CheatWorld prefix;
    prefix.Type("qz");
    EXPECT_EQ(players[0].input_hold, 70);
}

TEST(Cheats, MonsterSearchCyclesAndWraps)
{
    CheatWorld world;
    automap_active = 1;
    automap_follow = 1;
    // World positions have 16 fraction bits and the automap 12, so 100 << 16 here is looked for as
    // 100 << 12 below.
    world.monsters[0].x = 100 << 16;
    world.monsters[1].x = 200 << 16;
    world.monsters[2].x = 300 << 16;  // dead: skipped
    // A window 64 units wide over a level wide enough for every monster.
    automap.min_x = automap.min_y = -(1000 << 12);
    automap.max_x = automap.max_y = 1000 << 12;
    automap.m_w = automap.m_h = 64 << 12;
    // The third search passes over the dead monster and wraps to the first.
    for (int want : {100, 200, 100})
    {
        world.Type("qzfob");
        // The search moves the window's corner, so the monster sits at the corner plus half the
        // size. The monsters' y is 0, which makes the vertical centre 0.
        EXPECT_EQ(automap.m_x + automap.m_w / 2, int64_t(want) << 12);
        EXPECT_EQ(automap.m_y + automap.m_h / 2, 0);
    }
    EXPECT_EQ(world.Calls(), "");
    // Following the player would pull the window away from the monster, so the search switches it
    // off.
    EXPECT_EQ(automap_follow, 0);
    // Outside the automap only the hold is set.
    CheatWorld closed;
    automap_active = 0;
    closed.Type("qzfob");
    EXPECT_EQ(closed.Calls(), "");
    EXPECT_EQ(players[0].input_hold, 1);
    // Not in deathmatch.
    CheatWorld deathmatch;
    automap_active = 1;
    deathmatch_mode = 1;
    deathmatch.Type("qzfob");
    EXPECT_EQ(deathmatch.Calls(), "");
    // The worlds do not reset this, and a later test would otherwise start with the automap open.
    automap_active = 0;
}

TEST(Cheats, GatedCheatsAreIdleInDemos)
{
    // One pass for recording and one for playback, since either flag alone must hold the gated
    // cheats back.
    for (int recording = 0; recording < 2; ++recording)
    {
        CheatWorld world;
        NetGameFlags.demorecording = recording;
        NetGameFlags.demoplayback = !recording;
        world.Type("qzmoxqzweqzloqzvelt");
        EXPECT_EQ(players[0].cheats, 0);
        EXPECT_EQ(players[0].weapon_owned[WP_CHAINSAW], 0);
        EXPECT_EQ(players[0].cards[0], 0);
        // Music change and position stay available in both kinds of demo, which also shows that
        // the four ignored sequences have not upset the matching.
        world.Type("qzhin11qztraun");
        EXPECT_NE(world.Calls().find("song 1 1"), std::string::npos);
        EXPECT_EQ(world.Message().rfind("ang=", 0), 0u) << world.Message();
    }
    CheatWorld net;
    net_game = 1;
    // In a network game even the music change, which demos allow, does nothing.
    net.Type("qzmoxqzhin11");
    EXPECT_EQ(net.Calls(), "");
}

TEST(Cheats, LevelWarpDigitsByVersion)
{
    // In mode 1 the digits are episode and map, neither of which may be 0. Episode 4 needs
    // version_ultimate, and episode 5 the extra flag as well. With version_krumb the digits 39
    // lead to map 5 of episode 1. In mode 2 they form one map number, so 25 is map 25 with episode
    // 0, while 00 and 41 are refused.
    struct Case
    {
        int32_t mode;
        int32_t version;
        int32_t fifth_episode;
        const char *keys;
        std::vector<int32_t> expected;  // skill, episode, map of the new game; empty: nothing happens
    } cases[] = {
        {1, version_1_9, 0, "qzpont13", {2, 1, 3}},
        {1, version_1_9, 0, "qzpont41", {}},
        {1, version_ultimate, 0, "qzpont41", {2, 4, 1}},
        {1, version_ultimate, 0, "qzpont51", {}},
        {1, version_ultimate, 1, "qzpont51", {2, 5, 1}},
        {1, version_1_9, 0, "qzpont03", {}},
        {1, version_1_9, 0, "qzpont10", {}},
        {1, version_krumb, 0, "qzpont39", {2, 1, 5}},
        {2, version_1_9, 0, "qzpont25", {2, 0, 25}},
        {2, version_1_9, 0, "qzpont41", {}},
        {2, version_1_9, 0, "qzpont00", {}},
    };
    for (const Case &c : cases)
    {
        CheatWorld world;
        game_mode = c.mode;
        game_version = c.version;
        runex_episode5 = c.fifth_episode;
        // Not reset by the world, so an accepted warp would leave its 2 for a refused one to find.
        game_action = 0;
        // The last digit is reported as not taken whether the warp is accepted or refused; during
        // demo playback, tested below, it is taken.
        EXPECT_FALSE(world.Type(c.keys));
        SCOPED_TRACE(c.keys);
        if (c.expected.empty())
        {
            EXPECT_NE(world.Message(), "Changing Level...");
            EXPECT_EQ(game_action, 0);
        }
        else
        {
            EXPECT_EQ(world.Message(), "Changing Level...");
            EXPECT_EQ(game_action, 2);
            // The warp only files a request: the action and these three values wait for the game
            // loop. The skill is the current one, 2 from the world.
            EXPECT_EQ((std::vector<int32_t>{new_game_skill, new_game_episode, new_game_map}), c.expected);
        }
    }
    // A request left pending could start a new game in a later test that runs tics.
    game_action = 0;
    runex_episode5 = 0;
}

TEST(Cheats, WarpDuringDemoPlaybackFastForwards)
{
    // The target is map 3. From map 1 it still lies ahead, so the demo just runs on faster; from
    // map 3 or 5 it is no longer ahead and the demo has to begin again.
    struct Case
    {
        int32_t current_map;
        bool restarts;
    } cases[] = {{1, false}, {3, true}, {5, true}};
    for (const Case &c : cases)
    {
        // A demo of map 1 with no records: a restart plays it from its header.
        fixture::InFreshLevelProcess([&] {
            fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x80};
            fixture::PrepareLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()).Add("DEMOWARP", demo));
            G_RequestPlayDemo("DEMOWARP");
            // Cancels the start just requested, so nothing plays yet; the demo remains the one a
            // restart goes back to.
            game_action = 0;
            CheatWorld world;
            NetGameFlags.demoplayback = 1;
            // Set after the world is built, since its constructor puts the map back to 1 and the
            // warp target to 0.
            game_map = c.current_map;
            // A marker no restart leaves behind: it becomes 0 when the demo is started again and
            // stays -1 otherwise.
            demo_total_tics = -1;
            EXPECT_TRUE(world.Type("qzpont13"));
            EXPECT_EQ(DemoWarpTarget, 3);
            EXPECT_EQ(single_tic_mode, 1);
            EXPECT_EQ(fast_forward_no_draw, 1);
            // No new game: a warp to a map already passed plays the demo again.
            EXPECT_NE(game_action, 2);
            EXPECT_EQ(demo_total_tics == 0, c.restarts);
            // A restart returns to the demo's own map 1; without one the current map is untouched,
            // because reaching map 3 is left to the playback.
            EXPECT_EQ(game_map, c.restarts ? 1 : c.current_map);
        });
    }
}

}  // namespace

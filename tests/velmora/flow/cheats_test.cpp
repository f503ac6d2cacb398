// The second game's cheats typed key by key into the cheat responder: each
// row's effect on the console player and the world, its message and the
// key hold, the guards of network games and demos, and the matching rules.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "velmora/flow/cheats.h"
#include "velmora/flow/sound_control.h"
#include "velmora/render/automap.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/info.h"
#include "velmora/play/player_fixture.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"


// The map point the automap's window is centred on, in its 1/16 units; the
// level's bounds opened wide, so that no centre is pulled onto them.
struct MapCentre
{
    // Constructing one changes the shared automap and puts nothing back, so the tests that compare
    // centres create it before the keys whose centring they measure. A 32-bit map coordinate
    // shifted right by 4 stays within 2^27, well inside these bounds of 2^30.
    MapCentre()
    {
        automap.min_x = automap.min_y = -(int64_t(1) << 30);
        automap.max_x = automap.max_y = int64_t(1) << 30;
    }
    // The window is kept as a corner and a size, so the centre is the corner plus half the size.
    // Being static, this reads the automap as it stands at the call, after whatever keys were
    // typed last.
    static int64_t X() { return automap.m_x + automap.m_w / 2; }
    static int64_t Y() { return automap.m_y + automap.m_h / 2; }
};

namespace {

// The game flow's values the cheats read or change, put back afterwards.
class CheatGuard
{
public:
    // Saves first and overwrites second, so the destructor gives back what was there before the
    // test. Tests build the guard before the PlayerWorld: the world is then made under these
    // settings and destroyed before the old values return.
    CheatGuard()
    {
        for (size_t i = 0; i < kValues; ++i)
            saved_[i] = *values_[i];
        // The common starting point is the registered game on E1M1 in state 0, neither frozen nor
        // deathmatch, with the automap closed. A case that needs another edition, map or state
        // changes it after the guard is built.
        game_mission = mission_velmora;
        game_mode = mode_registered;
        game_state = 0;
        game_episode = game_map = 1;
        game_skill = 2;
        freeze_mode = deathmatch_mode = automap_active = automap_cheat_level = 0;
        // -1 stands for no chosen song. A refused selection is recognised by this value still
        // being there.
        music_override = -1;
        st_key_mask = 0;
        message_lock = 0;
        DemoWarpTarget = fast_forward_no_draw = single_tic_mode = 0;
        display_player = 0;
        system_variables.msg_show = 1;
        // The responder remembers how far each row has been matched from one key to the next, so a
        // half-typed sequence left by an earlier case could otherwise be completed by this one's
        // keys.
        G_ResetCheats();
    }
    // Runs also when a failed ASSERT leaves the test early, so one failing case does not hand its
    // edition, map or automap state to the next.
    ~CheatGuard()
    {
        for (size_t i = 0; i < kValues; ++i)
            *values_[i] = saved_[i];
        G_ResetCheats();
    }
    // A copy would write the same saved values back a second time, at the end of its own life,
    // over whatever had been set since.
    CheatGuard(const CheatGuard &) = delete;
    CheatGuard &operator=(const CheatGuard &) = delete;

private:
    // Must equal the number of addresses listed below. A larger count would leave null pointers at
    // the end of the array, which both loops would then dereference.
    static constexpr size_t kValues = 20;
    // automap_follow, game_action and current_song are saved here although the constructor gives
    // them no starting value, because the cheats change them. A further global touched by a case
    // belongs in this list, with the count raised to match.
    int32_t *const values_[kValues] = {
        &game_mission, &game_mode,     &game_state,       &game_episode,         &game_map,
        &game_skill,   &freeze_mode,   &deathmatch_mode,  &automap_active,       &automap_cheat_level,
        &music_override, &st_key_mask, &message_lock,     &DemoWarpTarget,       &fast_forward_no_draw,
        &single_tic_mode, &display_player, &automap_follow, &game_action,        &current_song,
    };
    // Entry i holds the value found behind values_[i], so the two arrays share one order.
    int32_t saved_[kValues];
};

// Feeds the keys one after another with no game tic between them, so messages and counters still
// have the values the last key gave them. Progress within a row also survives from one call to the
// next, which lets a test look at the state halfway through a sequence.
void Type(const std::string &keys)
{
    // The cast keeps the key in 0 to 255 whatever the signedness of char.
    for (char c : keys)
        EXPECT_EQ(G_CheatResponder(static_cast<uint8_t>(c)), 0) << "a cheat never eats its key";
}

// Gives the text only while its display time is the full 140 tics; a missing message and one with
// any other time both read as an empty string. An expected "" therefore means that no message was
// freshly set.
std::string Message(const Player *player)
{
    return player->message != nullptr && player->message_tics == 140 ? player->message : "";
}

// One row of the table: `before` adjusts a fresh world, `typed` is fed key by key, then message
// and hold are compared and `check` looks at the effect.
struct CheatCase
{
    const char *name;
    std::function<void(fixture::PlayerWorld &)> before;
    std::string typed;
    std::string message;
    // Expected cheat_notice_tics after the last key. It is 70 when the "qz" prefix, a prompt or
    // the warp hint was the last to set it, and 1 when a completed cheat replaced that. So
    // "troskd1" in the first edition stays at the prompt's 70, while "troskk1" ends at 1 although
    // both say BAD INPUT.
    int32_t hold;
    std::function<void(fixture::PlayerWorld &)> check;
};

void Nothing(fixture::PlayerWorld &)
{
}

// Looks only at the slots in use and returns the first match; a kind the player does not carry
// gives 0, so absence can be tested like any other count.
int32_t Count(const Player *player, int32_t kind)
{
    for (int32_t i = 0; i < player->inventory_slots; ++i)
        if (player->inventory[i].type == kind)
            return player->inventory[i].count;
    return 0;
}

TEST(VelmoraCheats, EachCheatsEffectMessageAndHold)
{
    // The two restart rows show the matching rule. In "qzvqzvuh" the second q breaks the row and
    // is not counted as a new beginning, so the following z finds no row started. In "qzvqqzvuh"
    // the third q is that new beginning, and the cheat completes.
    const CheatCase cases[] = {
        {"the prefix row alone", Nothing, "qz", "", 70, Nothing},
        {"god mode on", Nothing, "qzvuh", "GOD MODE ON", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats & CF_GODMODE, CF_GODMODE); }},
        {"god mode off", [](fixture::PlayerWorld &w) { w.player->cheats = CF_GODMODE; }, "wemol", "GOD MODE OFF", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, 0); }},
        {"a mismatch restarts the row, not counting itself", Nothing, "qzvqzvuh", "", 70,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, 0); }},
        {"the row starts again at the next key", Nothing, "qzvqqzvuh", "GOD MODE ON", 1, Nothing},
        {"a dead player is brought back by god mode",
         [](fixture::PlayerWorld &w) {
             // Player and body each carry their own health, so both are set to 0 to make a
             // consistent corpse.
             w.player->state = PST_DEAD;
             w.player->health = w.body->health = 0;
             w.player->look = 20;
             // 0x30000000 lies exactly midway between 45 degrees (0x20000000) and 90 (0x40000000),
             // so the expected result also fixes that a tie goes upwards.
             w.body->angle = 0x3000'0000u;  // 67.5 degrees: rounded to 90
         },
         "brelmot", "GOD MODE ON", 1,
         [](fixture::PlayerWorld &w) {
             // Reviving gives the player a new body. The checks below go through w.player->object
             // because w.body is still the old one.
             EXPECT_NE(w.player->object, w.body);
             EXPECT_EQ(w.player->state, PST_LIVE);
             EXPECT_EQ(w.player->health, 100);
             EXPECT_EQ(w.player->object->health, 100);
             EXPECT_EQ(w.player->look, 0);
             EXPECT_EQ(w.player->object->angle, 0x4000'0000u);
             bool telept = false;
             // Results are gathered with |= since other sounds, such as the one for a completed
             // cheat, may be in the list too.
             for (const fixture::SoundCall &s : w.calls.sounds)
                 telept |= s.origin == nullptr && s.sound == sfx_telept;
             EXPECT_TRUE(telept);
             int fogs = 0;
             for (MapObject *mo : fixture::MapObjects())
                 if (mo->type == MT_TELEPORT_FOG)
                 {
                     ++fogs;
                     // 20 units ahead, north, give or take the sine table's steps.
                     EXPECT_NEAR(mo->x, w.player->object->x, FRACUNIT / 64);
                     // The new body faces 0x40000000, which is north, so the fog's offset of 20
                     // units falls wholly on y and x stays the same.
                     EXPECT_NEAR(mo->y, w.player->object->y + 20 * FRACUNIT, FRACUNIT / 64);
                     EXPECT_EQ(mo->z, w.player->object->z + 32 * FRACUNIT);
                 }
             EXPECT_EQ(fogs, 1);
         }},
        {"all weapons in the full game", Nothing, "tovix", "ALL WEAPONS", 1,
         [](fixture::PlayerWorld &w) {
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(w.player->weapon_owned[i], 1) << i;
             // The beak belongs to the chicken form and is left out of the eight weapons granted.
             EXPECT_EQ(w.player->weapon_owned[wp_beak], 0);
             EXPECT_EQ(w.player->armor_points, 200);
             EXPECT_EQ(w.player->armor_kind, 2);
             EXPECT_EQ(w.player->has_bag, 1);
             for (int i = 0; i < NUMAMMO; ++i)
                 EXPECT_EQ(w.player->ammo[i], w.player->max_ammo[i]);
             // The loop below starts every case with a maximum of 100 for this ammunition, and the
             // backpack that comes with the cheat doubles it to 200.
             EXPECT_EQ(w.player->max_ammo[0], 200);
         }},
        {"all weapons in the first edition", [](fixture::PlayerWorld &) { game_mode = mode_shareware; }, "qjv",
         "ALL WEAPONS", 1,
         [](fixture::PlayerWorld &w) {
             // Weapons 4, 5 and 6 are withheld in this edition, while 7 is still given, so the
             // granted set is not simply the first few.
             const int owned[8] = {1, 1, 1, 1, 0, 0, 0, 1};
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(w.player->weapon_owned[i], owned[i]) << i;
         }},
        {"a backpack already carried doubles nothing",
         [](fixture::PlayerWorld &w) {
             // With the bag already owned the maximum must stay at 100, otherwise typing the cheat
             // repeatedly would keep doubling it.
             w.player->has_bag = 1;
             w.player->max_ammo[0] = 100;
         },
         "qzep", "ALL WEAPONS", 1, [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->max_ammo[0], 100); }},
        {"weapons and keys", Nothing, "qzwyr", "ALL WEAPONS AND KEYS", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(w.player->keys[0] + w.player->keys[1] + w.player->keys[2], 3);
             // One bit for each of the three keys: 1 + 2 + 4 = 7.
             EXPECT_EQ(st_key_mask, 7);
             EXPECT_EQ(w.player->weapon_owned[wp_mace], 1);
         }},
        {"weapon seven and its remark: the prefix's hold stays", Nothing, "qzlabnotek", "OLD GLOVES, NEW SPARKS", 70,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(w.player->weapon_owned[wp_gauntlets], 1);
             EXPECT_EQ(w.player->powers[pw_invulnerability], 1);
         }},
        {"keys", Nothing, "dranelukp", "ALL KEYS", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(w.player->keys[0] + w.player->keys[1] + w.player->keys[2], 3);
             EXPECT_EQ(st_key_mask, 7);
         }},
        {"no clipping on", Nothing, "qzunevatro", "NO CLIPPING ON", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, CF_NOCLIP); }},
        {"no clipping off", [](fixture::PlayerWorld &w) { w.player->cheats = CF_NOCLIP; }, "nuldro",
         "NO CLIPPING OFF", 1, [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, 0); }},
        {"the artifact prompt", Nothing, "trosk", "CHOOSE AN ARTIFACT ( A - J )", 70, Nothing},
        {"the count prompt", Nothing, "qztervinb", "HOW MANY ( 1 - 9 )", 70, Nothing},
        {"three rings", Nothing, "troska3", "YOU GOT IT", 1,
         [](fixture::PlayerWorld &w) {
             // The slot's count, the total over all slots and the selected artifact are separate
             // fields that have to agree after an artifact is added.
             EXPECT_EQ(Count(w.player, arti_invulnerability), 3);
             EXPECT_EQ(w.player->artifact_count, 3);
             EXPECT_EQ(w.player->ready_artifact, arti_invulnerability);
         }},
        {"nine chaos devices", Nothing, "troskj9", "YOU GOT IT", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(Count(w.player, arti_teleport), 9); }},
        {"a letter past j", Nothing, "troskk1", "BAD INPUT", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->artifact_count, 0); }},
        {"a count of 0", Nothing, "troska0", "BAD INPUT", 1, Nothing},
        {"the urn in the first edition", [](fixture::PlayerWorld &) { game_mode = mode_shareware; }, "troskd1",
         "BAD INPUT", 70, [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->artifact_count, 0); }},
        {"the chaos device in the first edition", [](fixture::PlayerWorld &) { game_mode = mode_shareware; },
         "qztervinj5", "BAD INPUT", 70, Nothing},
        {"z0: sixteen of each", Nothing, "troskz0", "YOU GOT IT", 1,
         [](fixture::PlayerWorld &w) {
             // Kinds 1 to 10 are the ten artifacts behind the letters a to j.
             for (int32_t kind = 1; kind <= 10; ++kind)
                 EXPECT_EQ(Count(w.player, kind), 16) << kind;
         }},
        {"z0 in the first edition skips the urn and the chaos device",
         [](fixture::PlayerWorld &) { game_mode = mode_shareware; }, "troskz0", "YOU GOT IT", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(Count(w.player, arti_superhealth), 0);
             EXPECT_EQ(Count(w.player, arti_teleport), 0);
             // Ten kinds less the two skipped ones, 16 of each, make 128.
             EXPECT_EQ(w.player->artifact_count, 8 * 16);
         }},
        {"all artifacts on top of fifteen rings",
         [](fixture::PlayerWorld &w) {
             // Starting one short of the limit shows that 16 is a cap: the rings go from 15 to 16
             // and not to 31, and the total is 10 * 16 = 160.
             for (int i = 0; i < 15; ++i)
                 P_AddArtifact(w.player, arti_invulnerability, nullptr);
         },
         "pelwuxa", "ALL ARTIFACTS", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(Count(w.player, arti_invulnerability), 16);
             EXPECT_EQ(w.player->artifact_count, 160);
         }},
        {"the tome's power on", Nothing, "ovrenu", "POWER ON", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->powers[pw_weaponlevel2], 1400); }},
        {"the tome's power off", [](fixture::PlayerWorld &w) { w.player->powers[pw_weaponlevel2] = 900; }, "ovrenu",
         "POWER OFF", 1, [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->powers[pw_weaponlevel2], 0); }},
        {"full health", [](fixture::PlayerWorld &w) { w.player->health = w.body->health = 7; }, "zilbe",
         "FULL HEALTH", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(w.player->health, 100);
             EXPECT_EQ(w.body->health, 100);
         }},
        {"chicken on", Nothing, "muftelranopisk", "CHICKEN ON", 1,
         [](fixture::PlayerWorld &w) {
             EXPECT_EQ(w.player->object->type, MT_CHICKEN_PLAYER);
             // 1400 tics are 40 seconds at 35 tics a second.
             EXPECT_EQ(w.player->morph_tics, 1400);
             EXPECT_EQ(w.player->health, 30);
             EXPECT_EQ(w.player->ready_weapon, wp_beak);
         }},
        {"chicken refused under the ring's power",
         [](fixture::PlayerWorld &w) { w.player->powers[pw_invulnerability] = 100; }, "horbanzitul", "", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->object, w.body); }},
        {"freeze on", Nothing, "gradup", "FREEZE MODE ON", 1, [](fixture::PlayerWorld &) { EXPECT_EQ(freeze_mode, 1); }},
        {"freeze off", [](fixture::PlayerWorld &) { freeze_mode = 1; }, "gradup", "FREEZE MODE OFF", 1,
         [](fixture::PlayerWorld &) { EXPECT_EQ(freeze_mode, 0); }},
        {"no target on", Nothing, "vemplids", "NOTARGET MODE ON", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, CF_NOTARGET); }},
        {"buddha on", Nothing, "jostre", "BUDDHA MODE ON", 1,
         [](fixture::PlayerWorld &w) { EXPECT_EQ(w.player->cheats, CF_BUDDHA); }},
        {"buddha off", [](fixture::PlayerWorld &w) { w.player->cheats = CF_BUDDHA; }, "jostre", "BUDDHA MODE OFF", 1,
         Nothing},
        {"the position",
         [](fixture::PlayerWorld &w) {
             // The three values cover the forms of the printed numbers: hexadecimal without
             // leading zeros, and a negative coordinate shown as its unsigned 32-bit pattern, so
             // -0x10000 becomes 0XFFFF0000.
             w.body->angle = 0x4000'0000u;
             w.body->x = 0x12'3456;
             w.body->y = -0x10000;
         },
         "qzdelav", "ANG=0X40000000;X,Y=(0X123456,0XFFFF0000)", 1, Nothing},
        {"the map reveal", Nothing, "skivor", "", 1,
         [](fixture::PlayerWorld &) { EXPECT_EQ(automap_cheat_level, 1); }},
        {"the map reveal wraps", [](fixture::PlayerWorld &) { automap_cheat_level = 2; }, "qzyo", "", 1,
         [](fixture::PlayerWorld &) { EXPECT_EQ(automap_cheat_level, 0); }},
        {"a song", Nothing, "qzfen13", "MUSIC CHANGE", 1,
         [](fixture::PlayerWorld &) {
             // The first digit counts groups of nine songs and the second the song within the
             // group, both from 1: "13" gives (1 - 1) * 9 + (3 - 1) = 2. By the same sum "41"
             // gives 27, which is refused, and "01" gives -9.
             EXPECT_EQ(current_song, 2);
             EXPECT_EQ(music_override, 2);
         }},
        {"a song past the registered data's", Nothing, "qzfen41", "IMPOSSIBLE SELECTION", 1,
         [](fixture::PlayerWorld &) { EXPECT_EQ(music_override, -1); }},
        {"a digit 0 gives a song below 0", Nothing, "qzfen01", "MUSIC CHANGE", 1,
         [](fixture::PlayerWorld &) {
             // No song has that number: the one playing stops, none starts.
             EXPECT_EQ(current_song, -1);
             EXPECT_EQ(music_override, -9);
         }},
        {"a warp", Nothing, "qzmalu23", "CURRENT: E1M1, NEXT: E1M2", 1,
         [](fixture::PlayerWorld &) { EXPECT_EQ(game_action, GA_NEWGAME); }},
        {"a warp the data lacks", Nothing, "fimpal51", "CURRENT: E1M1, NEXT: E1M2", 70,
         [](fixture::PlayerWorld &) { EXPECT_EQ(game_action, 0); }},
        {"a warp to map 0", Nothing, "quban10", "CURRENT: E1M1, NEXT: E1M2", 70,
         [](fixture::PlayerWorld &) { EXPECT_EQ(game_action, 0); }},
    };
    // A new guard and world for each row keep the rows independent, so they can be reordered or
    // removed freely.
    for (const CheatCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CheatGuard guard;
        fixture::PlayerWorld w;
        // Set ahead of `before`, so that a row may still choose its own maximum.
        w.player->max_ammo[0] = 100;
        c.before(w);
        Type(c.typed);
        EXPECT_EQ(Message(w.player), c.message);
        EXPECT_EQ(w.player->cheat_notice_tics, c.hold);
        c.check(w);
    }
}

// Two living monsters and one dead one stand in the room; the recorded damage calls show which
// were hit, in what order and how hard.
TEST(VelmoraCheats, KillCheatsCountTheLivingCountedMonsters)
{
    struct Case
    {
        const char *typed;
        const char *message;
        int32_t damage;  // 0: each monster's own health
    };
    const Case cases[] = {
        {"kavru", "MONSTERS KILLED: 2", 10000},
        {"drubox", "MONSTERS KILLED: 2", 0},
        {"plumvetz", "MASSACRE", 10000},
        {"nexforl", "MASSACRE", 10000},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.typed);
        CheatGuard guard;
        fixture::PlayerWorld w;
        MapObject *a = P_SpawnMobj(100 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
        MapObject *b = P_SpawnMobj(160 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
        MapObject *dead = P_SpawnMobj(200 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
        // Only the health is cleared and the flags are left alone, so it is the health that must
        // exclude this one from the kills.
        dead->health = 0;
        ASSERT_TRUE(a->flags & MF_COUNTKILL);
        // Read before the keys are typed, because the cheat that deals each monster its own health
        // is compared with the amount it had then.
        const int32_t health = a->health;
        // Drops anything recorded while the world was set up, so that the size below counts the
        // cheat's calls alone.
        w.calls.damage.clear();
        Type(c.typed);
        EXPECT_EQ(Message(w.player), c.message);
        // An ASSERT, since the lines after it index the list.
        ASSERT_EQ(w.calls.damage.size(), 2u);
        EXPECT_EQ(w.calls.damage[0].target, a);
        EXPECT_EQ(w.calls.damage[1].target, b);
        EXPECT_EQ(w.calls.damage[0].damage, c.damage ? c.damage : health);
        // No source is given for the damage, so the kills are not attributed to the player's body.
        EXPECT_EQ(w.calls.damage[0].source, nullptr);
    }
}

// The sequence is typed in two parts: "qz" is a complete row of its own yet silent, and it is also
// the start of "qzoj", which goes on matching when the rest arrives.
TEST(VelmoraCheats, ACompletedCheatSoundsTheDoorButThePrefixDoesNot)
{
    CheatGuard guard;
    fixture::PlayerWorld w;
    Type("qz");
    EXPECT_TRUE(w.calls.sounds.empty());
    Type("oj");
    ASSERT_EQ(w.calls.sounds.size(), 1u);
    EXPECT_EQ(w.calls.sounds[0].sound, sfx_dorcls);
    EXPECT_EQ(w.calls.sounds[0].origin, nullptr);
}

// The hint appears as soon as "qzmalu" is complete and again after the first digit, when the
// second is still awaited; the second digit ends the sequence.
TEST(VelmoraCheats, TheWarpHintFollowsEveryKeyUntilTheDigits)
{
    struct Case
    {
        int32_t mode, state, episode, map;
        const char *hint;
    };
    // The next map is usually the following number, with exceptions: a map with a secret exit
    // leads to 9 (E1M6, E5M3), 9 leads back into the episode, and 8 leads to the next episode's
    // first map. When the edition has no further episode it wraps to E1M1, as after E1M8, E3M8 or
    // E6M3 depending on the mode. In state 2 only the current map is named.
    const Case cases[] = {
        {mode_registered, 0, 1, 6, "CURRENT: E1M6, NEXT: E1M9"},
        {mode_registered, 0, 1, 9, "CURRENT: E1M9, NEXT: E1M7"},
        {mode_registered, 0, 1, 8, "CURRENT: E1M8, NEXT: E2M1"},
        {mode_shareware, 0, 1, 8, "CURRENT: E1M8, NEXT: E1M1"},
        {mode_registered, 0, 3, 8, "CURRENT: E3M8, NEXT: E1M1"},
        {mode_retail, 0, 3, 8, "CURRENT: E3M8, NEXT: E4M1"},
        {mode_retail, 0, 5, 3, "CURRENT: E5M3, NEXT: E5M9"},
        {mode_retail, 0, 6, 2, "CURRENT: E6M2, NEXT: E6M3"},
        {mode_retail, 0, 6, 3, "CURRENT: E6M3, NEXT: E1M1"},
        {mode_registered, 2, 2, 4, "CURRENT: E2M4"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.hint);
        CheatGuard guard;
        fixture::PlayerWorld w;
        // These replace the guard's defaults and must be in place before typing, since the hint is
        // built from them.
        game_mode = c.mode;
        game_state = c.state;
        game_episode = c.episode;
        game_map = c.map;
        // All but the last letter of the row, to show that nothing is said until it is complete.
        Type("qzmal");
        EXPECT_EQ(Message(w.player), "");
        Type("u");
        EXPECT_EQ(Message(w.player), c.hint);
        // No tics run, so the old text would still look fresh. Clearing the pointer makes sure
        // that the next message seen was set by the next key.
        w.player->message = nullptr;
        Type("9");
        EXPECT_EQ(Message(w.player), c.hint) << "after the first digit";
        EXPECT_EQ(w.player->cheat_notice_tics, 70);
        w.player->message = nullptr;
        Type("9");
        EXPECT_EQ(Message(w.player), "") << "E9M9 is no map: nothing";
        EXPECT_EQ(game_action, 0);
    }
}

TEST(VelmoraCheats, InANetworkGameOnlyTheMusicRevealPositionAndAutomapCheatsWork)
{
    CheatGuard guard;
    fixture::PlayerWorld w;
    net_game = 1;
    // The adjacent strings join into one run of keys, in which "a3" would answer the artifact
    // prompt. A network game must let the whole run pass with no effect, message or hold.
    Type("qzvuh" "qzep" "qzoj" "vosem" "trosk" "a3" "pelwuxa" "zilbe" "gradup" "jostre" "kavru" "qzmalu12");
    EXPECT_EQ(w.player->cheats, 0);
    EXPECT_EQ(w.player->weapon_owned[wp_crossbow], 0);
    EXPECT_EQ(w.player->keys[0], 0);
    EXPECT_EQ(w.player->artifact_count, 0);
    EXPECT_EQ(freeze_mode, 0);
    EXPECT_EQ(game_action, 0);
    EXPECT_EQ(Message(w.player), "") << "no warp hint in a network game";
    EXPECT_EQ(w.player->cheat_notice_tics, 0) << "no hold in a network game";

    Type("qzfen12");
    EXPECT_EQ(Message(w.player), "MUSIC CHANGE");
    EXPECT_EQ(music_override, 1);
    Type("jowtek");
    EXPECT_EQ(automap_cheat_level, 1);
    Type("blunq");
    // Only the beginning of the message is compared, so further text may follow the position.
    // 0X400000 is 64 units in 16.16 fixed point, the player's place on both axes.
    EXPECT_EQ(Message(w.player).rfind("ANG=0X0;X,Y=(0X400000,0X400000)", 0), 0u) << Message(w.player);

    // The monster cheat needs a living monster to centre on; without one its effect could not be
    // told from a refusal.
    P_SpawnMobj(100 * FRACUNIT, 60 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
    automap_active = 1;
    automap_follow = 1;
    // The 'q' that ended "blunq" has the row at its second letter, where a
    // second 'q' starts it over without counting: one key between.
    Type("x" "qzhib");
    // Centring on something stops the map from following the player, so the cleared flag is the
    // sign that the cheat acted. It is set again before the deathmatch half for the same reason.
    EXPECT_EQ(automap_follow, 0) << "centred in a network game outside deathmatch";
    automap_follow = 1;
    deathmatch_mode = 1;
    Type("qzhib" "qzorn" "qzace");
    EXPECT_EQ(automap_follow, 1) << "not in deathmatch";
}

// God mode is refused during playback, while the warp is turned into a jump within the demo: "15"
// on episode 1 sets map 5 as the target and runs there quickly without drawing, and no new game is
// started.
TEST(VelmoraCheats, DemoPlaybackAllowsOnlyTheWarpAmongTheGuardedCheats)
{
    CheatGuard guard;
    fixture::PlayerWorld w;
    demo_playback = 1;
    game_map = 3;
    Type("qzvuh");
    EXPECT_EQ(w.player->cheats, 0);
    Type("qzmalu15");
    EXPECT_EQ(DemoWarpTarget, 5);
    EXPECT_EQ(fast_forward_no_draw, 1);
    EXPECT_EQ(single_tic_mode, 1);
    EXPECT_EQ(game_action, 0) << "no new game";
}

TEST(VelmoraCheats, TheAutomapCheatsStepThroughMonstersItemsAndSecrets)
{
    CheatGuard guard;
    fixture::PlayerWorld w;
    const MapCentre centre;
    MapObject *a = P_SpawnMobj(100 * FRACUNIT, 60 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
    MapObject *b = P_SpawnMobj(160 * FRACUNIT, 70 * FRACUNIT, ONFLOORZ, MT_GOLEM, false);
    // With the automap closed the cheat leaves the follow flag alone.
    Type("qzhib");
    EXPECT_EQ(automap_follow, 1) << "the automap is closed";
    automap_active = 1;
    // Monsters are visited in the order they were spawned; the third entry is the first monster
    // again, which tests the wrap.
    const std::pair<fixed_t, fixed_t> expected[] = {{a->x, a->y}, {b->x, b->y}, {a->x, a->y}};
    for (const auto &[x, y] : expected)
    {
        // Set again on each turn, so that the cleared flag belongs to this pick and not to the one
        // before.
        automap_follow = 1;
        Type("qzhib");
        EXPECT_EQ(automap_follow, 0);
        // Map coordinates lose four fraction bits on the way to the automap: 100 units are 6553600
        // in fixed point and 409600 here.
        EXPECT_EQ(MapCentre::X(), x >> 4);
        EXPECT_EQ(MapCentre::Y(), y >> 4);
    }
    // Closing the map forgets the pick: the walk starts at the first again.
    Type("qzhib");  // at b
    automap_active = 0;
    Type("qzhib");
    automap_active = 1;
    Type("qzhib");
    EXPECT_EQ(MapCentre::X(), a->x >> 4);
    // A dead monster is passed over.
    a->health = 0;
    // The first press moves from the dead monster to b; the second has to wrap past the dead one
    // and land on b again, the only one left alive.
    Type("qzhib");
    EXPECT_EQ(MapCentre::X(), b->x >> 4);
    Type("qzhib");
    EXPECT_EQ(MapCentre::X(), b->x >> 4);
}

}  // namespace

namespace {

// Sectors 1 and 3 of the four rooms are secrets, one by its present special and one by its earlier
// one; 0 and 2 are plain and must be skipped.
TEST(VelmoraCheats, TheSecretCheatStepsThroughSecretSectorsAndWraps)
{
    CheatGuard guard;
    fixture::Room secret;
    secret.special = 9;
    fixture::PlayerWorld w({fixture::Room{}, secret, fixture::Room{}, fixture::Room{}});
    const MapCentre centre;
    // A secret already found keeps its special as the one before.
    sectors[3].prior_special = 9;
    automap_active = 1;
    const int order[] = {1, 3, 1};
    for (int sector : order)
    {
        SCOPED_TRACE(sector);
        automap_follow = 1;
        Type("qzace");
        EXPECT_EQ(automap_follow, 0);
        // A sector is shown by the start vertex of its first line, not by its middle.
        EXPECT_EQ(MapCentre::X(), sectors[sector].lines[0]->start_vertex->x >> 4);
        EXPECT_EQ(MapCentre::Y(), sectors[sector].lines[0]->start_vertex->y >> 4);
    }
    // Another level: the walk starts again from its first sector.
    game_map = 2;
    // The last pick was sector 1, so the walk would go on to 3 if the change of map had not reset
    // it; landing on 1 proves the restart.
    Type("qzace");
    EXPECT_EQ(MapCentre::X(), sectors[1].lines[0]->start_vertex->x >> 4);
}

}  // namespace

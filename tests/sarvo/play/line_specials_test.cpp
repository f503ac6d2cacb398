// Line specials: who fires a line in which way, one-shot and repeatable
// lines, switch textures with their button timers, locks, and the specials
// the dispatcher carries out itself (scripts, sector sounds) or refuses.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/world.h"
#include "scripts_fixture.h"

namespace {

// Script 1 counts its starts in map variable 0 and its first argument in
// map variable 1; script 2 waits long.
const char *const kCountingScripts = "script 1 args 3\n incmapvar 0\n pushscriptvar 0\n assignmapvar 1\n terminate\n"
                                     "script 2\n delaydirect 1000\n";

// Line 0 (one-sided, front side WALL) gets the special, arguments and the
// flags: activation kind and repeat bit.
void LoadWithLine(uint16_t flags, uint8_t special, std::array<uint8_t, 5> args)
{
    fixture::SarvoLevel level = fixture::ScriptedTwoRooms(kCountingScripts);
    level.lines[0].flags = uint16_t(level.lines[0].flags | flags);
    level.lines[0].special = special;
    level.lines[0].args = args;
    fixture::LoadScripted(level);
}

MapObject *Player1()
{
    return players[0].mo;
}

MapObject *Monster()
{
    return P_SpawnMobj(64 << 16, 64 << 16, ONFLOORZ, TranslateThingType[1]);
}

MapObject *Missile()
{
    MapObject *mo = P_SpawnMobj(64 << 16, 64 << 16, ONFLOORZ, TranslateThingType[1]);
    mo->flags |= MF_MISSILE;
    return mo;
}

constexpr uint16_t Kind(int32_t kind)
{
    return uint16_t(kind << ML_SPAC_SHIFT);
}

TEST(SarvoLineSpecials, WhoFiresALineInWhichWay)
{
    struct Case
    {
        const char *what;
        uint16_t flags;
        MapObject *(*thing)();
        int32_t activation;
        bool triggered;
    } cases[] = {
        {"a player crossing a cross line", Kind(SPAC_CROSS), Player1, SPAC_CROSS, true},
        {"a player using a cross line", Kind(SPAC_CROSS), Player1, SPAC_USE, false},
        {"a monster crossing a cross line", Kind(SPAC_CROSS), Monster, SPAC_CROSS, false},
        {"a monster crossing a monster line", Kind(SPAC_MCROSS), Monster, SPAC_MCROSS, true},
        {"a monster crossing a secret monster line", uint16_t(Kind(SPAC_MCROSS) | ML_SECRET), Monster, SPAC_MCROSS,
         false},
        {"a projectile crossing a projectile line", Kind(SPAC_PCROSS), Missile, SPAC_PCROSS, true},
        {"a projectile hitting an impact line", Kind(SPAC_IMPACT), Missile, SPAC_IMPACT, true},
        {"a monster pushing a push line", Kind(SPAC_PUSH), Monster, SPAC_PUSH, false},
        {"a player pushing a push line", Kind(SPAC_PUSH), Player1, SPAC_PUSH, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        LoadWithLine(c.flags, 80, {1, 0, 5, 0, 0});
        EXPECT_EQ(P_TriggerLine(&lines[0], c.thing(), 0, c.activation), c.triggered);
        EXPECT_EQ(fixture::ScriptState(1), c.triggered ? ASTE_RUNNING : ASTE_INACTIVE);
        // A one-shot line that fired loses its special.
        EXPECT_EQ(line_specials[0].special, c.triggered ? 0 : 80);
        EXPECT_EQ(lines[0].special, c.triggered ? 0 : 80);
    }
}

// A one-shot line whose special fails keeps it and can be used again; a
// repeatable one keeps it after success.
TEST(SarvoLineSpecials, OneShotAndRepeatableLines)
{
    LoadWithLine(Kind(SPAC_USE), 80, {2, 0, 0, 0, 0});
    ASSERT_TRUE(P_StartACS(2, 0, std::array<uint8_t, 3>{}.data(), nullptr, nullptr, 0));
    fixture::RunThinkerTics(1);
    EXPECT_TRUE(P_TriggerLine(&lines[0], Player1(), 0, SPAC_USE));  // script 2 is busy: the special fails
    EXPECT_EQ(line_specials[0].special, 80);

    LoadWithLine(uint16_t(Kind(SPAC_USE) | ML_REPEAT_SPECIAL), 80, {1, 0, 3, 0, 0});
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(P_TriggerLine(&lines[0], Player1(), 0, SPAC_USE));
        fixture::RunThinkerTics(1);
    }
    EXPECT_EQ(MapVars[0], 3);
    EXPECT_EQ(MapVars[1], 3);
    EXPECT_EQ(line_specials[0].special, 80);
}

// The switch pair (WALL, SKY1): a used line turns its front side's WALL to
// SKY1; a repeatable one starts a 35-tic button to turn it back. A line
// showing no switch fires all the same.
TEST(SarvoLineSpecials, UsedSwitchesChangeTheirTextureAndRepeatableOnesStartAButton)
{
    num_switches = 1;
    switch_list[0] = 1;  // WALL
    switch_list[1] = 2;  // SKY1
    switch_list[2] = -1;
    switch_sounds[0] = 0;
    for (int32_t i = 0; i < max_buttons; ++i)
        button_list[i] = Button{-1, 0, 0, 0, 0};

    LoadWithLine(Kind(SPAC_USE), 140, {1, 4, 0, 0, 0});
    const int32_t side = lines[0].side_num[0];
    ASSERT_EQ(sides[side].mid_texture, 1);
    EXPECT_TRUE(P_TriggerLine(&lines[0], Player1(), 0, SPAC_USE));
    EXPECT_EQ(sides[side].mid_texture, 2);
    EXPECT_EQ(sector_extras[0].sequence_type, 4);
    for (int32_t i = 0; i < max_buttons; ++i)
        EXPECT_EQ(button_list[i].timer, 0) << i;

    LoadWithLine(uint16_t(Kind(SPAC_USE) | ML_REPEAT_SPECIAL), 140, {1, 5, 0, 0, 0});
    EXPECT_TRUE(P_TriggerLine(&lines[0], Player1(), 0, SPAC_USE));
    EXPECT_EQ(sides[side].mid_texture, 2);
    int32_t used = 0;
    for (int32_t i = 0; i < max_buttons; ++i)
    {
        if (button_list[i].timer == 0)
            continue;
        ++used;
        EXPECT_EQ(button_list[i].line, 0);
        EXPECT_EQ(button_list[i].where, 1);
        EXPECT_EQ(button_list[i].texture, 1);
        EXPECT_EQ(button_list[i].timer, 35);
    }
    EXPECT_EQ(used, 1);

    // More buttons than the list holds: it grows.
    const int32_t before = max_buttons;
    for (int32_t i = 0; i < before + 1; ++i)
        P_AddButton(&lines[0], 0, 1);
    EXPECT_GE(max_buttons, before + 2);

    // No switch texture shown (the middle line's sides show none).
    LoadWithLine(0, 0, {0, 0, 0, 0, 0});
    fixture::SarvoLevel level = fixture::ScriptedTwoRooms(kCountingScripts);
    level.lines[2].flags = uint16_t(level.lines[2].flags | Kind(SPAC_USE));
    level.lines[2].special = 80;
    level.lines[2].args = {1, 0, 8, 0, 0};
    fixture::LoadScripted(level);
    EXPECT_TRUE(P_TriggerLine(&lines[2], Player1(), 0, SPAC_USE));
    EXPECT_EQ(fixture::ScriptState(1), ASTE_RUNNING);
    num_switches = 0;
    switch_list[0] = -1;
}

// The locked script (83): a player without the key of lock 3 is refused,
// one with it starts the script with arguments 3 and 4; a lock of 0 needs no
// key; a monster never opens one.
TEST(SarvoLineSpecials, LockedSpecialsNeedTheirKey)
{
    struct Case
    {
        const char *what;
        uint8_t lock;
        uint32_t keys;
        bool player;
        bool started;
    } cases[] = {
        {"without the key", 3, 0x3FB, true, false},
        {"with the key", 3, 0x004, true, true},
        {"lock 0", 0, 0, true, true},
        {"a lock beyond the table", 12, 0x7FF, true, false},
        {"a monster", 0, 0, false, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::LoadScripts(kCountingScripts);
        players[0].keys = c.keys;
        uint8_t args[5] = {1, 0, 6, 0, c.lock};
        EXPECT_EQ(P_DoLineSpecial(83, args, nullptr, 0, c.player ? Player1() : Monster()), c.started);
        fixture::RunThinkerTics(1);
        EXPECT_EQ(MapVars[0], c.started ? 1 : 0);
        EXPECT_EQ(MapVars[1], c.started ? 6 : 0);
        // The raise door behind the same lock is refused alike.
        uint8_t door[5] = {0, 16, 0, c.lock, 0};
        if (!c.started)
        {
            EXPECT_FALSE(P_DoLineSpecial(13, door, &lines[0], 0, c.player ? Player1() : Monster()));
        }
    }
}

// What the dispatcher carries out itself: script starts here and for other
// maps, suspends and ends, sector sounds; the side and activator rules of
// teleports, thrust, damage and leaving; unknown specials fail.
TEST(SarvoLineSpecials, TheDispatchersOwnSpecials)
{
    fixture::LoadScripts(kCountingScripts);
    uint8_t run[5] = {1, 0, 9, 0, 0};
    EXPECT_TRUE(P_DoLineSpecial(80, run, &lines[0], 1, Player1()));
    AcsScript *one = fixture::ScriptThinker(1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->line, &lines[0]);
    EXPECT_EQ(one->side, 1);
    EXPECT_EQ(one->activator, Player1());
    EXPECT_EQ(one->vars[0], 9);
    uint8_t elsewhere[5] = {2, 5, 1, 2, 3};
    EXPECT_TRUE(P_DoLineSpecial(80, elsewhere, nullptr, 0, nullptr));
    EXPECT_EQ(ACSStore[0].map, 5);
    EXPECT_EQ(ACSStore[0].script, 2);
    EXPECT_EQ(ACSStore[0].args[0], 1);

    uint8_t two[5] = {2, 0, 0, 0, 0};
    EXPECT_TRUE(P_DoLineSpecial(80, two, nullptr, 0, nullptr));
    fixture::RunThinkerTics(1);
    EXPECT_TRUE(P_DoLineSpecial(81, two, nullptr, 0, nullptr));
    EXPECT_EQ(fixture::ScriptState(2), ASTE_SUSPENDED);
    EXPECT_TRUE(P_DoLineSpecial(82, two, nullptr, 0, nullptr));
    EXPECT_EQ(fixture::ScriptState(2), ASTE_TERMINATING);
    EXPECT_FALSE(P_DoLineSpecial(82, two, nullptr, 0, nullptr));

    uint8_t sound[5] = {2, 7, 0, 0, 0};
    EXPECT_TRUE(P_DoLineSpecial(140, sound, nullptr, 0, nullptr));
    EXPECT_EQ(sector_extras[1].sequence_type, 7);
    EXPECT_EQ(sector_extras[0].sequence_type, 0);
    uint8_t no_tag[5] = {0, 7, 0, 0, 0};
    EXPECT_FALSE(P_DoLineSpecial(140, no_tag, nullptr, 0, nullptr));
    uint8_t unknown_tag[5] = {9, 7, 0, 0, 0};
    EXPECT_FALSE(P_DoLineSpecial(140, unknown_tag, nullptr, 0, nullptr));

    // Only from the front, with an activator where one is acted on.
    uint8_t zero[5] = {0, 0, 0, 0, 0};
    EXPECT_TRUE(P_DoLineSpecial(72, zero, &lines[0], 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(72, zero, &lines[0], 1, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(72, zero, &lines[0], 0, nullptr));
    EXPECT_TRUE(P_DoLineSpecial(73, zero, nullptr, 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(73, zero, nullptr, 0, nullptr));
    // Damage of 0 is a kill: the player is brought back for the leaving rules.
    EXPECT_EQ(players[0].player_state, 1);
    players[0].player_state = 0;
    EXPECT_FALSE(P_DoLineSpecial(70, zero, &lines[0], 1, Player1()));
    EXPECT_TRUE(P_DoLineSpecial(74, zero, &lines[0], 0, nullptr));
    EXPECT_TRUE(P_DoLineSpecial(75, zero, &lines[0], 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(74, zero, &lines[0], 1, Player1()));
    players[0].player_state = 1;
    EXPECT_FALSE(P_DoLineSpecial(74, zero, &lines[0], 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(75, zero, &lines[0], 0, Player1()));
    players[0].player_state = 0;
    EXPECT_TRUE(P_DoLineSpecial(109, zero, nullptr, 0, nullptr));
    EXPECT_FALSE(P_DoLineSpecial(61, zero, nullptr, 0, nullptr));
    // Doors behind a line need the line.
    EXPECT_FALSE(P_DoLineSpecial(11, zero, nullptr, 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(12, zero, nullptr, 0, Player1()));
    EXPECT_FALSE(P_DoLineSpecial(129, zero, nullptr, 0, Player1()));

    const std::vector<int> unlisted = {0, 1, 5, 9, 14, 19, 33, 34, 37, 39, 47, 59, 76, 79, 84, 89, 97, 108,
                                       117, 119, 121, 128, 139, 141, 200, 255, 256, -1};
    for (const int special : unlisted)
    {
        uint8_t args[5] = {1, 1, 1, 1, 1};
        EXPECT_FALSE(P_DoLineSpecial(special, args, &lines[0], 0, Player1())) << special;
    }
    EXPECT_EQ(MapVars[0], 1);  // nothing else started script 1
}

// The script thing types: 109 rows, the first no type, the last 305.
TEST(SarvoLineSpecials, ScriptThingTypeTable)
{
    EXPECT_EQ(TranslateThingType[0], 0);
    EXPECT_EQ(TranslateThingType[1], 283);
    EXPECT_EQ(TranslateThingType[50], 3);
    EXPECT_EQ(TranslateThingType[96], 9);
    EXPECT_EQ(TranslateThingType[108], 305);
    EXPECT_STREQ(LockNames[2], "AXE KEY");
    EXPECT_STREQ(LockNames[10], "CASTLE KEY");
}

}  // namespace

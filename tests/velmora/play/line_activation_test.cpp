// The second game's line specials on a fixture level: every used, shot and
// walked-over special that starts a mover, with the mover it starts (kind,
// way, speed, end height, crushing), whether the line keeps its special and
// how its switch flips; the locked doors with their messages; what monsters
// may use; the exits; the donut; and the buttons that flip back.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/play/lights.h"
#include "velmora/play/ceilings.h"
#include "velmora/play/collision.h"
#include "velmora/play/doors.h"
#include "velmora/play/floors.h"
#include "velmora/play/line_activation.h"
#include "velmora/play/platforms.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/specials_fixture.h"

namespace {

using namespace vspecials;

// Room 0 (floor 0, ceiling 128) holds the player; room 1 (floor 32,
// ceiling 96, FLOOR2, tag 5) is the one the specials move; room 2 (floor 8,
// ceiling 200) is its other neighbour. The line is joint 0 between rooms 0
// and 1, its front side in room 0 with SW1OFF as its upper texture.
void LoadRow()
{
    Load({{0, 128}, {32, 96, "FLOOR2", 0, 5}, {8, 200}});
    lines[0].tag = 5;
    FrontSide(&lines[0])->top_texture = int16_t(kSw1Off);
}

enum Activation
{
    USED,
    SHOT,
    WALKED,
};

enum MoverClass
{
    NO_MOVER,
    DOOR,
    FLOOR,
    CEILING,
    PLATFORM,
};

enum Flip
{
    NO_FLIP,
    ONCE,    // the switch flips and the line loses its special
    REPEAT,  // the switch flips and a button starts
};

struct Mover
{
    MoverClass what;
    int32_t kind;
    int32_t direction;  // platforms: 1 going up, -1 going down
    fixed_t speed;
    fixed_t end;  // the height the plane is headed for
    int32_t crush;
};

struct Case
{
    Activation how;
    int16_t special;
    Mover mover;
    bool keeps_special;
    Flip flip;
};

// What now moves room 1.
Mover MoverOfRoom1()
{
    void *data = sectors[1].special_data;
    if (data == nullptr)
        return {NO_MOVER, 0, 0, 0, 0, 0};
    const Thinker *t = static_cast<const Thinker *>(data);
    if (t->function == P_DoorThinker)
    {
        const DoorMover *d = static_cast<const DoorMover *>(data);
        return {DOOR, d->type, d->direction, d->speed, d->top_height, 0};
    }
    if (t->function == P_FloorThinker)
    {
        const FloorMover *f = static_cast<const FloorMover *>(data);
        return {FLOOR, f->type, f->direction, f->speed, f->destination, f->crush};
    }
    if (t->function == P_CeilingThinker)
    {
        const CeilingMover *c = static_cast<const CeilingMover *>(data);
        return {CEILING, c->type, c->direction, c->speed, c->direction > 0 ? c->top_height : c->bottom_height,
                c->crush};
    }
    if (t->function == P_PlatThinker)
    {
        const PlatMover *p = static_cast<const PlatMover *>(data);
        return {PLATFORM, p->type, p->status == PLAT_UP ? 1 : -1, p->speed, p->status == PLAT_UP ? p->high : p->low,
                p->crush};
    }
    return {NO_MOVER, -1, 0, 0, 0, 0};
}

void Activate(Activation how, Line *line, MapObject *thing)
{
    switch (how)
    {
    case USED:
        EXPECT_EQ(P_ActivateUsedLine(thing, line), 1);
        break;
    case SHOT:
        P_ActivateShotLine(thing, line);
        break;
    case WALKED:
        P_CrossSpecialLine(line, 0, thing);
        break;
    }
}

// Speeds: doors 2 units, floors and ceilings 1 (fast ones 4, the fast
// crusher 2), platforms 4 down, 1/2 raising by an amount or to the next
// floor, 1 otherwise. End heights from room 1's floor 32 and ceiling 96 and
// its neighbours' floors 0 and 8 and ceilings 128 and 200: doors open to
// 128 - 4 = 124; the next higher floor is none, so its own 32; raising to
// the ceiling stops at 96 (crushing ones 8 below it); the lowest floor
// around is 0, the highest 8 (fast lowering 8 above that); the lower
// textures of its joints are texture 0, 128 high, so raising by texture
// ends at 160.
const Case cases[] = {
    // Used lines.
    {USED, 1, {DOOR, DOOR_NORMAL, 1, 2 * U, 124 * U, 0}, true, NO_FLIP},
    {USED, 31, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, false, NO_FLIP},
    {USED, 7, {FLOOR, FLOOR_STAIR_STEP, 1, U, 40 * U, 0}, false, ONCE},
    {USED, 14, {PLATFORM, PLAT_RAISE_AND_CHANGE, 1, U / 2, 64 * U, 0}, false, ONCE},
    {USED, 15, {PLATFORM, PLAT_RAISE_AND_CHANGE, 1, U / 2, 56 * U, 0}, false, ONCE},
    {USED, 18, {FLOOR, FLOOR_RAISE_TO_NEXT, 1, U, 32 * U, 0}, false, ONCE},
    {USED, 20, {PLATFORM, PLAT_RAISE_TO_NEAREST_AND_CHANGE, 1, U / 2, 32 * U, 0}, false, ONCE},
    {USED, 21, {PLATFORM, PLAT_DOWN_WAIT_UP_STAY, -1, 4 * U, 0, 0}, false, ONCE},
    {USED, 23, {FLOOR, FLOOR_LOWER_TO_LOWEST, -1, U, 0, 0}, false, ONCE},
    {USED, 29, {DOOR, DOOR_NORMAL, 1, 2 * U, 124 * U, 0}, false, ONCE},
    {USED, 41, {CEILING, CEILING_LOWER_TO_FLOOR, -1, U, 32 * U, 0}, false, ONCE},
    {USED, 42, {DOOR, DOOR_CLOSE, -1, 2 * U, 124 * U, 0}, true, REPEAT},
    {USED, 43, {CEILING, CEILING_LOWER_TO_FLOOR, -1, U, 32 * U, 0}, true, REPEAT},
    {USED, 45, {FLOOR, FLOOR_LOWER_TO_HIGHEST, -1, U, 8 * U, 0}, true, REPEAT},
    {USED, 49, {CEILING, CEILING_LOWER_AND_CRUSH, -1, U, 40 * U, 0}, false, ONCE},
    {USED, 50, {DOOR, DOOR_CLOSE, -1, 2 * U, 124 * U, 0}, false, ONCE},
    {USED, 55, {FLOOR, FLOOR_RAISE_CRUSH, 1, U, 88 * U, 1}, false, ONCE},
    {USED, 60, {FLOOR, FLOOR_LOWER_TO_LOWEST, -1, U, 0, 0}, true, REPEAT},
    {USED, 61, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, true, REPEAT},
    {USED, 62, {PLATFORM, PLAT_DOWN_WAIT_UP_STAY, -1, 4 * U, 0, 0}, true, REPEAT},
    {USED, 63, {DOOR, DOOR_NORMAL, 1, 2 * U, 124 * U, 0}, true, REPEAT},
    {USED, 64, {FLOOR, FLOOR_RAISE_TO_CEILING, 1, U, 96 * U, 0}, true, REPEAT},
    {USED, 65, {FLOOR, FLOOR_RAISE_CRUSH, 1, U, 88 * U, 1}, true, REPEAT},
    {USED, 66, {PLATFORM, PLAT_RAISE_AND_CHANGE, 1, U / 2, 56 * U, 0}, true, REPEAT},
    {USED, 67, {PLATFORM, PLAT_RAISE_AND_CHANGE, 1, U / 2, 64 * U, 0}, true, REPEAT},
    {USED, 68, {PLATFORM, PLAT_RAISE_TO_NEAREST_AND_CHANGE, 1, U / 2, 32 * U, 0}, true, REPEAT},
    {USED, 69, {FLOOR, FLOOR_RAISE_TO_NEXT, 1, U, 32 * U, 0}, true, REPEAT},
    {USED, 70, {FLOOR, FLOOR_TURBO_LOWER, -1, 4 * U, 16 * U, 0}, true, REPEAT},
    {USED, 71, {FLOOR, FLOOR_TURBO_LOWER, -1, 4 * U, 16 * U, 0}, false, ONCE},
    {USED, 101, {FLOOR, FLOOR_RAISE_TO_CEILING, 1, U, 96 * U, 0}, false, ONCE},
    {USED, 102, {FLOOR, FLOOR_LOWER_TO_HIGHEST, -1, U, 8 * U, 0}, false, ONCE},
    {USED, 103, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, false, ONCE},
    {USED, 107, {FLOOR, FLOOR_STAIR_STEP, 1, U, 48 * U, 0}, false, ONCE},
    {USED, 159, {FLOOR, FLOOR_LOWER_TO_WATER, -1, U, 0, 0}, false, ONCE},
    {USED, 161, {FLOOR, FLOOR_RAISE_24_B, 1, U, 56 * U, 0}, false, ONCE},
    {USED, 164, {CEILING, CEILING_FAST_CRUSH_AND_RAISE, -1, 2 * U, 40 * U, 1}, false, ONCE},
    {USED, 24722, {FLOOR, FLOOR_FAST_LOWER_TO_LOWEST_B, -1, 4 * U, 0, 0}, false, ONCE},
    // An unknown special stops the use and does nothing.
    {USED, 200, {NO_MOVER, 0, 0, 0, 0, 0}, true, NO_FLIP},
    // Shot lines.
    {SHOT, 24, {FLOOR, FLOOR_RAISE_TO_CEILING, 1, U, 96 * U, 0}, false, ONCE},
    {SHOT, 46, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, true, REPEAT},
    {SHOT, 47, {PLATFORM, PLAT_RAISE_TO_NEAREST_AND_CHANGE, 1, U / 2, 32 * U, 0}, false, ONCE},
    {SHOT, 1, {NO_MOVER, 0, 0, 0, 0, 0}, true, NO_FLIP},
    // Walked-over lines, once.
    {WALKED, 2, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, false, NO_FLIP},
    {WALKED, 3, {DOOR, DOOR_CLOSE, -1, 2 * U, 124 * U, 0}, false, NO_FLIP},
    {WALKED, 4, {DOOR, DOOR_NORMAL, 1, 2 * U, 124 * U, 0}, false, NO_FLIP},
    {WALKED, 5, {FLOOR, FLOOR_RAISE_TO_CEILING, 1, U, 96 * U, 0}, false, NO_FLIP},
    {WALKED, 6, {CEILING, CEILING_FAST_CRUSH_AND_RAISE, -1, 2 * U, 40 * U, 1}, false, NO_FLIP},
    {WALKED, 8, {FLOOR, FLOOR_STAIR_STEP, 1, U, 40 * U, 0}, false, NO_FLIP},
    {WALKED, 10, {PLATFORM, PLAT_DOWN_WAIT_UP_STAY, -1, 4 * U, 0, 0}, false, NO_FLIP},
    {WALKED, 16, {DOOR, DOOR_CLOSE_30_THEN_OPEN, -1, 2 * U, 96 * U, 0}, false, NO_FLIP},
    {WALKED, 19, {FLOOR, FLOOR_LOWER_TO_HIGHEST, -1, U, 8 * U, 0}, false, NO_FLIP},
    {WALKED, 22, {PLATFORM, PLAT_RAISE_TO_NEAREST_AND_CHANGE, 1, U / 2, 32 * U, 0}, false, NO_FLIP},
    {WALKED, 25, {CEILING, CEILING_CRUSH_AND_RAISE, -1, U, 40 * U, 1}, false, NO_FLIP},
    {WALKED, 30, {FLOOR, FLOOR_RAISE_BY_TEXTURE, 1, U, 160 * U, 0}, false, NO_FLIP},
    {WALKED, 36, {FLOOR, FLOOR_TURBO_LOWER, -1, 4 * U, 16 * U, 0}, false, NO_FLIP},
    {WALKED, 37, {FLOOR, FLOOR_LOWER_AND_CHANGE, -1, U, 0, 0}, false, NO_FLIP},
    {WALKED, 38, {FLOOR, FLOOR_LOWER_TO_LOWEST, -1, U, 0, 0}, false, NO_FLIP},
    // The ceiling takes the sector; the floor of the same line finds it busy.
    {WALKED, 40, {CEILING, CEILING_RAISE_TO_HIGHEST, 1, U, 200 * U, 0}, false, NO_FLIP},
    {WALKED, 44, {CEILING, CEILING_LOWER_AND_CRUSH, -1, U, 40 * U, 0}, false, NO_FLIP},
    {WALKED, 53, {PLATFORM, PLAT_PERPETUAL_RAISE, 1, U, 32 * U, 0}, false, NO_FLIP},
    {WALKED, 56, {FLOOR, FLOOR_RAISE_CRUSH, 1, U, 88 * U, 1}, false, NO_FLIP},
    {WALKED, 58, {FLOOR, FLOOR_RAISE_24, 1, U, 56 * U, 0}, false, NO_FLIP},
    {WALKED, 59, {FLOOR, FLOOR_RAISE_24_AND_CHANGE, 1, U, 56 * U, 0}, false, NO_FLIP},
    {WALKED, 106, {FLOOR, FLOOR_STAIR_STEP, 1, U, 48 * U, 0}, false, NO_FLIP},
    {WALKED, 24640, {PLATFORM, PLAT_RAISE_TO_NEAREST, 1, U, 32 * U, 0}, false, NO_FLIP},
    {WALKED, 24720, {FLOOR, FLOOR_FAST_LOWER_TO_LOWEST, -1, 4 * U, 0, 0}, false, NO_FLIP},
    {WALKED, 24832, {FLOOR, FLOOR_LOWER_16, -1, U, 16 * U, 0}, false, NO_FLIP},
    {WALKED, 28064, {FLOOR, FLOOR_LOWER_TO_DEPTHS, -1, U, -336 * U, 0}, false, NO_FLIP},
    // Walked-over lines, again and again.
    {WALKED, 72, {CEILING, CEILING_LOWER_AND_CRUSH, -1, U, 40 * U, 0}, true, NO_FLIP},
    {WALKED, 73, {CEILING, CEILING_CRUSH_AND_RAISE, -1, U, 40 * U, 1}, true, NO_FLIP},
    {WALKED, 75, {DOOR, DOOR_CLOSE, -1, 2 * U, 124 * U, 0}, true, NO_FLIP},
    {WALKED, 76, {DOOR, DOOR_CLOSE_30_THEN_OPEN, -1, 2 * U, 96 * U, 0}, true, NO_FLIP},
    {WALKED, 77, {CEILING, CEILING_FAST_CRUSH_AND_RAISE, -1, 2 * U, 40 * U, 1}, true, NO_FLIP},
    {WALKED, 82, {FLOOR, FLOOR_LOWER_TO_LOWEST, -1, U, 0, 0}, true, NO_FLIP},
    {WALKED, 83, {FLOOR, FLOOR_LOWER_TO_HIGHEST, -1, U, 8 * U, 0}, true, NO_FLIP},
    {WALKED, 84, {FLOOR, FLOOR_LOWER_AND_CHANGE, -1, U, 0, 0}, true, NO_FLIP},
    {WALKED, 86, {DOOR, DOOR_OPEN, 1, 2 * U, 124 * U, 0}, true, NO_FLIP},
    {WALKED, 87, {PLATFORM, PLAT_PERPETUAL_RAISE, 1, U, 32 * U, 0}, true, NO_FLIP},
    {WALKED, 88, {PLATFORM, PLAT_DOWN_WAIT_UP_STAY, -1, 4 * U, 0, 0}, true, NO_FLIP},
    {WALKED, 90, {DOOR, DOOR_NORMAL, 1, 2 * U, 124 * U, 0}, true, NO_FLIP},
    {WALKED, 91, {FLOOR, FLOOR_RAISE_TO_CEILING, 1, U, 96 * U, 0}, true, NO_FLIP},
    {WALKED, 92, {FLOOR, FLOOR_RAISE_24, 1, U, 56 * U, 0}, true, NO_FLIP},
    {WALKED, 93, {FLOOR, FLOOR_RAISE_24_AND_CHANGE, 1, U, 56 * U, 0}, true, NO_FLIP},
    {WALKED, 94, {FLOOR, FLOOR_RAISE_CRUSH, 1, U, 88 * U, 1}, true, NO_FLIP},
    {WALKED, 95, {PLATFORM, PLAT_RAISE_TO_NEAREST_AND_CHANGE, 1, U / 2, 32 * U, 0}, true, NO_FLIP},
    {WALKED, 96, {FLOOR, FLOOR_RAISE_BY_TEXTURE, 1, U, 160 * U, 0}, true, NO_FLIP},
    {WALKED, 98, {FLOOR, FLOOR_TURBO_LOWER, -1, 4 * U, 16 * U, 0}, true, NO_FLIP},
    {WALKED, 100, {DOOR, DOOR_NORMAL, 1, 6 * U, 124 * U, 0}, true, NO_FLIP},
};

class VelmoraLineSpecials : public SpecialsTest
{
};

TEST_F(VelmoraLineSpecials, EverySpecialStartsItsMover)
{
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.how == USED ? "used " : c.how == SHOT ? "shot " : "walked over ")
                                        << c.special);
        LoadRow();
        // The perpetual platform starts going up on a draw of 0.
        random_table = fixture::ConstantRandomTable(0);
        Line *line = &lines[0];
        line->special = c.special;
        Activate(c.how, line, body);

        const Mover m = MoverOfRoom1();
        EXPECT_EQ(m.what, c.mover.what);
        EXPECT_EQ(m.kind, c.mover.kind);
        EXPECT_EQ(m.direction, c.mover.direction);
        EXPECT_EQ(m.speed, c.mover.speed);
        EXPECT_EQ(m.end, c.mover.end);
        EXPECT_EQ(m.crush, c.mover.crush);
        // No other room moves.
        EXPECT_EQ(sectors[0].special_data, nullptr);
        EXPECT_EQ(sectors[2].special_data, nullptr);

        EXPECT_EQ(line->special, c.keeps_special ? c.special : 0);
        EXPECT_EQ(FrontSide(line)->top_texture, c.flip == NO_FLIP ? kSw1Off : kSw1On);
        int32_t running = 0;
        for (int32_t i = 0; i < button_count; ++i)
            running += buttons[i].timer != 0;
        EXPECT_EQ(running, c.flip == REPEAT ? 1 : 0);
        if (c.flip == REPEAT)
        {
            EXPECT_EQ(buttons[0].line, line);
            EXPECT_EQ(buttons[0].position, SWITCH_TOP);
            EXPECT_EQ(buttons[0].texture, kSw1Off);
            EXPECT_EQ(buttons[0].timer, 35);
        }
        int32_t switch_sounds = 0;
        for (const SoundCall &s : sounds)
            if (s.sound == sfx_switch)
            {
                ++switch_sounds;
                EXPECT_EQ(s.origin, &line->sound_origin);
            }
        EXPECT_EQ(switch_sounds, c.flip == NO_FLIP ? 0 : 1);
    }
}

// A used line whose action starts nothing keeps its switch (and its
// special); the exits flip theirs whatever happens.
TEST_F(VelmoraLineSpecials, SwitchesFlipOnlyWhenSomethingStarted)
{
    LoadRow();
    lines[0].special = 41;
    lines[0].tag = 9;  // no sector
    EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    EXPECT_EQ(lines[0].special, 41);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1Off);

    // A repeatable door switch used while its door still moves: no new door,
    // no flip.
    lines[0].tag = 5;
    lines[0].special = 63;
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1On);
    Tics(35);  // the button flips back; the door is still opening
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1Off);
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1Off);

    for (const int16_t special : {11, 51})
    {
        SCOPED_TRACE(special);
        LoadRow();
        lines[0].tag = 9;
        lines[0].special = special;
        game_action = 0;
        secret_exit = 7;
        EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
        EXPECT_EQ(game_action, GA_COMPLETED);
        EXPECT_EQ(secret_exit, special == 51 ? 1 : 0);
        EXPECT_EQ(lines[0].special, 0);
        EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1On);
        game_action = 0;
        secret_exit = 0;
    }
}

// Shooting special 46 flips its switch even when the door is already open
// and no new door starts.
TEST_F(VelmoraLineSpecials, AShotDoorSwitchFlipsWhateverTheDoorDid)
{
    LoadRow();
    lines[0].special = 46;
    P_ActivateShotLine(body, &lines[0]);
    ASSERT_EQ(MoverOfRoom1().what, DOOR);
    Tics(35);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1Off);
    P_ActivateShotLine(body, &lines[0]);
    EXPECT_EQ(FrontSide(&lines[0])->top_texture, kSw1On);
}

// Monsters use only the manual doors 1 and 32 to 34, never a secret line,
// and open none of the locked ones; they shoot only special 46.
TEST_F(VelmoraLineSpecials, WhatMonstersMayUseAndShoot)
{
    struct MonsterCase
    {
        Activation how;
        int16_t special;
        uint16_t flags;
        int32_t result;  // of the use; -1 for a shot
        bool moves;
    };
    const MonsterCase monster_cases[] = {
        {USED, 1, 0, 1, true},
        {USED, 1, 0x20, 0, false},
        {USED, 26, 0, 0, false},
        {USED, 31, 0, 0, false},
        {USED, 32, 0, 1, false},
        {USED, 33, 0, 1, false},
        {USED, 34, 0, 1, false},
        {USED, 29, 0, 0, false},
        {USED, 63, 0, 0, false},
        {SHOT, 46, 0, -1, true},
        {SHOT, 24, 0, -1, false},
        {SHOT, 47, 0, -1, false},
    };
    for (const MonsterCase &c : monster_cases)
    {
        SCOPED_TRACE(testing::Message() << c.special << " flags " << c.flags);
        LoadRow();
        body->player = nullptr;
        lines[0].special = c.special;
        lines[0].flags |= c.flags;
        if (c.how == USED)
            EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), c.result);
        else
            P_ActivateShotLine(body, &lines[0]);
        EXPECT_EQ(sectors[1].special_data != nullptr, c.moves);
        EXPECT_EQ(lines[0].special, c.special);
        EXPECT_TRUE(sounds.empty() || c.moves);
    }
}

// Locked doors: without the key a player gets the message for 140 tics and
// "plroof" without an origin; with it the door opens.
TEST_F(VelmoraLineSpecials, LockedDoorsWantTheirKeys)
{
    struct LockCase
    {
        int16_t special;
        int32_t key;
        const char *message;
        int32_t kind;
    };
    const LockCase lock_cases[] = {
        {26, key_blue, "YOU NEED A BLUE KEY TO OPEN THIS DOOR", DOOR_NORMAL},
        {32, key_blue, "YOU NEED A BLUE KEY TO OPEN THIS DOOR", DOOR_OPEN},
        {27, key_yellow, "YOU NEED A YELLOW KEY TO OPEN THIS DOOR", DOOR_NORMAL},
        {34, key_yellow, "YOU NEED A YELLOW KEY TO OPEN THIS DOOR", DOOR_OPEN},
        {28, key_green, "YOU NEED A GREEN KEY TO OPEN THIS DOOR", DOOR_NORMAL},
        {33, key_green, "YOU NEED A GREEN KEY TO OPEN THIS DOOR", DOOR_OPEN},
    };
    for (const LockCase &c : lock_cases)
    {
        SCOPED_TRACE(c.special);
        LoadRow();
        lines[0].special = c.special;
        // Another key is not this door's.
        players[0].keys[(c.key + 1) % NUMKEYS] = 1;
        EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
        EXPECT_EQ(sectors[1].special_data, nullptr);
        ASSERT_NE(players[0].message, nullptr);
        EXPECT_STREQ(players[0].message, c.message);
        EXPECT_EQ(players[0].message_tics, 140);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], (SoundCall{0, nullptr, sfx_plroof, -1}));

        // Messages off, or a message of the game flow's showing: only the
        // sound.
        for (const bool lock : {false, true})
        {
            players[0].message = nullptr;
            system_variables.msg_show = lock ? 1 : 0;
            message_lock = lock ? 1 : 0;
            EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
            EXPECT_EQ(players[0].message, nullptr);
        }
        system_variables.msg_show = 1;
        message_lock = 0;
        EXPECT_EQ(sounds.size(), 3u);

        players[0].keys[c.key] = 1;
        EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
        const Mover m = MoverOfRoom1();
        EXPECT_EQ(m.what, DOOR);
        EXPECT_EQ(m.kind, c.kind);
        EXPECT_EQ(m.end, 124 * U);
        EXPECT_EQ(lines[0].special, c.kind == DOOR_OPEN ? 0 : c.special);
        EXPECT_EQ(sounds.back(), (SoundCall{0, &sectors[1].sound_origin, sfx_doropn, -1}));
    }
}

// A player using a manual door that is closing reopens it, one using an
// open or opening door closes it; a monster reopens a closing door but
// never closes one. Each turn sounds "dormov".
TEST_F(VelmoraLineSpecials, UsingAMovingManualDoorTurnsIt)
{
    for (const bool player : {true, false})
    {
        SCOPED_TRACE(player ? "a player" : "a monster");
        LoadRow();
        lines[0].special = 1;
        ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
        DoorMover *door = static_cast<DoorMover *>(sectors[1].special_data);
        ASSERT_NE(door, nullptr);
        Tics(10);
        if (!player)
            body->player = nullptr;
        sounds.clear();
        P_ActivateUsedLine(body, &lines[0]);
        EXPECT_EQ(door->direction, player ? -1 : 1);
        EXPECT_EQ(sounds.size(), player ? 1u : 0u);
        door->direction = -1;
        sounds.clear();
        P_ActivateUsedLine(body, &lines[0]);
        EXPECT_EQ(door->direction, 1);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], (SoundCall{10, &sectors[1].sound_origin, sfx_dormov, -1}));
        EXPECT_EQ(sectors[1].special_data, door);
    }
}

// Special 1's door behind the line opens from 96 to 124 at 2 units a tic
// (at the top on tic 14, done rising on tic 15), waits 150 tics, turns on
// tic 165 and closes the 92 units to its floor in 46 tics: done on tic 212.
TEST_F(VelmoraLineSpecials, AManualDoorRunsItsCourse)
{
    LoadRow();
    lines[0].special = 1;
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    Tics(14);
    EXPECT_EQ(sectors[1].ceiling_height, 124 * U);
    int32_t done = -1;
    for (int i = 0; i < 400 && done < 0; ++i)
    {
        Tic();
        if (sectors[1].special_data == nullptr)
            done = tics_run;
    }
    EXPECT_EQ(done, 212);
    EXPECT_EQ(sectors[1].ceiling_height, 32 * U);
    const void *origin = &sectors[1].sound_origin;
    std::vector<SoundCall> door_sounds;
    for (const SoundCall &c : sounds)
        if (c.sound != sfx_dormov)
            door_sounds.push_back(c);
    const std::vector<SoundCall> expected = {
        {0, origin, sfx_doropn, -1}, {165, origin, sfx_doropn, -1}, {212, origin, sfx_dorcls, -1}};
    EXPECT_EQ(door_sounds, expected);
}

// The donut: the hole (room 2, floor 64, tag 7) sinks and the ring around
// it (room 1, floor 0) rises, both at 1/2 unit a tic, to the floor of the
// sector beyond the ring (room 0, floor 16, FLOOR1), which the ring takes
// with special 0: the ring is there on tic 32 and done on tic 33, the hole
// on tics 96 and 97.
TEST_F(VelmoraLineSpecials, TheDonutMeetsTheFloorBeyondTheRing)
{
    std::vector<Joint> joints(2);
    joints[0].flipped = true;  // the ring's first line with another sector behind it
    Load({{16, 128, "FLOOR1"}, {0, 128, "FLOOR2", 5, 0}, {64, 128, "FLOOR2", 0, 7}}, joints);
    Line *line = &lines[0];
    line->special = 9;
    line->tag = 7;
    FrontSide(line)->top_texture = int16_t(kSw1Off);
    ASSERT_EQ(P_ActivateUsedLine(body, line), 1);
    EXPECT_EQ(line->special, 0);
    EXPECT_EQ(FrontSide(line)->top_texture, kSw1On);
    EXPECT_EQ(EV_DoDonut(line), 0) << "the hole has its mover";
    int32_t ring_done = -1, hole_done = -1;
    for (int i = 0; i < 200; ++i)
    {
        Tic();
        if (i == 31)
        {
            EXPECT_EQ(sectors[1].floor_height, 16 * U);
        }
        if (ring_done < 0 && sectors[1].special_data == nullptr)
            ring_done = tics_run;
        if (hole_done < 0 && sectors[2].special_data == nullptr)
            hole_done = tics_run;
    }
    EXPECT_EQ(ring_done, 33);
    EXPECT_EQ(hole_done, 97);
    EXPECT_EQ(sectors[1].floor_height, 16 * U);
    EXPECT_EQ(sectors[2].floor_height, 16 * U);
    EXPECT_EQ(sectors[1].floor_pic, kFloor1);
    EXPECT_EQ(sectors[1].special, 0);
    EXPECT_EQ(sectors[2].floor_pic, kFloor2);
    EXPECT_EQ(sectors[0].special_data, nullptr);
}

// A hole whose first line has nothing behind it, or a ring whose first other
// line is one-sided, makes no donut; the tagged sector still counts as found.
TEST_F(VelmoraLineSpecials, ADonutWithoutARingMovesNothing)
{
    std::vector<Joint> joints(1);
    joints[0].two_sided = false;
    joints[0].second_side = false;
    Load({{0, 128}, {64, 128, "FLOOR2", 0, 7}}, joints);
    lines[0].tag = 7;
    EXPECT_EQ(EV_DoDonut(&lines[0]), 1);
    EXPECT_EQ(sectors[0].special_data, nullptr);
    EXPECT_EQ(sectors[1].special_data, nullptr);

    // Room 1's first line leads to room 0, whose first line other than that
    // one is its own one-sided wall.
    Load({{0, 128}, {64, 128, "FLOOR2", 0, 7}});
    lines[0].tag = 7;
    EXPECT_EQ(EV_DoDonut(&lines[0]), 1);
    EXPECT_EQ(sectors[0].special_data, nullptr);
    EXPECT_EQ(sectors[1].special_data, nullptr);
}

// A crushing floor (special 55) under a 56-unit thing: from 32 toward 88 at
// 1 unit a tic, the thing stops fitting under the ceiling of 96 on tic 9
// (floor 41) and is hurt 10 on every tic whose level time is a multiple of
// 4 while the floor keeps rising: tics 9, 13, ..., 53. The floor is at 88
// on tic 56; on tic 57 it would pass, is set there, still does not fit, is
// put back and checked again (two more hurts at level time 56) and is done.
TEST_F(VelmoraLineSpecials, ACrushingFloorRisesToItsEndUnderAThing)
{
    LoadRow();
    MapObject *thing = vmovers::StandThing(1, 56 * U);
    // Enough health to live through every hit.
    thing->health = 1000;
    lines[0].special = 55;
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    int32_t done = -1;
    for (int i = 0; i < 100 && done < 0; ++i)
    {
        Tic();
        if (tics_run == 56)
        {
            EXPECT_EQ(sectors[1].floor_height, 88 * U);
        }
        if (sectors[1].special_data == nullptr)
            done = tics_run;
    }
    EXPECT_EQ(done, 57);
    EXPECT_EQ(sectors[1].floor_height, 88 * U);
    std::vector<int32_t> hurt_tics;
    for (const DamageCall &d : damage)
    {
        EXPECT_EQ(d.target, thing);
        EXPECT_EQ(d.damage, 10);
        hurt_tics.push_back(d.tic);
    }
    std::vector<int32_t> expected;
    for (int32_t t = 9; t <= 53; t += 4)
        expected.push_back(t);
    expected.push_back(57);
    expected.push_back(57);
    EXPECT_EQ(hurt_tics, expected);
}

// Stairs of 8 (special 7) from room 1 over the rooms of the same flat:
// steps to 8, 16 and 24, each rising 1 unit a tic and done, with "pstop",
// one tic after it arrives; room 4 of another flat stays.
TEST_F(VelmoraLineSpecials, StairsBuildOverTheRoomsOfTheSameFlat)
{
    Load({{0, 128}, {0, 128, "FLOOR2", 0, 5}, {0, 128, "FLOOR2"}, {0, 128, "FLOOR2"}, {0, 128, "FLOOR1"}});
    lines[0].tag = 5;
    lines[0].special = 7;
    FrontSide(&lines[0])->top_texture = int16_t(kSw1Off);
    ASSERT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
    EXPECT_EQ(sectors[4].special_data, nullptr);
    int32_t done[5] = {-1, -1, -1, -1, -1};
    for (int i = 0; i < 60; ++i)
    {
        Tic();
        for (int s = 1; s <= 3; ++s)
            if (done[s] < 0 && sectors[s].special_data == nullptr)
                done[s] = tics_run;
    }
    EXPECT_EQ(done[1], 9);
    EXPECT_EQ(done[2], 17);
    EXPECT_EQ(done[3], 25);
    for (int s = 1; s <= 3; ++s)
        EXPECT_EQ(sectors[s].floor_height, 8 * s * U) << s;
    EXPECT_EQ(sectors[4].floor_height, 0);
    std::vector<SoundCall> stops;
    for (const SoundCall &c : sounds)
        if (c.sound == sfx_pstop)
            stops.push_back(c);
    const std::vector<SoundCall> expected = {{9, &sectors[1].sound_origin, sfx_pstop, -1},
                                             {17, &sectors[2].sound_origin, sfx_pstop, -1},
                                             {25, &sectors[3].sound_origin, sfx_pstop, -1}};
    EXPECT_EQ(stops, expected);
}

// The walked-over lines that start no mover: light changes of the tagged
// room (room 1 at 150 between rooms of 100 and 200), the strobe, stopping
// platforms and crushers, the exits and the teleports; the once-only ones
// lose their special.
TEST_F(VelmoraLineSpecials, WalkedLinesThatStartNoMover)
{
    enum Check
    {
        LIGHT,      // room 1's light after the crossing
        STROBE,     // a strobe thinker on room 1
        STOP_PLAT,  // the perpetual platform of room 1 is stopped
        STOP_CEIL,  // the crusher of room 1 is stopped
        EXIT,       // the level ends; value: the secret exit
        TELEPORT,   // the teleport was called with the side crossed from
    };
    struct WalkCase
    {
        int16_t special;
        Check check;
        int32_t value;
        bool keeps_special;
        bool monster;
    };
    const WalkCase walk_cases[] = {
        {12, LIGHT, 200, false, false},
        {13, LIGHT, 255, false, false},
        {35, LIGHT, 35, false, false},
        {104, LIGHT, 100, false, false},
        {79, LIGHT, 35, true, false},
        {80, LIGHT, 200, true, false},
        {81, LIGHT, 255, true, false},
        {17, STROBE, 0, false, false},
        {54, STOP_PLAT, 0, false, false},
        {89, STOP_PLAT, 0, true, false},
        {57, STOP_CEIL, 0, false, false},
        {74, STOP_CEIL, 0, true, false},
        {52, EXIT, 0, false, false},
        {105, EXIT, 1, false, false},
        {39, TELEPORT, 0, false, false},
        {97, TELEPORT, 0, true, false},
        {39, TELEPORT, 0, false, true},
        {97, TELEPORT, 0, true, true},
        {125, TELEPORT, 0, false, true},
    };
    for (const WalkCase &c : walk_cases)
    {
        SCOPED_TRACE(testing::Message() << c.special << (c.monster ? " by a monster" : ""));
        LoadRow();
        fixture::CallRecorder calls;
        sectors[0].light_level = 100;
        sectors[1].light_level = 150;
        sectors[2].light_level = 200;
        Line *line = &lines[0];
        if (c.check == STOP_PLAT)
        {
            random_table = fixture::ConstantRandomTable(0);
            ASSERT_EQ(EV_StartPlatform(line, PLAT_PERPETUAL_RAISE, 0), 1);
        }
        if (c.check == STOP_CEIL)
        {
            ASSERT_EQ(EV_StartCeiling(line, CEILING_CRUSH_AND_RAISE), 1);
        }
        if (c.monster)
            body->player = nullptr;
        game_action = 0;
        secret_exit = 7;
        line->special = c.special;
        P_CrossSpecialLine(line, 1, body);
        EXPECT_EQ(line->special, c.keeps_special ? c.special : 0);
        switch (c.check)
        {
        case LIGHT:
            EXPECT_EQ(sectors[1].light_level, c.value);
            EXPECT_EQ(sectors[0].light_level, 100);
            break;
        case STROBE:
        {
            int32_t strobes = 0;
            for (Thinker *t = thinker_ring.next; t != &thinker_ring; t = t->next)
                if (t->function == P_StrobeFlashThinker &&
                    reinterpret_cast<StrobeFlash *>(t)->sector == &sectors[1])
                    ++strobes;
            EXPECT_EQ(strobes, 1);
            break;
        }
        case STOP_PLAT:
        {
            const PlatMover *plat = static_cast<const PlatMover *>(sectors[1].special_data);
            ASSERT_NE(plat, nullptr);
            EXPECT_EQ(plat->status, PLAT_IN_STASIS);
            EXPECT_EQ(plat->old_status, PLAT_UP);
            break;
        }
        case STOP_CEIL:
        {
            const CeilingMover *ceiling = static_cast<const CeilingMover *>(sectors[1].special_data);
            ASSERT_NE(ceiling, nullptr);
            EXPECT_EQ(ceiling->direction, 0);
            EXPECT_EQ(ceiling->old_direction, -1);
            break;
        }
        case EXIT:
            EXPECT_EQ(game_action, GA_COMPLETED);
            EXPECT_EQ(secret_exit, c.value);
            break;
        case TELEPORT:
            // The landing itself is shown by the teleport tests.
            break;
        }
        game_action = 0;
        secret_exit = 0;
    }

    // Special 125 is for monsters only: a player crosses and it stays.
    LoadRow();
    fixture::CallRecorder calls;
    lines[0].special = 125;
    P_CrossSpecialLine(&lines[0], 0, body);
    EXPECT_EQ(lines[0].special, 125);
    // Monsters cross only 4, 39, 97 and 125: special 2 stays shut for them.
    body->player = nullptr;
    lines[0].special = 2;
    P_CrossSpecialLine(&lines[0], 0, body);
    EXPECT_EQ(sectors[1].special_data, nullptr);
    EXPECT_EQ(lines[0].special, 2);
    lines[0].special = 4;
    P_CrossSpecialLine(&lines[0], 0, body);
    EXPECT_NE(sectors[1].special_data, nullptr);
    EXPECT_EQ(lines[0].special, 0);
}

// A sector moved by something other than a door: an open-and-stay door
// (31) starts anyway and becomes the sector's mover, the other still
// running; a reusable door (1) leaves the other mover alone, since only a
// door's record can be turned.
TEST_F(VelmoraLineSpecials, ManualDoorsOverAnotherMover)
{
    for (const int16_t special : {31, 1})
    {
        SCOPED_TRACE(special);
        LoadRow();
        ASSERT_EQ(EV_StartFloor(&lines[0], FLOOR_LOWER_TO_LOWEST), 1);
        void *floor = sectors[1].special_data;
        lines[0].special = special;
        sounds.clear();
        EXPECT_EQ(P_ActivateUsedLine(body, &lines[0]), 1);
        if (special == 31)
        {
            EXPECT_EQ(MoverOfRoom1().what, DOOR);
            EXPECT_EQ(lines[0].special, 0);
            Tic();
            EXPECT_EQ(sectors[1].floor_height, 31 * U) << "the floor still runs";
            EXPECT_EQ(sectors[1].ceiling_height, 98 * U);
        }
        else
        {
            EXPECT_EQ(sectors[1].special_data, floor);
            EXPECT_TRUE(sounds.empty());
        }
    }
}

}  // namespace

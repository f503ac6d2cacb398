#include <gtest/gtest.h>

#include <cstring>

#include "config/system_variables.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/mover_fixture.h"
#include "engine/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "karn/play/player.h"
#include "karn/flow/messages.h"

using movers::Joint;
using movers::Room;
using movers::U;

// Room 0 (the player's), the door in room 1 (tag 1, closed), room 2.
static void LoadDoor(int16_t door_ceiling = 0, int16_t special = 0)
{
    movers::Load(movers::Row({{}, {0, door_ceiling, "FLOOR1", 0, 1}, {}}));
    lines[0].special = special;
    system_variables.msg_show = 1;
    message_lock = 0;
}

// The cast is unchecked: special_data holds whatever mover the sector has, so call this only where
// that is a door. Null means none is attached, which is how the tests see that a door has
// finished.
static DoorMover *DoorOf(int sector)
{
    return static_cast<DoorMover *>(sectors[sector].special_data);
}

// A normal door at 2 units a tic toward a top 124 units up: 2k units after
// think k, 124 after think 62, arrival (direction 0, wait 150) at think 63,
// "dorcls" at think 213, closed and gone silently at think 276.
TEST(Doors, NormalDoorTimeline)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor();
        EXPECT_EQ(EV_StartDoor(movers::Trigger(1), DOOR_NORMAL), 1);
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_doropn});
        DoorMover *door = DoorOf(1);
        EXPECT_EQ(door->top_height, 124 * U);
        // Think 62 moves from 122 to exactly 124, which does not yet count as arriving; think 63
        // would pass the top, and that stops the door. The same extra think comes at the floor,
        // after 62 thinks down.
        for (int k = 1; k <= 62; ++k)
        {
            movers::Tic();
            EXPECT_EQ(sectors[1].ceiling_height, 2 * k * U) << "think " << k;
            EXPECT_EQ(door->direction, 1) << "think " << k;
        }
        movers::Tic();
        EXPECT_EQ(door->direction, 0);
        EXPECT_EQ(door->top_countdown, 150);
        // Think 63 set the countdown to 150, so 149 more leave it at 1 and the door still waits;
        // the next brings it to 0 and turns the door.
        movers::Tics(149);
        EXPECT_EQ(door->direction, 0) << "think 212";
        EXPECT_TRUE(movers::Sounds().empty());
        movers::Tic();
        EXPECT_EQ(door->direction, -1) << "think 213";
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_dorcls});
        movers::Tics(62);
        EXPECT_EQ(sectors[1].ceiling_height, 0) << "think 275";
        EXPECT_EQ(DoorOf(1), door);
        movers::Tic();
        EXPECT_EQ(DoorOf(1), nullptr) << "think 276";
        EXPECT_TRUE(movers::Sounds().empty());
    });
}

// What each kind sets up, and its start sound; a top equal to the ceiling
// opens silently.
TEST(Doors, EachKindStartsAsItsRuleSays)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type;
            int16_t ceiling;
            int32_t direction;
            fixed_t top, speed;
            std::vector<int> sounds;
        };
        // The close-then-open kind takes the current ceiling, 100, as its top and so returns to
        // where it started, while DOOR_CLOSE from the same height gets 124. The blazing kinds move
        // 8 units a tic instead of 2.
        const Case cases[] = {
            {DOOR_NORMAL, 0, 1, 124 * U, 2 * U, {sfx_doropn}},
            {DOOR_NORMAL, 124, 1, 124 * U, 2 * U, {}},
            {DOOR_CLOSE_30_THEN_OPEN, 100, -1, 100 * U, 2 * U, {sfx_dorcls}},
            {DOOR_CLOSE, 100, -1, 124 * U, 2 * U, {sfx_dorcls}},
            {DOOR_OPEN, 0, 1, 124 * U, 2 * U, {sfx_doropn}},
            {DOOR_OPEN, 124, 1, 124 * U, 2 * U, {}},
            {DOOR_BLAZE_RAISE, 0, 1, 124 * U, 8 * U, {sfx_bdopn}},
            {DOOR_BLAZE_RAISE, 124, 1, 124 * U, 8 * U, {}},
            {DOOR_BLAZE_OPEN, 0, 1, 124 * U, 8 * U, {sfx_bdopn}},
            {DOOR_BLAZE_OPEN, 124, 1, 124 * U, 8 * U, {}},
            {DOOR_BLAZE_CLOSE, 100, -1, 124 * U, 8 * U, {sfx_bdcls}},
        };
        for (const Case &c : cases)
        {
            LoadDoor(c.ceiling);
            EXPECT_EQ(EV_StartDoor(movers::Trigger(1), c.type), 1) << c.type;
            const DoorMover *door = DoorOf(1);
            EXPECT_EQ(door->type, c.type);
            EXPECT_EQ(door->direction, c.direction) << c.type;
            EXPECT_EQ(door->top_height, c.top) << c.type;
            EXPECT_EQ(door->speed, c.speed) << c.type;
            EXPECT_EQ(door->top_wait, 150);
            EXPECT_EQ(movers::Sounds(), c.sounds) << c.type << " at " << c.ceiling;
            // The first door fills the sector's special_data, so a second tagged start passes the
            // sector over and returns 0.
            EXPECT_EQ(EV_StartDoor(movers::Trigger(1), c.type), 0) << "the sector is busy";
        }
    });
}

// Already open: open-and-stay kinds finish on their first think; raising
// kinds begin their wait at once and then close with their own sound.
TEST(Doors, AlreadyOpenDoorsFinishOrWait)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type;
            bool finished;
            int closing_sound;
        };
        const Case cases[] = {{DOOR_OPEN, true, 0}, {DOOR_BLAZE_OPEN, true, 0}, {DOOR_NORMAL, false, sfx_dorcls},
                              {DOOR_BLAZE_RAISE, false, sfx_bdcls}};
        for (const Case &c : cases)
        {
            // At 124 the first step up, to 126 or 132, would pass the top, so the door arrives in
            // its very first think.
            LoadDoor(124);
            EV_StartDoor(movers::Trigger(1), c.type);
            movers::Tic();
            EXPECT_EQ(DoorOf(1) == nullptr, c.finished) << c.type;
            if (c.finished)
                continue;
            EXPECT_EQ(DoorOf(1)->direction, 0);
            movers::Sounds();
            // The tic above set the wait to 150, so the last of these 150 tics is the one that
            // starts the closing.
            movers::Tics(150);
            EXPECT_EQ(movers::Sounds(), std::vector<int>{c.closing_sound}) << c.type;
        }
    });
}

// A door closing onto a monster: the raising kinds reopen with their sound;
// the closing kinds keep pressing down, silently.
TEST(Doors, BlockedWhileClosing)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int32_t type;
            int32_t direction;
            std::vector<int> sounds;
        };
        const Case cases[] = {
            {DOOR_NORMAL, 1, {sfx_doropn}},        {DOOR_BLAZE_RAISE, 1, {sfx_bdopn}}, {DOOR_CLOSE_30_THEN_OPEN, 1, {sfx_doropn}},
            {DOOR_CLOSE, -1, {}},                  {DOOR_BLAZE_CLOSE, -1, {}},
        };
        for (const Case &c : cases)
        {
            LoadDoor(64);
            MapObject *mo = movers::Spawn(MT_ZOMBIE, 192, 64);
            // A tic count of -1 never runs out, so the zombie stays in its state and does not walk
            // out from under the door.
            mo->tics = -1;
            EV_StartDoor(movers::Trigger(1), c.type);
            DoorMover *door = DoorOf(1);
            // The raising kinds start upward, so closing is forced on them; speed 8 for every kind
            // brings the ceiling from 64 down to the monster in two tics.
            door->direction = -1;
            door->speed = 8 * U;
            movers::Sounds();
            movers::Tic();  // 64 - 8 = 56: the monster still fits
            EXPECT_EQ(sectors[1].ceiling_height, 56 * U) << c.type;
            movers::Tic();  // 48 does not fit: back to 56
            EXPECT_EQ(sectors[1].ceiling_height, 56 * U) << c.type;
            // A reopening door only turns round in the blocked think and rises from the next one,
            // so the ceiling reads 56 for both outcomes and the direction tells them apart.
            EXPECT_EQ(door->direction, c.direction) << c.type;
            EXPECT_EQ(movers::Sounds(), c.sounds) << c.type;
            EXPECT_EQ(mo->health, 20) << "a door does not crush";
        }
    });
}

// The close-then-open door waits 1050 tics closed, then opens and finishes.
TEST(Doors, CloseThenOpenWaitsThirtySeconds)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor(8);
        EV_StartDoor(movers::Trigger(1), DOOR_CLOSE_30_THEN_OPEN);
        movers::Tics(5);  // 6, 4, 2, 0, then the landing think
        DoorMover *door = DoorOf(1);
        EXPECT_EQ(door->direction, 0);
        // At 35 tics a second 1050 tics are 30 seconds. The count is set on landing, so the time
        // spent closing is not part of the wait.
        EXPECT_EQ(door->top_countdown, 1050);
        movers::Sounds();
        movers::Tics(1049);
        EXPECT_EQ(door->direction, 0);
        movers::Tic();
        EXPECT_EQ(door->direction, 1);
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_doropn});
        // Up through 2, 4, 6 and 8, then the think that finds the top reached and removes the
        // door. The top is the ceiling the door started from.
        movers::Tics(5);
        EXPECT_EQ(DoorOf(1), nullptr);
        EXPECT_EQ(sectors[1].ceiling_height, 8 * U);
    });
}

// Type 4 waits in direction 2, then opens as a normal door.
TEST(Doors, WaitingDoorOpensAsANormalOne)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor();
        EV_StartDoor(movers::Trigger(1), DOOR_RAISE_IN_5_MINS);
        DoorMover *door = DoorOf(1);
        // Direction, countdown and top are written by hand, so the case rests on the thinker alone
        // and 3 tics do for the long wait.
        door->direction = 2;
        door->top_countdown = 3;
        door->top_height = 124 * U;
        movers::Sounds();
        movers::Tics(2);
        EXPECT_EQ(door->direction, 2);
        movers::Tic();
        EXPECT_EQ(door->direction, 1);
        // The change of type matters later: the thinker goes by the type when the door reaches its
        // top, and a normal door waits there and closes.
        EXPECT_EQ(door->type, DOOR_NORMAL);
        EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_doropn});
    });
}

/* ---- Manual doors ---- */

static MapObject *PlayerBody()
{
    return players[0].mo;
}

// Using the line of a moving door: a closing door goes back up for anyone;
// an opening or waiting one closes for a player only.
TEST(Doors, ManualDoorUsedAgain)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int16_t special;
            int32_t direction_before;
            bool by_player;
            int32_t direction_after;
            std::vector<int> sounds;
        };
        const Case cases[] = {
            {1, -1, true, 1, {sfx_doropn}},   {1, 1, true, -1, {sfx_dorcls}},   {1, 0, true, -1, {sfx_dorcls}},
            {1, 1, false, 1, {}},             {1, -1, false, 1, {sfx_doropn}},  {117, -1, true, 1, {sfx_bdopn}},
            {117, 0, true, -1, {sfx_bdcls}},  {26, 1, true, -1, {sfx_dorcls}},
        };
        for (const Case &c : cases)
        {
            LoadDoor(0, c.special);
            // Slot 0 is the blue card, which special 26 asks for; without it that row would get no
            // door.
            players[0].cards[0] = 1;
            MapObject *monster = movers::Spawn(MT_ZOMBIE, 32, 32);
            monster->tics = -1;
            // The first use only creates the door. Its direction is then set to the one in the
            // row, and the second use is what the case tests.
            EV_VerticalDoor(&lines[0], PlayerBody());
            DoorMover *door = DoorOf(1);
            ASSERT_NE(door, nullptr);
            door->direction = c.direction_before;
            movers::Sounds();
            EV_VerticalDoor(&lines[0], c.by_player ? PlayerBody() : monster);
            // The same mover must still be attached: the second use changes its direction and does
            // not start another door.
            EXPECT_EQ(DoorOf(1), door) << c.special;
            EXPECT_EQ(door->direction, c.direction_after) << c.special << " " << c.direction_before;
            EXPECT_EQ(movers::Sounds(), c.sounds) << c.special << " " << c.direction_before;
        }
    });
}

// A new manual door: its kind, speed, sound and what becomes of the line.
TEST(Doors, ManualDoorKinds)
{
    fixture::InFreshLevelProcess([] {
        struct Case
        {
            int16_t special;
            int32_t type;
            fixed_t speed;
            int sound;
            // Open-and-stay doors clear the line's special to 0, so the line works once; raising
            // doors keep it and can be used again.
            int16_t special_after;
        };
        const Case cases[] = {
            {1, DOOR_NORMAL, 2 * U, sfx_doropn, 1},      {26, DOOR_NORMAL, 2 * U, sfx_doropn, 26},
            {31, DOOR_OPEN, 2 * U, sfx_doropn, 0},       {32, DOOR_OPEN, 2 * U, sfx_doropn, 0},
            {117, DOOR_BLAZE_RAISE, 8 * U, sfx_bdopn, 117}, {118, DOOR_BLAZE_OPEN, 8 * U, sfx_bdopn, 0},
        };
        for (const Case &c : cases)
        {
            LoadDoor(0, c.special);
            players[0].cards[0] = 1;
            EV_VerticalDoor(&lines[0], PlayerBody());
            const DoorMover *door = DoorOf(1);
            ASSERT_NE(door, nullptr) << c.special;
            EXPECT_EQ(door->type, c.type) << c.special;
            EXPECT_EQ(door->speed, c.speed) << c.special;
            EXPECT_EQ(door->direction, 1);
            EXPECT_EQ(door->top_wait, 150);
            EXPECT_EQ(door->top_height, 124 * U);
            EXPECT_EQ(movers::Sounds(), std::vector<int>{c.sound}) << c.special;
            EXPECT_EQ(lines[0].special, c.special_after) << c.special;
        }
    });
}

// An open-and-stay manual door on a moving sector starts a second mover;
// the first keeps running.
TEST(Doors, OpenAndStayStartsASecondMover)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor(0, 31);
        EV_StartDoor(movers::Trigger(1), DOOR_CLOSE);
        DoorMover *first = DoorOf(1);
        EV_VerticalDoor(&lines[0], PlayerBody());
        // The sector now names the new mover alone. The closing door can be reached only through
        // the pointer saved above, and its thinker function shows that it has not been removed.
        DoorMover *second = DoorOf(1);
        EXPECT_NE(second, first);
        EXPECT_EQ(first->thinker.function, P_DoorThinker);
        EXPECT_EQ(second->type, DOOR_OPEN);
        EXPECT_EQ(lines[0].special, 0);
    });
}

// On a platform's sector the door's test and change fall on the
// platform's count, and a player's close sets its wait to -1; any other
// mover is left alone, with the warning when a player asks to close it.
TEST(Doors, ManualDoorOnOtherMovers)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor(64, 1);
        EV_StartPlat(movers::Trigger(1), PLAT_DOWN_WAIT_UP_STAY, 0);
        PlatMover *plat = static_cast<PlatMover *>(sectors[1].special_data);
        // The door code works on the platform's count as if it were a door's direction, so -1
        // looks like closing. The first use turns it to 1; the second finds 1, takes the closing
        // branch and sets the wait to -1, leaving the count as it is.
        plat->count = -1;
        movers::Sounds();
        EV_VerticalDoor(&lines[0], PlayerBody());
        EXPECT_EQ(plat->count, 1);
        EXPECT_EQ(plat->wait, 105);
        EV_VerticalDoor(&lines[0], PlayerBody());
        EXPECT_EQ(plat->wait, -1);
        EXPECT_EQ(plat->count, 1);
        // A stopped platform has no thinker function, yet is still a platform.
        plat->wait = 105;
        plat->thinker.function = nullptr;
        EV_VerticalDoor(&lines[0], PlayerBody());
        EXPECT_EQ(plat->wait, -1);
        EXPECT_TRUE(movers::Sounds().empty());

        LoadDoor(64, 1);
        EV_MoveFloor(movers::Trigger(1), FLOOR_RAISE_24);
        FloorMover *floor = static_cast<FloorMover *>(sectors[1].special_data);
        MapObject *monster = movers::Spawn(MT_ZOMBIE, 32, 32);
        monster->tics = -1;
        // The whole mover is copied so that the memcmp below catches a write to any of its fields,
        // not just to one that a door would use.
        const FloorMover before = *floor;
        testing::internal::CaptureStderr();
        EV_VerticalDoor(&lines[0], monster);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        testing::internal::CaptureStderr();
        EV_VerticalDoor(&lines[0], PlayerBody());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "EV_VerticalDoor: Tried to close something that wasn't a door.\n");
        EXPECT_EQ(memcmp(&before, floor, sizeof(before)), 0);
        EXPECT_EQ(sectors[1].special_data, floor);
    });
}

TEST(Doors, ManualDoorOnAOneSidedLineWarns)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor(0);
        // The last line is an outer wall with one side. A manual door is found through the sector
        // behind its line, so here there is nothing to move: the use ends with the warning and no
        // sector gets a mover.
        Line *wall = &lines[numlines - 1];
        wall->special = 1;
        testing::internal::CaptureStderr();
        EV_VerticalDoor(wall, PlayerBody());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "EV_VerticalDoor: DR special type on 1-sided linedef\n");
        for (int i = 0; i < numsectors; ++i)
            EXPECT_EQ(sectors[i].special_data, nullptr);
        EXPECT_TRUE(movers::Sounds().empty());
    });
}

/* ---- Keys ---- */

struct KeyCase
{
    int16_t special;
    bool manual;       // EV_VerticalDoor, else EV_StartLockedDoor
    // Slots 0 to 2 are the blue, yellow and red cards and 3 to 5 the skull keys in the same order,
    // so colour n opens with slot n or n + 3.
    int card_held;     // -1 none
    bool opens;
    const char *message;  // null: none
    // A refusal blinks the card slot of the colour, 0 to 2, although the skull key would open the
    // door too.
    int blink;            // card slot that blinks, -1 none
};

// Specials 26 to 28 and 32 to 34 are used by hand; 99 and 133 to 137 go through a tagged trigger
// and have their own wording, "activate this object". Special 103 asks for no key, so it opens
// with none held.
static const KeyCase key_cases[] = {
    {26, true, -1, false, "You need a blue key to open this door", 0},
    {26, true, 3, true, nullptr, -1},
    {32, true, 0, true, nullptr, -1},
    {32, true, 1, false, "You need a blue key to open this door", 0},
    {27, true, 4, true, nullptr, -1},
    {34, true, -1, false, "You need a yellow key to open this door", 1},
    {28, true, -1, false, "You need a red key to open this door", 2},
    {33, true, 5, true, nullptr, -1},
    {99, false, 3, true, nullptr, -1},
    {99, false, -1, false, "You need a blue key to activate this object", 0},
    {133, false, 0, true, nullptr, -1},
    {134, false, -1, false, "You need a red key to activate this object", 2},
    {135, false, 5, true, nullptr, -1},
    {136, false, 2, false, "You need a yellow key to activate this object", 1},
    {137, false, 1, true, nullptr, -1},
    {103, false, -1, true, nullptr, -1},
};

// The card or the skull key of the colour opens; without, the player gets
// the message, the blinking key and, as the closed door blocks the way,
// the grunt.
TEST(Doors, LockedDoorsAskForTheirKey)
{
    fixture::InFreshLevelProcess([] {
        for (const KeyCase &c : key_cases)
        {
            LoadDoor(0, c.special);
            Player &p = players[0];
            // At most one key is held, so an opening can come only from the slot named in the row.
            for (int i = 0; i < 6; ++i)
                p.cards[i] = i == c.card_held;
            // The blinks and the message of the row before are cleared, or they would pass for
            // results of this one.
            for (int32_t &tics : p.key_blink_tics)
                tics = 0;
            p.message = nullptr;
            if (c.manual)
                EV_VerticalDoor(&lines[0], p.mo);
            else
                EXPECT_EQ(EV_StartLockedDoor(movers::Trigger(1, c.special), p.mo), c.opens ? 1 : 0) << c.special;
            const DoorMover *door = DoorOf(1);
            EXPECT_EQ(door != nullptr, c.opens) << c.special << " holding " << c.card_held;
            if (!c.manual && door != nullptr)
            {
                EXPECT_EQ(door->type, DOOR_BLAZE_OPEN);
            }
            if (c.message != nullptr)
            {
                ASSERT_NE(p.message, nullptr) << c.special;
                EXPECT_STREQ(p.message, c.message);
                EXPECT_EQ(p.message_time, 140);
                // The grunt must be the only sound: a door sound beside it would mean that the
                // refusal had still started a door.
                EXPECT_EQ(movers::Sounds(), std::vector<int>{sfx_oof}) << c.special;
            }
            else
                EXPECT_EQ(p.message, nullptr) << c.special;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(p.key_blink_tics[i], i == c.blink ? 56 : 0) << c.special << " slot " << i;
        }
    });
}

// Monsters never pass a lock; the refusal grunts only when the way is
// blocked, and the message follows the message switch and the hold.
TEST(Doors, RefusalsOfMonstersAndQuietRefusals)
{
    fixture::InFreshLevelProcess([] {
        LoadDoor(0, 32);
        MapObject *monster = movers::Spawn(MT_ZOMBIE, 32, 32);
        monster->tics = -1;
        EV_VerticalDoor(&lines[0], monster);
        EXPECT_EQ(EV_StartLockedDoor(movers::Trigger(1, 99), monster), 0);
        EXPECT_EQ(DoorOf(1), nullptr);
        EXPECT_TRUE(movers::Sounds().empty());

        struct Case
        {
            int16_t door_ceiling;
            int32_t msg_show, lock;
            bool message, grunt;
        };
        // Message and grunt are independent: msg_show 0 or a held lock drops the text and keeps
        // the grunt, while a ceiling of 124 keeps the text and drops the grunt.
        const Case cases[] = {
            {0, 1, 0, true, true},
            {124, 1, 0, true, false},  // open: the player could walk through
            {0, 0, 0, false, true},
            {0, 1, 1, false, true},
        };
        for (const Case &c : cases)
        {
            LoadDoor(c.door_ceiling, 26);
            // Both settings have to follow LoadDoor, which puts them back to showing messages with
            // no hold.
            system_variables.msg_show = c.msg_show;
            message_lock = c.lock;
            Player &p = players[0];
            p.message = nullptr;
            EV_VerticalDoor(&lines[0], p.mo);
            EXPECT_EQ(p.message != nullptr, c.message) << c.door_ceiling << c.msg_show << c.lock;
            // The key blinks even when the text is switched off or held back.
            EXPECT_EQ(p.key_blink_tics[0], 56);
            EXPECT_EQ(movers::Sounds(), c.grunt ? std::vector<int>{sfx_oof} : std::vector<int>{});
            message_lock = 0;
        }
    });
}

// The third game's level start and world tic: the things, starts and
// specials a level is set up with, the play tic's order under pause and
// freeze, the switch timers, the surface animations at their frames' rates,
// the four scrolling directions, and the lightning of a stormy map.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/play/level_specials.h"
#include "engine/play/map_record_services.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_things.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/sky_state.h"
#include "sarvo/play/surface_animation.h"
#include "support/level_snapshot.h"
#include "support/room_row.h"
#include "world_fixture.h"

namespace {

using fixture::SarvoGame;
using fixture::SarvoLevel;

fixture::WadBuilder ArchiveWith(const SarvoLevel &level, const std::string &animdefs = "; none\n")
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive(animdefs);
    fixture::AddSarvoLevel(b, "MAP01", level);
    fixture::AddSarvoLevel(b, "MAP05", level);
    return b;
}

void LoadQuietly(const fixture::WadBuilder &wad, int32_t map = 1, const SarvoGame &game = SarvoGame())
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoGame(wad, map, 2, game);
    testing::internal::GetCapturedStdout();
}

// What the renderer sizes at start-up: every number shows itself.
void ShowEveryPictureAsItself()
{
    flat_translation.resize(size_t(R_FlatCount()) + 1);
    std::iota(flat_translation.begin(), flat_translation.end(), 0);
    tex_translation.resize(5);
    std::iota(tex_translation.begin(), tex_translation.end(), 0);
}

MapObject *FirstOfType(int32_t type)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == type)
            return reinterpret_cast<MapObject *>(th);
    return nullptr;
}

int32_t CountOfType(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        n += P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == type;
    return n;
}

// The first index k from which the next draws give the values wanted.
int32_t RandomIndexBefore(bool (*wanted)(const uint8_t *draws))
{
    for (int32_t k = 0; k < 256; ++k)
    {
        uint8_t draws[4];
        for (int32_t i = 0; i < 4; ++i)
            draws[i] = random_table[(k + 1 + i) & 255];
        if (wanted(draws))
            return k;
    }
    ADD_FAILURE() << "no such draws";
    return 0;
}

struct TicState
{
    TicState()
    {
        paused = 0;
        freeze_mode = 0;
        consoleplayer = 0;
        displayplayer = 0;
    }
    ~TicState()
    {
        paused = 0;
        freeze_mode = 0;
        flat_translation.clear();
        tex_translation.clear();
        deathmatch = 0;
        netgame = 0;
    }
};

// ----------------------------------------------------------------------
// The level start
// ----------------------------------------------------------------------

TEST(SarvoLevelStart, TheHallHasItsThingsStartsAndSpecialsInPlace)
{
    TicState state;
    const fixture::WadBuilder wad = fixture::SarvoMainData();
    LoadQuietly(wad);
    const uint64_t digest = fixture::SarvoWorldDigest();

    // Player 1 stands at its start; player 2 is not in the game, but its
    // start is kept, as is the deathmatch start.
    ASSERT_NE(players[0].mo, nullptr);
    EXPECT_EQ(players[0].mo->x, 64 << 16);
    EXPECT_EQ(players[0].mo->y, 64 << 16);
    EXPECT_EQ(players[0].mo->angle, 0x40000000u);
    EXPECT_EQ(CountOfType(MT_PLAYER_FIGHTER), 1);
    EXPECT_EQ(player_starts_by_position[0][1].x, 32);
    EXPECT_EQ(player_starts_by_position[0][1].type, 2);
    ASSERT_EQ(deathmatch_start_count, 1);
    EXPECT_EQ(deathmatch_starts[0].x, 96);
    // The counted creature faces 100 / 45 = 2 eighths of a turn: 90 degrees.
    int32_t search = -1;
    const MapObject *creature = P_FindMobjFromTID(5, &search);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->x, 192 << 16);
    EXPECT_EQ(creature->angle, 2 * ANG45);
    EXPECT_EQ(sector_extras[2].sequence_type, 3);

    // Room 1's phased light: index 160 AND 63 = 32, whose offset is 0.
    EXPECT_EQ(sectors[1].light_level, 80);
    EXPECT_EQ(sectors[1].special, 0);
    ASSERT_EQ(scrolling_line_count, 1);
    EXPECT_EQ(scrolling_lines[0], &lines[2]);
    ASSERT_EQ(tagged_line_count, 1);
    EXPECT_EQ(tagged_lines[0].line, &lines[3]);
    EXPECT_EQ(tagged_lines[0].tag, 7);
    EXPECT_EQ(lines[3].special, 0);
    EXPECT_EQ(line_specials[3].special, 0);
    EXPECT_EQ(line_specials[3].args[0], 7);
    ASSERT_EQ(anim_def_count, 1);
    EXPECT_EQ(anim_defs[0].base, 3);  // FLOWA after FLOOR1, F_SKY and X_005
    EXPECT_EQ(deathmatch_timer, 0);
    EXPECT_EQ(lightning_enabled, 0);  // map 1 has no lightning

    LoadQuietly(wad);
    EXPECT_EQ(fixture::SarvoWorldDigest(), digest);
}

struct ThingCase
{
    const char *name;
    SarvoGame game;
    fixture::SarvoThing thing;
    bool spawned;
};

TEST(SarvoLevelStart, ThingsFollowTheModeAndTheClassesInTheGame)
{
    TicState state;
    const ThingCase cases[] = {
        {"single-player bit in a cooperative game", {{0, 0}, 1, 0, {"merid-sarvo"}},
         {3, 192, 64, 0, 0, 10030, 0x0100 | 0x00E7, 0, {}}, false},
        {"cooperative bit in a cooperative game", {{0, 0}, 1, 0, {"merid-sarvo"}},
         {3, 192, 64, 0, 0, 10030, 0x0200 | 0x00E7, 0, {}}, true},
        {"class 2 only with classes 0 and 2", {{0, 2}, 1, 0, {"merid-sarvo"}},
         {3, 192, 64, 0, 0, 10030, 0x0200 | 0x0080 | 0x0007, 0, {}}, true},
        {"class 1 only with classes 0 and 2", {{0, 2}, 1, 0, {"merid-sarvo"}},
         {3, 192, 64, 0, 0, 10030, 0x0200 | 0x0040 | 0x0007, 0, {}}, false},
        {"deathmatch ignores the classes", {{0, 0}, 1, 1, {"merid-sarvo"}},
         {3, 192, 64, 0, 0, 10030, 0x0400 | 0x0007, 0, {}}, true},
    };
    for (const ThingCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        SarvoLevel level = fixture::SarvoTwoRooms();
        level.things.push_back({0, 32, 32, 0, 0, 2, 0x7E7, 0, {}});
        level.things.push_back({0, 96, 96, 0, 0, 11, 0x7E7, 0, {}});
        level.things.push_back({0, 32, 96, 0, 0, 11, 0x7E7, 0, {}});
        level.things.push_back(c.thing);
        LoadQuietly(ArchiveWith(level), 1, c.game);
        EXPECT_EQ(FirstOfType(350) != nullptr, c.spawned);
    }
}

TEST(SarvoLevelStart, StartsOfPlayersFiveToEight)
{
    TicState state;
    // Player 6 is in the game and starts at its 9101 at once; player 7 is in
    // the game with no start, which is no error past the first four.
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 160, 40, 0, 180, 9101, 0x7E7, 0, {0, 0, 0, 0, 0}});
    level.things.push_back({0, 200, 40, 0, 0, 9102, 0x7E7, 0, {2, 0, 0, 0, 0}});
    SarvoGame game;
    game.classes = {0, -1, -1, -1, -1, 1, 2};
    game.netgame = 1;
    LoadQuietly(ArchiveWith(level), 1, game);
    ASSERT_NE(players[5].mo, nullptr);
    EXPECT_EQ(players[5].mo->x, 160 << 16);
    EXPECT_EQ(players[5].mo->type, MT_PLAYER_CLERIC);
    EXPECT_EQ(player_starts_by_position[0][5].type, 6);
    // A start of another position is kept for a hub's return, not spawned.
    EXPECT_EQ(players[6].mo, nullptr);
    EXPECT_EQ(player_starts_by_position[2][6].x, 200);
}

struct SequenceCase
{
    const char *name;
    std::vector<int16_t> specials;  // room by room
    std::vector<int16_t> lights;
    std::vector<int16_t> expected;
};

TEST(SarvoLevelStart, LightSequencesSpreadTheirPhasesAlongTheChain)
{
    TicState state;
    // Light = base + phase offset of the index; the offsets are 128 at 0, 16
    // at 10 and at 53, 0 from 11 to 52. A room of light 0 keeps the base
    // before it.
    const SequenceCase cases[] = {
        // Five: step 64 / 5 = 838860 (fixed), indexes 0, 12, 25, 38, 51.
        {"five rooms", {2, 3, 4, 3, 4}, {100, 110, 120, 130, 140}, {228, 110, 120, 130, 140}},
        // Six: step 699050, indexes 0, 10, 21, 31, 42, 53.
        {"six rooms", {2, 3, 4, 3, 4, 3}, {100, 110, 0, 130, 140, 150}, {228, 126, 110, 130, 140, 166}},
        // The chain stops at the room that does not take its turn: two rooms,
        // indexes 0 and 32; rooms 2 and 3 keep their marks.
        {"broken turn", {2, 3, 3, 4}, {100, 110, 120, 130}, {228, 110, 120, 130}},
    };
    for (const SequenceCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<fixture::Room> rooms(c.specials.size());
        for (size_t i = 0; i < rooms.size(); ++i)
            rooms[i].special = c.specials[i];
        fixture::LevelData g = fixture::RowOfRooms(rooms);
        for (size_t i = 0; i < rooms.size(); ++i)
            g.sectors[i].light = c.lights[i];
        SarvoLevel level = fixture::SarvoLevelOf(g);
        level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {}});
        LoadQuietly(ArchiveWith(level));
        for (size_t i = 0; i < rooms.size(); ++i)
            EXPECT_EQ(sectors[i].light_level, c.expected[i]) << i;
        EXPECT_EQ(sectors[0].special, 0);
        EXPECT_EQ(sectors[1].special, 0);
        if (std::string(c.name) == "broken turn")
        {
            EXPECT_EQ(sectors[2].special, 3);
            EXPECT_EQ(sectors[3].special, 4);
        }
    }
}

TEST(SarvoLevelStart, DeathmatchTimeLimitFromTheCommandLine)
{
    TicState state;
    const struct
    {
        std::vector<std::string> args;
        int32_t timer;
    } cases[] = {
        {{"merid-sarvo", "-timer", "3"}, 3 * 2100},
        {{"merid-sarvo", "-TIMER", "1", "-nomonsters"}, 2100},
        {{"merid-sarvo", "-timer"}, 0},  // no value after it
        {{"merid-sarvo", "-timer", "99999999999999999999"}, (2147483647 / 2100) * 2100},
    };
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 96, 96, 0, 0, 11, 0x7E7, 0, {}});
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.args.back());
        SarvoGame game;
        game.netgame = 1;
        game.deathmatch = 1;
        game.args = c.args;
        LoadQuietly(ArchiveWith(level), 1, game);
        EXPECT_EQ(deathmatch_timer, c.timer);
        // The player is placed at the one deathmatch start.
        const MapObject *fighter = FirstOfType(MT_PLAYER_FIGHTER);
        ASSERT_NE(fighter, nullptr);
        EXPECT_EQ(fighter->x, 96 << 16);
        EXPECT_EQ(fighter->y, 96 << 16);
    }
    SarvoGame cooperative;
    cooperative.netgame = 1;
    cooperative.args = {"merid-sarvo", "-timer", "3"};
    LoadQuietly(ArchiveWith(level), 1, cooperative);
    EXPECT_EQ(deathmatch_timer, 0);
}

// ----------------------------------------------------------------------
// The play tic
// ----------------------------------------------------------------------

TEST(SarvoPlayTic, APausedGameCountsDownTheTwoPlayerCountdownsOnly)
{
    TicState state;
    LoadQuietly(fixture::SarvoMainData());
    ShowEveryPictureAsItself();
    players[0].cheat_notice_tics = 5;
    players[0].aimed_target_tics = 1;
    paused = 1;
    const int32_t time = level_time;
    const int32_t tics = world_tic;
    const uint64_t digest = fixture::SarvoWorldDigest();
    P_RunTic();
    P_RunTic();
    EXPECT_EQ(players[0].cheat_notice_tics, 3);
    EXPECT_EQ(players[0].aimed_target_tics, 0);
    EXPECT_EQ(level_time, time);
    EXPECT_EQ(world_tic, tics);
    EXPECT_EQ(flat_translation[3], 3);
    EXPECT_EQ(fixture::SarvoWorldDigest(), digest);
    paused = 0;
    P_RunTic();
    EXPECT_EQ(level_time, time + 1);
    EXPECT_EQ(world_tic, tics + 1);
}

TEST(SarvoPlayTic, FreezeModeStopsAllButThePlayers)
{
    TicState state;
    LoadQuietly(fixture::SarvoMainData());
    ShowEveryPictureAsItself();
    MapObject *creature = FirstOfType(350);
    ASSERT_NE(creature, nullptr);
    // The player's body wears a pose that steps, so its thinker shows.
    P_SetMobjState(players[0].mo, S_FPLAY_RUN1);
    creature->tics = 5;
    const int32_t creature_tics = creature->tics;
    const int32_t player_tics = players[0].mo->tics;
    const int32_t time = level_time;
    freeze_mode = 1;
    P_RunTic();
    EXPECT_EQ(creature->tics, creature_tics);
    EXPECT_EQ(players[0].mo->tics, player_tics - 1);
    EXPECT_EQ(level_time, time);
    EXPECT_EQ(flat_translation[3], 3);  // the animations wait too
    EXPECT_EQ(sides[lines[2].side_num[0]].texture_offset, 0);
    freeze_mode = 0;
    P_RunTic();
    EXPECT_EQ(creature->tics, creature_tics - 1);
    EXPECT_EQ(level_time, time + 1);
}

TEST(SarvoPlayTic, ASwitchShowsItsTextureAgainWhenItsTimerRunsOut)
{
    TicState state;
    Button buttons[3];
    Button *const kept_list = button_list;
    const int32_t kept_count = max_buttons;
    button_list = buttons;
    max_buttons = 3;
    LoadQuietly(fixture::SarvoMainData());
    EXPECT_EQ(buttons[1].line, -1);  // the level start freed every slot
    buttons[1] = Button{2, 1, 3, 2, 0};
    buttons[2] = Button{4, 0, 2, 3, 0};
    Side &first = sides[lines[2].side_num[0]];
    Side &second = sides[lines[4].side_num[0]];
    const int16_t before = first.mid_texture;
    P_RunTic();
    EXPECT_EQ(first.mid_texture, before);
    P_RunTic();
    EXPECT_EQ(first.mid_texture, 3);
    EXPECT_EQ(buttons[1].line, -1);
    EXPECT_EQ(buttons[1].timer, 0);
    EXPECT_EQ(buttons[2].timer, 1);
    P_RunTic();
    EXPECT_EQ(second.top_texture, 2);
    button_list = kept_list;
    max_buttons = kept_count;
}

// ----------------------------------------------------------------------
// Surface animations
// ----------------------------------------------------------------------

TEST(SarvoSurfaces, AnAnimatedFlatChangesPictureAtItsFramesRate)
{
    TicState state;
    LoadQuietly(fixture::SarvoMainData());
    ShowEveryPictureAsItself();
    // FLOWA (3) shows itself for 3 tics, then FLOWB (4) for 2, from the first tic.
    const int32_t expected[] = {3, 3, 3, 4, 4, 3, 3, 3, 4, 4, 3};
    for (size_t tic = 0; tic < std::size(expected); ++tic)
    {
        P_RunTic();
        EXPECT_EQ(flat_translation[3], expected[tic]) << "tic " << tic + 1;
    }
    EXPECT_EQ(flat_translation[4], 4);  // the frames' own numbers stay as they are
}

TEST(SarvoSurfaces, RandomFrameLengthsComeFromThePlayRandomStream)
{
    TicState state;
    // "rand 2 4" lasts 2, 3 or 4 tics by the draw modulo 3; "tics 300" is
    // read as a random length of minimum 0 and range 1: 0 tics, after which
    // its counter runs below 0 and the frame stays.
    const char *script = "flat FLOWA pic 1 rand 2 4 pic 2 tics 1\nflat FLOOR1 pic 4 tics 300 pic 1 tics 1\n";
    SarvoLevel level = fixture::SarvoTwoRooms();
    for (int32_t remainder = 0; remainder < 3; ++remainder)
    {
        SCOPED_TRACE(remainder);
        LoadQuietly(ArchiveWith(level, script));
        ShowEveryPictureAsItself();
        // The first tic draws FLOWA's length, then FLOOR1's.
        static int32_t wanted;
        wanted = remainder;
        play_random_index = RandomIndexBefore([](const uint8_t *d) { return d[0] % 3 == wanted; });
        P_RunTic();
        EXPECT_EQ(flat_translation[2], 2);
        EXPECT_EQ(flat_translation[0], 3);
        int32_t shown = 1;
        while (flat_translation[2] == 2 && shown < 10)
        {
            P_RunTic();
            shown += flat_translation[2] == 2;
        }
        EXPECT_EQ(shown, 2 + remainder);
        for (int i = 0; i < 40; ++i)
            P_RunTic();
        EXPECT_EQ(flat_translation[0], 3);
    }
}

TEST(SarvoSurfaces, ScriptsSkipMissingPicturesAndKeepTheirOrder)
{
    TicState state;
    // A texture that does not exist is skipped even with one frame; a flat
    // that names no lump too; a frame past the flats leaves its picture.
    const char *script =
        "texture NOSUCH pic 1 tics 5\n"
        "FLAT nowhere PIC 1 TICS 2 PIC 2 TICS 2\n"
        "texture WALL pic 1 tics 2 pic 2 tics 2\n"
        "flat FLOWB pic 1 tics 1 pic 90 tics 1\n";
    LoadQuietly(ArchiveWith(fixture::SarvoTwoRooms(), script));
    ASSERT_EQ(anim_def_count, 2);
    EXPECT_EQ(anim_defs[0].is_texture, 1);
    EXPECT_EQ(anim_defs[0].base, 1);
    EXPECT_EQ(anim_defs[1].base, 3);
    EXPECT_EQ(frame_defs[anim_defs[1].last].pic, 3 + 89);
    ShowEveryPictureAsItself();
    P_RunTic();
    EXPECT_EQ(tex_translation[1], 1);
    EXPECT_EQ(flat_translation[3], 3);
    P_RunTic();
    EXPECT_EQ(flat_translation[3], 3);  // picture 92 does not exist
    P_RunTic();
    EXPECT_EQ(tex_translation[1], 2);
}

TEST(SarvoSurfaces, ScrollingLinesMoveTheirFrontSideEachTic)
{
    TicState state;
    std::vector<fixture::Room> rooms(2);
    SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {}});
    // Lines 1-4: the rooms' bottom and top walls. Argument 1 / 64 units a tic.
    const struct
    {
        uint8_t special, speed;
        fixed_t x, y;  // after three tics
    } cases[] = {
        {100, 64, 3 * 65536, 0},
        {101, 128, -3 * 131072, 0},
        {102, 32, 0, 3 * 32768},
        {103, 16, 0, -3 * 16384},
    };
    for (size_t i = 0; i < 4; ++i)
    {
        level.lines[i + 1].special = cases[i].special;
        level.lines[i + 1].args = {cases[i].speed, 0, 0, 0, 0};
    }
    level.geometry.sides[level.geometry.lines[3].front].y_offset = 5;
    LoadQuietly(ArchiveWith(level));
    ASSERT_EQ(scrolling_line_count, 4);
    for (int tic = 0; tic < 3; ++tic)
        P_RunTic();
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(int(cases[i].special));
        const Side &side = sides[lines[i + 1].side_num[0]];
        const fixed_t start_y = i == 2 ? 5 << 16 : 0;
        EXPECT_EQ(side.texture_offset, cases[i].x);
        EXPECT_EQ(side.base_texture_offset, cases[i].x);
        EXPECT_EQ(side.row_offset, start_y + cases[i].y);
        EXPECT_EQ(side.base_row_offset, start_y + cases[i].y);
    }
}

TEST(SarvoSurfaces, TheSkiesDriftByTheirScrollSpeeds)
{
    TicState state;
    LoadQuietly(fixture::SarvoMainData());
    // The speeds as the level start takes them from map 1's information: its
    // first sky scrolls at 1, kept shifted left 8; the second stands.
    sky_state.speed[0] = 256;
    sky_state.speed[1] = 0;
    const uint32_t before = sky_state.column_offset[0];
    const uint32_t second = sky_state.column_offset[1];
    P_RunTic();
    P_RunTic();
    EXPECT_EQ(sky_state.column_offset[0] - before, 2u * 256u);
    EXPECT_EQ(sky_state.column_offset[1], second);
}

// ----------------------------------------------------------------------
// Lightning
// ----------------------------------------------------------------------

TEST(SarvoLightning, AStormyMapFlashesItsSkySectorsAndSky)
{
    TicState state;
    SarvoLevel level = fixture::SarvoSpecialHall();
    level.geometry.sectors[0].light = 200;
    level.geometry.sectors[0].special = 198;
    level.geometry.sectors[1].special = 199;
    level.geometry.sectors[1].light = 150;
    level.geometry.sectors[2].light = 120;
    // Map 5 has lightning: rooms 0 (198), 1 (199) and 2 (sky).
    LoadQuietly(ArchiveWith(level), 5);
    ASSERT_EQ(lightning_enabled, 1);
    ASSERT_NE(P_GetMapSky1Texture(5), P_GetMapSky2Texture(5));
    // The last draw of the set-up chose the first delay.
    EXPECT_EQ(next_lightning_flash, (random_table[play_random_index] & 15) * 35 + 175);
    EXPECT_EQ(lightning_flash, 0);

    // A flash of light 210: the 198 room rises by 64 to at most 210, the 199
    // room by 32, the sky room to 210.
    play_random_index = RandomIndexBefore([](const uint8_t *d) { return (d[1] & 31) == 10 && d[2] >= 50; });
    const int32_t k = play_random_index;
    const int32_t countdown = (random_table[(k + 1) & 255] & 7) + 8;
    P_ForceLightning();
    sky_state.texture[0] = P_GetMapSky1Texture(5);
    P_RunTic();
    EXPECT_EQ(sectors[0].light_level, 210);
    EXPECT_EQ(sectors[1].light_level, 182);
    EXPECT_EQ(sectors[2].light_level, 210);
    EXPECT_EQ(sky_state.texture[0], P_GetMapSky2Texture(5));
    EXPECT_EQ(lightning_flash, countdown);
    // Not below 50, then: below 128 and bit 5 of the level time clear, or not.
    const int32_t r2 = random_table[(k + 4) & 255];
    const int32_t r3 = random_table[(k + 5) & 255];
    const int32_t expected_delay =
        r2 < 128 && !((level_time - 1) & 32) ? ((r3 & 7) + 2) * 35 : ((r3 & 15) + 5) * 35;
    EXPECT_EQ(next_lightning_flash, expected_delay);

    // Each tic of the flash dims what is more than 4 above its light by 4.
    P_RunTic();
    EXPECT_EQ(sectors[0].light_level, 206);
    EXPECT_EQ(sectors[1].light_level, 178);
    EXPECT_EQ(sectors[2].light_level, 206);
    for (int32_t tic = 1; tic < countdown; ++tic)
        P_RunTic();
    EXPECT_EQ(sectors[0].light_level, 200);
    EXPECT_EQ(sectors[1].light_level, 150);
    EXPECT_EQ(sectors[2].light_level, 120);
    EXPECT_EQ(sky_state.texture[0], P_GetMapSky1Texture(5));
    EXPECT_EQ(lightning_flash, 0);
    // The delay waits during the flash and runs after it.
    EXPECT_EQ(next_lightning_flash, expected_delay);
    P_RunTic();
    EXPECT_EQ(next_lightning_flash, expected_delay - 1);
}

TEST(SarvoLightning, MapsWithoutTheFlagOrASkyStayDark)
{
    TicState state;
    SarvoLevel level = fixture::SarvoTwoRooms();
    LoadQuietly(ArchiveWith(level), 5);  // lightning, but no sky
    EXPECT_EQ(lightning_enabled, 0);
    LoadQuietly(ArchiveWith(fixture::SarvoSpecialHall()), 1);  // a sky, no lightning
    EXPECT_EQ(lightning_enabled, 0);
    const int32_t light = sectors[2].light_level;
    for (int i = 0; i < 400; ++i)
        P_RunTic();
    EXPECT_EQ(sectors[2].light_level, light);
}

}  // namespace

// ----------------------------------------------------------------------
// What stops the level start
// ----------------------------------------------------------------------

namespace {

struct BrokenStart
{
    const char *name;
    const char *animdefs;
    void (*breaks)(SarvoLevel &, SarvoGame &);
    const char *message;
};

struct SarvoBrokenStarts : testing::TestWithParam<BrokenStart>
{
    SarvoBrokenStarts() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SarvoBrokenStarts, StopWithTheirMessage)
{
    const BrokenStart &c = GetParam();
    SarvoLevel level = fixture::SarvoTwoRooms();
    SarvoGame game;
    if (c.breaks != nullptr)
        c.breaks(level, game);
    const fixture::WadBuilder wad = ArchiveWith(level, c.animdefs);
    EXPECT_EXIT(fixture::LoadSarvoGame(wad, 1, 2, game), testing::ExitedWithCode(255), fixture::Literal(c.message));
}

// A word missing at the end of the script is missed on the line after the
// last line break.
const char *const kNone = "; none\n";

const BrokenStart broken_starts[] = {
    {"UnknownKind", "sprite FLOOR1 pic 1 tics 2\n", nullptr, "Script error, \"ANIMDEFS\" line 1: Bad syntax."},
    {"KindAtTheEnd", "; the base is missing\nflat\n", nullptr, "Script error, \"ANIMDEFS\" line 3: Missing string."},
    {"BadFrameNumber", "flat FLOOR1\npic 1x tics 2\n", nullptr,
     "SC_GetNumber: Bad numeric constant \"1x\".\nScript ANIMDEFS, Line 2"},
    {"BadDuration", "flat FLOOR1 pic 1 tics 2 pic 2 tics two\n", nullptr,
     "SC_GetNumber: Bad numeric constant \"two\"."},
    {"UnknownLengthWord", "flat FLOOR1 pic 1 wait 2\n", nullptr, "Script error, \"ANIMDEFS\" line 1: Bad syntax."},
    {"LengthMissing", "flat FLOOR1 pic 1 tics\n", nullptr, "Script error, \"ANIMDEFS\" line 2: Missing integer."},
    {"MaximumMissing", "flat FLOOR1 pic 1 rand 2\n", nullptr,
     "Script error, \"ANIMDEFS\" line 2: Missing integer."},
    {"FrameNumberMissing", "flat FLOOR1 pic\n", nullptr, "Script error, \"ANIMDEFS\" line 2: Missing integer."},
    {"OneFrame", "texture WALL pic 1 tics 2\nflat FLOOR1 pic 1 tics 2 pic 2 tics 2\n", nullptr,
     "P_InitFTAnims: AnimDef has framecount < 2."},
    {"NoFrames", "flat FLOOR1 flat F_SKY pic 1 tics 2 pic 2 tics 2\n", nullptr,
     "P_InitFTAnims: AnimDef has framecount < 2."},
    {"SixtyFiveTaggedLines", kNone,
     [](SarvoLevel &l, SarvoGame &) {
         std::vector<fixture::Room> rooms(33);
         l = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
         l.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {}});
         for (size_t i = 0; i < 65; ++i)
         {
             l.lines[i].special = 121;
             l.lines[i].args = {uint8_t(i + 1), 0, 0, 0, 0};
         }
     },
     "P_SpawnSpecials: MAX_TAGGED_LINES (64) exceeded."},
    {"FewerDeathmatchStartsThanPlayers", kNone,
     [](SarvoLevel &l, SarvoGame &g) {
         l.things.push_back({0, 96, 96, 0, 0, 11, 0x7E7, 0, {}});
         g.classes = {0, 1};
         g.netgame = 1;
         g.deathmatch = 1;
     },
     "P_LoadThings: Player count (2) exceeds deathmatch spots (1)"},
    {"CooperativePlayerStartMissing", kNone,
     [](SarvoLevel &, SarvoGame &g) {
         g.classes = {0, -1, 2};
         g.netgame = 1;
     },
     "P_LoadThings: Player 3 start missing (vanilla crashes here)"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoBrokenStarts, testing::ValuesIn(broken_starts),
                         [](const testing::TestParamInfo<BrokenStart> &i) { return std::string(i.param.name); });

TEST(SarvoSurfaces, HostileLengthsNeitherDivideByZeroNorOverflow)
{
    TicState state;
    // "rand 5 4" has a range of 0 and "rand 0 255" one that wraps to 0: both
    // keep their minimum (5; 1, the wrapped 256 carried into it). Huge
    // numbers wrap in the encoding instead of overflowing.
    const char *script =
        "flat FLOOR1 pic 1 rand 5 4 pic 2 tics 1\n"
        "flat FLOWA pic 1 rand 0 255 pic 2 tics 1\n"
        "flat FLOWB pic 1 rand -2147483648 2147483647 pic 0x7fffffff tics -1\n";
    LoadQuietly(ArchiveWith(fixture::SarvoTwoRooms(), script));
    ASSERT_EQ(anim_def_count, 3);
    ShowEveryPictureAsItself();
    int32_t first_frame_tics[2] = {0, 0};
    for (int tic = 0; tic < 12; ++tic)
    {
        P_RunTic();
        first_frame_tics[0] += flat_translation[0] == 0;
        first_frame_tics[1] += flat_translation[2] == 2;
    }
    // FLOOR1: 5 tics, 1 of F_SKY, 5, 1; FLOWA: 1 tic, 1 of FLOWB, by turns.
    EXPECT_EQ(first_frame_tics[0], 10);
    EXPECT_EQ(first_frame_tics[1], 6);
}

}  // namespace

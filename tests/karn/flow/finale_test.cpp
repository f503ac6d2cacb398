// The finale: the table search, typed text with its presses and demo
// timing, line breaks written into the copy, and the cast call's attack,
// stop and wrap.
#include "karn/flow/finale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "display/drawing.h"
#include "display/drawing_fixture.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/play/tic_command.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_text.h"
#include "karn/play/info.h"
#include "karn/play/player.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/main_loop.h"
#include "karn/flow/new_game.h"
#include "karn/flow/sound_fixture.h"
#include "support/lump_directory_reset.h"

namespace {

// Puts the game into the state F_BeginFinale searches by, single player at episode 1 map 8, which
// leads it to row 0 of finale_texts. Passing a text swaps that row's pointer for the fixture's
// lifetime, so a test can choose its own length and words; null leaves the built-in text.
struct FinaleFixture
{
    // Fixtures may nest: a second one saves the first one's text, and destruction in reverse order
    // brings the built-in text back.
    const char *saved_text;
    explicit FinaleFixture(const char *text = nullptr)
    {
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        game_mode = 1;
        game_mission = 0;
        game_version = version_1_9;
        game_episode = 1;
        game_map = 8;
        menu_open = 0;
        for (Player &p : players)
            memset(&p.command, 0, sizeof(p.command));
        // A button counts as a press only if its held flag was clear, so flags left by an earlier
        // test could swallow the first press.
        memset(finale.attack_held, 0, sizeof(finale.attack_held));
        memset(finale.use_held, 0, sizeof(finale.use_held));
        saved_text = finale_texts[0].text;
        // Only the pointer is stored, so the caller's string must outlive the fixture.
        if (text != nullptr)
            finale_texts[0].text = text;
    }
    ~FinaleFixture()
    {
        finale_texts[0].text = saved_text;
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
    }
    // Runs one tic with player 0's buttons; the default of 0 releases them, which lets a later
    // press count as new.
    void Tic(uint8_t buttons = 0)
    {
        players[0].command.buttons = buttons;
        F_Tick();
    }
};

TEST(Finale, TableSearchByMissionEpisodeAndMap)
{
    fixture::UseRecordingSound();
    struct Case
    {
        int32_t mode, mission, version, episode, map;
        int row;  // -1: the previous text stays
    } cases[] = {
        {1, 0, version_1_9, 2, 8, 1},
        {1, 0, version_1_9, 4, 8, 3},
        {2, 1, version_1_9, 1, 30, 10},
        {2, 2, version_1_9, 1, 15, 17},
        {2, 3, version_1_9, 1, 31, 24},
        {2, 5, version_1_9, 1, 6, 6},  // missions 4 and 5 use the tables of 0 and 1
        {2, 1, version_1_9, 1, 7, -1},
    };
    for (const Case &c : cases)
    {
        FinaleFixture f;
        game_mode = c.mode;
        game_mission = c.mission;
        game_version = c.version;
        game_episode = c.episode;
        game_map = c.map;
        // Matters for the last case: map 7 has no row, so finale.text must still be the one the
        // case before it found, row 6's. That case therefore can't come first, where there might
        // be no text to measure.
        const char *before = finale.text;
        F_BeginFinale();
        const char *expected = c.row < 0 ? before : finale_texts[c.row].text;
        EXPECT_EQ(finale.text, expected) << c.mission << " " << c.map;
        ASSERT_NE(finale.text_copy, nullptr);
        EXPECT_STREQ(finale.text_copy, finale.text);
        // The copy has to be separate storage because drawing writes line breaks into it, while
        // the table's text must stay as it is.
        EXPECT_NE(finale.text_copy, finale.text);
        // Three tics for each character and 25 more.
        EXPECT_EQ(finale.text_done, strlen(finale.text) * 3 + 25);
        EXPECT_EQ(finale.stage, 0);
        EXPECT_EQ(game_state, 2);
    }
}

TEST(Finale, PressesShowAllThenAdvance)
{
    fixture::UseRecordingSound();
    FinaleFixture f("ABCDEFGHIJ");  // 10 characters: done count 55
    F_BeginFinale();
    EXPECT_EQ(finale.text_done, 55u);
    // Presses are ignored until count is above 10.
    f.Tic(BT_ATTACK);
    f.Tic(0);
    EXPECT_EQ(finale.count, 2u);
    for (int i = 0; i < 10; ++i)
        f.Tic(0);
    EXPECT_EQ(finale.count, 12u);
    f.Tic(BT_USE);
    // The press adds text_done to the count and the tic itself adds one, giving 68. That is past
    // 55, so the next new press advances the stage.
    EXPECT_EQ(finale.count, 12u + 55u + 1u);
    EXPECT_EQ(finale.stage, 0);
    f.Tic(BT_USE);  // held: no press
    f.Tic(0);
    // Any value but -1 will do, so that the check below passes only if the advance wrote it.
    wipe_game_state = 0;
    f.Tic(BT_ATTACK);
    EXPECT_EQ(finale.stage, 1);
    EXPECT_EQ(wipe_game_state, -1);
    // The menus being open hides the press.
    FinaleFixture g("AB");
    F_BeginFinale();
    // "AB" is done at 2 x 3 + 25 = 31, so after 40 tics a press would advance the stage if the
    // menu didn't hide it.
    for (int i = 0; i < 40; ++i)
        g.Tic(0);
    menu_open = 1;
    g.Tic(BT_ATTACK);
    EXPECT_EQ(finale.stage, 0);
    // The fixture's destructor leaves menu_open alone.
    menu_open = 0;
}

TEST(Finale, DemoAdvancesAfterTheTextTime)
{
    fixture::UseRecordingSound();
    FinaleFixture f("ABCDEFGHIJ");
    // Set after the fixture is built, because its constructor clears these flags.
    NetGameFlags.demoplayback = 1;
    F_BeginFinale();
    // At tic 280 the count only equals 10 x 3 + 250; the stage changes once the count is greater.
    for (int tic = 1; tic <= 280; ++tic)
    {
        f.Tic(BT_ATTACK);
        ASSERT_EQ(finale.stage, 0) << tic;
    }
    f.Tic(0);  // count reaches 281 > 10 x 3 + 250
    EXPECT_EQ(finale.stage, 1);
    EXPECT_EQ(finale.count, 0u);
}

TEST(Finale, SecondEditionEndsInWorldDoneOrTheCastCall)
{
    fixture::UseRecordingSound();
    FinaleFixture f;
    game_mode = 2;
    game_mission = 1;
    game_map = 6;
    F_BeginFinale();
    // Jumps to the end of the text so that a single press advances instead of first showing the
    // rest.
    finale.count = finale.text_done;
    game_action = 0;
    f.Tic(BT_ATTACK);
    EXPECT_EQ(game_action, 8);
    EXPECT_EQ(finale.attack_held[0], 1);

    game_map = 30;
    F_BeginFinale();
    finale.count = finale.text_done;
    // Attack was left held by the first half, as checked above; with the flag clear, the next
    // tic's attack is a new press.
    memset(finale.attack_held, 0, sizeof(finale.attack_held));
    f.Tic(BT_ATTACK);
    EXPECT_EQ(finale.stage, 2);
    EXPECT_EQ(finale.cast_number, 0);
    EXPECT_EQ(finale.cast_state, mobjinfo[1].see_state);
}

TEST(Finale, KrumbEndsItsEpisodeAfterMapFive)
{
    fixture::UseRecordingSound();
    FinaleFixture f;
    game_version = version_krumb;
    game_map = 5;
    F_BeginFinale();
    EXPECT_EQ(finale.text, finale_texts[0].text);
    EXPECT_EQ(finale_texts[0].map, 5);
    // The Krumb version rewrites the map column of the shared table, which the fixture doesn't
    // restore. Left at 5, row 0 would no longer match map 8 in later tests.
    finale_texts[0].map = 8;
    for (int row = 1; row < 6; ++row)
        finale_texts[row].map = 8;
}

// A cast member whose walk and attack loop for ever, built in free rows.
struct CastFixture
{
    MobjInfo saved = mobjinfo[1];
    static constexpr int base = 1200;
    CastFixture()
    {
        // Two pairs of states, each pointing at the other: base and base + 1 walk at 2 tics each,
        // base + 2 and base + 3 attack at 3 tics each. base + 4 has -1 tics and never runs out by
        // itself.
        states[base] = {0, 0, 2, nullptr, base + 1, 0, 0};
        states[base + 1] = {0, 1, 2, nullptr, base, 0, 0};
        states[base + 2] = {0, 2, 3, nullptr, base + 3, 0, 0};
        states[base + 3] = {0, 3, 3, nullptr, base + 2, 0, 0};
        states[base + 4] = {0, 4, -1, nullptr, base, 0, 0};
        mobjinfo[1].see_state = base;
        mobjinfo[1].melee_state = 0;
        mobjinfo[1].missile_state = base + 2;
        game_mode = 2;
        // Comes last because the cast call starts from the see_state and tics set above.
        F_BeginCastCall();
    }
    ~CastFixture()
    {
        mobjinfo[1] = saved;
        for (int i = 0; i < 5; ++i)
            states[base + i] = {};
    }
};

TEST(Finale, CastCallAttacksAtTwelveStopsAtTwentyFourAndWraps)
{
    fixture::UseRecordingSound();
    CastFixture c;
    EXPECT_EQ(finale.cast_tics, 2);
    // Twelve walking frames of 2 tics: the attack starts on tic 24.
    for (int tic = 1; tic < 24; ++tic)
    {
        F_TickCastCall();
        ASSERT_EQ(finale.cast_attacking, 0) << tic;
    }
    F_TickCastCall();
    EXPECT_EQ(finale.cast_frames, 12);
    EXPECT_EQ(finale.cast_attacking, 1);
    EXPECT_EQ(finale.cast_state, CastFixture::base + 2);  // no melee state: the missile one
    EXPECT_EQ(finale.cast_on_melee, 1);
    EXPECT_EQ(finale.cast_tics, 3);
    // Twelve attack frames of 3 tics: frame 24 stops it.
    for (int tic = 1; tic < 36; ++tic)
    {
        F_TickCastCall();
        ASSERT_EQ(finale.cast_attacking, 1) << tic;
    }
    F_TickCastCall();
    EXPECT_EQ(finale.cast_attacking, 0);
    EXPECT_EQ(finale.cast_frames, 0);
    EXPECT_EQ(finale.cast_state, CastFixture::base);

    // A state that lasts for ever moves on to the next member; after the
    // last comes the first again.
    finale.cast_number = CAST_MEMBERS - 1;
    finale.cast_state = CastFixture::base + 4;
    // One tic left, so the next call finishes the state and finds its length of -1.
    finale.cast_tics = 1;
    F_TickCastCall();
    EXPECT_EQ(finale.cast_number, 0);
    // Member 0 takes its states from mobjinfo[1], which the fixture points at base.
    EXPECT_EQ(finale.cast_state, CastFixture::base);
    EXPECT_EQ(finale.cast_tics, 2);
}

/* ---- Drawing ---- */

constexpr uint8_t glyph_colour = 200;

// A screen with just the finale's flat and a small font of solid 8 x 7 blocks, so that shown
// characters can be counted by colour.
struct TextScreen
{
    fixture::Screen screen{1};
    std::vector<fixture::Bytes> glyphs;
    TextScreen()
    {
        fixture::EmptyLumpDirectory();
        fixture::AddGameData({{"FLOOR4_8", fixture::Flat(3)}});
        fixture::UseRecordingSound();
        glyphs.reserve(63);
        // 63 glyphs cover the font's range, "!" (33) to "_" (95).
        for (int i = 0; i < 63; ++i)
        {
            glyphs.push_back(fixture::SolidPicture(8, 7, glyph_colour));
            small_font[i] = reinterpret_cast<PatchHeader *>(glyphs.back().data());
        }
    }
    ~TextScreen()
    {
        // small_font points into glyphs, which is destroyed after this body, so the pointers are
        // dropped first.
        for (PatchHeader *&g : small_font)
            g = nullptr;
        fixture::EmptyLumpDirectory();
    }
    // Glyph columns drawn on row y (each glyph 8 wide).
    int GlyphsOnRow(int y)
    {
        int columns = 0;
        for (int x = 0; x < 320; ++x)
            columns += screen.At(x, y) == (palette_colors[glyph_colour] | 0xFF000000u);
        // Ten glyphs give 80 matching columns; a partly drawn glyph is rounded away.
        return columns / 8;
    }
};

TEST(FinaleDrawing, CharactersShownAfterCountTics)
{
    fixture::UseRecordingSound();
    TextScreen t;
    FinaleFixture f("ABCDEFGHIJ");
    F_BeginFinale();
    const struct
    {
        uint32_t count;
        // Equals (count - 10) / 3, kept between 0 and the text's ten characters: 15 gives 1, 16
        // gives 2.
        int shown;
    } cases[] = {{0, 0}, {12, 0}, {13, 1}, {15, 1}, {16, 2}, {40, 10}, {400, 10}};
    for (const auto &c : cases)
    {
        finale.count = c.count;
        F_DrawScreen();
        EXPECT_EQ(t.GlyphsOnRow(12), c.shown) << c.count;
        // The flat underneath is drawn everywhere else.
        EXPECT_EQ(t.screen.At(5, 5), palette_colors[fixture::Flat(3)[5 * 64 + 5]] | 0xFF000000u);
    }
}

TEST(FinaleDrawing, LongLinesBreakAtSpacesAndSpacelessWordsStop)
{
    fixture::UseRecordingSound();
    TextScreen t;
    // Glyphs are 8 columns and spaces 4 from x 10: the D's start at 262 and
    // the eighth would end at 326, so the break goes at the space before them.
    std::string words = "AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC DDDDDDDDDD";
    FinaleFixture f(words.c_str());
    F_BeginFinale();
    // Enough for (10000 - 10) / 3 = 3330 characters, far more than the text has.
    finale.count = 10000;
    F_DrawScreen();
    EXPECT_EQ(std::string(finale.text_copy), "AAAAAAAAAA BBBBBBBBBB CCCCCCCCCC\nDDDDDDDDDD");

    std::string long_word(100, 'X');
    long_word += " AFTER";
    FinaleFixture g(long_word.c_str());
    F_BeginFinale();
    finale.count = 10000;
    F_DrawScreen();
    EXPECT_EQ(std::string(finale.text_copy), long_word);  // nothing written
    EXPECT_EQ(t.GlyphsOnRow(12), 38);                      // 10 + 38 x 8 = 314; the 39th crosses 320
    // Row 23 crosses the second line of text; drawing stops at the edge, so "AFTER" never appears
    // there.
    EXPECT_EQ(t.GlyphsOnRow(23), 0);
}

TEST(FinaleDrawing, OutsideTextStaysInsideTheCopy)
{
    fixture::UseRecordingSound();
    TextScreen t;
    std::string hostile;
    // Besides the line breaks, the bytes run from 0x80 to 0xF7: outside the font, and negative
    // where char is signed.
    for (int i = 0; i < 3000; ++i)
        hostile += static_cast<char>(i % 7 == 0 ? '\n' : 0x80 + i % 120);
    hostile += std::string(2000, 'W');
    FinaleFixture f(hostile.c_str());
    F_BeginFinale();
    // These counts reach 30, 1663 and then more characters than the 5000 in the text, so drawing
    // must stop at its end.
    for (uint32_t count : {100u, 5000u, 20000u, 100000u})
    {
        finale.count = count;
        F_DrawScreen();
    }
    // An unchanged length shows that no terminator was written early and the final one wasn't
    // overwritten.
    EXPECT_EQ(strlen(finale.text_copy), hostile.size());
}

}  // namespace

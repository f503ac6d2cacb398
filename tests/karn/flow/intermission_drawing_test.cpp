// The intermission and cast-call screens drawn from one-colour fixture
// pictures, compared with buffers drawn picture by picture at the places
// worked out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/drawing_fixture.h"
#include "game_data/game_data_search.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/intermission.h"
#include "karn/menus/menu_text.h"
#include "karn/play/player.h"
#include "karn/render/sprites.h"
#include "karn/render/textures.h"
#include "karn/flow/game_main.h"
#include "karn/play/tic_command.h"
#include "karn/flow/sound_fixture.h"
#include "support/lump_directory_reset.h"
#include "core/zone.h"

namespace {

struct Picture
{
    const char *name;
    int width, height, colour;
};

const Picture fixture_pictures[] = {
    {"WIMAP0", 320, 200, 1}, {"WILV00", 40, 8, 2},  {"WILV01", 36, 8, 3},  {"WIF", 24, 6, 4},
    {"WIENTER", 30, 6, 5},   {"WIOSTK", 30, 6, 6},  {"WIOSTI", 28, 6, 7},  {"WISCRT2", 26, 6, 8},
    {"WITIME", 20, 6, 9},    {"WIPAR", 14, 6, 10},  {"WIMSTT", 22, 6, 11}, {"WIPCNT", 4, 6, 12},
    {"WICOLON", 2, 6, 13},   {"WISPLAT", 6, 6, 14}, {"WIURH0", 8, 8, 15},  {"WIURH1", 8, 8, 16},
    {"BOSSBACK", 320, 200, 17},
};

struct ScreenFixture
{
    fixture::Screen drawn{1};
    std::vector<uint32_t> expected;
    IntermissionInfo record{};

    explicit ScreenFixture(const std::vector<fixture::Lump> &extra = {})
    {
        fixture::EmptyLumpDirectory();
        std::vector<fixture::Lump> lumps = extra;
        for (const Picture &p : fixture_pictures)
            lumps.push_back({p.name, fixture::SolidPicture(p.width, p.height, uint8_t(p.colour))});
        for (int i = 0; i < 10; ++i)
            lumps.push_back({"WINUM" + std::to_string(i), fixture::SolidPicture(4, 6, uint8_t(20 + i))});
        fixture::AddGameData(lumps);
        fixture::UseRecordingSound();
        system_variables.msg_text_shadows = 0;
        // A button an earlier test left held is not a press.
        memset(intermission.attack_held, 0, sizeof(intermission.attack_held));
        memset(intermission.use_held, 0, sizeof(intermission.use_held));
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        game_mode = 1;
        game_version = version_1_9;
        console_player = 0;
        for (int i = 0; i < 4; ++i)
            player_in_game[i] = i == 0;
        record.last = 0;
        record.next = 1;
        record.max_kills = 10;
        record.max_items = 3;
        record.max_secrets = 1;
        record.par_time = 90 * 35;
        record.total_time = 100 * 35;
        record.players[0] = {1, 5, 1, 0, 100 * 35, {0, 0, 0, 0}, 0};
        WI_BeginIntermission(&record);
    }
    ~ScreenFixture()
    {
        fixture::StopRecordingSound();
        WI_ReleasePictures();
        fixture::EmptyLumpDirectory();
    }
    static const PatchHeader *Get(const std::string &name)
    {
        return V_CachePatchNum(W_GetNumForName(name.c_str()), PU_CACHE);
    }
    // Draws the expected screen into its own buffer with the same drawers.
    void Expect(void (*build)())
    {
        std::vector<uint32_t> scratch(drawn.pixels.size(), 0xFF102030u);
        FrameBuffer = DrawTarget = scratch.data();
        build();
        expected = scratch;
        FrameBuffer = DrawTarget = drawn.pixels.data();
    }
    static void Digit(int x, int y, int d) { V_DrawPatch(x, y, Get("WINUM" + std::to_string(d))); }
};

TEST(IntermissionDrawing, SinglePlayerTallyAtTheEnd)
{
    ScreenFixture f;
    players[0].command.buttons = BT_ATTACK;
    WI_Tick();  // skips to the final values
    players[0].command.buttons = 0;
    WI_DrawScreen();
    f.Expect([] {
        using F = ScreenFixture;
        V_DrawFullscreenPatch(const_cast<PatchHeader *>(F::Get("WIMAP0")));
        V_DrawPatch(140, 2, F::Get("WILV00"));  // (320 - 40) / 2
        V_DrawPatch(148, 12, F::Get("WIF"));    // 2 + 8 x 5 / 4
        // Line height 3 x 6 / 2 = 9; percentages end at 270.
        const int rows[3] = {50, 59, 68};
        const char *labels[3] = {"WIOSTK", "WIOSTI", "WISCRT2"};
        const int tens[3] = {5, 3, -1}, units[3] = {0, 3, 0};
        for (int i = 0; i < 3; ++i)
        {
            V_DrawPatch(50, rows[i], F::Get(labels[i]));
            V_DrawPatch(270, rows[i], F::Get("WIPCNT"));
            F::Digit(266, rows[i], units[i]);
            if (tens[i] >= 0)
                F::Digit(262, rows[i], tens[i]);
        }
        // 100 s as 01:40 ending at 144, 90 s as 01:30 ending at 304, the
        // total (100 s, a 22-column picture) ending at 144.
        auto clock = [](int x, int y, int minutes, int seconds) {
            F::Digit(x - 4, y, seconds % 10);
            F::Digit(x - 8, y, seconds / 10);
            V_DrawPatch(x - 10, y, F::Get("WICOLON"));
            F::Digit(x - 14, y, minutes % 10);
            F::Digit(x - 18, y, minutes / 10);
        };
        V_DrawPatch(16, 168, F::Get("WITIME"));
        clock(144, 168, 1, 40);
        V_DrawPatch(176, 168, F::Get("WIPAR"));
        clock(304, 168, 1, 30);
        V_DrawPatch(16, 184, F::Get("WIMSTT"));
        clock(144, 184, 1, 40);
    });
    EXPECT_TRUE(f.drawn.pixels == f.expected);
}

TEST(IntermissionDrawing, MapScreenWithPointerOnAndOff)
{
    for (int pointer = 0; pointer < 2; ++pointer)
    {
        ScreenFixture f;
        intermission.state = 1;
        intermission.pointer_on = pointer;
        WI_DrawScreen();
        if (pointer)
            f.Expect([] {
                using F = ScreenFixture;
                V_DrawFullscreenPatch(const_cast<PatchHeader *>(F::Get("WIMAP0")));
                V_DrawPatch(185, 164, F::Get("WISPLAT"));  // map 1 finished
                V_DrawPatch(148, 143, F::Get("WIURH0"));   // pointer on map 2
                V_DrawPatch(145, 2, F::Get("WIENTER"));    // (320 - 30) / 2
                V_DrawPatch(142, 12, F::Get("WILV01"));    // (320 - 36) / 2, 2 + 8 x 5 / 4
            });
        else
            f.Expect([] {
                using F = ScreenFixture;
                V_DrawFullscreenPatch(const_cast<PatchHeader *>(F::Get("WIMAP0")));
                V_DrawPatch(185, 164, F::Get("WISPLAT"));
                V_DrawPatch(145, 2, F::Get("WIENTER"));
                V_DrawPatch(142, 12, F::Get("WILV01"));
            });
        EXPECT_TRUE(f.drawn.pixels == f.expected) << pointer;
    }
}

TEST(IntermissionDrawing, ClockAndNumberEdges)
{
    ScreenFixture f;
    struct Case
    {
        int t;
        bool sucks;
        std::vector<std::pair<int, int>> digits;  // (x, digit)
        std::vector<int> colons;
        bool sucks_shown;
    } cases[] = {
        // One hour without sucks: 1:00:00.
        {3600, false, {{296, 0}, {292, 0}, {286, 0}, {282, 0}, {276, 1}}, {290, 280}, false},
        {3600, true, {}, {}, true},
        {59, true, {{296, 9}, {292, 5}}, {290}, false},
    };
    for (const Case &c : cases)
    {
        std::fill(f.drawn.pixels.begin(), f.drawn.pixels.end(), 0xFF102030u);
        WI_DrawClock(300, 100, c.t, c.sucks);
        std::vector<uint32_t> scratch(f.drawn.pixels.size(), 0xFF102030u);
        FrameBuffer = DrawTarget = scratch.data();
        for (auto [x, d] : c.digits)
            ScreenFixture::Digit(x, 100, d);
        for (int x : c.colons)
            V_DrawPatch(x, 100, ScreenFixture::Get("WICOLON"));
        FrameBuffer = DrawTarget = f.drawn.pixels.data();
        // Where sucks is shown the fixture has no such picture: nothing drawn.
        EXPECT_TRUE(f.drawn.pixels == scratch) << c.t << " " << c.sucks_shown;
    }
    // 1994 draws nothing; the number's new x is returned.
    EXPECT_EQ(WI_DrawNumber(100, 0, 1994, -1), 100);
    EXPECT_EQ(WI_DrawNumber(100, 0, 0, -1), 96);
    EXPECT_EQ(WI_DrawNumber(100, 0, 123, -1), 88);
    EXPECT_EQ(WI_DrawNumber(100, 0, -5, 2), 92);  // no minus picture
}

TEST(IntermissionDrawing, MissingPicturesReleaseWithoutLookup)
{
    // The fixture lacks WISUCKS, WIMINUS, the faces and more: releasing goes
    // through the lumps that were loaded, so the absent names are never
    // looked up again and nothing stops the program, even twice over.
    ScreenFixture f;
    WI_ReleasePictures();
    WI_ReleasePictures();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(ScreenFixture::Get("WINUM" + std::to_string(i)) != nullptr, true);
}

// A sprite section holding the lumps, for the game data.
std::vector<fixture::Lump> SpriteSection(const std::vector<fixture::Lump> &lumps)
{
    std::vector<fixture::Lump> section = {{"S_START", {}}};
    section.insert(section.end(), lumps.begin(), lumps.end());
    section.push_back({"S_END", {}});
    return section;
}

// Builds the sprite definitions from the sprite section of the game data.
void BuildSprites()
{
    testing::internal::CaptureStdout();  // the sprite scan's progress dots
    R_InitSpriteLumps();
    R_InitSprites();
    testing::internal::GetCapturedStdout();
}

// Sprite definitions without frames, as from an empty sprite section.
void ForgetSprites()
{
    first_sprite_lump = 0;
    last_sprite_lump = -1;
    R_InitSprites();
}

// The first member (the zombieman, walking: sprite POSS, frame A) stands on
// the background above its name, its picture's offsets placing it at
// (160, 170); a frame that reaches rotation 0 through a lump's second,
// mirrored name is drawn mirrored.
TEST(IntermissionDrawing, FirstCastMember)
{
    struct Case
    {
        const char *lump;
        bool mirrored;
    } cases[] = {
        {"POSSA0", false},
        {"POSSB0A0", true},
    };
    // Columns of different colours, so a mirrored picture is not the same.
    std::vector<std::vector<int>> columns(20, std::vector<int>(30));
    for (int c = 0; c < 20; ++c)
        for (int r = 0; r < 30; ++r)
            columns[size_t(c)][size_t(r)] = 40 + c;
    const fixture::Bytes walker = fixture::Picture(columns, 10, 30);
    std::vector<uint32_t> screens[2];
    for (size_t i = 0; i < 2; ++i)
    {
        const Case &c = cases[i];
        ScreenFixture f(SpriteSection({{c.lump, walker}}));
        std::vector<fixture::Bytes> glyphs;
        glyphs.reserve(63);
        for (int g = 0; g < 63; ++g)
        {
            glyphs.push_back(fixture::SolidPicture(6, 7, uint8_t(100 + g)));
            small_font[g] = reinterpret_cast<PatchHeader *>(glyphs.back().data());
        }
        BuildSprites();
        game_mode = 2;
        F_BeginCastCall();
        F_DrawScreen();
        static bool mirrored;
        mirrored = c.mirrored;
        f.Expect([] {
            V_DrawFullscreenPatch(const_cast<PatchHeader *>(ScreenFixture::Get("BOSSBACK")));
            M_DrawTextCentered(180, "ZOMBIEMAN", kNoTranslation);
            const PatchHeader *sprite = ScreenFixture::Get(mirrored ? "POSSB0A0" : "POSSA0");
            if (mirrored)
                V_DrawPatchMirrored(160, 170, sprite);
            else
                V_DrawPatch(160, 170, sprite);
        });
        EXPECT_TRUE(f.drawn.pixels == f.expected) << c.lump;
        // The sprite is there: at the picture's left column (x 150, y 169)
        // the first column's colour, or the last one's when mirrored.
        EXPECT_EQ(f.drawn.At(150, 169), palette_colors[c.mirrored ? 59 : 40]) << c.lump;
        screens[i] = f.drawn.pixels;
        ForgetSprites();  // later tests find no sprite frames from this one
        for (PatchHeader *&g : small_font)
            g = nullptr;
        game_mode = 1;
    }
    EXPECT_FALSE(screens[0] == screens[1]);
}

}  // namespace

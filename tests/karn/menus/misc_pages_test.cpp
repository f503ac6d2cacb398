// The misc ring driven through the menu's event handler: the REWIND rows
// stepped by keys with the texts and colours they show, the row-6 caption
// and hint lines by format, ENABLE REWIND freeing the key frames, the ring's
// page turn, and the two folder rows of ACCESSIBILITY rebuilding a folder.
#include "karn/menus/menu_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "display/option_rules.h"
#include "game_data/game_folders.h"
#include "karn/flow/rewind.h"
#include "karn/menus/misc_pages.h"
#include "karn/menus/options_pages.h"
#include "karn/menus/page_value_fixture.h"
#include "karn/play/save_stream.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

using fixture::MenuTest;

Menu *const rewind_page = &misc_menus[1];
Menu *const accessibility_page = &misc_menus[0];

class MiscPagesTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        saved = system_variables;
        Defaults();
        misc_last_page = 0;
        frame_callback = nullptr;
        ClearFrames();
    }
    static void Defaults()
    {
        system_variables.rewind_enable = 1;
        system_variables.rewind_interval = 1;
        system_variables.rewind_depth = 60;
        system_variables.rewind_timeout = 10;
        system_variables.screenshots_format = "png";
        system_variables.screenshots_png_compression = 6;
        system_variables.screenshots_jpg_quality = 90;
        system_variables.show_startup_launcher = 1;
    }
    void TearDown() override
    {
        ClearFrames();
        system_variables = saved;
        misc_last_page = 0;
        MenuTest::TearDown();
    }
    // Two full key frames in the list, oldest first.
    static void AddFrames()
    {
        for (int i = 0; i < 2; ++i)
        {
            auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
            frame->kind = KEYFRAME_FULL;
            frame->data = malloc(4);
            frame->size = 4;
            frame->tic = i;
            frame->older = rewind_state.newest;
            if (rewind_state.newest != nullptr)
                rewind_state.newest->newer = frame;
            else
                rewind_state.oldest = frame;
            rewind_state.newest = frame;
            ++rewind_state.count;
        }
    }
    static void ClearFrames()
    {
        rewind_state.replaying = 0;
        G_FreeKeyFrames(1);
    }
    static void OnRow(Menu *page, int row)
    {
        menu_open = 1;
        M_SetNextMenu(page);
        current_item = int16_t(row);
    }
    SystemVariables saved;
};

struct RewindCase
{
    const char *what;
    int row;
    std::function<void()> prepare;
    std::vector<int32_t> keys;
    std::function<void()> check;
    const char *calls;
    const char *shown;
    ValueColours colours;
};

TEST_F(MiscPagesTest, RewindRowsSteppedAndShown)
{
    SystemVariables &v = system_variables;
    const RewindCase cases[] = {
        {"interval down from 1 wraps to 600", 1, [&] { v.rewind_interval = 1; }, {172},
         [&] { EXPECT_EQ(v.rewind_interval, 600); }, "sound 22\n", "600", kColourGold},
        {"interval up from 600 wraps to 1", 1, [&] { v.rewind_interval = 600; }, {174},
         [&] { EXPECT_EQ(v.rewind_interval, 1); }, "sound 22\n", "1", kColourOn},
        {"depth up from 600 wraps to 10", 2, [&] { v.rewind_depth = 600; }, {174},
         [&] { EXPECT_EQ(v.rewind_depth, 10); }, "sound 22\n", "10", kColourOn},
        {"depth down from 10 wraps to 600", 2, [&] { v.rewind_depth = 10; }, {172},
         [&] { EXPECT_EQ(v.rewind_depth, 600); }, "sound 22\n", "600", kColourGold},
        {"timeout up from 25 is no limit", 3, [&] { v.rewind_timeout = 25; }, {174},
         [&] { EXPECT_EQ(v.rewind_timeout, 0); }, "sound 22\n", "NO LIMIT", kColourOn},
        {"timeout down from no limit is 25", 3, [&] { v.rewind_timeout = 0; }, {172},
         [&] { EXPECT_EQ(v.rewind_timeout, 25); }, "sound 22\n", "25", kColourGold},
        {"a stored timeout out of range steps into it", 3, [&] { v.rewind_timeout = 99; }, {174},
         [&] { EXPECT_EQ(v.rewind_timeout, 0); }, "sound 22\n", "NO LIMIT", kColourOn},
        {"numbers are dark while rewind is off", 3, [&] { v.rewind_enable = 0; v.rewind_timeout = 25; }, {},
         [] {}, "", "25", kColourOff},
        {"interval dark while off, also at 600", 1, [&] { v.rewind_enable = 0; v.rewind_interval = 600; }, {},
         [] {}, "", "600", kColourOff},
        {"enable switched off by Enter", 0, [] {}, {13}, [&] { EXPECT_EQ(v.rewind_enable, 0); }, "sound 22\n",
         "OFF", kColourOff},
        {"format on png becomes jpg", 5, [] {}, {13},
         [&] { EXPECT_STREQ(v.screenshots_format, "jpg"); }, "sound 22\n", "JPEG", kColourOn},
        {"format on jpg becomes png", 5, [&] { v.screenshots_format = "jpg"; }, {174},
         [&] { EXPECT_STREQ(v.screenshots_format, "png"); }, "", "PNG", kColourOn},
        {"stored PNG counts as JPEG", 5, [&] { v.screenshots_format = "PNG"; }, {}, [] {}, "", "JPEG", kColourOn},
        {"stored PNG: Enter sets png", 5, [&] { v.screenshots_format = "PNG"; }, {13},
         [&] { EXPECT_STREQ(v.screenshots_format, "png"); }, "sound 22\n", "PNG", kColourOn},
        {"stored PNG: row 6 steps the JPEG quality", 6,
         [&] { v.screenshots_format = "PNG"; v.screenshots_jpg_quality = 1; }, {172},
         [&] {
             EXPECT_EQ(v.screenshots_jpg_quality, 100);
             EXPECT_EQ(v.screenshots_png_compression, 6);
         },
         "sound 22\n", "100", kColourOn},
        {"compression up from 10 wraps to 0", 6, [&] { v.screenshots_png_compression = 10; }, {174},
         [&] { EXPECT_EQ(v.screenshots_png_compression, 0); }, "sound 22\n", "0", kColourOn},
        {"quality up from 100 wraps to 1", 6, [&] { v.screenshots_format = "jpg"; v.screenshots_jpg_quality = 100; },
         {174}, [&] { EXPECT_EQ(v.screenshots_jpg_quality, 1); }, "sound 22\n", "1", kColourOn},
        {"launcher switched off", 8, [] {}, {172}, [&] { EXPECT_EQ(v.show_startup_launcher, 0); }, "", "OFF",
         kColourOff},
    };
    for (const RewindCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        OnRow(rewind_page, c.row);
        c.prepare();
        Calls();
        for (int32_t k : c.keys)
            Feed(Key(k));
        c.check();
        EXPECT_EQ(Calls(), c.calls);
        EXPECT_TRUE(fixture::ShowsValue(rewind_page, c.row, c.shown, c.colours));
        menu_open = 0;
        Defaults();
    }
}

TEST_F(MiscPagesTest, LevelCaptionAndHintLinesFollowTheFormat)
{
    struct Case
    {
        const char *format;
        int16_t selected;
        const char *caption;
        const char *hints[3];
    };
    const Case cases[] = {
        {"png", 6, "COMPRESSION LEVEL",
         {"HIGHER = SLOWER SAVE, SMALLER FILE", "LOWER = FASTER SAVE, LARGER FILE", "DEFAULT LEVEL IS 6"}},
        {"jpg", 6, "QUALITY LEVEL",
         {"HIGHER = BETTER QUALITY, LARGER FILE", "LOWER = WORSE QUALITY, SMALLER FILE", "DEFAULT LEVEL IS 90"}},
        {"png", 5, "COMPRESSION LEVEL", {"\"PNG\" PROVIDES LOSSLESS QUALITY,", "\"JPEG\" OFFERS FASTER SAVING", ""}},
        {"jpg", 5, "QUALITY LEVEL", {"\"PNG\" PROVIDES LOSSLESS QUALITY,", "\"JPEG\" OFFERS FASTER SAVING", ""}},
        {"png", 1, "COMPRESSION LEVEL", {"", "", ""}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.format << " row " << c.selected);
        system_variables.screenshots_format = c.format;
        EXPECT_TRUE(fixture::ShowsCaption(rewind_page, 32, 72, c.caption, c.selected));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(fixture::ShowsCentred(rewind_page, 99 + 9 * i, c.hints[i], 34, c.selected));
    }
    // Drawing the page makes the MISC FEATURES entry reopen it.
    EXPECT_EQ(misc_last_page, 1);
    M_ItemMiscFeatures(0);
    EXPECT_EQ(current_menu, rewind_page);
}

TEST_F(MiscPagesTest, SwitchingRewindOffFreesTheKeyFrames)
{
    // Off: counters reset and every frame freed.
    AddFrames();
    rewind_state.countdown = 5;
    rewind_state.disabled = 1;
    OnRow(rewind_page, 0);
    Feed(Key(172));
    EXPECT_EQ(system_variables.rewind_enable, 0);
    EXPECT_EQ(rewind_state.count, 0);
    EXPECT_EQ(rewind_state.newest, nullptr);
    EXPECT_EQ(rewind_state.oldest, nullptr);
    EXPECT_EQ(rewind_state.countdown, 0);
    EXPECT_EQ(rewind_state.disabled, 0);

    // On again: nothing is freed.
    AddFrames();
    rewind_state.countdown = 5;
    Feed(Key(174));
    EXPECT_EQ(system_variables.rewind_enable, 1);
    EXPECT_EQ(rewind_state.count, 2);
    EXPECT_EQ(rewind_state.countdown, 5);

    // Off while a rewind runs: the counters reset, the frames stay.
    rewind_state.replaying = 1;
    Feed(Key(172));
    EXPECT_EQ(rewind_state.count, 2);
    EXPECT_NE(rewind_state.newest, nullptr);
    EXPECT_EQ(rewind_state.countdown, 0);
    menu_open = 0;
}

TEST_F(MiscPagesTest, PageTurnKeepsTheFooterRow)
{
    OnRow(rewind_page, 15);
    Feed(Key(174));
    EXPECT_EQ(current_menu, accessibility_page);
    EXPECT_EQ(current_item, 15);
    Feed(Key(13));
    EXPECT_EQ(current_menu, rewind_page);
    EXPECT_EQ(current_item, 15);
    // No sound of its own: Enter's stnmov only.
    EXPECT_EQ(Calls(), "sound 22\n");
    menu_open = 0;
}

// With -savedir and -shotdir, and a PWAD holding the first map, each
// change of the two rows prints the start-up's line and moves the folder
// into (or out of) the PWAD's sub-folder; savegames_path is kept.
TEST_F(MiscPagesTest, OrganizeRowsRebuildTheFolders)
{
    fixture::InFreshProcess([] {
        fixture::TempDir dir;
        const std::string saves = dir.File("s");
        const std::string shots = dir.File("shots");
        fixture::SetArgs({"prog", "-savedir", saves, "-shotdir", shots});
        const std::string maps = fixture::WadBuilder(false).Add("E1M1").Add("THINGS").WriteTo(dir.File("maps.wad"));
        ASSERT_NE(W_AddArchive(maps.c_str()), nullptr);
        W_BuildHashTable();
        savegames_path = "kept";
        organize_savefiles = 0;
        organize_screenshots = 0;

        struct Step
        {
            int row;
            int32_t *variable;
            const char *line;
            std::string folder_off;
        };
        const Step steps[] = {
            {8, &organize_savefiles, "Save directory changed to ", saves + "/"},
            {9, &organize_screenshots, "Screenshot directory changed to ", shots + "/"},
        };
        for (const Step &s : steps)
        {
            SCOPED_TRACE(s.row);
            OnRow(accessibility_page, s.row);
            for (int32_t want : {1, 0, 1})
            {
                testing::internal::CaptureStdout();
                Feed(Key(174));
                const std::string out = testing::internal::GetCapturedStdout();
                EXPECT_EQ(*s.variable, want);
                EXPECT_EQ(out, std::string(s.line) + s.folder_off + "\n");
                const std::string folder = s.row == 8 ? save_dir : screenshot_dir;
                const std::string expected = want ? s.folder_off + "maps.wad/" : s.folder_off;
                EXPECT_EQ(folder, expected);
                struct stat st;
                EXPECT_EQ(stat(expected.c_str(), &st), 0);
                if (s.row == 8)
                {
                    EXPECT_EQ(std::string(P_SaveGameName(0)), expected + "karnsav0.sav");
                }
            }
        }
        EXPECT_STREQ(savegames_path, "kept");
        menu_open = 0;
    });
}

}  // namespace

// The load and save pages over fixture slot files, among them short, cut and
// damaged files and a pipe where a slot file should be.
#include "karn/flow/game_ticker.h"
#include "karn/menus/menu_fixture.h"

#include <sys/stat.h>

#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/new_game.h"
#include "karn/flow/save_game.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/save_stream.h"
#include "core/string_helpers.h"
#include "support/run_program.h"

namespace {

using fixture::Bytes;
using fixture::MenuTest;
using fixture::Screen;

constexpr int32_t kEnter = 13, kPageDown = 209, kDelete = 211;

Bytes SaveHeader(const std::string &description, uint8_t skill, uint8_t episode, uint8_t map, int32_t time)
{
    Bytes b(64, 0);
    for (size_t i = 0; i < description.size() && i < 24; ++i)
        b[i] = uint8_t(description[i]);
    b[40] = skill;
    b[41] = episode;
    b[42] = map;
    b[48] = uint8_t(time >> 16);
    b[49] = uint8_t(time >> 8);
    b[50] = uint8_t(time);
    return b;
}

// Pads the file to `size` bytes with a preview (pixel i = i % 251) and its
// trailer of the given version.
void AddPreview(Bytes &b, size_t size, uint8_t version = 1)
{
    b.resize(size - 3252, 0);
    for (int i = 0; i < 3240; ++i)
        b.push_back(uint8_t(i % 251));
    const uint8_t trailer[12] = {'I', 'S', 'V', 'P', version, 72, 45, 9, 0xA8, 0x0C, 0, 0};
    b.insert(b.end(), trailer, trailer + 12);
}

class SavePages : public MenuTest
{
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        static fixture::TempDir dir;
        folder = dir.File("slots" + std::to_string(serial++)) + "/";
        mkdir(folder.c_str(), 0755);
        free(save_dir);
        save_dir = M_StringDuplicate(folder.c_str());

        Bytes s0 = SaveHeader("first save", 3, 1, 4, 125999);
        AddPreview(s0, 5000);
        Write(0, s0);
        // 3251 bytes: the header over the start of a whole preview, one
        // picture byte taken out, the trailer intact.
        Bytes s1;
        AddPreview(s1, 3252);
        const Bytes h1 = SaveHeader("short preview", 1, 1, 1, 35);
        std::copy(h1.begin(), h1.end(), s1.begin());
        s1.erase(s1.begin() + 100);
        Write(1, s1);
        Bytes s2 = SaveHeader("cut", 1, 1, 1, 35);
        s2.resize(30);
        Write(2, s2);
        Write(3, SaveHeader("ABCDEFGHIJKLMNOPQRSTUVWX", 0, 2, 3, 126000));
        Bytes s4 = SaveHeader("old preview", 7, 1, 2, 0);
        AddPreview(s4, 4000, 2);
        Write(4, s4);
        mkfifo((folder + "karnsav5.sav").c_str(), 0644);
        Write(10, SaveHeader("page two", 0, 1, 1, 0));
        Write(17, SaveHeader("last of two", 0, 1, 1, 0));
    }
    void TearDown() override
    {
        free(save_dir);
        save_dir = nullptr;
        MenuTest::TearDown();
    }
    void Write(int number, const Bytes &b)
    {
        fixture::WriteBytes(folder + "karnsav" + std::to_string(number) + ".sav", b);
    }
    bool Exists(int number)
    {
        struct stat st;
        return stat((folder + "karnsav" + std::to_string(number) + ".sav").c_str(), &st) == 0;
    }
    static std::vector<std::string> Lines(int row)
    {
        char lines[3][32];
        int n = M_SlotLevelLines(row, lines);
        return std::vector<std::string>(lines, lines + n);
    }

    std::string folder;
    static inline int serial = 0;
};

TEST_F(SavePages, SlotsShowWhatTheirFilesHold)
{
    M_OpenMainMenu();
    M_ItemLoadGame(0);
    ASSERT_EQ(current_menu, &load_menu);
    struct Case
    {
        const char *description;
        int status, info, preview;
    };
    const Case cases[8] = {
        {"first save", 1, 1, 1}, {"short preview", 1, 1, 0},           {"cut", 1, 0, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVW", 1, 1, 0}, {"old preview", 1, 1, 0}, {"empty slot", 0, 0, 0},
        {"empty slot", 0, 0, 0},  {"empty slot", 0, 0, 0},
    };
    for (int row = 0; row < 8; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_STREQ(slot_descriptions[row], cases[row].description);
        EXPECT_EQ(load_menu.items[row].status, cases[row].status);
        EXPECT_EQ(slot_info[row].valid, cases[row].info);
        EXPECT_EQ(slot_previews[row].valid, cases[row].preview);
    }
    EXPECT_EQ(Lines(0), (std::vector<std::string>{"MAP: E1M4", "SKILL: UV", "TIME: 59:59"}));
    EXPECT_EQ(Lines(2), std::vector<std::string>{});
    EXPECT_EQ(Lines(3), (std::vector<std::string>{"MAP: E2M3", "SKILL: TYTD", "TIME: 1:00:00"}));
    EXPECT_EQ(Lines(4)[1], "SKILL: ?");
    // The preview holds the 3240 bytes before the trailer.
    EXPECT_EQ(slot_previews[0].pixels[0], 0);
    EXPECT_EQ(slot_previews[0].pixels[3239], 3239 % 251);

    // Enter on an empty slot does nothing.
    current_item = 6;
    EXPECT_EQ(Feed(Key(kEnter)), 1);
    EXPECT_EQ(menu_open, 1);
    EXPECT_EQ(game_action, 0);
}

// The preview of row 0 is the picture scaled into place; row 1 shows black.
TEST_F(SavePages, PreviewOrBlackBox)
{
    for (int n : {1, 2})
    {
        SCOPED_TRACE(n);
        system_variables.vid_resolution = n;
        Screen screen(n);
        M_OpenMainMenu();
        M_ItemLoadGame(0);
        current_item = 0;
        M_DrawMenu();
        for (int py = 0; py < 45; py += 11)
        {
            for (int px = 0; px < 72; px += 7)
            {
                const uint32_t want = palette_colors[(py * 72 + px) % 251] | 0xFF000000u;
                EXPECT_EQ(screen.At(n * (234 + px), n * (26 + py)), want);
                EXPECT_EQ(screen.At(n * (234 + px) + n - 1, n * (26 + py) + n - 1), want);
            }
        }
        for (int row : {1, 4, 6})
        {
            current_item = int16_t(row);
            M_DrawMenu();
            EXPECT_EQ(screen.At(n * 234, n * 26), 0xFF000000u);
            EXPECT_EQ(screen.At(n * 306 - 1, n * 71 - 1), 0xFF000000u);
        }
        menu_open = 0;
    }
}

TEST_F(SavePages, PageDownShowsTheSecondPage)
{
    M_OpenMainMenu();
    M_ItemLoadGame(0);
    Calls();
    EXPECT_EQ(Feed(Key(kPageDown)), 0);  // the game sees it too
    EXPECT_EQ(save_page, 1);
    EXPECT_EQ(Calls(), "sound 19\n");
    EXPECT_STREQ(slot_descriptions[0], "page two");
    EXPECT_STREQ(slot_descriptions[7], "last of two");
    EXPECT_STREQ(slot_descriptions[3], "empty slot");
    EXPECT_STREQ(P_SaveGameName(7), (folder + "karnsav17.sav").c_str());
    char text[32];
    M_snprintf(text, sizeof(text), "PAGE %d/%d", save_page + 1, 16);
    EXPECT_STREQ(text, "PAGE 2/16");
    // The first page is as far as the pages go back.
    Feed(Key(201));
    Feed(Key(201));
    EXPECT_EQ(save_page, 0);
    EXPECT_EQ(Calls(), "sound 19\n");
}

// Delete asks about the selected slot; pointer motion under the box moves
// the selection, yet y deletes the slot asked about.
TEST_F(SavePages, DeleteKeepsTheSlotItAskedAbout)
{
    M_OpenMainMenu();
    M_ItemLoadGame(0);
    current_item = 0;
    EXPECT_EQ(Feed(Key(kDelete)), 1);
    ASSERT_EQ(message_shown, 1);
    EXPECT_STREQ(message_text, "delete savegame\n\n\"first save\" ?\n\npress y or n.");
    MenuPointerX = 100;
    MenuPointerY = 27 + 16 * 3 + 4;
    Tic({Mouse(0, 2, 2)});
    EXPECT_EQ(current_item, 3);
    Tic({Key('y')});
    EXPECT_FALSE(Exists(0));
    EXPECT_TRUE(Exists(3));
    EXPECT_EQ(menu_open, 1);
    EXPECT_STREQ(slot_descriptions[0], "empty slot");
    // An empty slot has nothing to delete.
    current_item = 6;
    pointer_mode = 0;
    EXPECT_EQ(Feed(Key(kDelete)), 0);
    EXPECT_EQ(message_shown, 0);
}

// Typing into a slot named after a level starts from the current level's
// name; Escape restores the old description; Enter saves.
TEST_F(SavePages, TypingADescription)
{
    NetGameFlags.usergame = 1;
    game_state = 0;
    game_episode = 2;
    game_map = 5;
    Write(6, SaveHeader("e1m4", 0, 1, 1, 0));
    M_OpenMainMenu();
    M_ItemSaveGame(0);
    ASSERT_EQ(current_menu, &save_menu);
    M_ItemSaveSlot(6);
    EXPECT_STREQ(slot_descriptions[6], "E2M5");
    // The level name put there is replaced by what the player types...
    Feed(Key('x', 'x'));
    EXPECT_STREQ(slot_descriptions[6], "X");
    Feed(Key('y', 'y'));
    EXPECT_STREQ(slot_descriptions[6], "XY");
    Feed(Key(27));
    EXPECT_STREQ(slot_descriptions[6], "e1m4");
    EXPECT_EQ(save_entry_active, 0);
    // ...unless a Backspace first makes it the text being edited.
    M_ItemSaveSlot(6);
    Feed(Key(127));
    Feed(Key('x', 'x'));
    EXPECT_STREQ(slot_descriptions[6], "E2MX");
    Feed(Key(27));

    M_ItemSaveSlot(0);
    EXPECT_STREQ(slot_descriptions[0], "FIRST SAVE");
    for (int i = 0; i < 20; ++i)
        Feed(Key('a', 'a'));
    EXPECT_EQ(strlen(slot_descriptions[0]), 23u);
    Feed(Key(kEnter));
    EXPECT_EQ(save_request.slot, 0);
    EXPECT_STREQ(save_description, slot_descriptions[0]);
    EXPECT_EQ(menu_open, 0);
}

TEST_F(SavePages, LoadingASlotAndQuickLoad)
{
    M_OpenMainMenu();
    M_ItemLoadGame(0);
    current_item = 0;
    Feed(Key(kEnter));
    EXPECT_STREQ(save_name, (folder + "karnsav0.sav").c_str());
    EXPECT_EQ(game_action, 3);
    EXPECT_EQ(menu_open, 0);
    game_action = 0;

    // Quick load without a slot opens the load page; the slot loaded from
    // becomes the quick-save slot.
    M_QuickLoad();
    EXPECT_EQ(current_menu, &load_menu);
    EXPECT_EQ(quick_save_slot, -2);
    M_ItemLoadSlot(3);
    EXPECT_EQ(quick_save_slot, 3);
    // A page turn forgets it.
    M_OpenMainMenu();
    M_ItemLoadGame(0);
    M_StepSavePage(1);
    EXPECT_EQ(quick_save_slot, -1);
    menu_open = 0;
}

TEST_F(SavePages, TooLongAPathIsRefused)
{
    free(save_dir);
    save_dir = M_StringDuplicate((std::string(300, 'd') + "/").c_str());
    M_ItemLoadSlot(0);
    EXPECT_EQ(game_action, 0);
}

}  // namespace

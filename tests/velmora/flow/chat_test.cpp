// The second game's chat keys, its outgoing queue, the received messages'
// limits, and the widget text writers over the DIG font and the menus'
// small font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/input.h"
#include "config/game_variables.h"
#include "support/wad_builder.h"
#include "velmora/flow/chat.h"
#include "engine/flow/hud_text.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

namespace {

constexpr int32_t kKeyAlt = 0xB8;
constexpr int32_t kKeyRightShift = 0xB6;
constexpr int32_t kToAllKey = 't';
constexpr int32_t kToPlayer2Key = 'g';

// The fixture's main data in the lump directory, and the chat state, the
// controls, the macros and the players put back around each test.
class VelmoraChatKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const fixture::WadBuilder *main_data = new fixture::WadBuilder(fixture::VelmoraMainData());
        fixture::AddVelmoraArchive(*main_data);
        MN_InitTextFonts();
        controls_ = controls;
        system_variables_ = system_variables;
        memcpy(macros_, chat_macros, sizeof(macros_));
        memcpy(in_game_, player_in_game, sizeof(in_game_));
        net_ = net_game;
        console_ = console_player;
        CT_Init();
        controls.key_multi_msg = kToAllKey;
        controls.key_multi_msg2 = 0;
        for (int i = 0; i < 4; ++i)
            controls.key_multi_msgplayer[i] = controls.key_multi_msgplayer_2[i] = 0;
        controls.key_multi_msgplayer[1] = kToPlayer2Key;
        net_game = 1;
        console_player = 0;
        for (int i = 0; i < 4; ++i)
            player_in_game[i] = i < 2;
    }
    void TearDown() override
    {
        if (chat_mode)
            I_EndTextEntry();
        controls = controls_;
        system_variables = system_variables_;
        memcpy(chat_macros, macros_, sizeof(macros_));
        memcpy(player_in_game, in_game_, sizeof(in_game_));
        net_game = net_;
        console_player = console_;
        CT_Init();
    }

    Controls controls_;
    SystemVariables system_variables_;
    const char *macros_[10];
    int32_t in_game_[MAXPLAYERS];
    int32_t net_, console_;
};

InputEvent Down(int32_t key, int32_t typed = 0)
{
    return {ev_keydown, key, 0, typed, 0, 0};
}

// What waits in the queue, oldest first, as the builder would send it.
std::vector<int> Queued()
{
    std::vector<int> bytes;
    for (int32_t at = chat_queue_tail; at != chat_queue_head; at = (at + 1) % CHAT_QUEUE_SIZE)
        bytes.push_back(chat_queue[at]);
    return bytes;
}

struct KeyCase
{
    const char *name;
    int32_t net;
    int32_t console;  // the console player
    int32_t chatting;  // chat mode before the key
    int32_t alt;       // Alt held before the key
    InputEvent event;
    int32_t consumed;
    std::vector<int> queued;
    int32_t chatting_after;
};

TEST_F(VelmoraChatKeys, KeysAsTheChatTakesThem)
{
    chat_macros[0] = "first macro";
    chat_macros[9] = "tenth";
    const std::vector<int> first = {13, 5, 'F', 'I', 'R', 'S', 'T', ' ', 'M', 'A', 'C', 'R', 'O', 13};
    const std::vector<int> tenth = {13, 5, 'T', 'E', 'N', 'T', 'H', 13};
    const KeyCase cases[] = {
        {"outside a network game the to-all key", 0, 0, 0, 0, Down(kToAllKey), 0, {}, 0},
        {"outside a network game a typed letter", 0, 0, 1, 0, Down('a', 'a'), 0, {}, 1},
        {"the to-all key", 1, 0, 0, 0, Down(kToAllKey), 1, {5}, 1},
        {"the key of player 2", 1, 0, 0, 0, Down(kToPlayer2Key), 1, {2}, 1},
        {"the key of oneself goes on", 1, 1, 0, 0, Down(kToPlayer2Key), 0, {}, 0},
        {"another key before chatting", 1, 0, 0, 0, Down('x', 'x'), 0, {}, 0},
        {"a key release", 1, 0, 0, 0, {ev_keyup, kToAllKey, 0, 0, 0, 0}, 0, {}, 0},
        {"right shift", 1, 0, 1, 0, Down(kKeyRightShift), 0, {}, 1},
        {"a typed 'a' goes as 'A'", 1, 0, 1, 0, Down('a', 'a'), 1, {'A'}, 1},
        {"a typed '?'", 1, 0, 1, 0, Down('/', '?'), 1, {'?'}, 1},
        {"a typed space", 1, 0, 1, 0, Down(' ', ' '), 1, {' '}, 1},
        {"a typed '#' goes on", 1, 0, 1, 0, Down('3', '#'), 0, {}, 1},
        {"a typed '+' goes on", 1, 0, 1, 0, Down('=', '+'), 0, {}, 1},
        {"Backspace deletes and chat goes on", 1, 0, 1, 0, Down(127), 1, {127}, 1},
        {"Enter sends", 1, 0, 1, 0, Down(13), 1, {13}, 0},
        {"Escape drops the message", 1, 0, 1, 0, Down(27), 1, {6}, 0},
        {"Alt+1 sends macro 0", 1, 0, 1, 1, Down('1', '1'), 1, first, 0},
        {"Alt+0 sends macro 9", 1, 0, 1, 1, Down('0', '0'), 1, tenth, 0},
        {"a digit without Alt is typed", 1, 0, 1, 0, Down('1', '1'), 1, {'1'}, 1},
    };
    for (const KeyCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CT_Init();
        net_game = c.net;
        console_player = c.console;
        chat_mode = c.chatting;
        chat_alt_held = c.alt;
        chat_buffers[c.console].destination = 5;
        EXPECT_EQ(CT_HandleEvent(&c.event), c.consumed);
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(chat_mode, c.chatting_after);
        if (c.chatting && !c.chatting_after)
        {
            EXPECT_EQ(TextEntryActive, 0);
        }
        if (!c.chatting && c.chatting_after)
        {
            EXPECT_EQ(TextEntryActive, 1);
        }
    }
}

TEST_F(VelmoraChatKeys, AltIsHeldFromEitherDataField)
{
    const InputEvent down1 = {ev_keydown, kKeyAlt, 0, 0, 0, 0};
    const InputEvent up2 = {ev_keyup, 0, kKeyAlt, 0, 0, 0};
    EXPECT_EQ(CT_HandleEvent(&down1), 0);
    EXPECT_EQ(chat_alt_held, 1);
    EXPECT_EQ(CT_HandleEvent(&up2), 0);
    EXPECT_EQ(chat_alt_held, 0);
}

TEST_F(VelmoraChatKeys, AFullQueueDropsWhatComesButStillTakesTheKey)
{
    chat_mode = 1;
    for (int i = 0; i < 200; ++i)
    {
        const InputEvent typed = Down('a', 'a');
        EXPECT_EQ(CT_HandleEvent(&typed), 1);
    }
    EXPECT_EQ(Queued().size(), size_t(CHAT_QUEUE_SIZE - 1));
}

TEST_F(VelmoraChatKeys, AMessageHoldsAtMost127CharactersAndStopsPast264Pixels)
{
    // 'A' is the chat font's glyph FONTA33, 4 + 65 % 4 = 5 wide; a space 6.
    EXPECT_EQ(CT_FontWidth('A'), 5);
    EXPECT_EQ(CT_FontWidth('!'), 5);
    CT_AddChar(2, ' ');
    CT_AddChar(2, 'A');
    EXPECT_EQ(chat_buffers[2].width, 11);
    EXPECT_STREQ(chat_buffers[2].text, " A");

    // 127 characters fill a message (the font's glyphs are too wide for so
    // many to fit 264 pixels: the count is set here).
    chat_buffers[1] = {};
    chat_buffers[1].length = 126;
    CT_AddChar(1, 'A');
    EXPECT_EQ(chat_buffers[1].length, 127);
    CT_AddChar(1, 'A');
    EXPECT_EQ(chat_buffers[1].length, 127);
    EXPECT_EQ(chat_buffers[1].width, 5);

    // A message 265 pixels wide takes nothing more; at 264 one more comes.
    chat_buffers[3] = {};
    chat_buffers[3].width = 265;
    CT_AddChar(3, 'A');
    EXPECT_EQ(chat_buffers[3].length, 0);
    chat_buffers[3].width = 264;
    CT_AddChar(3, 'A');
    EXPECT_EQ(chat_buffers[3].length, 1);
    EXPECT_EQ(chat_buffers[3].width, 269);
}

TEST_F(VelmoraChatKeys, TheWidgetWritersFollowTheFontSetting)
{
    // The built-in DIG glyphs are 5 wide; other characters advance 4, the
    // small menu font's blank 5 (its glyphs overlap by one column).
    system_variables.widget_font = 1;
    HU_SelectWidgetFont();
    EXPECT_EQ(hud_text_width("A b"), 5 + 4 + 5);
    EXPECT_EQ(hud_text_width(" "), 4);
    EXPECT_EQ(HU_DigTextWidth("\x80~"), 4 + 5);
    system_variables.widget_font = 0;
    HU_SelectWidgetFont();
    EXPECT_EQ(hud_text_width(" "), 5);
    EXPECT_EQ(hud_text_width("A b"), MN_SmallTextWidth("A b"));
    EXPECT_EQ(hud_text_width("A"), 4 + 65 % 4 - 1);
}

TEST_F(VelmoraChatKeys, DataGlyphsMixWithTheBuiltInOnes)
{
    fixture::WadBuilder wad(false);
    wad.Add("DIG065", fixture::SolidPicture(9, 7, 40));
    fixture::AddVelmoraArchive(wad);
    HU_LoadDigFont();
    EXPECT_EQ(HU_DigTextWidth("AB"), 9 + 5);
    EXPECT_EQ(HU_DigTextWidth("ab"), 9 + 5);
    fixture::HideLumps("DIG065");
    HU_LoadDigFont();
    EXPECT_EQ(HU_DigTextWidth("AB"), 5 + 5);
}

// The columns of row y (155 to 164) that show the colour.
std::string Columns(fixture::Screen &screen, int y, uint32_t colour)
{
    std::string row;
    for (int x = 155; x < 165; ++x)
        row += screen.At(x, y) == colour ? '#' : '.';
    return row;
}

TEST_F(VelmoraChatKeys, CentredDigTextInItsTranslation)
{
    fixture::AddGameData();
    R_InitTextTranslations();
    HU_LoadDigFont();
    fixture::Screen screen(1, 0, 0xFF102030u);
    // "-I" is 5 + 5 wide: x = (320 - 10) / 2 = 155. The built-in glyphs'
    // pixels are colour 176, which translation 3 maps.
    const uint32_t colour = palette_colors[text_translations[3][176]] | 0xFF000000u;
    HU_DrawDigTextCentred("-i", 50, 3);
    EXPECT_EQ(Columns(screen, 50, colour), "......###.");  // the top of the I
    EXPECT_EQ(Columns(screen, 51, colour), ".......#..");
    EXPECT_EQ(Columns(screen, 53, colour), "#####..#..");  // the dash beside it
    EXPECT_EQ(Columns(screen, 57, colour), "..........");
    // The translation ends with the call.
    const uint32_t plain = palette_colors[176] | 0xFF000000u;
    HU_DrawDigText("-", 155, 60, kMenuNoTranslation);
    EXPECT_EQ(Columns(screen, 63, plain), "#####.....");
}

}  // namespace

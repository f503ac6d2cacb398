// Chat of the first game. Every computer applies the same bytes from the
// tic commands in the same order, so every computer builds the same lines;
// the bytes come from other computers and are bounded before use.
// Unlike the second game's chat: the queue is this module's own, a line
// ends in this module with its name prefix, and widths are the small font's.
#include "karn/flow/chat.h"

#include <cctype>
#include <cstring>

#include "display/drawing.h"
#include "display/input.h"
#include "config/controls.h"
#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "karn/flow/game_main.h"
#include "karn/flow/messages.h"
#include "karn/play/tic_command.h"
#include "karn/menus/menu_text.h"
#include "karn/play/player.h"
#include "patch/patch_strings.h"
#include "karn/flow/sound_control.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"

// Turns key presses in a network game into bytes, and builds the players' lines from the bytes
// that come back in tic commands. CT_HandleEvent does not edit a line itself: it puts bytes in a
// ring queue, CT_NextChatByte hands them out one at a time, and CT_Ticker passes the byte in a
// player's command to CT_ApplyChatChar. That sets the destination, edits the line or ends it, and
// EndLine decides whether this computer shows it. CT_Init has to run first, as it clears the queue
// and the lines and picks the sound.
ChatLine chat_lines[4];
char chat_composed[4][kChatComposedSize];
int32_t chat_sound = sfx_tink;
int32_t chat_active;
int32_t chat_alt_held;

constexpr int32_t kKeyAlt = 184;
constexpr int32_t kKeyShift = 182;
constexpr int32_t kKeyEnter = 13;
constexpr int32_t kKeyEscape = 27;
constexpr int32_t kKeyBackspace = 127;
constexpr int32_t kModeCommercial = 2;

// Ring buffer: equal indices mean empty, so one slot stays unused and at most CHAT_QUEUE_SIZE - 1
// bytes can wait.
static uint8_t chat_queue[CHAT_QUEUE_SIZE];
static int32_t queue_write, queue_read;
// Lump number of "STCFN033", kept for width look-ups.
static int32_t small_font_first = -1;

static const char *const name_prefixes[4] = {"Green: ", "Indigo: ", "Brown: ", "Red: "};
static const char accepted_characters[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-+=!@#$%^&*()_[];:'\"\\,<>./? ";

void CT_QueueChatByte(uint8_t byte)
{
    // Advancing onto queue_read would make a full queue look empty, so the new byte is dropped and
    // those already waiting keep their order.
    if ((queue_write + 1) % CHAT_QUEUE_SIZE == queue_read)
        return;
    chat_queue[queue_write] = byte;
    queue_write = (queue_write + 1) % CHAT_QUEUE_SIZE;
}

uint8_t CT_NextChatByte()
{
    if (queue_read == queue_write)
        return 0;
    uint8_t byte = chat_queue[queue_read];
    queue_read = (queue_read + 1) % CHAT_QUEUE_SIZE;
    return byte;
}

int32_t CT_GlyphWidth(uint8_t c)
{
    // small_font starts at character 33 and ends at 95, so 'A' (65) is entry 32. Space, lower case
    // and glyphs that were not loaded take the fixed width.
    if (c < 33 || c > 95 || small_font[c - 33] == nullptr)
        return 4;
    return PatchWidth(small_font[c - 33]);
}

static void DiscardLine(ChatLine *line)
{
    // The destination is left alone, so it holds until another destination byte arrives.
    line->text[0] = '\0';
    line->length = 0;
    line->width = 0;
}

void HU_AddChatChar(int32_t player, uint8_t c)
{
    ChatLine *line = &chat_lines[player];
    // The last slot is kept for the terminator. The width is tested before the new glyph is added,
    // so a line may end up wider than CHAT_MAX_WIDTH by one character, after which further ones
    // are ignored. The player index is not checked here; CT_ApplyChatChar does that for its calls.
    if (line->length >= CHAT_LINE_SIZE - 1 || line->width > CHAT_MAX_WIDTH)
        return;
    line->text[line->length++] = static_cast<char>(c);
    line->text[line->length] = '\0';
    line->width += CT_GlyphWidth(c);
}

static int32_t PlayersInGame()
{
    int32_t count = 0;
    for (int i = 0; i < 4; ++i)
        count += player_in_game[i] != 0;
    return count;
}

static void ShowChatLine(const char *text)
{
    show_locked_message(text);
    S_StartObjectSound(nullptr, chat_sound);
}

// Composes the text whether or not it is shown, then clears the line for the next one. The sender
// sees the line whatever its destination; another computer shows it when the destination is its
// own player number plus 1 or CHAT_TO_ALL. An empty line makes neither message nor sound.
static void EndLine(int32_t player)
{
    ChatLine *line = &chat_lines[player];
    char *composed = chat_composed[player];
    M_StringCopy(composed, DEH_LookupString(name_prefixes[player]), kChatComposedSize);
    M_StringConcat(composed, line->text, kChatComposedSize);
    const bool empty = line->text[0] == '\0';
    if (player == console_player)
    {
        // With nobody else in the game the sender gets the notice in place of the text.
        if (!empty)
            ShowChatLine(PlayersInGame() < 2 ? "THERE ARE NO OTHER PLAYERS IN THE GAME!" : composed);
    }
    else if (!empty && (line->destination == console_player + 1 || line->destination == CHAT_TO_ALL))
        ShowChatLine(composed);
    DiscardLine(line);
}

void CT_ApplyChatChar(int32_t player, uint8_t c)
{
    // The index selects an array entry below, so it is bounded first; 0 stands for a command
    // without chat.
    if (player < 0 || player >= 4 || c == 0)
        return;
    ChatLine *line = &chat_lines[player];
    // Values 1 to CHAT_TO_ALL name a destination and are tested before the editing bytes, so none
    // of these can end up as text.
    if (c <= CHAT_TO_ALL)
        line->destination = c;
    else if (c == CHAT_ABORT)
        DiscardLine(line);
    else if (c == CHAT_DELETE)
    {
        // Deleting from an empty line does nothing, which keeps length from going below 0.
        if (line->length > 0)
        {
            uint8_t last = static_cast<uint8_t>(line->text[--line->length]);
            line->text[line->length] = '\0';
            line->width -= last <= 32 ? 6 : CT_GlyphWidth(last);
        }
    }
    else if (c == CHAT_SEND)
        EndLine(player);
    else
        HU_AddChatChar(player, c);
}

void CT_Ticker(int32_t player)
{
    if (player < 0 || player >= 4 || !player_in_game[player])
        return;
    CT_ApplyChatChar(player, players[player].command.chat_char);
}

/* ---- The chat responder ---- */

static void StartChat(uint8_t destination)
{
    // The destination goes out ahead of the text, so the receivers have set it by the time the
    // line ends.
    CT_QueueChatByte(destination);
    chat_active = 1;
    I_BeginTextEntry();
}

static void EndChat()
{
    chat_active = 0;
    I_EndTextEntry();
}

static bool KeyIs(int32_t key, int32_t binding, int32_t binding2)
{
    return key == binding || key == binding2;
}

int CT_HandleEvent(const InputEvent *event)
{
    if (!net_game)
        return 0;
    const int32_t key = event->data1;
    // Handled before the filter below, which would discard the release and leave Alt held.
    // Returning 0 lets others see the key too.
    if (key == kKeyAlt && (event->type == ev_keydown || event->type == ev_keyup))
    {
        chat_alt_held = event->type == ev_keydown;
        return 0;
    }
    if (event->type != ev_keydown || key == kKeyShift)
        return 0;

    if (!chat_active)
    {
        if (KeyIs(key, controls.key_multi_msg, controls.key_multi_msg2))
        {
            StartChat(CHAT_TO_ALL);
            return 1;
        }
        for (int i = 0; i < 4; ++i)
        {
            if (!KeyIs(key, controls.key_multi_msgplayer[i], controls.key_multi_msgplayer_2[i]))
                continue;
            // A key for an absent player or for oneself is not taken, and chat stays closed.
            if (!player_in_game[i] || i == console_player)
                return 0;
            StartChat(static_cast<uint8_t>(i + 1));
            return 1;
        }
        return 0;
    }

    if (chat_alt_held && key >= '0' && key <= '9')
    {
        // Key '1' gives macro 0, '9' gives 8, and '0' comes last as 9.
        const int macro = key == '0' ? 9 : key - '1';
        const char *text = chat_macros[macro] != nullptr ? chat_macros[macro] : "";
        // Ends whatever was typed so far, so that the macro forms a line of its own; the
        // destination is then stated again before its text.
        CT_QueueChatByte(CHAT_SEND);
        CT_QueueChatByte(static_cast<uint8_t>(chat_lines[console_player].destination));
        // Upper case, because the small font stops at 95, before the lower-case letters. The
        // unsigned cast keeps toupper from getting a negative value.
        for (const char *p = text; *p != '\0'; ++p)
            CT_QueueChatByte(static_cast<uint8_t>(toupper(static_cast<unsigned char>(*p))));
        CT_QueueChatByte(CHAT_SEND);
        EndChat();
        return 1;
    }
    if (key == kKeyEnter)
    {
        CT_QueueChatByte(CHAT_SEND);
        EndChat();
        return 1;
    }
    if (key == kKeyEscape)
    {
        CT_QueueChatByte(CHAT_ABORT);
        EndChat();
        return 1;
    }
    if (key == kKeyBackspace)
    {
        CT_QueueChatByte(CHAT_DELETE);
        return 1;
    }
    const int32_t typed = event->data3;
    // Zero must be excluded, since strchr would find the string's own terminator and accept it.
    if (typed > 0 && typed < 128 && strchr(accepted_characters, typed) != nullptr)
    {
        CT_QueueChatByte(static_cast<uint8_t>(toupper(typed)));
        return 1;
    }
    return 0;
}

/* ---- Start-up ---- */

void CT_Init()
{
    queue_write = queue_read = 0;
    memset(chat_queue, 0, sizeof(chat_queue));
    memset(chat_lines, 0, sizeof(chat_lines));
    memset(chat_composed, 0, sizeof(chat_composed));
    chat_sound = game_mode == kModeCommercial ? sfx_radio : sfx_tink;
    chat_active = 0;
    chat_alt_held = 0;
    for (int c = 33; c <= 95; ++c)
    {
        // The number is padded to three digits, so 33 gives "STCFN033" and 95 gives "STCFN095".
        char name[16];
        M_snprintf(name, sizeof(name), "STCFN%.3d", c);
        int32_t lump = W_GetNumForName(DEH_LookupString(name));
        if (c == 33)
            small_font_first = lump;
    }
    M_CacheSmallFont();
    M_CacheDigitFont();
    M_SelectWidgetFont(system_variables.widget_font);
}

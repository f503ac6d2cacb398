// The third game's chat. Typed characters wait in a queue and leave one a
// tic in the chat byte of the tic command, so every computer builds every
// player's line from the same codes at the same tic; the received bytes come
// from other computers and are bounded before use.
// Unlike the second game's chat: eight players, the code 9 to everybody,
// Enter holds back the use-artifact key until it is released, and the sent
// line is kept as the player's last message.
#include "sarvo/flow/chat.h"

#include <cstring>

#include "config/controls.h"
#include "core/string_helpers.h"
#include "display/input.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/play/player.h"
#include "w_wad/lump_directory.h"

uint8_t sarvo_chat_queue[CHAT_QUEUE_SIZE];
int32_t sarvo_chat_head;
int32_t sarvo_chat_tail;
int32_t chat_mode;
int32_t chat_alt_held;
ChatLine sarvo_chat_lines[SARVO_CHAT_PLAYERS];
char sarvo_chat_last[SARVO_CHAT_PLAYERS][137];

constexpr int32_t kKeyAlt = 0xB8;
constexpr int32_t kKeyRightShift = 0xB6;

static const char *const kColourPrefixes[SARVO_CHAT_PLAYERS] = {
    "BLUE:  ", "RED:  ", "YELLOW:  ", "GREEN:  ", "JADE:  ", "WHITE:  ", "HAZEL:  ", "PURPLE:  "};

// Lump number of the chat font's '!' glyph: the glyph of c is c - 33 on.
static int32_t chat_font_base = -1;

static void Queue(uint8_t code)
{
    CT_RingPut(sarvo_chat_queue, &sarvo_chat_head, sarvo_chat_tail, code);
}

uint8_t CT_DequeueChatChar()
{
    if (sarvo_chat_tail == sarvo_chat_head)
        return 0;
    const uint8_t code = sarvo_chat_queue[sarvo_chat_tail];
    sarvo_chat_tail = (sarvo_chat_tail + 1) % CHAT_QUEUE_SIZE;
    return code;
}

static int32_t CharWidth(uint8_t c)
{
    return c <= 32 ? 6 : CT_GlyphWidth(chat_font_base, c);
}

void CT_AddChar(int32_t player, char c)
{
    if (player < 0 || player >= SARVO_CHAT_PLAYERS)
        return;
    CT_LinePut(&sarvo_chat_lines[player], c, CharWidth(static_cast<uint8_t>(c)));
}

static void EndChat()
{
    chat_mode = 0;
    I_EndTextEntry();
}

static bool Is(int32_t key, int32_t binding, int32_t binding2)
{
    return key != 0 && (key == binding || key == binding2);
}

static int StartingKey(int32_t key)
{
    int32_t destination = 0;
    if (Is(key, controls.key_multi_msg, controls.key_multi_msg2))
        destination = SARVO_CHAT_TO_ALL;
    for (int i = 0; i < SARVO_CHAT_PLAYERS && destination == 0; ++i)
    {
        if (!Is(key, controls.key_multi_msgplayer[i], controls.key_multi_msgplayer_2[i]))
            continue;
        if (!playeringame[i])
            return 0;
        destination = i + 1;
    }
    // A message to oneself leaves the key to the other responders.
    if (destination == 0 || destination == consoleplayer + 1)
        return 0;
    Queue(static_cast<uint8_t>(destination));
    chat_mode = 1;
    I_BeginTextEntry();
    return 1;
}

static const ChatTyping typing = {sarvo_chat_queue, &sarvo_chat_head,   &sarvo_chat_tail,
                                  SARVO_CHAT_SEND,  SARVO_CHAT_CANCEL, SARVO_CHAT_DELETE};

int CT_Responder(InputEvent *event)
{
    if (!netgame)
        return 0;
    if (event->data1 == kKeyAlt)
    {
        chat_alt_held = event->type == ev_keydown;
        return 0;
    }
    if (event->data1 == kKeyRightShift)
        return 0;
    if (gamestate != GS_LEVEL || event->type != ev_keydown)
        return 0;
    const int32_t key = event->data1;
    if (!chat_mode)
        return StartingKey(key);

    const int32_t result = CT_TypingKey(typing, key, event->data3, chat_alt_held != 0,
                                        static_cast<uint8_t>(sarvo_chat_lines[consoleplayer & 7].destination));
    // Enter holds the use-artifact key back until it is released.
    if (result == CHAT_KEY_SENT)
        use_artifact_allowed = 0;
    if (result == CHAT_KEY_SENT || result == CHAT_KEY_CLOSED)
        EndChat();
    return result != CHAT_KEY_LEFT;
}

static void ShowToConsole(const char *text)
{
    P_SetMessage(&players[consoleplayer], text, true);
    S_StartSoundAtVolume(nullptr, sfx_Chat, 127);
}

static void Send(int32_t sender)
{
    ChatLine &line = sarvo_chat_lines[sender];
    // The terminator goes in as a character, as the line's own end.
    if (line.length < CHAT_LINE_SIZE - 1 && line.width <= CHAT_MAX_WIDTH)
    {
        line.text[line.length++] = '\0';
        line.width += 6;
    }
    int32_t in_game = 0;
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        in_game += playeringame[i] ? 1 : 0;
    char *last = sarvo_chat_last[sender];
    if (in_game < 3)
        M_StringCopy(last, line.text, sizeof(sarvo_chat_last[sender]));
    else
        M_snprintf(last, sizeof(sarvo_chat_last[sender]), "%s%s", kColourPrefixes[sender], line.text);

    const bool has_text = line.text[0] != '\0';
    if (sender != consoleplayer)
    {
        const int32_t to = line.destination;
        if (has_text && (to == consoleplayer + 1 || to == SARVO_CHAT_TO_ALL))
            ShowToConsole(last);
    }
    else if (has_text && in_game <= 1)
        ShowToConsole("THERE ARE NO OTHER PLAYERS IN THE GAME!");
    CT_LineClear(&line);
}

void CT_Ticker()
{
    for (int32_t i = 0; i < SARVO_CHAT_PLAYERS && i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        const uint8_t c = players[i].cmd.chat_char;
        ChatLine &line = sarvo_chat_lines[i];
        if (c == 0)
            continue;
        if (c <= SARVO_CHAT_TO_ALL)
            line.destination = c;
        else if (c == SARVO_CHAT_CANCEL)
            CT_LineClear(&line);
        else if (c == SARVO_CHAT_SEND)
            Send(i);
        else if (c == SARVO_CHAT_DELETE)
            CT_LineRemoveLast(&line, CharWidth);
        else
            CT_AddChar(i, static_cast<char>(c));
    }
}

void CT_Drawer()
{
    if (!netgame || !chat_mode)
        return;
    CT_DrawLine(&sarvo_chat_lines[consoleplayer & 7], chat_font_base, "FONTA59");
}

void CT_Init()
{
    sarvo_chat_head = sarvo_chat_tail = 0;
    chat_mode = 0;
    chat_alt_held = 0;
    memset(sarvo_chat_queue, 0, sizeof(sarvo_chat_queue));
    memset(sarvo_chat_lines, 0, sizeof(sarvo_chat_lines));
    memset(sarvo_chat_last, 0, sizeof(sarvo_chat_last));
    chat_font_base = W_GetNumForName("FONTA_S") + 1;
}

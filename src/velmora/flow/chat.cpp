// The second game's chat. Typed characters wait in a queue and leave one a
// tic in the chat byte of the tic command, so every computer receives them
// at the same tic; the received bytes come from other computers and are
// bounded before use.
// Unlike the first game's chat: Alt counts in either data field of an
// event, only the second game's chat font's characters are sent, and a
// received character's width is its chat-font glyph's.
// Unlike the third game's chat: four players, Enter leaves the use-artifact
// key alone, and no sent line is kept.
#include "velmora/flow/chat.h"

#include <cstring>

#include "config/controls.h"
#include "display/drawing.h"
#include "display/input.h"
#include "patch/patch_strings.h"
#include "engine/flow/hud_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

uint8_t chat_queue[CHAT_QUEUE_SIZE];
int32_t chat_queue_head;
int32_t chat_queue_tail;
int32_t chat_mode;
int32_t chat_alt_held;
ChatLine chat_buffers[4];

constexpr int32_t kKeyAlt = 0xB8;
constexpr int32_t kKeyRightShift = 0xB6;

// Lump number of the chat font's '!' glyph: the glyph of c is c - 33 on.
static int32_t chat_font_base = -1;

static void Queue(uint8_t byte)
{
    CT_RingPut(chat_queue, &chat_queue_head, chat_queue_tail, byte);
}

int32_t CT_FontWidth(uint8_t c)
{
    return CT_GlyphWidth(chat_font_base, c);
}

void CT_AddChar(int32_t player, char c)
{
    if (player < 0 || player >= 4)
        return;
    const auto u = static_cast<uint8_t>(c);
    CT_LinePut(&chat_buffers[player], c, u > 32 ? CT_FontWidth(u) : 6);
}

static void StartChat(uint8_t destination)
{
    Queue(destination);
    chat_mode = 1;
    I_BeginTextEntry();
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

static int32_t StartingKey(const InputEvent *event)
{
    const int32_t key = event->data1;
    int32_t destination = 0;
    if (Is(key, controls.key_multi_msg, controls.key_multi_msg2))
        destination = CHAT_TO_ALL;
    for (int i = 0; i < 4 && destination == 0; ++i)
    {
        if (Is(key, controls.key_multi_msgplayer[i], controls.key_multi_msgplayer_2[i]) && player_in_game[i])
            destination = i + 1;
    }
    if (destination == 0 || destination == console_player + 1)
        return 0;
    StartChat(static_cast<uint8_t>(destination));
    return 1;
}

static const ChatTyping typing = {chat_queue, &chat_queue_head, &chat_queue_tail, CHAT_SEND, CHAT_ABORT, CHAT_DELETE};

int32_t CT_HandleEvent(const InputEvent *event)
{
    if (!net_game)
        return 0;
    if (event->data1 == kKeyAlt || event->data2 == kKeyAlt)
    {
        chat_alt_held = event->type == ev_keydown;
        return 0;
    }
    if (event->data1 == kKeyRightShift || event->type != ev_keydown)
        return 0;
    if (!chat_mode)
        return StartingKey(event);

    const int32_t result = CT_TypingKey(typing, event->data1, event->data3, chat_alt_held != 0,
                                        static_cast<uint8_t>(chat_buffers[console_player & 3].destination));
    if (result == CHAT_KEY_SENT || result == CHAT_KEY_CLOSED)
        EndChat();
    return result != CHAT_KEY_LEFT;
}

void CT_Init()
{
    chat_queue_head = chat_queue_tail = 0;
    chat_mode = 0;
    chat_alt_held = 0;
    memset(chat_queue, 0, sizeof(chat_queue));
    memset(chat_buffers, 0, sizeof(chat_buffers));
    HU_LoadDigFont();
    HU_SelectWidgetFont();
    chat_font_base = W_GetNumForName(DEH_LookupString("FONTA_S")) + 1;
}

void CT_DrawInputLine()
{
    if (!net_game || !chat_mode)
        return;
    CT_DrawLine(&chat_buffers[console_player & 3], chat_font_base, DEH_LookupString("FONTA59"));
}

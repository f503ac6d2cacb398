// The second game's chat: the keys that start, type and send a message, the
// queue of typed characters that the tic command builder sends one a
// command, and each player's message as it arrives a character a tic.
#pragma once
#include <cstdint>

#include "engine/flow/chat_line.h"

struct InputEvent;

extern uint8_t chat_queue[CHAT_QUEUE_SIZE];
// Where the next typed character goes, and where the builder reads the next
// one to send; the queue is empty when the two are equal. A character that
// would make them equal again is dropped.
extern int32_t chat_queue_head;
extern int32_t chat_queue_tail;

// The local player is typing a message; Alt (the macro key) is down.
extern int32_t chat_mode;
extern int32_t chat_alt_held;

// Each player's message while it arrives: its text, its width in the chat
// font and where it goes (set by the ticker from the codes received).
extern ChatLine chat_buffers[4];

// Empties the chat state, loads the widget text font and chooses the widget
// text writers, and finds the chat font.
void CT_Init();
// 1 when the chat took the event.
int32_t CT_HandleEvent(const InputEvent *event);
// Appends a received character to the player's message, unless it is full
// (127 characters) or already wider than 264 pixels.
void CT_AddChar(int32_t player, char c);
// The width of a character's glyph in the chat font.
int32_t CT_FontWidth(uint8_t c);
// In a network game while the chat is open: the console player's message so
// far in the chat font from (25, 10), and the cursor glyph after it.
void CT_DrawInputLine();

// Chat of the first game's network games: the outgoing queue whose bytes
// travel one per tic command, the chat responder, the per-player lines
// assembled alike on every computer, and the message fonts' start-up.
#pragma once
#include <cstdint>

#include "engine/flow/chat_line.h"

struct InputEvent;
struct TicCommand;

constexpr int kChatComposedSize = 137;  // name prefix and line

extern ChatLine chat_lines[4];
// Each player's last shown line: name prefix and text.
extern char chat_composed[4][kChatComposedSize];
// Sound of a shown chat line: "radio" in commercial mode, else "tink".
extern int32_t chat_sound;
// The console player is typing a line (the menus and the display read it).
extern int32_t chat_active;
// Alt is held (the macro modifier).
extern int32_t chat_alt_held;

void CT_Init();
int CT_HandleEvent(const InputEvent *event);
// Adds a byte to the outgoing queue; a byte that does not fit is dropped.
void CT_QueueChatByte(uint8_t byte);
// The next byte of the queue for the tic command, or 0 when it is empty.
uint8_t CT_NextChatByte();
void HU_AddChatChar(int32_t player, uint8_t c);
// The ticker's chat step: one byte of a player's command.
void CT_ApplyChatChar(int32_t player, uint8_t c);
// The ticker's chat step for one player in the game: the byte the player's
// command of this tic carries (0 is none).
void CT_Ticker(int32_t player);
// Width of a character in the small font: 4 for characters outside it.
int32_t CT_GlyphWidth(uint8_t c);

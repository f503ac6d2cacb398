// The third game's chat as the rest of the game flow meets it: the next
// code of the outgoing queue for the tic-command builder (0 when it is
// empty), the events the chat takes, each player's line as the codes of the
// tic commands build it, and the line being typed.
#pragma once
#include <cstdint>

#include "display/input.h"
#include "engine/flow/chat_line.h"

// Codes of the chat byte besides the characters: 1-8 to a player (number
// + 1), 9 to everybody, drop the line, send it, delete the last character.
constexpr uint8_t SARVO_CHAT_TO_ALL = 9;
constexpr uint8_t SARVO_CHAT_CANCEL = 27;
constexpr uint8_t SARVO_CHAT_SEND = 13;
constexpr uint8_t SARVO_CHAT_DELETE = 127;
constexpr int SARVO_CHAT_PLAYERS = 8;

extern uint8_t sarvo_chat_queue[CHAT_QUEUE_SIZE];
extern int32_t sarvo_chat_head;
extern int32_t sarvo_chat_tail;
// The local player is typing a message; Alt (the macro key) is down.
extern int32_t chat_mode;
extern int32_t chat_alt_held;
extern ChatLine sarvo_chat_lines[SARVO_CHAT_PLAYERS];
// Each player's last message sent: its colour prefix in a game of three or
// more, and the line.
extern char sarvo_chat_last[SARVO_CHAT_PLAYERS][137];

uint8_t CT_DequeueChatChar();
// 1 when the chat used the event.
int CT_Responder(InputEvent *event);
// Appends a received character to the player's line, unless it is full
// (127 characters) or already wider than 264 pixels.
void CT_AddChar(int32_t player, char c);
// The codes of every player's tic command, once a level tic in a net game.
void CT_Ticker();
// In a net game while chat mode is on: the console player's line.
void CT_Drawer();

// What both games' chat shares: the codes of the chat byte that a tic
// command carries besides the typed characters, the size of the queue they
// wait in, and the record of a player's line as it arrives a byte a tic.
#pragma once
#include <cstdint>

// Codes of the chat byte besides the characters: 1-4 to a player (number
// + 1), to everybody, drop the line, send it, delete the last character.
constexpr uint8_t CHAT_TO_ALL = 5;
constexpr uint8_t CHAT_ABORT = 6;
constexpr uint8_t CHAT_SEND = 13;
constexpr uint8_t CHAT_DELETE = 127;

constexpr int CHAT_QUEUE_SIZE = 128;

// A line grows while it is shorter than 127 characters and not wider than
// CHAT_MAX_WIDTH; the bytes come from other computers, so both bounds hold
// whatever they send.
constexpr int CHAT_LINE_SIZE = 128;  // 127 characters and the terminator
constexpr int32_t CHAT_MAX_WIDTH = 264;
struct ChatLine
{
    char text[CHAT_LINE_SIZE];
    int32_t length;
    int32_t width;
    int32_t destination;  // 1..4 a player (number + 1), CHAT_TO_ALL all
};

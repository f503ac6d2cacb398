// What both games' chat shares: the codes of the chat byte that a tic
// command carries besides the typed characters, the size of the queue they
// wait in, and the record of a player's line as it arrives a byte a tic.
#pragma once
#include <cstdint>
#include <cstring>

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

// Puts a code in the ring of CHAT_QUEUE_SIZE codes unless it would make the
// head meet the tail: a full queue drops the code.
inline void CT_RingPut(uint8_t *queue, int32_t *head, int32_t tail, uint8_t code)
{
    const int32_t next = (*head + 1) % CHAT_QUEUE_SIZE;
    if (next == tail)
        return;
    queue[*head] = code;
    *head = next;
}

// The characters a typed message may hold: the chat fonts have no others.
inline bool CT_TypedCharValid(int32_t c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && strchr(" !',-.=?", c) != nullptr;
}

// Appends a character of the given width unless the line is full by either
// bound; the bytes come from other computers.
inline void CT_LinePut(ChatLine *line, char c, int32_t width)
{
    if (line->length >= CHAT_LINE_SIZE - 1 || line->width > CHAT_MAX_WIDTH)
        return;
    line->text[line->length++] = c;
    line->text[line->length] = '\0';
    line->width += width;
}

inline void CT_LineClear(ChatLine *line)
{
    memset(line->text, 0, sizeof(line->text));
    line->length = 0;
    line->width = 0;
}

// Removes the last character, giving back the width it took (by the
// game's font); nothing on an empty line.
inline void CT_LineRemoveLast(ChatLine *line, int32_t (*char_width)(uint8_t))
{
    if (line->length <= 0)
        return;
    --line->length;
    line->width -= char_width(static_cast<uint8_t>(line->text[line->length]));
    line->text[line->length] = '\0';
}

// A game's queue of chat codes and the codes its open line's keys send.
struct ChatTyping
{
    uint8_t *queue;
    int32_t *head;
    const int32_t *tail;
    uint8_t send;
    uint8_t cancel;
    uint8_t erase;
};

// What a key did to the open line: left to the other responders, taken with
// the line still open, taken and the line closed, or the line sent by Enter.
enum ChatKeyResult
{
    CHAT_KEY_LEFT,
    CHAT_KEY_TAKEN,
    CHAT_KEY_CLOSED,
    CHAT_KEY_SENT,
};

// The key of an open line (key codes from the display layer's keys, typed
// the character it types): Alt+1 .. Alt+9 send macros 0-8 and Alt+0 macro 9
// as a message of their own to the line's destination (the leading send
// finishes a line being typed), Enter sends, Escape drops the line,
// Backspace deletes, and a character the chat fonts have goes in upper-case.
int32_t CT_TypingKey(const ChatTyping &typing, int32_t key, int32_t typed, bool alt_held, uint8_t destination);

// The width of c's glyph in a chat font whose '!' is the lump font_base
// (0 for a missing font, a code without a glyph or a lump too short to be
// a picture).
int32_t CT_GlyphWidth(int32_t font_base, uint8_t c);
// Draws a line being typed from (25, 10) in the chat font, a character
// below 33 taking 6 pixels, and the cursor picture after it.
void CT_DrawLine(const ChatLine *line, int32_t font_base, const char *cursor_name);

// The second game's finale: the episode's closing text typed over a flat,
// then its closing pictures (the order or credit page, the underwater page
// with its own palette and then the title, or a picture scrolled down over
// another). It stays until the player leaves it through the menu.
#pragma once
#include <cstdint>

struct InputEvent;

struct FinaleState
{
    int32_t stage;  // 0 text, 1 first picture, 2 second picture (episode 2)
    int32_t count;
    const char *text;
    const char *flat;
    int32_t text_tics;  // 3 x length + 25
    int32_t font_base;
    int32_t underwater;  // the E2PAL palette is in force
    int32_t wiped_once;
    int32_t scroll_bytes;
    int32_t scroll_row;
    int32_t next_scroll;
    uint32_t black;
};
extern FinaleState finale;

// The closing texts of episodes 1 to 5 (replaceable by patch files).
extern const char *const finale_texts[5];

void F_StartFinale();
void F_Ticker();
void F_Drawer();
// The event dispatcher's first look at an event: a key pressed on the
// underwater page turns to the title page; 1 when taken.
int32_t F_TakesEvent(const InputEvent *event);

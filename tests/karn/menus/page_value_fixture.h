// What an options page shows on a row: the page's own draw routine is run
// into one frame and the expected value text, written right-aligned at
// 320 - x in its colours, into another; the row's band right of x 160 (where
// only value texts lie) must match pixel by pixel. Each check runs twice:
// with the real colour translations (colours and extent) and with every
// translation made the identity, where each fixture glyph keeps its own
// colour, so that the characters themselves must match too (a translation
// may give neighbouring glyph colours one shade).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "display/drawing_fixture.h"
#include "karn/menus/menu_bindings.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/options_pages.h"

namespace fixture {

// Runs `draw` with every text translation made the identity (none stays none).
inline void WithIdentityTranslations(const std::function<void()> &draw)
{
    static uint8_t identity[256];
    for (int i = 0; i < 256; ++i)
        identity[i] = uint8_t(i);
    uint8_t *saved[40];
    memcpy(saved, text_translations, sizeof(saved));
    for (uint8_t *&table : text_translations)
        if (table != nullptr)
            table = identity;
    draw();
    memcpy(text_translations, saved, sizeof(saved));
}

// Runs the comparison `same` as it is and with identity translations.
inline bool SameBothWays(const std::function<bool()> &same, bool *colours_differ)
{
    *colours_differ = !same();
    bool text_same = false;
    WithIdentityTranslations([&] { text_same = same(); });
    return !*colours_differ && text_same;
}

// Draws the page (every glow 0, so only base colours show) with the given
// row selected; the frame is at resolution 1.
inline void DrawPageOnly(Menu *page, int16_t selected)
{
    current_menu = page;
    current_item = selected;
    for (int i = 0; i < page->item_count; ++i)
        page->items[i].glow = 0;
    page->draw_routine();
}

// The band of row `row` between virtual x `from` and `to`, y row_y .. row_y + 8.
inline bool SameBand(Screen &a, Screen &b, int y, int from = 160, int to = 320)
{
    for (int x = from; x < to; ++x)
        for (int py = y; py < y + 8 && py < 200; ++py)
            if (a.At(x, py) != b.At(x, py))
                return false;
    return true;
}

// Draws the page into one frame and into another, over the backdrop when
// asked, what `expected` draws; true when the band at y from x `from` to
// `to` is the same in both.
inline bool PageBandMatches(Menu *page, int16_t selected, bool backdrop, const std::function<void()> &expected, int y,
                            int from, int to)
{
    Screen drawn(1);
    DrawPageOnly(page, selected);
    Screen want(1);
    current_menu = page;
    if (backdrop)
        M_DrawFlatBackdrop();
    expected();
    return SameBand(drawn, want, y, from, to);
}

// True when the page shows `text` in `colours` as the value of `row`.
// `backdrop`: the page fills the frame with FLOOR4_8 first.
inline ::testing::AssertionResult ShowsValue(Menu *page, int row, const char *text, ValueColours colours,
                                             bool backdrop = false, int16_t selected = -1)
{
    auto same = [&] {
        return PageBandMatches(
            page, selected, backdrop,
            [&] { M_DrawTextGlow(M_ValueTextX(text), page->y + 9 * row, text, colours.base, colours.overlay, 0); },
            page->y + 9 * row, 160, 320);
    };
    bool colours_differ = false;
    if (SameBothWays(same, &colours_differ))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " does not show \"" << text << "\" in "
                                         << colours.base << "/" << colours.overlay
                                         << (colours_differ ? "" : " (the colours match, the text does not)");
}

// True when the page writes `text` in plain colours from (x, y), left of x 160.
inline ::testing::AssertionResult ShowsCaption(Menu *page, int x, int y, const char *text, int16_t selected = -1)
{
    auto same = [&] {
        return PageBandMatches(
            page, selected, false, [&] { M_DrawTextGlow(x, y, text, kNoTranslation, 0, 0); }, y, x, 160);
    };
    bool colours_differ = false;
    if (SameBothWays(same, &colours_differ))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no caption \"" << text << "\" at " << x << ", " << y;
}

// True when the band at y holds exactly `text` centred in the translation
// (or nothing at all for an empty text). `backdrop` as for ShowsValue.
inline ::testing::AssertionResult ShowsCentred(Menu *page, int y, const char *text, int32_t translation,
                                               int16_t selected, bool backdrop = false)
{
    auto same = [&] {
        return PageBandMatches(
            page, selected, backdrop, [&] { M_DrawTextCentered(y, text, translation); }, y, 0, 320);
    };
    bool colours_differ = false;
    if (SameBothWays(same, &colours_differ))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no line \"" << text << "\" at y " << y;
}

}  // namespace fixture

// The binding tables and their rules: which variable a row binds, what its
// value text says, and how a captured key or button is stored.
#include "karn/menus/menu_bindings.h"

#include <cstring>

#include "config/controls.h"
#include "display/binding_rules.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "config/game_variables.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "core/string_helpers.h"

// Turns the bindings stored in the config variables into table rows, text on the binding pages and
// changed values. Each row holds pointers to its variables, so storing or clearing through a row
// changes the live binding at once. The draw functions choose a name, "?" or "---" and pass it to
// one shared routine for colour and glow. The bind functions hand the table, the waiting row and
// the input to the shared binding rules. Unbound is 0 for a key but -1 for a mouse or gamepad
// button.
int32_t pad_buttons_last = 0;
int32_t pad_buttons_ignored = 0;

// The array size is fixed apart from the included rows: too many rows fail to compile, but too few
// leave zeroed rows with null pointers at the end. Change kKeyBindingRows together with the row
// file.
const KeyBindingRow key_binding_rows[kKeyBindingRows] = {
#define KEY_ROW(code, page, item, first, second, d1, d2, group) \
    {code, &key_binding_menus[page], item, &(first), &(second), d1, d2, group},
#include "karn/menus/key_binding_rows.inc"
#undef KEY_ROW
};

// M_ClearMouseBinding uses the page item directly as an index here, so the rows must stay in item
// order.
const MouseBindingRow mouse_binding_rows[kMouseBindingRows] = {
#define MOUSE_ROW(code, item, first, second, d1, d2) {code, item, &(first), &(second), d1, d2},
#include "karn/menus/button_binding_rows.inc"
#undef MOUSE_ROW
};

const PadBindingRow pad_binding_rows[kPadBindingRows] = {
#define PAD_ROW(code, item, button, d) {code, item, &(button), d},
#include "karn/menus/button_binding_rows.inc"
#undef PAD_ROW
};

const KeyName key_names[kKeyNames] = {
#include "karn/menus/key_names.inc"
};

const GammaText gamma_texts[42] = {
#include "engine/menus/gamma_texts.inc"
};

/* ---------------------------------------------------------------------------
 * Value texts
 * ------------------------------------------------------------------------- */

const char *M_BindingName(int32_t item, int32_t value, int32_t kind)
{
    // Room for "PAD" or "BTN" and any 32-bit number.
    static char number_name[24];
    if (item == current_item && M_CaptureActive())
        return "?";
    // Keys are looked up in key_names, where the first match wins. A key without an entry reads
    // "---", the same text as an unbound row.
    if (kind == 0)
    {
        for (const KeyName &name : key_names)
        {
            if (name.key == value)
                return name.name;
        }
        return "---";
    }
    return M_ButtonName(value, kind, number_name, sizeof(number_name));
}

int32_t M_ValueTextX(const char *text)
{
    // Right-aligns the text to the page's mirrored margin: with a page x of 40 and a text 30 wide
    // it starts at 250 and ends at 280.
    return 320 - current_menu->x - M_TextWidth(text);
}

// Draws a binding value: gold while its own capture waits on this row, else
// green when bound and red when not.
static void DrawBindingText(int32_t item, int32_t y, const char *text, bool capturing, bool bound)
{
    int32_t base = bound ? 12 : 9;
    int32_t overlay = bound ? 13 : 10;
    // The caller passes the flag of its own device only, so a row turns gold just for a capture of
    // the kind it shows.
    if (capturing && item == current_item)
    {
        base = 23;
        overlay = 24;
    }
    int32_t glow = 0;
    if (item >= 0 && item < current_menu->item_count)
        glow = current_menu->items[item].glow;
    // The level indexes glow_opacity, so it is held to 0..5 whatever the item stores.
    glow = glow < 0 ? 0 : glow > 5 ? 5 : glow;
    M_DrawTextGlow(M_ValueTextX(text), y, text, base, overlay, glow_opacity[glow]);
}

// Shared by keys and mouse buttons, which differ in their unbound value. With unbound 0, the pair
// 0 and 13 shows only the name of 13, and the row still counts as bound.
static void DrawPair(int32_t item, int32_t y, int32_t kind, int32_t first, int32_t second, int32_t unbound,
                     bool capturing)
{
    // Two names of at most 8 characters each and " OR " always fit.
    char text[32];
    const char *shown;
    if (item == current_item && M_CaptureActive())
        shown = "?";
    else if (first != unbound && second != unbound)
    {
        M_snprintf(text, sizeof(text), "%s OR %s", M_BindingName(item, first, kind),
                   M_BindingName(item, second, kind));
        shown = text;
    }
    else if (first != unbound)
        shown = M_BindingName(item, first, kind);
    else if (second != unbound)
        shown = M_BindingName(item, second, kind);
    else
        shown = "---";
    DrawBindingText(item, y, shown, capturing, first != unbound || second != unbound);
}

void M_DrawKeyBinding(int32_t item, int32_t y, int32_t first, int32_t second)
{
    DrawPair(item, y, 0, first, second, 0, binding_key_capture != 0);
}

void M_DrawMouseBinding(int32_t item, int32_t y, int32_t first, int32_t second)
{
    DrawPair(item, y, 1, first, second, -1, binding_mouse_capture != 0);
}

void M_DrawPadBinding(int32_t item, int32_t y, int32_t button)
{
    const char *shown = item == current_item && M_CaptureActive() ? "?"
                        : button == -1                          ? "---"
                                                                : M_BindingName(item, button, 2);
    DrawBindingText(item, y, shown, binding_pad_capture != 0, button != -1);
}

void M_DrawBindingFooter(const char *page_text, int32_t keyboard)
{
    static const char hint[] = "PRESS ENTER TO BIND, DEL TO CLEAR";
    if (!keyboard)
    {
        M_DrawTextCentered(180, hint, 5);
        return;
    }
    // Keyboard pages need the line at 180 for the page-turn hints, so the binding hint moves up 9
    // units. "PGDN >" ends at 272, mirroring the left hint's start at 48.
    M_DrawTextCentered(171, hint, 5);
    M_DrawText(48, 180, "< PGUP", 7);
    char text[32];
    M_snprintf(text, sizeof(text), "PAGE %s/6", page_text);
    M_DrawTextCentered(180, text, 6);
    M_DrawText(272 - M_TextWidth("PGDN >"), 180, "PGDN >", 7);
}

/* ---------------------------------------------------------------------------
 * Capture rules
 * ------------------------------------------------------------------------- */

void M_ClearKeyFromGroup(int32_t key, int32_t group)
{
    M_ClearKeyFromClass(key_binding_rows, kKeyBindingRows, key, group);
}

void M_BindKey(int32_t key)
{
    M_ApplyCapturedKey(key_binding_rows, kKeyBindingRows, binding_key_row, key);
}

void M_BindMouseButton()
{
    // The button is read from LastMouseButton at the time of the call, so that must already hold
    // the press being bound.
    M_ApplyCapturedMouseButton(mouse_binding_rows, kMouseBindingRows, binding_mouse_row, LastMouseButton);
}

void M_ClearPadButton(int32_t button)
{
    M_UnbindPadButtonIn(pad_binding_rows, kPadBindingRows, button);
}

void M_BindPadButton(int32_t button)
{
    M_ApplyCapturedPadButton(pad_binding_rows, kPadBindingRows, binding_pad_row, button);
}

void M_ClearKeyBinding(const Menu *page, int32_t item)
{
    // Item numbers repeat from page to page, so a row is found by page and item together. The loop
    // does not stop at a match: every matching row is cleared.
    for (const KeyBindingRow &row : key_binding_rows)
    {
        if (row.page == page && row.item == item)
        {
            *row.first = 0;
            *row.second = 0;
        }
    }
}

void M_ClearMouseBinding(int32_t item)
{
    if (item < 0 || item >= kMouseBindingRows)
        return;
    *mouse_binding_rows[item].first = -1;
    *mouse_binding_rows[item].second = -1;
}

void M_ClearPadBinding(int32_t item)
{
    // Without an enabled and open gamepad the stored button is left as it is.
    if (!gamepad_enable || !I_ControllerOpen())
        return;
    // Gamepad rows start at item 2 of their page, so item 5 is table row 3. Other items are
    // ignored, which keeps the index within 0..9.
    if (item < 2 || item > 11)
        return;
    *pad_binding_rows[item - 2].button = -1;
}

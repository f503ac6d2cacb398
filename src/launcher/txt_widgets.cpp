// The launcher's buttons, check boxes, input boxes, drop-down lists and file
// selectors. The screen library's window actions look like buttons but carry
// a key of their own and draw it; the launcher's buttons are plain labels
// that take Enter, so they are a class of their own.
#include "launcher/txt_widgets.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/textui/screen.h"
#include "launcher/txt_layout.h"
#include "core/string_helpers.h"
#include "core/system.h"

// Implements the launcher's widgets as function tables for the screen library: a TxtWidgetClass
// names the size, draw, key, mouse, focus and destroy functions, and these cast the TxtWidget back
// to the struct it begins. A widget bound to a setting keeps a pointer to the caller's variable,
// and the signals "pressed" and "changed" report to the launcher. Sizes must be worked out before
// drawing, which pads to the stored width. An input box holds typed text in its buffer until
// TXT_FinishEditing commits it. A file selector wraps such a box, and a drop-down list opens a
// window of buttons.
static void DrawSpacesTo(TxtWidget *widget, uint32_t drawn)
{
    for (uint32_t i = drawn; i < widget->w; ++i)
    {
        TXT_DrawString(" ");
    }
}

// ---------------------------------------------------------------------------
// Button
// ---------------------------------------------------------------------------

static void CalcButtonSize(TxtWidget *widget)
{
    // Counted in characters, not bytes, because a character takes one cell: a label of three
    // two-byte characters gets width 3, not 6.
    widget->w = TXT_UTF8Strlen(reinterpret_cast<TxtButton *>(widget)->label);
    widget->h = 1;
}

static void DrawButton(TxtWidget *widget)
{
    const char *label = reinterpret_cast<TxtButton *>(widget)->label;
    // Focus is tested before hover, so a focused button under the mouse stays grey. The colour
    // also covers the blanks after the label, which makes the highlight as wide as the widget.
    if (widget->focused)
    {
        TXT_BGColor(TXT_COLOR_GREY);
    }
    else if (TXT_HoveringOverWidget(widget))
    {
        TXT_BGColor(TXT_COLOR_CYAN);
    }
    TXT_DrawString(label);
    DrawSpacesTo(widget, TXT_UTF8Strlen(label));
}

static int ButtonKeyPress(TxtWidget *widget, int key)
{
    if (key == TXT_KEY_ENTER)
    {
        TXT_RaiseSignal(widget, "pressed");
        return 1;
    }
    return 0;
}

static void ButtonMousePress(TxtWidget *widget, int, int, int button)
{
    if (button == TXT_MOUSE_LEFT)
    {
        TXT_RaiseSignal(widget, "pressed");
    }
}

static void DestroyButton(TxtWidget *widget)
{
    auto *button = reinterpret_cast<TxtButton *>(widget);
    free(button->label);
    button->label = nullptr;
}

// The entries are positional: selectable, size, draw, key, destroy, mouse, a slot that no class
// here fills, and focus change. A button needs no focus hook, since DrawButton reads the focused
// flag itself.
const TxtWidgetClass txt_button_class = {
    TXT_AlwaysSelectable, CalcButtonSize, DrawButton, ButtonKeyPress, DestroyButton, ButtonMousePress,
    nullptr,              nullptr,
};

TxtButton *TXT_NewButton(const char *label)
{
    auto *button = static_cast<TxtButton *>(TXT_AllocWidget(sizeof(TxtButton), "TXT_NewButton"));
    TXT_InitWidget(&button->widget, &txt_button_class);
    button->label = M_StringDuplicate(label);
    return button;
}

// The new width takes effect when CalcButtonSize next runs; until then DrawButton pads to the old
// one.
void TXT_SetButtonLabel(TxtButton *button, const char *label)
{
    // The text may be the button's own: it is copied before the old one goes.
    char *copy = M_StringDuplicate(label);
    free(button->label);
    button->label = copy;
}

// ---------------------------------------------------------------------------
// Check box
// ---------------------------------------------------------------------------

static void CalcCheckBoxSize(TxtWidget *widget)
{
    // Four of the extra cells hold the brackets, the mark and the space before the label; the
    // fifth is a blank after it. A label of 6 characters gives 11: DrawCheckBox fills 4 + 6 and
    // pads one.
    widget->w = TXT_UTF8Strlen(reinterpret_cast<TxtCheckBox *>(widget)->label) + 5;
    widget->h = 1;
}

static void DrawCheckBox(TxtWidget *widget)
{
    auto *box = reinterpret_cast<TxtCheckBox *>(widget);
    int32_t fg, bg;
    TXT_SaveColors(&fg, &bg);
    TXT_FGColor(TXT_COLOR_BRIGHT_CYAN);
    TXT_DrawString("(");
    TXT_FGColor(TXT_COLOR_BRIGHT_WHITE);
    // Both sides are reduced to true or false first, so any nonzero value counts as set. With the
    // variable at 0 a plain box compares false with false and stays blank, while an inverted box
    // compares false with true and gets the mark.
    if ((*box->variable != 0) == (box->inverted != 0))
    {
        TXT_DrawString(" ");
    }
    else
    {
        TXT_PutCodePageChar(0x07);
    }
    TXT_FGColor(TXT_COLOR_BRIGHT_CYAN);
    TXT_DrawString(") ");
    // The colours are put back before the highlight is chosen, so focus and hover colour the label
    // and leave the brackets alone.
    TXT_RestoreColors(fg, bg);
    if (widget->focused)
    {
        TXT_BGColor(TXT_COLOR_GREY);
    }
    else if (TXT_HoveringOverWidget(widget))
    {
        TXT_BGColor(TXT_COLOR_CYAN);
    }
    TXT_DrawString(box->label);
    for (uint32_t i = TXT_UTF8Strlen(box->label); i + 4 < widget->w; ++i)
    {
        TXT_DrawString(" ");
    }
}

// Any nonzero value becomes 0, and 0 becomes 1. An inverted box flips its variable the same way,
// as only the drawing differs. The variable is written before the signal, so a callback reads the
// new state.
static void ToggleCheckBox(TxtWidget *widget)
{
    auto *box = reinterpret_cast<TxtCheckBox *>(widget);
    *box->variable = *box->variable == 0 ? 1 : 0;
    TXT_RaiseSignal(widget, "changed");
}

static int CheckBoxKeyPress(TxtWidget *widget, int key)
{
    if (key == TXT_KEY_ENTER || key == TXT_KEY_SPACE)
    {
        ToggleCheckBox(widget);
        return 1;
    }
    return 0;
}

static void CheckBoxMousePress(TxtWidget *widget, int, int, int button)
{
    if (button == TXT_MOUSE_LEFT)
    {
        ToggleCheckBox(widget);
    }
}

// DestroyButton serves here because the label follows the widget in both structs. Moving the field
// in either one would make it free the wrong pointer.
const TxtWidgetClass txt_checkbox_class = {
    TXT_AlwaysSelectable, CalcCheckBoxSize, DrawCheckBox, CheckBoxKeyPress, DestroyButton, CheckBoxMousePress,
    nullptr,              nullptr,
};

// The label is copied, but the variable is kept by address and must outlive the box.
static TxtCheckBox *NewCheckBox(const char *label, int32_t *variable, int32_t inverted)
{
    auto *box = static_cast<TxtCheckBox *>(TXT_AllocWidget(sizeof(TxtCheckBox), "TXT_NewCheckBox"));
    TXT_InitWidget(&box->widget, &txt_checkbox_class);
    box->label = M_StringDuplicate(label);
    box->variable = variable;
    box->inverted = inverted;
    return box;
}

TxtCheckBox *TXT_NewCheckBox(const char *label, int32_t *variable)
{
    return NewCheckBox(label, variable, 0);
}

TxtCheckBox *TXT_NewInvertedCheckBox(const char *label, int32_t *variable)
{
    return NewCheckBox(label, variable, 1);
}

// ---------------------------------------------------------------------------
// Input box
// ---------------------------------------------------------------------------

static bool IsTextBox(const TxtInputBox *box)
{
    // The class pointer is the sole record of what the untyped value field points at, so this test
    // must come before any cast of it.
    return box->widget.widget_class == &txt_inputbox_class;
}

// The number of bytes of `text` that make whole, valid UTF-8 characters,
// at most `limit` bytes: the buffer never holds a broken character, so what
// is drawn (which stops at one) is all that is handed on.
static size_t WholeCharacters(const char *text, size_t limit)
{
    const char *p = text;
    while (*p != '\0')
    {
        const char *before = p;
        // The limit is checked after reading a character, so one that straddles it is dropped
        // whole. With limit 4, "abc" followed by a two-byte character ends at 5, and the result is
        // 3.
        if (TXT_ReadUtf8Char(&p) == 0 || size_t(p - text) > limit)
        {
            return size_t(before - text);
        }
    }
    return size_t(p - text);
}

void TXT_InputBoxFromValue(TxtInputBox *box)
{
    if (IsTextBox(box))
    {
        // A null string is shown as no text. The limit leaves one byte of the buffer for the
        // terminator.
        const char *value = *static_cast<char **>(box->value);
        size_t n = value != nullptr ? WholeCharacters(value, box->buffer_size - 1) : 0;
        // memcpy must not be given a null source even for zero bytes, hence the stand-by literal.
        memcpy(box->buffer, value != nullptr ? value : "", n);
        box->buffer[n] = '\0';
    }
    else
    {
        M_snprintf(box->buffer, box->buffer_size, "%i", *static_cast<int32_t *>(box->value));
    }
}

static void SetTextInput(bool on)
{
    // SDL's text events and the screen's input mode are switched together. StartEditing turns them
    // on; a commit, a refusal, Escape and destruction during editing turn them off, so the mode
    // does not outlast the edit.
    if (on)
    {
        SDL_StartTextInput();
        TXT_SetInputMode(TXT_INPUT_TEXT);
    }
    else
    {
        TXT_SetInputMode(TXT_INPUT_NORMAL);
        SDL_StopTextInput();
    }
}

static void CalcInputBoxSize(TxtWidget *widget)
{
    // The extra cell leaves room for the cursor behind a full entry.
    widget->w = uint32_t(reinterpret_cast<TxtInputBox *>(widget)->size + 1);
    widget->h = 1;
}

static void DrawInputBox(TxtWidget *widget)
{
    auto *box = reinterpret_cast<TxtInputBox *>(widget);
    // Outside editing the buffer is refreshed at each draw, so a variable changed elsewhere shows
    // at once. During editing that would overwrite what is being typed.
    if (!box->editing)
    {
        TXT_InputBoxFromValue(box);
    }
    if (widget->focused)
    {
        TXT_BGColor(box->editing ? TXT_COLOR_BLACK : TXT_COLOR_GREY);
    }
    else if (TXT_HoveringOverWidget(widget))
    {
        TXT_BGColor(TXT_COLOR_CYAN);
    }
    const uint32_t n = TXT_UTF8Strlen(box->buffer);
    const uint32_t w = widget->w;
    uint32_t drawn;
    // Text that would leave no cell for the cursor is cut on the left, so its end stays in view.
    // With w = 11 and n = 15, six characters are skipped and nine drawn behind the mark, which
    // makes 10 cells and leaves the last for the cursor.
    if (w >= 2 && n > w - 1)
    {
        TXT_PutCodePageChar(0xae);
        const char *p = box->buffer;
        for (uint32_t i = 0; i < n - (w - 2); ++i)
        {
            TXT_ReadUtf8Char(&p);
        }
        TXT_DrawString(p);
        drawn = w - 1;
    }
    else
    {
        TXT_DrawString(box->buffer);
        drawn = n;
    }
    if (box->editing && widget->focused && drawn < w)
    {
        int32_t fg, bg;
        TXT_SaveColors(&fg, &bg);
        TXT_BGColor(8);
        TXT_DrawString("_");
        TXT_RestoreColors(fg, bg);
        ++drawn;
    }
    DrawSpacesTo(widget, drawn);
}

// The typed text of an integer box read as a decimal number: digits with
// an optional sign and nothing else (nothing typed reads as 0), within the
// box's range; false for anything else.
static bool ReadIntEntry(const TxtInputBox *box, int32_t *number)
{
    const char *text = box->buffer;
    // A sign must be followed by a digit, while an empty entry passes as 0 and still has to lie
    // within the range.
    const char *digits = text[0] == '-' || text[0] == '+' ? text + 1 : text;
    if (digits != text && digits[0] == '\0')
    {
        return false;
    }
    // The digits build up a positive number and the sign is applied afterwards, so -2147483648
    // passes through 2147483648, which needs more than 32 bits. The check in the loop keeps even
    // the 64-bit value from overflowing.
    int64_t value = 0;
    for (const char *p = digits; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
        {
            return false;
        }
        // Beyond every 32-bit value: no need to read further digits.
        if (value > int64_t(INT32_MAX) + 1)
        {
            return false;
        }
        value = value * 10 + (*p - '0');
    }
    if (text[0] == '-')
    {
        value = -value;
    }
    if (value < box->min_value || value > box->max_value)
    {
        return false;
    }
    *number = int32_t(value);
    return true;
}

// Commits the entry and ends editing; outside editing it does nothing. That matters because Enter
// may commit first and the box lose the focus later, which calls this again through
// InputBoxFocused.
void TXT_FinishEditing(TxtInputBox *box)
{
    if (!box->editing)
    {
        return;
    }
    if (IsTextBox(box))
    {
        char **value = static_cast<char **>(box->value);
        // The bound string is released and replaced, so the variable must hold null or memory that
        // free accepts, and other copies of the old pointer are invalid after a commit.
        free(*value);
        *value = M_StringDuplicate(box->buffer);
    }
    else
    {
        int32_t number = 0;
        if (!ReadIntEntry(box, &number))
        {
            // Refused: the setting keeps its value, which the box shows
            // again. Editing ends before the message box opens, since its
            // window takes the focus from this one, and a box losing the
            // focus while editing commits.
            SetTextInput(false);
            box->editing = 0;
            TXT_MessageBox("Invalid value", "\"%s\" is not taken here:\ntype a whole number\nfrom %i to %i.",
                           box->buffer, box->min_value, box->max_value);
            return;
        }
        *static_cast<int32_t *>(box->value) = number;
    }
    // Editing ends before the signal: a callback may close the window the
    // box is in, and the box with it.
    SetTextInput(false);
    box->editing = 0;
    TXT_RaiseSignal(&box->widget, "changed");
}

// A text box starts from its current text, to be amended; an integer box starts empty, so the
// typed number replaces the old one instead of extending it.
static void StartEditing(TxtInputBox *box)
{
    if (IsTextBox(box))
    {
        TXT_InputBoxFromValue(box);
    }
    else
    {
        box->buffer[0] = '\0';
    }
    SetTextInput(true);
    box->editing = 1;
}

static void RemoveLastCharacter(char *buffer)
{
    size_t n = strlen(buffer);
    // Steps back over UTF-8 continuation bytes, whose top bits are 10, to the byte that starts the
    // character. For 61 c3 a9 it passes a9, stops at c3 and leaves 61. An empty buffer stays
    // empty.
    while (n > 0)
    {
        --n;
        if ((static_cast<unsigned char>(buffer[n]) & 0xc0) != 0x80)
        {
            break;
        }
    }
    buffer[n] = '\0';
}

static void AppendCharacter(TxtInputBox *box, uint32_t cp)
{
    // Control codes and 127 are refused, and from 128 on the screen must have a character to show
    // for the code point. The length limit counts characters, not bytes.
    const bool printable = (cp >= 32 && cp < 127) || (cp >= 128 && TXT_UnicodeCharacter(cp) >= 0);
    if (!printable || int64_t(TXT_UTF8Strlen(box->buffer)) >= box->size)
    {
        return;
    }
    char bytes[5];
    int len;
    // UTF-8 encoding by hand, the lead byte giving the length. U+00E9 takes the two-byte form: e9
    // shifted right by 6 is 3, giving c3, and its low six bits are 29, giving a9.
    if (cp < 0x80)
    {
        bytes[0] = char(cp);
        len = 1;
    }
    else if (cp < 0x800)
    {
        bytes[0] = char(0xc0 | (cp >> 6));
        bytes[1] = char(0x80 | (cp & 0x3f));
        len = 2;
    }
    else if (cp < 0x10000)
    {
        bytes[0] = char(0xe0 | (cp >> 12));
        bytes[1] = char(0x80 | ((cp >> 6) & 0x3f));
        bytes[2] = char(0x80 | (cp & 0x3f));
        len = 3;
    }
    else if (cp <= 0x1fffff)
    {
        bytes[0] = char(0xf0 | (cp >> 18));
        bytes[1] = char(0x80 | ((cp >> 12) & 0x3f));
        bytes[2] = char(0x80 | ((cp >> 6) & 0x3f));
        bytes[3] = char(0x80 | (cp & 0x3f));
        len = 4;
    }
    else
    {
        return;
    }
    const size_t used = strlen(box->buffer);
    // Equality is refused too, because the terminator needs a byte after the new character.
    if (used + size_t(len) >= box->buffer_size)
    {
        return;
    }
    memcpy(box->buffer + used, bytes, size_t(len));
    box->buffer[used + size_t(len)] = '\0';
}

static int InputBoxKeyPress(TxtWidget *widget, int key)
{
    auto *box = reinterpret_cast<TxtInputBox *>(widget);
    if (!box->editing)
    {
        if (key == TXT_KEY_ENTER)
        {
            StartEditing(box);
            return 1;
        }
        // Works without entering editing: the bound text is dropped and a fresh duplicate takes
        // its place, so the variable still owns a string that can be freed. Integer boxes are left
        // alone.
        if ((key == TXT_KEY_BACKSPACE || key == TXT_KEY_DEL) && IsTextBox(box))
        {
            char **value = static_cast<char **>(box->value);
            free(*value);
            *value = M_StringDuplicate("");
        }
        return 0;
    }
    if (key == TXT_KEY_ENTER)
    {
        TXT_FinishEditing(box);
    }
    else if (key == TXT_KEY_ESCAPE)
    {
        // Nothing is written to the variable. With editing cleared, the next draw reloads the
        // buffer from it and the typed text is gone.
        SetTextInput(false);
        box->editing = 0;
    }
    else if (key == TXT_KEY_BACKSPACE)
    {
        RemoveLastCharacter(box->buffer);
    }
    else if (key < 128)
    {
        AppendCharacter(box, uint32_t(key));
    }
    else if (key >= 512)
    {
        // Code points above ASCII arrive offset by TXT_UNICODE_BASE, which keeps them apart from
        // the special keys. Keys from 128 to 511, such as TXT_KEY_LEFT at 172, match no branch and
        // do nothing.
        AppendCharacter(box, uint32_t(key - TXT_UNICODE_BASE));
    }
    // While editing, every key is reported as used, so Tab and the arrows cannot move the focus
    // away from a half-typed entry.
    return 1;
}

// A click starts editing by the same path as Enter. During editing it must not be passed on, since
// Enter would then commit.
static void InputBoxMousePress(TxtWidget *widget, int, int, int button)
{
    auto *box = reinterpret_cast<TxtInputBox *>(widget);
    if (button == TXT_MOUSE_LEFT && !box->editing)
    {
        InputBoxKeyPress(widget, TXT_KEY_ENTER);
    }
}

static void InputBoxFocused(TxtWidget *widget, int focused)
{
    auto *box = reinterpret_cast<TxtInputBox *>(widget);
    if (!focused && box->editing)
    {
        TXT_FinishEditing(box);
    }
}

// An edit in progress is dropped, not committed, but text input still has to be switched off. The
// bound variable belongs to the caller and is left as it is.
static void DestroyInputBox(TxtWidget *widget)
{
    auto *box = reinterpret_cast<TxtInputBox *>(widget);
    if (box->editing)
    {
        SetTextInput(false);
    }
    free(box->buffer);
    box->buffer = nullptr;
}

const TxtWidgetClass txt_inputbox_class = {
    TXT_AlwaysSelectable, CalcInputBoxSize, DrawInputBox, InputBoxKeyPress, DestroyInputBox, InputBoxMousePress,
    nullptr,              InputBoxFocused,
};

// Has the same functions as the text class but must stay a separate object, since its address is
// what tells the two kinds apart.
const TxtWidgetClass txt_int_inputbox_class = {
    TXT_AlwaysSelectable, CalcInputBoxSize, DrawInputBox, InputBoxKeyPress, DestroyInputBox, InputBoxMousePress,
    nullptr,              InputBoxFocused,
};

static TxtInputBox *NewInputBox(const TxtWidgetClass *widget_class, void *value, int size)
{
    auto *box = static_cast<TxtInputBox *>(TXT_AllocWidget(sizeof(TxtInputBox), "TXT_NewInputBox"));
    TXT_InitWidget(&box->widget, widget_class);
    box->size = size < 1 ? 1 : size;
    // Four bytes is the longest UTF-8 character, so size 10 gives 41 bytes with the terminator.
    box->buffer_size = size_t(box->size) * 4 + 1;
    box->buffer = static_cast<char *>(TXT_AllocWidget(box->buffer_size, "TXT_NewInputBox"));
    box->value = value;
    box->editing = 0;
    box->min_value = INT32_MIN;
    box->max_value = INT32_MAX;
    return box;
}

TxtInputBox *TXT_NewInputBox(char **variable, int size)
{
    return NewInputBox(&txt_inputbox_class, variable, size);
}

TxtInputBox *TXT_NewIntInputBox(int32_t *variable, int size)
{
    return NewInputBox(&txt_int_inputbox_class, variable, size);
}

// The range is applied when an entry is committed; a value already outside it is still shown as it
// stands.
TxtInputBox *TXT_NewIntInputBoxRange(int32_t *variable, int size, int32_t min_value, int32_t max_value)
{
    TxtInputBox *box = NewInputBox(&txt_int_inputbox_class, variable, size);
    box->min_value = min_value;
    box->max_value = max_value;
    return box;
}

// ---------------------------------------------------------------------------
// Drop-down list
// ---------------------------------------------------------------------------

static bool ValidIndex(const TxtDropdownList *list)
{
    return *list->variable >= 0 && *list->variable < list->num_values;
}

static void CalcDropdownSize(TxtWidget *widget)
{
    auto *list = reinterpret_cast<TxtDropdownList *>(widget);
    // The width is that of the widest value, so the list keeps its size whichever one is chosen.
    widget->w = 0;
    for (int i = 0; i < list->num_values; ++i)
    {
        uint32_t n = TXT_UTF8Strlen(list->values[i]);
        if (n > widget->w)
        {
            widget->w = n;
        }
    }
    widget->h = 1;
}

static void DrawDropdownList(TxtWidget *widget)
{
    auto *list = reinterpret_cast<TxtDropdownList *>(widget);
    if (widget->focused)
    {
        TXT_BGColor(TXT_COLOR_GREY);
    }
    else if (TXT_HoveringOverWidget(widget))
    {
        TXT_BGColor(TXT_COLOR_CYAN);
    }
    // An index outside the list is shown as unknown but not corrected; the variable changes when
    // the user picks an entry.
    const char *text = ValidIndex(list) ? list->values[*list->variable] : "???";
    TXT_DrawString(text);
    DrawSpacesTo(widget, TXT_UTF8Strlen(text));
}

// What a pop-up button's "pressed" needs; freed when the pop-up closes.
struct DropdownChoice
{
    TxtDropdownList *list;
    TxtWindow *popup;
    int32_t index;
};

// Closing must come last: it triggers FreeChoices, which releases the block that this record lies
// in.
static void ChoiceChosen(TxtWidget *, void *user_data)
{
    auto *choice = static_cast<DropdownChoice *>(user_data);
    *choice->list->variable = choice->index;
    TXT_RaiseSignal(&choice->list->widget, "changed");
    TXT_CloseWindow(choice->popup);
}

static void FreeChoices(TxtWidget *, void *user_data)
{
    // This is the start of the block, not a single button's record, so it is connected once for
    // the whole pop-up.
    free(user_data);
}

static int PopupKeyListener(TxtWindow *window, int key, void *)
{
    if (key == TXT_KEY_ESCAPE)
    {
        TXT_CloseWindow(window);
        return 1;
    }
    return 0;
}

static int PopupMouseListener(TxtWindow *window, int x, int y, int, void *)
{
    // The right and bottom edges are exclusive: a window at column 10 with width 20 covers 10 to
    // 29, and a click at 30 closes it. The choice then stays as it was.
    if (x < window->window_x || x >= window->window_x + int(window->window_w) || y < window->window_y
        || y >= window->window_y + int(window->window_h))
    {
        TXT_CloseWindow(window);
        return 1;
    }
    return 0;
}

TxtWindow *TXT_OpenDropdownPopup(TxtDropdownList *list)
{
    TxtWindow *popup = TXT_NewWindow(nullptr);
    if (popup == nullptr)
    {
        return nullptr;
    }
    TXT_SetWindowAction(popup, TXT_HORIZ_ACTION_LEFT, nullptr);
    TXT_SetWindowAction(popup, TXT_HORIZ_ACTION_RIGHT, nullptr);
    // The pop-up is placed so that the current entry lies over the list itself: for a list on row
    // 10 with entry 2 chosen, y is 7, one row above the first entry. An invalid index lines up the
    // middle entry instead.
    const int k = ValidIndex(list) ? *list->variable : list->num_values / 2;
    int y = list->widget.y - 1 - k;
    if (y < 1)
    {
        y = 1;
    }
    // Moves the pop-up up when it would reach too far down: five values at y = 20 would give 25,
    // so y becomes 17.
    if (y + list->num_values > 22)
    {
        y = 22 - list->num_values;
    }
    TXT_SetWindowPosition(popup, TXT_HORIZ_LEFT, TXT_VERT_TOP, list->widget.x - 2, y);

    // One block holds every button's record; it goes when the pop-up does.
    auto *choices = static_cast<DropdownChoice *>(
        TXT_AllocWidget(sizeof(DropdownChoice) * size_t(list->num_values > 0 ? list->num_values : 1),
                        "TXT_OpenDropdownPopup"));
    for (int i = 0; i < list->num_values; ++i)
    {
        // The buttons keep pointers into this block, so it is allocated at full size beforehand
        // and must not move while the pop-up is open.
        choices[i] = {list, popup, i};
        TxtButton *button = TXT_NewButton(list->values[i]);
        TXT_ConnectSignal(&button->widget, "pressed", ChoiceChosen, &choices[i]);
        TXT_AddWidget(popup, &button->widget);
        // Starts the selection on the current value, so Enter straight after opening keeps it. The
        // button has to be in the table before it can be selected.
        if (i == *list->variable)
        {
            TXT_SelectWidget(&popup->table, &button->widget);
        }
    }
    TXT_ConnectSignal(&popup->table.widget, "closed", FreeChoices, choices);
    TXT_SetKeyListener(popup, PopupKeyListener, nullptr);
    TXT_SetMouseListener(popup, PopupMouseListener, nullptr);
    return popup;
}

static int DropdownKeyPress(TxtWidget *widget, int key)
{
    if (key == TXT_KEY_ENTER)
    {
        TXT_OpenDropdownPopup(reinterpret_cast<TxtDropdownList *>(widget));
        return 1;
    }
    return 0;
}

static void DropdownMousePress(TxtWidget *widget, int, int, int button)
{
    if (button == TXT_MOUSE_LEFT)
    {
        TXT_OpenDropdownPopup(reinterpret_cast<TxtDropdownList *>(widget));
    }
}

// Nothing to free: the variable and the array of values belong to the caller.
static void DestroyDropdownList(TxtWidget *)
{
}

const TxtWidgetClass txt_dropdown_list_class = {
    TXT_AlwaysSelectable, CalcDropdownSize,   DrawDropdownList, DropdownKeyPress, DestroyDropdownList,
    DropdownMousePress,   nullptr,            nullptr,
};

TxtDropdownList *TXT_NewDropdownList(int32_t *variable, const char **values, int num_values)
{
    auto *list = static_cast<TxtDropdownList *>(TXT_AllocWidget(sizeof(TxtDropdownList), "TXT_NewDropdownList"));
    TXT_InitWidget(&list->widget, &txt_dropdown_list_class);
    list->variable = variable;
    list->values = values;
    list->num_values = num_values;
    return list;
}

// ---------------------------------------------------------------------------
// File selector
// ---------------------------------------------------------------------------

void TXT_RelayChanged(TxtWidget *, void *user_data)
{
    // Passes the inner box's signal on as the selector's own, so callers connect to the selector
    // and need not know about the box.
    TXT_RaiseSignal(static_cast<TxtWidget *>(user_data), "changed");
}

static TxtFileSelector *Selector(TxtWidget *widget)
{
    return reinterpret_cast<TxtFileSelector *>(widget);
}

static void CalcFileSelectorSize(TxtWidget *widget)
{
    TxtFileSelector *selector = Selector(widget);
    // The box is measured for its height alone. Its own width would be 1025 cells, so the selector
    // uses its size field and PlaceInputBox narrows the box to fit.
    TXT_CalcWidgetSize(&selector->inputbox->widget);
    widget->w = uint32_t(selector->size);
    widget->h = selector->inputbox->widget.h;
}

// The inner box sits two cells in, behind the browse mark.
static void PlaceInputBox(TxtWidget *widget)
{
    TxtWidget *inner = &Selector(widget)->inputbox->widget;
    inner->x = widget->x + 2;
    inner->y = widget->y;
    // The widths are unsigned, so without the test a selector narrower than two cells would wrap
    // round to a huge width.
    inner->w = widget->w > 2 ? widget->w - 2 : 0;
    inner->h = widget->h;
}

static void DrawFileSelector(TxtWidget *widget)
{
    TxtFileSelector *selector = Selector(widget);
    // No table lays out the inner box, so its place must be set again before drawing and before
    // mouse handling, in case the selector has moved.
    PlaceInputBox(widget);
    TXT_PutCodePageChar(0xf0);
    TXT_DrawString(" ");
    TXT_BGColor(TXT_COLOR_BLACK);
    TXT_GotoXY(selector->inputbox->widget.x, widget->y);
    TXT_DrawWidget(&selector->inputbox->widget);
}

static int FileSelectorKeyPress(TxtWidget *widget, int key)
{
    return TXT_WidgetKeyPress(&Selector(widget)->inputbox->widget, key);
}

// A click on the browse mark opens the browser in place of the system's
// file dialog; a click on the box types a path, as the box does.
static void FileSelectorMousePress(TxtWidget *widget, int x, int y, int button)
{
    TxtFileSelector *selector = Selector(widget);
    PlaceInputBox(widget);
    // During editing a click on the mark goes to the box, whose handler ignores it, so the browser
    // does not open over a half-typed path.
    if (button == TXT_MOUSE_LEFT && x < widget->x + 2 && !selector->inputbox->editing)
    {
        TXT_OpenFileBrowser(selector);
        return;
    }
    TXT_WidgetMousePress(&selector->inputbox->widget, x, y, button);
}

// The box needs the focus passed on to draw its highlight and cursor, and to commit its entry when
// the focus leaves.
static void FileSelectorFocused(TxtWidget *widget, int focused)
{
    TXT_SetWidgetFocus(&Selector(widget)->inputbox->widget, focused);
}

static void DestroyFileSelector(TxtWidget *widget)
{
    TXT_DestroyWidget(&Selector(widget)->inputbox->widget);
    Selector(widget)->inputbox = nullptr;
}

const TxtWidgetClass txt_fileselect_class = {
    TXT_AlwaysSelectable,   CalcFileSelectorSize, DrawFileSelector, FileSelectorKeyPress, DestroyFileSelector,
    FileSelectorMousePress, nullptr,              FileSelectorFocused,
};

TxtFileSelector *TXT_NewFileSelector(char **variable, int size, const char *prompt, const char **extensions)
{
    auto *selector = static_cast<TxtFileSelector *>(TXT_AllocWidget(sizeof(TxtFileSelector), "TXT_NewFileSelector"));
    TXT_InitWidget(&selector->widget, &txt_fileselect_class);
    // The limit on a path's length is separate from the visible width: 1024 characters can be
    // typed however narrow the selector is.
    selector->inputbox = TXT_NewInputBox(variable, 1024);
    selector->inputbox->widget.parent = &selector->widget;
    TXT_ConnectSignal(&selector->inputbox->widget, "changed", TXT_RelayChanged, selector);
    selector->size = size;
    selector->prompt = prompt;
    selector->extensions = extensions;
    return selector;
}

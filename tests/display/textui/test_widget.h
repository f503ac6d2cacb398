// A small selectable widget for the table and window tests: it takes Enter
// and "x", and counts what happens to it.
#pragma once
#include <vector>

#include "display/textui/screen.h"
#include "display/textui/widgets.h"

namespace fixture {

// The widget must stay the first member: the callbacks cast the TxtWidget pointer straight back to
// TestButton.
struct TestButton
{
    TxtWidget widget;
    // Held by pointer because TXT_AllocWidget runs no constructor; NewTestButton creates the
    // vector and the class's callback deletes it.
    std::vector<int> *keys;
    int focus_gained;
    int focus_lost;
    int clicks;
    // Not copied, so the string must outlive the button.
    const char *text;
};

// Returning 0 leaves a key to the caller, which is how arrows and Tab get to move the table's
// selection.
inline int TestButtonKey(TxtWidget *w, int key)
{
    auto *b = reinterpret_cast<TestButton *>(w);
    if (key == 13 || key == 'x')
    {
        b->keys->push_back(key);
        return 1;
    }
    return 0;
}

// Filled by position, so the entries must keep the order of TxtWidgetClass's fields.
inline const TxtWidgetClass test_button_class = {
    TXT_AlwaysSelectable,
    [](TxtWidget *w) {
        w->w = TXT_UTF8Strlen(reinterpret_cast<TestButton *>(w)->text);
        w->h = 1;
    },
    [](TxtWidget *w) { TXT_DrawString(reinterpret_cast<TestButton *>(w)->text); },
    TestButtonKey,
    [](TxtWidget *w) { delete reinterpret_cast<TestButton *>(w)->keys; },
    [](TxtWidget *w, int, int, int) { ++reinterpret_cast<TestButton *>(w)->clicks; },
    nullptr,
    [](TxtWidget *w, int focused) {
        auto *b = reinterpret_cast<TestButton *>(w);
        ++(focused ? b->focus_gained : b->focus_lost);
    },
};

inline TestButton *NewTestButton(const char *text)
{
    auto *b = static_cast<TestButton *>(TXT_AllocWidget(sizeof(TestButton), "NewTestButton"));
    TXT_InitWidget(&b->widget, &test_button_class);
    b->keys = new std::vector<int>;
    b->text = text;
    return b;
}

}  // namespace fixture

// The rules by which a binding page stores a captured key or button in its
// row, the same in every game; each game's pages hand over their own row
// tables. Key rows need the fields code, first, second (pointers to the
// bound variables) and group; mouse rows code, first and second; gamepad
// rows code and button.
#pragma once
#include <cstddef>
#include <cstdint>

// The name of a mouse button (kind 1) or gamepad button (kind 2): the named
// ones, "---" for none (-1), else "BTN" or "PAD" and the number plus one,
// written into `buffer`.
const char *M_ButtonName(int32_t value, int32_t kind, char *buffer, size_t size);

// The analog movement, sensitivities, axes, inverts and dead zones a
// gamepad reset gives (every game's gamepad pages reset them alike).
void M_ResetGamepadSettings();

// Removes the key from every row of the key's class: the automap rows
// (group 1) are one class, all other rows the other.
template <class Row>
void M_ClearKeyFromClass(const Row *rows, int count, int32_t key, int32_t group)
{
    const bool automap = group == 1;
    for (int i = 0; i < count; ++i)
    {
        const Row &row = rows[i];
        if ((row.group == 1) != automap)
            continue;
        if (*row.first == key)
            *row.first = 0;
        if (*row.second == key)
            *row.second = 0;
    }
}

// The row of action `code` takes the captured key: its own primary unbinds
// it (the secondary moves up), its own secondary unbinds that, any other key
// leaves the other rows of its class and becomes the primary, or the
// secondary when a primary is bound.
template <class Row>
void M_ApplyCapturedKey(const Row *rows, int count, int32_t code, int32_t key)
{
    if (key == 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        const Row &row = rows[i];
        if (row.code != code)
            continue;
        if (key == *row.first)
        {
            *row.first = *row.second;
            *row.second = 0;
        }
        else if (key == *row.second)
        {
            *row.second = 0;
        }
        else
        {
            M_ClearKeyFromClass(rows, count, key, row.group);
            if (*row.first == 0)
                *row.first = key;
            else
                *row.second = key;
        }
        return;
    }
}

// Every mouse binding of the rows equal to the button becomes -1.
template <class Row>
void M_UnbindMouseButtonIn(const Row *rows, int count, int32_t button)
{
    for (int i = 0; i < count; ++i)
    {
        if (*rows[i].first == button)
            *rows[i].first = -1;
        if (*rows[i].second == button)
            *rows[i].second = -1;
    }
}

// The mouse row of action `code` takes the button, by the key rule with -1
// as none; the button leaves every other row.
template <class Row>
void M_ApplyCapturedMouseButton(const Row *rows, int count, int32_t code, int32_t button)
{
    if (button < 0)
        return;
    for (int i = 0; i < count; ++i)
    {
        const Row &row = rows[i];
        if (row.code != code)
            continue;
        if (button == *row.first)
        {
            *row.first = *row.second;
            *row.second = -1;
        }
        else if (button == *row.second)
        {
            *row.second = -1;
        }
        else
        {
            M_UnbindMouseButtonIn(rows, count, button);
            if (*row.first == -1)
                *row.first = button;
            else
                *row.second = button;
        }
        return;
    }
}

template <class Row>
void M_UnbindPadButtonIn(const Row *rows, int count, int32_t button)
{
    for (int i = 0; i < count; ++i)
        if (*rows[i].button == button)
            *rows[i].button = -1;
}

// The gamepad row of action `code` takes the button (its own button unbinds
// it); the button leaves every other row.
template <class Row>
void M_ApplyCapturedPadButton(const Row *rows, int count, int32_t code, int32_t button)
{
    for (int i = 0; i < count; ++i)
    {
        const Row &row = rows[i];
        if (row.code != code)
            continue;
        if (*row.button == button)
        {
            *row.button = -1;
        }
        else
        {
            M_UnbindPadButtonIn(rows, count, button);
            *row.button = button;
        }
        return;
    }
}

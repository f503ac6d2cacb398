// The switch list and the button records both games keep: the texture
// pairs read from SWITCHES (or a game's built-in pairs) and the running
// repeatable switches that flip back. This source is compiled into each
// program; each game flips its switches and counts its buttons down itself.
#pragma once
#include <cstddef>
#include <cstdint>

struct Line;
struct SoundOrigin;

// Texture positions on a line's first side.
constexpr int32_t SWITCH_TOP = 0;
constexpr int32_t SWITCH_MIDDLE = 1;
constexpr int32_t SWITCH_BOTTOM = 2;
// Tics until a button flips back.
constexpr int32_t BUTTONTIME = 35;

// The switch list: pairs of texture numbers (off at 2k, on at 2k + 1), ended
// by -1; a texture's partner differs in the lowest index bit. It lives for
// the whole run.
extern int32_t *switch_list;
extern int32_t switch_pair_count;

// One running repeatable switch; timer 0 marks a free slot. Saved games
// store the running ones.
struct SwitchButton
{
    Line *line;
    int32_t position;
    int32_t texture;
    int32_t timer;
    SoundOrigin *sound_origin;
};
extern SwitchButton *buttons;
extern int32_t button_count;

struct SwitchPairName
{
    const char *off;
    const char *on;
    int16_t episode;
};

// Builds the switch list from the SWITCHES lump when there is one, else from
// the built-in pairs, taking the pairs of episode 1 to `episode_limit` whose
// two textures exist (the others are reported); then 16 free buttons.
// SWITCHES is outside input: only whole records are read, never past the
// lump's end, and names never past their field.
void P_BuildSwitchList(int32_t episode_limit, const SwitchPairName *builtin, size_t builtin_count);
// Frees every button slot (level set-up).
void P_ClearButtons();

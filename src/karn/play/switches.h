// Switches and use lines of the first game: the switch-texture pairs (from
// SWITCHES or the built-in table), the running buttons that flip back, the
// texture flip and the use-line dispatch.
#pragma once
#include <cstdint>

struct Line;
struct MapObject;
struct SoundOrigin;

// Texture positions on a line's first side.
constexpr int32_t SWITCH_TOP = 0;
constexpr int32_t SWITCH_MIDDLE = 1;
constexpr int32_t SWITCH_BOTTOM = 2;
// Tics until a button flips back.
constexpr int32_t BUTTONTIME = 35;

// The switch list: pairs of texture numbers (off at 2k, on at 2k + 1), ended
// by -1; a texture's partner differs in the lowest index bit.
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

void P_InitSwitchList();
void P_AddButton(Line *line, int32_t position, int32_t texture, int32_t time);
// use_again 0: one-shot (clears the special); 1: a button that flips back.
void P_FlipSwitchTexture(Line *line, int32_t use_again);
// 0 when the use is refused, else 1.
int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side);

// Frees every button slot (level set-up).
void P_ClearButtons();
// The per-tic countdown: expired buttons put their texture back.
void P_TickButtons();

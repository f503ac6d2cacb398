// The second game's patch-file sections (Text, Frame, Thing, Weapon, Ammo,
// Sound) for the common patch reader, and the tables that translate the
// numbers patches give (text and action-function offsets, state and thing
// numbers) from the release of the old program a patch was written against.
#pragma once
#include <cstdint>

#include "patch/patch_loader.h"
#include "velmora/play/info.h"

extern DehSection velmora_section_text;
extern DehSection velmora_section_frame;
extern DehSection velmora_section_thing;
extern DehSection velmora_section_weapon;
extern DehSection velmora_section_ammo;
extern DehSection velmora_section_sound;

// The releases by index ("1.0", "1.2", "1.3") and the one "-vqever" chose.
constexpr int NUM_PATCH_RELEASES = 3;
extern const char *const patch_release_names[NUM_PATCH_RELEASES];
extern int32_t patch_release;

// A text a patch may replace: its offset in each release's program and the
// text of this program it stands for.
struct PatchTextRow
{
    int32_t offset[NUM_PATCH_RELEASES];
    const char *text;
};
extern const PatchTextRow patch_text_rows[];
extern const int32_t patch_text_row_count;

// Per release, offsets of texts patches may not replace here; each list
// ends with a negative number.
extern const int32_t *const patch_unsupported_texts[NUM_PATCH_RELEASES];

// The action functions' offsets, one row per action of the code-pointer
// order (info.h); 0: the action does not exist in that release.
extern const int32_t patch_action_offsets[NUM_STATE_ACTIONS][NUM_PATCH_RELEASES];

// Selects the release from "-vqever" and makes the one change of the state
// table that release 1.0 needs.
void DEH_InitVersion();
// A state number of the selected release as a row of this program's table.
int32_t DEH_TranslateStateNumber(int32_t number);
// A patch's thing number (counted from 1) as a row of the thing table.
int32_t DEH_TranslateThingNumber(int32_t number);

// The offsets of the old program's three releases that patch files give:
// where each replaceable text and each action function lay in that release.
// Only the rows whose offsets are known to this program are listed; an
// offset not found here is reported as unknown, never guessed.
#include "velmora/play/patch_sections.h"

const char *const patch_release_names[NUM_PATCH_RELEASES] = {"1.0", "1.2", "1.3"};

const PatchTextRow patch_text_rows[] = {
    {{228, 228, 228}, "PLAYPAL"},
    {{1240, 1252, 1252}, "E1M1:  THE DOCKS"},
    {{3896, 4416, 4416}, "GAME SAVED"},
    {{12872, 14236, 14236}, "TRYING TO CHEAT, EH?  NOW YOU DIE!"},
};
const int32_t patch_text_row_count = int32_t(sizeof(patch_text_rows) / sizeof(patch_text_rows[0]));

static const int32_t unsupported_1_0[] = {0, 4, 64, 104, 160, 200, 220, 236, -1};
static const int32_t unsupported_1_2[] = {0, 4, 64, 104, 160, 200, 220, 236, -1};
static const int32_t unsupported_1_3[] = {0, 4, 64, 104, 160, 200, 220, 236, -1};
const int32_t *const patch_unsupported_texts[NUM_PATCH_RELEASES] = {unsupported_1_0, unsupported_1_2,
                                                                    unsupported_1_3};

const int32_t patch_action_offsets[NUM_STATE_ACTIONS][NUM_PATCH_RELEASES] = {
    {77680, 80144, 80208},  // AccelerateTeleGlitter
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {69328, 71856, 71920},  // Chase
};

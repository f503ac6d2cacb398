// The first game's patch-file sections in the order that header matching and
// the patch checksum follow, and the first lines it accepts as signatures.
#include "patch/patch_loader.h"

// The game's own sections join this list in their places when its tables are
// built: Ammo, Cheat, Frame, Misc, Pointer, Sound before Text; Thing, Weapon,
// [STRINGS], [PARS], [CODEPTR], INCLUDE after it.
static DehSection *karn_sections[] = {
    &deh_section_text,
    nullptr,
};

static const char *const karn_signatures[] = {
    "Patch File for DeHackEd v2.3",
    "Patch File for DeHackEd v3.0",
    nullptr,
};

DehSection **deh_section_types = karn_sections;
const char *const *deh_signatures = karn_signatures;

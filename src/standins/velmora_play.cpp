// Stand-in for the parts of Velmora's play simulation not built yet. Delete
// when they land: the patch-file sections (until the game's tables exist
// only the common Text section is read, so a patch's other sections are
// skipped).
#include "patch/patch_loader.h"

static DehSection *velmora_sections[] = {&deh_section_text, nullptr};

static const char *const velmora_signatures[] = {
    "Patch File for DeHackEd v2.3",
    "Patch File for DeHackEd v3.0",
    nullptr,
};

DehSection **deh_section_types = velmora_sections;
const char *const *deh_signatures = velmora_signatures;

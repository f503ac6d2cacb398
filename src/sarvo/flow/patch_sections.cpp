// The third game reads no patch files: it gives the patch loader, which the
// common start-up code links in, no sections and no signatures.
#include "patch/patch_loader.h"

static DehSection *sarvo_sections[] = {nullptr};
static const char *const sarvo_signatures[] = {nullptr};

DehSection **deh_section_types = sarvo_sections;
const char *const *deh_signatures = sarvo_signatures;

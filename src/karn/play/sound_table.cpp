// The first game's sound table, its named rows from sound_table.inc.
#include "karn/play/sound_table.h"

#define SOUND(name, priority, link, pitch, volume) \
    {nullptr, #name, priority, LINK_##link, pitch, volume, 0, -1, 0, nullptr},
#define LINK_none nullptr
#define LINK_pistol &sound_table[sfx_pistol]
SfxInfo sound_table[NUMSFX] = {
#include "karn/play/sound_table.inc"
};
#undef LINK_pistol
#undef LINK_none
#undef SOUND

// The first game's sound table, its named rows from sound_table.inc.
#include "karn/play/sound_table.h"

namespace {
enum SoundRow : int32_t
{
#define SOUND(name, priority, link, pitch, volume) row_##name,
#include "karn/play/sound_table.inc"
#undef SOUND
};
static_assert(row_secret == NUM_NAMED_SFX - 1);
}  // namespace

#define SOUND(name, priority, link, pitch, volume) \
    {nullptr, #name, priority, LINK_##link, pitch, volume, 0, -1, 0, nullptr},
#define LINK_none nullptr
#define LINK_pistol &sound_table[row_pistol]
SfxInfo sound_table[NUMSFX] = {
#include "karn/play/sound_table.inc"
};
#undef LINK_pistol
#undef LINK_none
#undef SOUND

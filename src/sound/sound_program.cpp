// The one difference between the programs' builds of the sound front end:
// the game mission their sound-effect modules derive lump names from.
#include "core/game_variant.h"
#include "sound/sound.h"

const int32_t snd_program_mission = MERID_SOUND_MISSION;

// The four player records and the sound origins of their slots.
#include "karn/play/player.h"

#include "config/system_variables.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"

// Holds the player records and chooses where a slot's sounds start: at its body, or with
// aud_full_sounds on at a record of the slot's own that outlives the body.
Player players[MAXPLAYERS];
SoundOrigin player_sound_origins[MAXPLAYERS];

void P_SelectPlayerSoundOrigin(int32_t slot)
{
    if (slot < 0 || slot >= MAXPLAYERS)
        return;
    Player *p = &players[slot];
    MapObject *body = p->mo;
    if (!system_variables.aud_full_sounds)
    {
        p->sound_origin = reinterpret_cast<SoundOrigin *>(body);
        return;
    }
    SoundOrigin *origin = &player_sound_origins[slot];
    // Without a body the origin keeps its last position.
    if (body != nullptr)
    {
        origin->x = body->x;
        origin->y = body->y;
        origin->z = body->z;
    }
    p->sound_origin = origin;
}

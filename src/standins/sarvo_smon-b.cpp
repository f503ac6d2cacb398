// Stand-in for what the large creatures and bosses call and other parts
// own: the translucency flag action and the dark servant's summoning of
// the world objects, the missile spawn check and the dark bishop the
// heresiarch's summoning brings (its flash and its arrival). Delete when
// those land.
#include "sarvo/play/collision.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/world_objects.h"

void UseAltShadow(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags &= ~MF_SHADOW;
    thing->flags |= MF_ALTSHADOW;
}

bool P_CheckMissileSpawn(MapObject *missile)
{
    missile->x += missile->momentum_x >> 1;
    missile->y += missile->momentum_y >> 1;
    missile->z += missile->momentum_z >> 1;
    if (P_TryMove(missile, missile->x, missile->y))
        return true;
    P_ExplodeMissile(missile);
    return false;
}

// No flash and no bishop: the spell just ends.
void A_SummonBishopFlash(MapObject *, Player *, PlayerSprite *)
{
}

void A_SummonBishopAppear(MapObject *, Player *, PlayerSprite *)
{
}

void SummonServant(MapObject *missile, Player *, PlayerSprite *)
{
    constexpr int32_t MT_DARK_SERVANT = 309;
    constexpr int32_t MT_SERVANT_ARTIFACT = 17;
    constexpr int32_t MT_SUMMON_SMOKE = 313;
    constexpr int32_t SERVANT_TICS = 875;
    MapObject *master = reinterpret_cast<MapObject *>(static_cast<intptr_t>(missile->special1));
    MapObject *servant = P_SpawnMobj(missile->x, missile->y, missile->z, MT_DARK_SERVANT);
    if (!P_TestMobjLocation(servant) || master == nullptr)
    {
        P_RemoveMobj(servant);
        MapObject *artifact = P_SpawnMobj(missile->x, missile->y, missile->z, MT_SERVANT_ARTIFACT);
        artifact->flags2 |= MF2_DROPPED;
        return;
    }
    for (int i = 0; i < 4; ++i)
        servant->args[i] = uint8_t(uint32_t(level_time) >> (8 * i));
    if (master->flags & MF_CORPSE)
        servant->special1 = 0;
    else
    {
        servant->special1 = missile->special1;
        if (master->player != nullptr && master->health > 0)
            master->player->powers[pw_minotaur] = SERVANT_TICS;
    }
    P_SpawnMobj(missile->x, missile->y, missile->z, MT_SUMMON_SMOKE);
    S_StartSoundAtVolume(missile, sfx_MaulatorActive, 127);
}

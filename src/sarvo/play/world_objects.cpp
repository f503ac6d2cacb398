// The third game's world-object actions reached through the state table.
#include "sarvo/play/world_objects.h"
#include "sarvo/play/thing_types.h"

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world_hazards.h"

int32_t quake_intensity[kSarvoPlayerSlots];

namespace {

// Distances of the focus are counted in 64-unit cells.
constexpr int QUAKE_CELL_SHIFT = FRACBITS + 6;

}  // namespace

void QuakeShake(MapObject *focus, Player *, PlayerSprite *)
{
    const uint8_t left = focus->args[1];
    focus->args[1] = uint8_t(left - 1);
    if (left == 0)
    {
        for (int32_t &intensity : quake_intensity)
            intensity = 0;
        focus->state = nullptr;
        P_RemoveMobj(focus);
        return;
    }
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        if (!playeringame[i] || players[i].mo == nullptr)
            continue;
        MapObject *victim = players[i].mo;
        const fixed_t dist = P_ApproxDistance(focus->x - victim->x, focus->y - victim->y) >> QUAKE_CELL_SHIFT;
        if (dist < focus->args[3])
            quake_intensity[i] = focus->args[0];
        if (dist < focus->args[2] && victim->z <= victim->floor_z)
        {
            if (P_NextRandom() < 50)
                P_DamageMobj(victim, nullptr, nullptr, (P_NextRandom() & 7) + 1);
            const uint32_t angle = victim->angle + uint32_t(P_NextRandom()) * 0xB60B60u;
            if (!freeze_mode)
                P_ThrustMobj(victim, angle, focus->args[0] << (FRACBITS - 1));
        }
    }
}

void HideThing(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 |= MF2_NODRAW;
}

void UnHideThing(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 &= ~MF2_NODRAW;
}

void MakeShootable(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 &= ~MF2_NONSHOOTABLE;
    thing->flags |= MF_SHOOTABLE;
}

void MakeUnshootable(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags2 |= MF2_NONSHOOTABLE;
    thing->flags &= ~MF_SHOOTABLE;
}

void UseAltShadow(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags &= ~MF_SHADOW;
    thing->flags |= MF_ALTSHADOW;
}

void SetNoGravity(MapObject *thing, Player *, PlayerSprite *)
{
    thing->flags |= MF_NOGRAVITY;
}

namespace {


void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// The thing type a script spawn number names, or 0 for none.
int32_t SpawnedType(uint8_t number)
{
    return number < SCRIPT_THING_TYPES ? TranslateThingType[number] : 0;
}

// A flying piece: (r AND 7) x 0.75 + 3.75 units up, each way sideways a
// random difference shifted left 10.
void Fling(MapObject *piece)
{
    piece->momentum_z = (P_NextRandom() & 7) * 0xC000 + 0x3C000;
    piece->momentum_x = P_RandomDifference() << 10;
    piece->momentum_y = P_RandomDifference() << 10;
}

}  // namespace

void ContinuousSound(MapObject *thing, Player *, PlayerSprite *)
{
    switch (thing->type)
    {
    case MT_QUAKE_FOCUS: Sound(thing, sfx_Earthquake); break;
    case MT_HAMMER_MISSILE: Sound(thing, sfx_FighterHammerContinuous); break;
    case MT_STALKER_FX: Sound(thing, sfx_SerpentFXContinuous); break;
    default: break;
    }
}

void AmbientSound(MapObject *thing, Player *, PlayerSprite *)
{
    if (thing->type == MT_WIND_SOUND)
        Sound(thing, sfx_Wind);
}

void PotteryShatter(MapObject *pot, Player *, PlayerSprite *)
{
    const int32_t count = (P_NextRandom() & 3) + 3;
    MapObject *bit = nullptr;
    for (int32_t i = 0; i < count; ++i)
    {
        bit = P_SpawnMobj(pot->x, pot->y, pot->z, MT_POTTERY_BIT);
        if (!P_SetMobjState(bit, bit->info->spawnstate + P_NextRandom() % 5))
            continue;
        Fling(bit);
    }
    if (bit != nullptr)
        Sound(bit, sfx_PotteryExplode);
    if (const int32_t type = SpawnedType(pot->args[0]); type > 0 && type < NUMMOBJTYPES)
        if (nomonsters == 0 || (mobjinfo[type].flags & MF_COUNTKILL) == 0)
            P_SpawnMobj(pot->x, pot->y, pot->z, type);
    P_RemoveMobj(pot);
}

void PotteryBitPick(MapObject *bit, Player *, PlayerSprite *)
{
    if (!P_SetMobjState(bit, bit->info->deathstate + P_NextRandom() % 5 + 1))
        return;
    bit->tics = 256 + (P_NextRandom() << 1);
}

void PotteryBitWatch(MapObject *bit, Player *, PlayerSprite *)
{
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        if (netgame != 0 ? !playeringame[i] : i != consoleplayer)
            continue;
        MapObject *pmo = players[i].mo;
        if (pmo == nullptr || !P_CheckSight(pmo, bit))
            continue;
        const int32_t off = int32_t(R_AngleBetweenPoints(pmo->x, pmo->y, bit->x, bit->y) - pmo->angle);
        if (uint32_t(off < 0 ? -int64_t(off) : off) <= 0x20000000u)
        {
            // Still in view: back to waiting, so nobody sees it vanish.
            P_SetMobjState(bit, int32_t(bit->state - states) - 1);
            return;
        }
    }
}

void ArmorSuitShatter(MapObject *suit, Player *, PlayerSprite *)
{
    MapObject *chunk = nullptr;
    for (int32_t i = 0; i < 10; ++i)
    {
        const fixed_t z = suit->z + ((P_NextRandom() * suit->height) >> 8);
        const fixed_t y = suit->y + ((P_NextRandom() - 128) << 12);
        const fixed_t x = suit->x + ((P_NextRandom() - 128) << 12);
        chunk = P_SpawnMobj(x, y, z, MT_SUIT_CHUNK);
        if (!P_SetMobjState(chunk, chunk->info->spawnstate + i))
            continue;
        chunk->momentum_z = ((P_NextRandom() & 7) + 5) * FRACUNIT;
        chunk->momentum_x = P_RandomDifference() << 10;
        chunk->momentum_y = P_RandomDifference() << 10;
    }
    // What the suit held comes out whatever the monster setting.
    if (const int32_t type = SpawnedType(suit->args[0]); type > 0 && type < NUMMOBJTYPES)
        P_SpawnMobj(suit->x, suit->y, suit->z, type);
    if (chunk != nullptr)
        Sound(chunk, sfx_SuitofArmorBreak);
    P_RemoveMobj(suit);
}

void BellResetFloat(MapObject *bell, Player *, PlayerSprite *)
{
    bell->flags |= MF_NOGRAVITY;
    bell->height <<= 2;
}

void BellResetShootable(MapObject *bell, Player *, PlayerSprite *)
{
    bell->health = 5;
    bell->flags |= MF_SHOOTABLE;
    bell->flags &= ~MF_CORPSE;
}

void FlameCountdown(MapObject *flame, Player *, PlayerSprite *)
{
    const uint8_t left = flame->args[0];
    flame->args[0] = uint8_t(left - 1);
    if (left == 0)
    {
        flame->state = nullptr;
        P_RemoveMobj(flame);
    }
}

void ShroomPause(MapObject *shroom, Player *, PlayerSprite *)
{
    shroom->tics = 128 + (P_NextRandom() << 1);
}

void FogSpawnerEmit(MapObject *spawner, Player *, PlayerSprite *)
{
    const int64_t left = spawner->special1;
    spawner->special1 = left - 1;
    if (left > 0)
        return;
    spawner->special1 = spawner->args[2];
    constexpr int32_t first_patch_type = 38;
    MapObject *patch = P_SpawnMobj(spawner->x, spawner->y, spawner->z, first_patch_type + P_NextRandom() % 3);
    patch->angle = P_SpreadAngle(spawner->angle, spawner->args[1]);
    patch->target = spawner;
    if (spawner->args[0] == 0)
        spawner->args[0] = 1;
    patch->args[0] = uint8_t(P_NextRandom() % spawner->args[0] + 1);
    patch->args[3] = spawner->args[3];
    patch->args[4] = 1;
    patch->special2 = P_NextRandom() & 63;
}

void FogDrift(MapObject *patch, Player *, PlayerSprite *)
{
    if (patch->args[4] == 0)
        return;
    const uint8_t left = patch->args[3];
    patch->args[3] = uint8_t(left - 1);
    if (left == 0)
    {
        P_SetMobjStateNoAction(patch, patch->info->deathstate);
        return;
    }
    if (patch->args[3] % 4 == 0)
    {
        const int32_t weave = int32_t(patch->special2) & 63;
        patch->z += FloatBobOffsets[weave] >> 1;
        patch->special2 = (weave + 1) & 63;
    }
    const uint32_t fine = patch->angle >> ANGLETOFINESHIFT;
    const fixed_t speed = fixed_t(patch->args[0]) << FRACBITS;
    patch->momentum_x = FixedMul(speed, FineCosine[fine]);
    patch->momentum_y = FixedMul(speed, FineSine[fine]);
}

// The servant's master is the body in the missile's special1; a servant
// that will not fit leaves the artifact behind instead.
void SummonServant(MapObject *missile, Player *, PlayerSprite *)
{
    constexpr int32_t SERVANT_TICS = 875;
    MapObject *master = reinterpret_cast<MapObject *>(static_cast<intptr_t>(missile->special1));
    MapObject *servant = P_SpawnMobj(missile->x, missile->y, missile->z, MT_DARK_SERVANT);
    if (!P_TestMobjLocation(servant) || master == nullptr)
    {
        P_RemoveMobj(servant);
        MapObject *artifact = P_SpawnMobj(missile->x, missile->y, missile->z, MT_SUMMONMAXUP);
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

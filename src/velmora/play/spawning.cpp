// Missile launches and the spawning of the level's things and players. Every
// draw from the play stream is its own statement, in the order demos and
// network games replay.
#include "velmora/play/spawning.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/game_hooks.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/aiming.h"
#include "velmora/play/collision.h"
#include "velmora/play/map_object.h"
#include "velmora/play/map_utilities.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawn_services.h"
#include "velmora/play/weapons.h"

// Turns map things into objects, player bodies or entries in the level's lists, and launches and
// steers missiles. Map things pass through one dispatcher: starts and spots are stored in the
// lists below, and what is left is filtered by game mode and skill before an object is made.
// Launches share one path: choose a height and angle, spawn, set the momentum, then let
// P_CheckMissileSpawn take a first partial step that may explode the missile. The growable lists
// each keep a pointer, a count and a room that must change together.
int32_t player_start_seen[MAXPLAYERS];
MapThing deathmatch_starts[MAX_DEATHMATCH_STARTS];
int32_t deathmatch_start_count = 0;
SpotXYAngle *boss_spots = nullptr;
int32_t boss_spot_count = 0;
int32_t boss_spot_room = 0;
SpotXY *firemace_spots = nullptr;
int32_t firemace_spot_count = 0;
int32_t firemace_spot_room = 0;
int32_t *level_ambient_sequences = nullptr;
int32_t level_ambient_count = 0;
int32_t level_ambient_room = 0;

// Indexed by ammunition kind; P_ResetPlayerRecord copies it into each fresh record, so a player's
// own maximum can change without touching these values.
const int32_t initial_max_ammo[NUMAMMO] = {100, 50, 200, 200, 20, 150};

// Thing types with launch heights of their own.
constexpr int32_t kClawBall = 64;
// Map things of this type are not spawned by P_SpawnMapThing; they only add their position to
// firemace_spots.
constexpr int32_t kFiremace = 69;
constexpr int32_t kPlayerBody = 97;
constexpr int32_t kFloorFire = 142;

// The built-in ambient sequences are numbered 0 to 9.
constexpr int32_t kAmbientSequences = 10;

// ----------------------------------------------------------------------
// Growable lists
// ----------------------------------------------------------------------

// Room for one more: 8 at first, then doubling; a failure is fatal.
template <typename T>
static void Grow(T *&list, int32_t count, int32_t &room)
{
    // Callers run this before each append and then write at list[count]. Growth may move the list,
    // so a pointer to an entry must not be kept across a call.
    if (count < room)
        return;
    const int32_t wanted = room == 0 ? 8 : room * 2;
    list = static_cast<T *>(I_Realloc(list, size_t(wanted) * sizeof(T)));
    // Updated only after the allocation, so room describes the block that list now points to; the
    // sizes run 8, 16, 32 and so on.
    room = wanted;
}

// The room must go to 0 with the pointer: otherwise Grow would see space left and return, and the
// next append would write through null. Calling it on an empty list does no harm, since free
// accepts null.
void P_FreeLevelAmbientSequences()
{
    free(level_ambient_sequences);
    level_ambient_sequences = nullptr;
    level_ambient_count = 0;
    level_ambient_room = 0;
}

// Faces the missile along the angle at its type's speed.
static void AimAlong(MapObject *missile, uint32_t angle)
{
    // Only the horizontal momentum is set here; each launch sets momentum_z itself, and a steered
    // missile keeps its old one unless the height test changes it.
    missile->angle = angle;
    const int fine = int(angle >> ANGLETOFINESHIFT);
    missile->momentum_x = FixedMul(missile->info->speed, FineCosine[fine]);
    missile->momentum_y = FixedMul(missile->info->speed, FineSine[fine]);
}

// ----------------------------------------------------------------------
// Seeking missiles
// ----------------------------------------------------------------------

static MapObject *Tracer(const MapObject *mo)
{
    return P_ScratchObject(mo, 1);
}

bool P_SteerSeekerMissile(MapObject *missile, uint32_t threshold, uint32_t max_turn)
{
    MapObject *tracer = Tracer(missile);
    if (tracer == nullptr)
        return false;
    // A target that can no longer be shot is forgotten by clearing the scratch value, and the
    // missile flies on with its present angle and momentum.
    if (!(tracer->flags & MF_SHOOTABLE))
    {
        missile->scratch1 = 0;
        return false;
    }
    const uint32_t wanted = R_AngleBetweenPoints(missile->x, missile->y, tracer->x, tracer->y);
    uint32_t turn;
    bool left;
    // Finds the shorter way round with unsigned angles. Facing 350 degrees with the target at 10,
    // the difference is 340, more than 180, so the missile turns left by the remainder, about 20
    // degrees; subtracting from the highest value instead of 2^32 makes that one angle unit less.
    if (wanted > missile->angle)
    {
        const uint32_t diff = wanted - missile->angle;
        left = diff <= ANG180;
        turn = left ? diff : 0xFFFFFFFFu - diff;
    }
    else
    {
        const uint32_t diff = missile->angle - wanted;
        left = diff > ANG180;
        turn = left ? 0xFFFFFFFFu - diff : diff;
    }
    // A turn up to the threshold is made in full, and max_turn bounds only the halved one. With a
    // threshold of 10 degrees and a maximum of 30, being 8 off turns 8, 40 off turns 20, and 90
    // off is halved to 45 and cut to 30.
    if (turn > threshold)
    {
        turn >>= 1;
        if (turn > max_turn)
            turn = max_turn;
    }
    AimAlong(missile, left ? missile->angle + turn : missile->angle - turn);
    // The climb changes only when the two bodies do not overlap in height; while they do,
    // momentum_z stays as it was.
    if (missile->z + missile->height < tracer->z || tracer->z + tracer->height < missile->z)
    {
        // The number of moves needed to cover the flat distance. At least 1, since a target nearer
        // than one move would give 0 and the division below would fail.
        fixed_t steps = P_ApproxDistance(tracer->x - missile->x, tracer->y - missile->y) / missile->info->speed;
        if (steps < 1)
            steps = 1;
        missile->momentum_z = (tracer->z - missile->z) / steps;
    }
    return true;
}

// ----------------------------------------------------------------------
// Launches
// ----------------------------------------------------------------------

bool P_CheckMissileSpawn(MapObject *missile, int shift)
{
    // The position is advanced first and then tested, so a missile that does not fit explodes at
    // the advanced spot, not at its source. A shift of 1 moves it half its momentum, 3 an eighth.
    // All three momentum values must be set before this call.
    missile->x += missile->momentum_x >> shift;
    missile->y += missile->momentum_y >> shift;
    missile->z += missile->momentum_z >> shift;
    if (P_AttemptMove(missile, missile->x, missile->y))
        return true;
    P_MissileExplode(missile, false);
    return false;
}

// The launch height by type; all_types false: the angle form, which knows
// only the three highest.
static fixed_t LaunchHeight(const MapObject *source, int32_t type, bool all_types)
{
    fixed_t z;
    switch (type)
    {
    case 131:
    case 132:
        // The one place where all_types matters: these types start 36 units up from
        // P_LaunchMissile but at the default 32 from P_LaunchMissileAngle.
        z = all_types ? source->z + 36 * FRACUNIT : source->z + 32 * FRACUNIT;
        break;
    case 134:
        z = source->z + 48 * FRACUNIT;
        break;
    case 141:
        z = source->z + 40 * FRACUNIT;
        break;
    case kFloorFire:
        // A marker for the floor, not a height above the source. The clipping step below still
        // subtracts from it, in unsigned arithmetic because the signed subtraction would overflow.
        z = ONFLOORZ;
        break;
    default:
        z = source->z + 32 * FRACUNIT;
        break;
    }
    // The floor value less 10 units wraps around to just below the highest
    // 32-bit value: the fire starts far above and meets the ceiling.
    if (source->flags2 & MF2_FEETCLIPPED)
        z = fixed_t(uint32_t(z) - uint32_t(10 * FRACUNIT));
    return z;
}

// The common part of the two launches that are not auto-aimed. The missile's target field is set
// to its shooter, not to what it is aimed at, and momentum_z is left for the caller.
static MapObject *SpawnMissile(MapObject *source, int32_t type, fixed_t z, uint32_t angle)
{
    MapObject *missile = P_SpawnMobj(source->x, source->y, z, type, false);
    if (missile->info->see_sound != 0)
        S_StartObjectSound(missile, missile->info->see_sound);
    missile->target = source;
    AimAlong(missile, angle);
    return missile;
}

MapObject *P_LaunchMissile(MapObject *source, MapObject *dest, int32_t type)
{
    const fixed_t z = LaunchHeight(source, type, true);
    uint32_t angle = R_AngleBetweenPoints(source->x, source->y, dest->x, dest->y);
    if (dest->flags & MF_SHADOW)
    {
        // Two statements because C++ does not fix which operand of a subtraction is evaluated
        // first, and swapping the draws would flip the sign of the error. Each step of difference
        // turns the shot by 2^21 angle units, about 0.18 degrees, to either side.
        const int first = P_NextRandom();
        const int second = P_NextRandom();
        angle += uint32_t(first - second) << 21;
    }
    MapObject *missile = SpawnMissile(source, type, z, angle);
    // The climb is spread over the flight: with a distance of 320 units, a speed of 20 and a dest
    // 64 units higher, 16 steps give 4 units a move. It is measured between the two objects' own
    // z, so the launch height above the source is carried along to the dest.
    fixed_t steps = P_ApproxDistance(dest->x - source->x, dest->y - source->y) / missile->info->speed;
    if (steps < 1)
        steps = 1;
    missile->momentum_z = (dest->z - source->z) / steps;
    return P_CheckMissileSpawn(missile, 1) ? missile : nullptr;
}

MapObject *P_LaunchMissileAngle(MapObject *source, int32_t type, uint32_t angle, fixed_t momentum_z)
{
    MapObject *missile = SpawnMissile(source, type, LaunchHeight(source, type, false), angle);
    // Must be in place before the check, which already moves the missile by half of it.
    missile->momentum_z = momentum_z;
    return P_CheckMissileSpawn(missile, 1) ? missile : nullptr;
}

static MapObject *LaunchFromPlayer(MapObject *source, int32_t type, uint32_t angle, bool remembered)
{
    const int32_t look = source->player != nullptr ? source->player->look : 0;
    // The look value as a fixed-point slope: a look of 90 gives 34093, about 0.52 up for each unit
    // forward. Without a player the look is 0 and the slope level.
    const fixed_t look_slope = (look * FRACUNIT) / 173;

    // Tries straight ahead first, then 5.625 degrees (0x4000000) to one side and to the other,
    // stopping at the first that finds a target. The missile then flies along the angle that found
    // it, not the one asked for. With no target, the asked angle and the look slope are used.
    uint32_t aimed = angle;
    fixed_t slope = P_AimLine(source, aimed, 1024 * FRACUNIT, false);
    if (aim_target == nullptr)
    {
        aimed = angle + 0x4000000u;
        slope = P_AimLine(source, aimed, 1024 * FRACUNIT, false);
    }
    if (aim_target == nullptr)
    {
        aimed = angle - 0x4000000u;
        slope = P_AimLine(source, aimed, 1024 * FRACUNIT, false);
    }
    if (aim_target == nullptr)
    {
        aimed = angle;
        slope = look_slope;
    }

    fixed_t z = source->z + ((source->flags2 & MF2_FEETCLIPPED) ? 22 : 32) * FRACUNIT;
    // The slope is added as a height, so it shifts the start by only a fraction of a unit at
    // ordinary looks: about half a unit for a look of 90.
    z += look_slope;
    MapObject *missile = P_SpawnMobj(source->x, source->y, z, type, false);
    // Stored before the fit check, so last_player_missile names the missile even when it explodes
    // at once and the caller gets null.
    if (remembered)
        last_player_missile = missile;
    if (missile->info->see_sound != 0)
        S_StartObjectSound(missile, missile->info->see_sound);
    missile->target = source;
    AimAlong(missile, aimed);
    missile->momentum_z = FixedMul(missile->info->speed, slope);
    if (remembered)
        missile->interp_state = -1;
    // The shorter first step, an eighth of the momentum, applies only to the claw ball fired along
    // the player's own angle; the angle form uses half for it as well.
    const int shift = remembered && type == kClawBall ? 3 : 1;
    return P_CheckMissileSpawn(missile, shift) ? missile : nullptr;
}

MapObject *P_LaunchPlayerMissile(MapObject *source, int32_t type)
{
    return LaunchFromPlayer(source, type, source->angle, true);
}

MapObject *P_LaunchPlayerMissileAngle(MapObject *source, int32_t type, uint32_t angle)
{
    return LaunchFromPlayer(source, type, angle, false);
}

// ----------------------------------------------------------------------
// Players
// ----------------------------------------------------------------------

void P_ResetPlayerRecord(Player *player, bool keep_frags)
{
    // What must survive is copied out first, since assigning an empty Player clears the whole
    // record, frags and level counts included.
    int32_t frags[MAXPLAYERS];
    memcpy(frags, player->frags, sizeof(frags));
    const int32_t kills = player->kills, items = player->items, secrets = player->secrets;
    const int32_t visited = player->visited_secret;
    *player = Player{};
    if (keep_frags)
        memcpy(player->frags, frags, sizeof(frags));
    player->kills = kills;
    player->items = items;
    player->secrets = secrets;
    player->state = PST_LIVE;
    player->use_down = 1;
    player->attack_down = 1;
    player->health = 100;
    player->ready_weapon = wp_goldwand;
    player->pending_weapon = wp_goldwand;
    player->weapon_owned[wp_staff] = 1;
    player->weapon_owned[wp_goldwand] = 1;
    player->ammo[am_goldwand] = 50;
    for (int i = 0; i < NUMAMMO; ++i)
        player->max_ammo[i] = initial_max_ammo[i];
    // Once set the flag stays set through later resets; a reset on map 9 sets it as well.
    player->visited_secret = game_map == 9 || visited ? 1 : 0;
    // The status bar and inventory cursor belong to the player shown on this machine, so another
    // player's reset must leave them alone.
    if (player == &players[console_player])
    {
        ST_RequestFullRedraw();
        inventory_cursor = 0;
        inventory_bar_pos = 0;
    }
}

// Starts raising the ready weapon from below. It may use player->object for the gauntlets' sound,
// so the body must be attached to the player before this is called.
static void BringUpWeapon(Player *player)
{
    player->pending_weapon = player->ready_weapon;
    if (player->pending_weapon == wp_gauntlets)
        S_StartObjectSound(player->object, sfx_gntact);
    // Kept in a local because pending_weapon is set to wp_nochange before the state is used. A
    // number outside the weapon table gives state 0 instead of reading past the table.
    const int32_t kind = player->pending_weapon;
    const int32_t raise = kind >= 0 && kind < NUMWEAPONS
                              ? weapon_info[player->powers[pw_weaponlevel2] != 0 ? 1 : 0][kind].raise_state
                              : 0;
    player->pending_weapon = wp_nochange;
    PlayerSprite *weapon = &player->weapon_sprites[ps_weapon];
    // All three heights get the same value, so no earlier drawn position is left over from the
    // weapon's last use.
    weapon->y = 128 * FRACUNIT;
    weapon->drawn_y = 128 * FRACUNIT;
    weapon->old_drawn_y = 128 * FRACUNIT;
    P_SetPlayerSprite(player, ps_weapon, raise);
}

void P_SpawnPlayer(const MapThing *thing)
{
    // Done before the player number is checked, so even a start for an absent player ends the
    // pending start.
    if (pending_start)
    {
        pending_start = 0;
        MenuActive = 0;
        if (!timing_demo)
            paused = 0;
    }
    const int number = thing->type - 1;
    if (number < 0 || number >= MAXPLAYERS || !player_in_game[number])
        return;
    Player *player = &players[number];
    // Must come before the body takes its health from the record, or a reborn player would get a
    // body with the health of the old life.
    if (player->state == PST_REBORN)
        P_ResetPlayerRecord(player, true);

    MapObject *body = P_SpawnMobj(fixed_t(thing->x) << FRACBITS, fixed_t(thing->y) << FRACBITS, ONFLOORZ,
                                  kPlayerBody, false);
    // The player's number goes into the translation bits of the flags; player 0 leaves them as the
    // type has them.
    if (number > 0)
        body->flags |= uint32_t(number) << MF_TRANSSHIFT;
    body->player = player;
    message_refresh = 0;
    // Whole division rounds down to a multiple of 45 degrees: a thing angle of 100 gives 2, so 90
    // degrees.
    body->angle = ANG45 * uint32_t(thing->angle / 45);
    body->health = player->health;
    player->object = body;

    player->state = PST_LIVE;
    player->view_height = VIEWHEIGHT;
    player->morph_tics = 0;
    player->refire = 0;
    player->message = nullptr;
    player->damage_count = 0;
    player->bonus_count = 0;
    player->extra_light = 0;
    player->fixed_colormap = 0;
    player->rain[0] = player->rain[1] = nullptr;
    // Cleared before BringUpWeapon, which sets the weapon's sprite; the other order would wipe out
    // the raise just started.
    for (PlayerSprite &psp : player->weapon_sprites)
        psp.state = nullptr;
    BringUpWeapon(player);

    // Deathmatch gives every key at once. Otherwise the record's keys are not touched here, and
    // only the console player's key mask is cleared.
    if (deathmatch_mode)
    {
        for (int32_t &key : player->keys)
            key = 1;
        if (number == console_player)
            st_key_mask = 7;
    }
    else if (number == console_player)
    {
        st_key_mask = 0;
    }
}

// ----------------------------------------------------------------------
// Map things
// ----------------------------------------------------------------------

// The type a level places for an editor number. Types are met from the
// highest down, so of two rows with one editor number the higher wins.
static int32_t TypeOfEditorNumber(int32_t editor_number)
{
    for (int32_t type = NUMMOBJTYPES - 1; type >= 0; --type)
        if (mobjinfo[type].editor_number == editor_number)
            return type;
    return -1;
}

// The bit a thing's options must contain to appear: skills 0 and 1 share bit 1, skill 2 has bit 2,
// and 3 and above share bit 4.
static int32_t SkillBit()
{
    if (game_skill <= 1)
        return 1;
    if (game_skill == 2)
        return 2;
    return 4;
}

// The order of the tests matters. Starts, ambient sequences and boss spots are taken before the
// option tests, so their skill and multiplayer bits have no effect; everything after that must
// pass them.
void P_SpawnMapThing(const MapThing *thing)
{
    const int32_t number = thing->type;
    if (number == 11)
    {
        if (deathmatch_start_count < MAX_DEATHMATCH_STARTS)
            deathmatch_starts[deathmatch_start_count++] = *thing;
        return;
    }
    // Editor numbers 0 and below name no player and no type.
    if (number <= 0)
        return;
    if (number <= 4)
    {
        // Recorded in every mode, while a body is made here only outside deathmatch. A later start
        // with the same number replaces the earlier one in player_starts.
        player_starts[number - 1] = *thing;
        player_start_seen[number - 1] = 1;
        if (!deathmatch_mode)
            P_SpawnPlayer(thing);
        return;
    }
    if (number >= 1200 && number <= 1299)
    {
        // Only ten built-in sequences exist; higher numbers place nothing.
        if (number - 1200 < kAmbientSequences)
        {
            Grow(level_ambient_sequences, level_ambient_count, level_ambient_room);
            level_ambient_sequences[level_ambient_count++] = number - 1200;
        }
        return;
    }
    if (number == 56)
    {
        Grow(boss_spots, boss_spot_count, boss_spot_room);
        boss_spots[boss_spot_count++] = {fixed_t(thing->x) << FRACBITS, fixed_t(thing->y) << FRACBITS,
                                         ANG45 * uint32_t(thing->angle / 45)};
        return;
    }
    // Things with this option bit are left out of a single-player game unless coop_spawns is set.
    if ((thing->options & 16) && !net_game && !coop_spawns)
        return;
    if (!(thing->options & SkillBit()))
        return;

    // Looked up after the option tests, so an unknown number is reported only for a thing that
    // would have appeared.
    const int32_t type = TypeOfEditorNumber(number);
    if (type < 0)
    {
        printf("P_SpawnMapThing: Unknown type %i at (%i, %i)\n", number, thing->x, thing->y);
        return;
    }
    // Read from the type's row, so a thing that is refused is never spawned and uses no draws from
    // the play stream.
    const uint32_t flags = uint32_t(mobjinfo[type].flags);
    if (deathmatch_mode && (flags & MF_NOTDMATCH))
        return;
    if (no_monsters_option && (flags & MF_COUNTKILL))
        return;
    const fixed_t x = fixed_t(thing->x) << FRACBITS;
    const fixed_t y = fixed_t(thing->y) << FRACBITS;
    // Unlike the boss spots, these come after the filters, so a firemace spot left out at this
    // skill is not listed.
    if (type == kFiremace)
    {
        Grow(firemace_spots, firemace_spot_count, firemace_spot_room);
        firemace_spots[firemace_spot_count++] = {x, y};
        return;
    }

    // These are marker values passed to P_SpawnMobj in place of a height; a type with both flags
    // takes the ceiling.
    fixed_t z = ONFLOORZ;
    if (flags & MF_SPAWNCEILING)
        z = ONCEILINGZ;
    else if (uint32_t(mobjinfo[type].flags2) & MF2_RANDOMSPAWNZ)
        z = RANDOMHEIGHTZ;
    MapObject *mo = P_SpawnMobj(x, y, z, type, false);
    if (mo->flags2 & MF2_BOBBING)
        mo->health = P_NextRandom();
    // Starts things of one kind at different points of their first state, so they do not animate
    // in step. A draw of 37 with 10 tics gives 37 % 10 + 1 = 8, and the result lies between 1 and
    // the full length. Zero or negative tics are left alone and use no draw.
    if (mo->tics > 0)
    {
        const int draw = P_NextRandom();
        mo->tics = draw % mo->tics + 1;
    }
    // Counted only after the spawn, so monsters dropped by skill, mode or option do not raise the
    // level's total. Only these objects get a copy of their map thing here.
    if (mo->flags & MF_COUNTKILL)
    {
        ++total_kills;
        mo->spawn_point = *thing;
    }
    if (mo->flags & MF_COUNTITEM)
        ++total_items;
    mo->angle = ANG45 * uint32_t(thing->angle / 45);
    if (thing->options & 8)
        mo->flags |= MF_AMBUSH;
}

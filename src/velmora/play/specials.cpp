// Unlike the first game's specials: scroll special 99, a quiet full list, currents, winds, lava, ambient sounds.
// The second game's specials core: the per-tic update, sector effects under
// a player and the ambient sound sequences.
#include "velmora/play/specials.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/active_plats.h"
#include "engine/play/animations.h"
#include "engine/play/plane_movement.h"
#include "engine/play/switch_list.h"
#include "engine/play/thinker.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "core/system.h"
#include "velmora/play/damage.h"
#include "velmora/play/doors.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_motion.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"
#include "velmora/play/switches.h"
#include "core/zone.h"

// Runs the level effects that need no mover of their own. P_SpawnSpecials readies them at level
// start, P_TickSpecials then advances animations, scrolling walls and buttons, and
// P_PlayerInSpecialSector acts on the special of the floor a player stands on. The ambient part is
// a small interpreter: P_AmbientSound counts ambient_tics down, then runs commands from ambient_at
// until a delay or the sequence's end sets a new wait. P_InitLavaInflictor has to run before any
// lava damage, because LavaDamage hands over this shared object.
MapObject lava_inflictor;
int32_t ambient_volume = 0;

void P_InitLavaInflictor()
{
    // Zeroing comes first, so that fields not set below are null or 0 and the type and flags
    // survive.
    memset(&lava_inflictor, 0, sizeof(lava_inflictor));
    lava_inflictor.type = 89;
    lava_inflictor.flags2 = MF2_BURNS | MF2_NOKNOCKBACK;
}

/* -------------------------------------------------------------------------
 * Level start
 * ------------------------------------------------------------------------- */

// The secrets counted.
static void SpawnOtherSector(Sector *sector)
{
    // The count has to be taken at level start, because RevealSecret sets the special to 0 when a
    // secret is found.
    if (sector->special == 9)
        ++total_secrets;
}

// Special 48 scrolls to the left, 99 to the right.
static bool Scrolls(int16_t special)
{
    return special == 48 || special == 99;
}

void P_SpawnSpecials()
{
    P_SpawnSectorSpecials(SpawnOtherSector);
    // Lines past the list's end stay still rather than stop the load.
    P_ListScrollingLines(Scrolls, nullptr);

    P_ClearActiveCeilings();
    P_ClearActivePlats();
    // A button record points at a Line and P_TickButtons writes through it, so none may outlive
    // its level.
    P_ClearButtons();
}

/* -------------------------------------------------------------------------
 * The per-tic update
 * ------------------------------------------------------------------------- */

void P_TickSpecials()
{
    P_AnimatePictures(level_time);
    for (int32_t i = 0; i < scrolling_line_count; ++i)
    {
        Line *line = scrolling_lines[i];
        int32_t step;
        // The special is read again on each tic, because a line can lose it after the list was
        // built; such a line then stops scrolling.
        if (line->special == 48)
            step = FRACUNIT;
        else if (line->special == 99)
            step = -FRACUNIT;
        else
            continue;
        Side *side = &sides[line->side_num[0]];
        // The sum is kept in base_texture_offset and copied over texture_offset, so a change made
        // to texture_offset alone is lost at the next tic. One step is a whole texture unit.
        side->base_texture_offset += step;
        side->texture_offset = side->base_texture_offset;
    }
    P_TickButtons();
    P_StepSwirlPhase();
}

/* -------------------------------------------------------------------------
 * The sector under a player
 * ------------------------------------------------------------------------- */

namespace {

// The current strengths, 2048 x 5, 10, 25, 30 and 35.
constexpr fixed_t push_table[5] = {10240, 20480, 51200, 61440, 71680};
// The sector last warned about, so standing still warns once.
const Sector *last_unknown_sector = nullptr;

void LavaDamage(Player *player, int32_t damage)
{
    // Only level times divisible by 16 pass (0, 16, 32), so the damage and the splash come once in
    // 16 tics.
    if (level_time & 15)
        return;
    P_DamageMobj(player->object, &lava_inflictor, nullptr, damage);
    P_FloorSplash(player->object);
}

void RevealSecret(Player *player, Sector *sector)
{
    ++player->secrets;
    if (system_variables.gp_revealed_secrets)
    {
        player->secret_message = system_variables.gp_revealed_secrets_msg;
        // About two and a half seconds at 35 tics a second.
        player->secret_message_tics = 87;
        S_StartObjectSound(nullptr, sfx_chat);
    }
    sector->prior_special = 9;
    // Clearing the special makes a secret count once, for the first player to reach it;
    // prior_special still tells that the sector was one.
    sector->special = 0;
}

}  // namespace

void P_PlayerInSpecialSector(Player *player)
{
    MapObject *body = player->object;
    Sector *sector = body->subsector->sector;
    // The heights must be equal: a player in the air takes no damage or push and finds no secret.
    if (body->z != sector->floor_height)
        return;
    const int32_t special = sector->special;
    // A nonzero freeze_mode holds back damage and currents, but secrets are still revealed.
    const bool moves = freeze_mode == 0;
    switch (special)
    {
    case 4:
        if (!moves)
            break;
        // Lava with a current to the east (angle 0). 0xE000 is 57344, or 2048 x 28, between the
        // third and fourth strengths of push_table.
        P_PushPlayer(player, 0, 0xE000);
        LavaDamage(player, 5);
        break;
    case 5:
        if (moves)
            LavaDamage(player, 5);
        break;
    case 7:
        if (moves && (level_time & 31) == 0)
            P_DamageMobj(body, nullptr, nullptr, 4);
        break;
    case 9:
        RevealSecret(player, sector);
        break;
    case 16:
        if (moves)
            LavaDamage(player, 8);
        break;
    // Listed only to keep them out of the unknown-special warning below.
    case 11:
    case 15:
        break;
    default:
        if (special >= 20 && special <= 39)
        {
            // East, north, south and west, five strengths each.
            static constexpr uint32_t directions[4] = {0, ANG90, ANG270, ANG180};
            // Special 27 gives 7: 7 / 5 = 1 picks ANG90 (north) and 7 % 5 = 2 picks 51200. The
            // range test above keeps both indexes inside their tables.
            if (moves)
                P_PushPlayer(player, directions[(special - 20) / 5], push_table[(special - 20) % 5]);
            break;
        }
        if (special >= 40 && special <= 51)
            break;  // wind: the movement code's
        if (sector != last_unknown_sector)
        {
            last_unknown_sector = sector;
            printf("P_PlayerInSpecialSector: unknown special %i\n", special);
        }
        break;
    }
}

/* -------------------------------------------------------------------------
 * Ambient sounds
 * ------------------------------------------------------------------------- */

namespace {

// Sequence must write exactly the operands P_AmbientSound reads: a sound for AFX_PLAY, a sound and
// a volume or step for the next two, one number for each delay, none for AFX_END. One too few or
// too many and an operand is run as a command.
enum AmbientCommand : int32_t
{
    AFX_PLAY = 0,
    AFX_PLAY_AT = 1,
    AFX_PLAY_RELATIVE = 2,
    AFX_DELAY = 3,
    AFX_RANDOM_DELAY = 4,
    AFX_END = 5,
};

// The built-in sequences, each a run of commands with their operands.
std::vector<int32_t> Sequence(int32_t thing)
{
    std::vector<int32_t> s;
    auto play = [&](int32_t sound) { s.insert(s.end(), {AFX_PLAY, sound}); };
    auto relative = [&](int32_t sound, int32_t step) { s.insert(s.end(), {AFX_PLAY_RELATIVE, sound, step}); };
    auto delay = [&](int32_t tics) { s.insert(s.end(), {AFX_DELAY, tics}); };
    // Eight sounds, the first at a random volume and each later one 3 quieter, so a start at 25
    // ends at 4.
    auto drip = [&](int32_t tics) {
        play(sfx_amb4);
        const int32_t sounds[7] = {sfx_amb11, sfx_amb4, sfx_amb11, sfx_amb4, sfx_amb11, sfx_amb4, sfx_amb11};
        for (int32_t sound : sounds)
        {
            delay(tics);
            relative(sound, -3);
        }
    };
    switch (thing)
    {
    case 0:
        play(sfx_amb1);
        break;
    case 1:
        play(sfx_amb2);
        break;
    case 2:
        for (int i = 0; i < 3; ++i)
        {
            play(sfx_amb3);
            // The fixed and random waits add up: 16 tics and then 1 to 31 more, as P_AmbientSound
            // turns a random 0 into 1.
            delay(16);
            s.insert(s.end(), {AFX_RANDOM_DELAY, 31});
            play(sfx_amb7);
            delay(16);
            s.insert(s.end(), {AFX_RANDOM_DELAY, 31});
        }
        break;
    case 3:
        drip(15);
        break;
    case 4:
        play(sfx_amb5);
        for (int i = 0; i < 3; ++i)
        {
            delay(35);
            play(sfx_amb5);
        }
        break;
    case 5:
        play(sfx_amb6);
        for (int i = 0; i < 3; ++i)
        {
            delay(17);
            relative(sfx_amb6, -8);
        }
        break;
    case 6:
        play(sfx_bstsit);
        break;
    case 7:
        play(sfx_amb8);
        break;
    case 8:
        play(sfx_amb9);
        for (int32_t sound : {sfx_amb9, sfx_amb9, sfx_amb10, sfx_amb10, sfx_amb10})
        {
            delay(16);
            relative(sound, -4);
        }
        break;
    default:
        drip(8);
        break;
    }
    // The interpreter knows no length, so this command alone stops it from reading past the
    // vector.
    s.push_back(AFX_END);
    return s;
}

const std::vector<int32_t> &BuiltinSequence(int32_t number)
{
    // Built on the first call and kept for the whole run, which ambient_at relies on, as it points
    // into the vectors' storage. The number must be 0 to 9; it is not checked here.
    static const std::vector<int32_t> sequences[AMBIENT_SEQUENCE_COUNT] = {
        Sequence(0), Sequence(1), Sequence(2), Sequence(3), Sequence(4),
        Sequence(5), Sequence(6), Sequence(7), Sequence(8), Sequence(9),
    };
    return sequences[number];
}

// Holds nothing but the end, so the first step plays no sound and just picks one of the level's
// sequences.
const int32_t startup_sequence[] = {AFX_END};

const int32_t *ambient_at = startup_sequence;
int32_t ambient_tics = 350;
int (*ambient_random)() = nullptr;

int PlayRandom()
{
    return P_NextRandom();
}

}  // namespace

void P_InitAmbientSound()
{
    ambient_at = startup_sequence;
    ambient_tics = 350;
    ambient_volume = 0;
    ambient_random = PlayRandom;
}

void P_AmbientSound()
{
    // This also keeps the modulo in AFX_END from dividing by zero.
    if (level_ambient_count == 0)
        return;
    if (ambient_random == nullptr)
        ambient_random = PlayRandom;
    // Every wait must be at least 1: a 0 would be counted down to -1 and miss the test.
    if (--ambient_tics)
        return;
    for (;;)
    {
        const int32_t command = *ambient_at++;
        switch (command)
        {
        case AFX_PLAY:
            // Random numbers of 0 to 255 become volumes of 0 to 63. The volume is set before the
            // sound starts because the call carries only the sound.
            ambient_volume = ambient_random() >> 2;
            S_StartAmbientSound(*ambient_at++);
            break;
        case AFX_PLAY_AT:
            ambient_volume = ambient_at[1];
            S_StartAmbientSound(ambient_at[0]);
            ambient_at += 2;
            break;
        case AFX_PLAY_RELATIVE:
        {
            int32_t volume = ambient_volume + ambient_at[1];
            // A volume of 5 with a step of -8 becomes 0, not -3.
            ambient_volume = volume < 0 ? 0 : volume > 127 ? 127 : volume;
            S_StartAmbientSound(ambient_at[0]);
            ambient_at += 2;
            break;
        }
        case AFX_DELAY:
            ambient_tics = *ambient_at++;
            return;
        case AFX_RANDOM_DELAY:
            ambient_tics = ambient_random() & *ambient_at++;
            if (ambient_tics == 0)
            {
                ambient_tics = 1;
                // After a zero draw the later numbers come from M_NextRandom, until
                // P_InitAmbientSound puts PlayRandom back.
                ambient_random = M_NextRandom;
            }
            return;
        case AFX_END:
        {
            // The next sequence starts 210 to 465 tics from now. The wait is drawn before the
            // pick, and swapping them would change both results.
            ambient_tics = 210 + ambient_random();
            const int32_t pick = ambient_random() % level_ambient_count;
            ambient_at = BuiltinSequence(level_ambient_sequences[pick]).data();
            return;
        }
        default:
            I_Error("P_AmbientSound: Unknown afxcmd %d", command);
            return;
        }
    }
}

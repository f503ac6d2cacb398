// Unlike the second game's specials: fire flickers, a fatal full scroll list, the level timer, fuzz, the exit floor.
// Sector specials at level load (lights, doors, secrets, scrolling walls and
// sky transfers), the player's special sector each tic (damaging floors,
// secrets, the exit sector), and the special updates run once per tic.
#include "karn/play/sector_specials.h"

#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "karn/play/play_services.h"
#include "engine/play/animations.h"
#include "karn/play/ceilings.h"
#include "karn/play/damage.h"
#include "karn/play/doors.h"
#include "engine/play/level_data.h"
#include "engine/play/lights.h"
#include "karn/play/map_object.h"
#include "engine/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "karn/play/play_tic.h"
#include "engine/play/random.h"
#include "karn/play/switches.h"
#include "patch/patch_strings.h"
#include "sound/sound.h"
#include "karn/play/player.h"
#include "core/system.h"
#include "core/zone.h"

int32_t level_timer;
int32_t level_time_count;

// The sector last reported with an unknown special: compared, never
// dereferenced, so it may outlive its level.
static const Sector *last_unknown_sector;
// The fuzz position as this module left it at the end of the previous tic.
static int32_t last_fuzz_position;

/* ---------------------------------------------------------------------------
 * Level load
 * ------------------------------------------------------------------------- */

int32_t P_CountScrollLines()
{
    int32_t count = 0;
    for (int32_t i = 0; i < numlines; ++i)
        if (lines[i].special == 48)
            ++count;
    return count;
}

// The old limit ends the load; its message counts only the lines of
// special 48.
static void ScrollListFull()
{
    I_Error("Too many scrolling wall linedefs (%d)! (Vanilla limit is 64)", P_CountScrollLines());
}

// Special 48 scrolls to the left, 85 to the right.
static bool Scrolls(int16_t special)
{
    return special == 48 || special == 85;
}

// The secrets counted and, after the oldest version, the fire flickers.
static void SpawnOtherSector(Sector *sector)
{
    if (sector->special == 9)
        ++level_totals.secrets;
    else if (sector->special == 17 && game_version != version_1_2)
        P_SpawnFireFlicker(sector);
}

void P_SpawnSpecials()
{
    P_SpawnSectorSpecials(SpawnOtherSector);
    P_ListScrollingLines(Scrolls, ScrollListFull);

    P_ClearActiveCeilings();
    P_ClearActivePlats();
    P_ClearButtons();
}

/* ---------------------------------------------------------------------------
 * The player's sector
 * ------------------------------------------------------------------------- */

static void FloorDamage(Player *player, int32_t damage)
{
    if (freeze_mode || (level_time & 31) != 0)
        return;
    P_DamageMobj(player->mo, nullptr, nullptr, damage);
}

static void FindSecret(Player *player, Sector *sector)
{
    ++player->secret_count;
    sector->prior_special = 9;
    sector->special = 0;
    if (system_variables.gp_revealed_secrets == 0)
        return;

    int32_t sound = sfx_none;
    if (sound_module == nullptr || S_SoundLumpFound(sfx_secret))
        sound = sfx_secret;
    else if (S_SoundLumpFound(sfx_getpow))
        sound = sfx_getpow;

    const char *text = DEH_LookupString("A secret is revealed!");
    if (system_variables.gp_revealed_secrets == 1)
    {
        player->message = text;
        player->message_time = 140;
        player->message_color = secret_message_color();
        message_lock = 1;
    }
    else if (system_variables.gp_revealed_secrets == 2)
    {
        player->centre_message = text;
        player->centre_message_time = 87;
        player->centre_message_color = secret_message_color();
    }
    if (sound != sfx_none)
        S_StartObjectSound(nullptr, sound);
}

void P_PlayerInSpecialSector(Player *player)
{
    MapObject *body = player->mo;
    Sector *sector = body->subsector->sector;
    if (body->z != sector->floor_height)
        return;

    switch (sector->special)
    {
    case 5:
        if (!player->powers[PW_IRONFEET])
            FloorDamage(player, 10);
        break;
    case 7:
        if (!player->powers[PW_IRONFEET])
            FloorDamage(player, 5);
        break;
    case 4:
    case 16:
        // The suit's leak is drawn every tic the player stands here.
        if (player->powers[PW_IRONFEET])
        {
            const int32_t draw = P_NextRandom();
            if (draw >= 5)
                break;
        }
        FloorDamage(player, 20);
        break;
    case 9:
        FindSecret(player, sector);
        break;
    case 11:
        player->cheats &= ~CF_GODMODE;
        if ((level_time & 31) == 0)
            P_DamageMobj(body, nullptr, nullptr, 20);
        if (player->health <= 10)
            G_ExitLevel();
        break;
    default:
        if (sector != last_unknown_sector)
        {
            DEH_FPrintf(stderr, "P_PlayerInSpecialSector: unknown special %i\n", sector->special);
            last_unknown_sector = sector;
        }
        break;
    }
}

/* ---------------------------------------------------------------------------
 * Per-tic updates
 * ------------------------------------------------------------------------- */

void P_TickSpecials()
{
    if (level_timer && --level_time_count == 0)
        G_ExitLevel();

    P_AnimatePictures(level_time);

    for (int32_t i = 0; i < scrolling_line_count; ++i)
    {
        Line *line = scrolling_lines[i];
        Side *side = &sides[line->side_num[0]];
        if (line->special == 48)
            side->base_texture_offset += FRACUNIT;
        else if (line->special == 85)
            side->base_texture_offset -= FRACUNIT;
        side->texture_offset = side->base_texture_offset;
    }

    P_TickButtons();

    // The drawers move the fuzz on while they draw; a tic with nothing
    // fuzzy on screen moves it here instead.
    if (fuzz_position == last_fuzz_position)
        fuzz_position = (fuzz_position + 1) % 50;
    last_fuzz_position = fuzz_position;

    P_StepSwirlPhase();
}

// The first game's switches: its built-in pairs and edition limits for the
// switch list (built in switch_list.cpp), its buttons, the texture flip
// shared by the walk, use and shoot specials, and the use-line dispatch over
// use_specials.inc.
#include "karn/play/switches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/play/play_services.h"
#include "karn/play/ceilings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/level_data.h"
#include "karn/play/lights.h"
#include "karn/play/map_object.h"
#include "karn/play/plane_movement.h"
#include "karn/play/platforms.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

/* ---------------------------------------------------------------------------
 * The switch list
 * ------------------------------------------------------------------------- */

namespace {

const SwitchPairName builtin_switches[] = {
#define SWITCH(off, on, episode) {off, on, episode},
#include "karn/play/switch_table.inc"
#undef SWITCH
};

}  // namespace

void P_InitSwitchList()
{
    // The limit is inclusive: with 2, built-in rows of episodes 1 and 2 go into the list and those
    // of episode 3 are left out. Modes not named below stay at 1.
    int32_t limit = 1;
    if (game_mode == mode_registered || game_mode == mode_retail)
        limit = 2;
    else if (game_mode == mode_commercial)
        limit = 3;
    P_BuildSwitchList(limit, builtin_switches, sizeof(builtin_switches) / sizeof(builtin_switches[0]));
}

/* ---------------------------------------------------------------------------
 * Buttons
 * ------------------------------------------------------------------------- */

void P_AddButton(Line *line, int32_t position, int32_t texture, int32_t time)
{
    // A button already running for this line and position keeps its first texture and timer. A
    // second press would otherwise record the pressed texture as the one to put back.
    for (int32_t i = 0; i < button_count; ++i)
        if (buttons[i].timer != 0 && buttons[i].line == line && buttons[i].position == position)
            return;
    // Takes the first free slot. When none is free the array doubles and its new half is zeroed,
    // so the next pass is sure to find a slot with timer 0.
    for (;;)
    {
        for (int32_t i = 0; i < button_count; ++i)
        {
            if (buttons[i].timer != 0)
                continue;
            buttons[i].line = line;
            buttons[i].position = position;
            buttons[i].texture = texture;
            buttons[i].timer = time;
            buttons[i].sound_origin = &line->sound_origin;
            return;
        }
        const int32_t old_count = button_count;
        button_count = button_count == 0 ? 16 : button_count * 2;
        buttons = static_cast<SwitchButton *>(I_Realloc(buttons, size_t(button_count) * sizeof(SwitchButton)));
        memset(buttons + old_count, 0, size_t(button_count - old_count) * sizeof(SwitchButton));
    }
}

void P_TickButtons()
{
    for (int32_t i = 0; i < button_count; ++i)
    {
        SwitchButton *button = &buttons[i];
        // Free slots are skipped before the decrement, so their timer stays at 0. A timer of 1
        // drops to 0 and expires in this call; a timer of 3 expires in the third.
        if (button->timer == 0 || --button->timer != 0)
            continue;
        Line *line = button->line;
        Side *side = &sides[line->side_num[0]];
        switch (button->position)
        {
        case SWITCH_TOP:
            side->top_texture = int16_t(button->texture);
            break;
        case SWITCH_MIDDLE:
            side->mid_texture = int16_t(button->texture);
            break;
        case SWITCH_BOTTOM:
            side->bottom_texture = int16_t(button->texture);
            break;
        default:
            break;
        }
        // A door still moving behind the switch keeps its own sound.
        if ((line->back_sector == nullptr || line->back_sector->special_data == nullptr) &&
            !S_SoundPlayingFrom(button->sound_origin, sfx_swtchn))
            S_StartObjectSound(button->sound_origin, sfx_swtchn);
        // Zeroing the slot hands it back to P_AddButton.
        memset(button, 0, sizeof(*button));
    }
}

/* ---------------------------------------------------------------------------
 * The texture flip
 * ------------------------------------------------------------------------- */

void P_FlipSwitchTexture(Line *line, int32_t use_again)
{
    // Kept before the clear below, because the choice of sound at the end still needs the number.
    // A one-shot line loses its special even when none of its textures is in the list.
    const int32_t special = line->special;
    if (!use_again)
        line->special = 0;

    Side *side = &sides[line->side_num[0]];
    const int32_t top = side->top_texture;
    const int32_t middle = side->mid_texture;
    const int32_t bottom = side->bottom_texture;
    if (switch_list == nullptr)
        return;

    bool flipped = false;
    for (int32_t i = 0; switch_list[i] != -1; ++i)
    {
        // Pairs lie at indexes 0 and 1, 2 and 3, and so on, so i ^ 1 gives the other half: 4 gives
        // 5 and 5 gives 4. The comparisons use the textures read before the loop; reading the side
        // again would let entry 5 undo the flip made at entry 4.
        const int16_t partner = int16_t(switch_list[i ^ 1]);
        if (top == switch_list[i])
        {
            side->top_texture = partner;
            if (use_again)
                P_AddButton(line, SWITCH_TOP, top, BUTTONTIME);
            flipped = true;
        }
        if (middle == switch_list[i])
        {
            side->mid_texture = partner;
            if (use_again)
                P_AddButton(line, SWITCH_MIDDLE, middle, BUTTONTIME);
            flipped = true;
        }
        if (bottom == switch_list[i])
        {
            side->bottom_texture = partner;
            if (use_again)
                P_AddButton(line, SWITCH_BOTTOM, bottom, BUTTONTIME);
            flipped = true;
        }
    }
    // One sound is enough however many of the three textures changed, and a line with no switch
    // texture stays silent here.
    if (flipped)
        S_StartObjectSound(&line->sound_origin, special == 11 ? sfx_swtchx : sfx_swtchn);
}

/* ---------------------------------------------------------------------------
 * The use-line dispatch
 * ------------------------------------------------------------------------- */

namespace {

enum UseAction : uint8_t
{
    VERTICAL_DOOR,
    STAIRS,
    DONUT,
    EXIT,
    SECRET_EXIT,
    PLAT,
    FLOOR,
    DOOR,
    CEILING,
    LOCKED_DOOR,
    TAG_LIGHT,
    OOF,
};

// What happens to the switch texture after the action. The ONCE modes clear the line's special and
// the BUTTON modes keep it and flip back later; the ALWAYS forms flip even when the action reports
// that nothing started.
enum SwitchMode : uint8_t
{
    MANUAL,
    ONCE,
    ONCE_ALWAYS,
    BUTTON,
    BUTTON_ALWAYS,
    NONE,
};

// One row of the dispatch. The argument is handed to the action's EV_ function where that takes
// one, and the amount is used by PLAT alone.
struct UseSpecial
{
    int16_t special;
    UseAction action;
    int16_t argument;
    int16_t amount;
    SwitchMode mode;
};

constexpr UseSpecial use_specials[] = {
#define USE(special, action, argument, amount, mode) {special, action, argument, amount, mode},
#include "karn/play/use_specials.inc"
#undef USE
};

constexpr int MAX_USE_SPECIAL = 140;

// Rows indexed directly by special number, null where the table has none. It is built at compile
// time, so a row numbered outside 0 to MAX_USE_SPECIAL stops the build instead of writing past the
// array.
struct UseLookup
{
    const UseSpecial *rows[MAX_USE_SPECIAL + 1] = {};
    constexpr UseLookup()
    {
        for (const UseSpecial &row : use_specials)
            rows[row.special] = &row;
    }
};
constexpr UseLookup use_lookup;

constexpr int32_t ML_SECRET = 0x20;

}  // namespace

int32_t P_UseLineSpecial(MapObject *thing, Line *line, int32_t side)
{
    // From the back nothing is started; special 124 merely reports the use as accepted.
    if (side == 1)
        return line->special == 124 ? 1 : 0;
    // Things without a player are refused on secret lines, and elsewhere may use just these four
    // specials.
    if (thing->player == nullptr)
    {
        if (line->flags & ML_SECRET)
            return 0;
        switch (line->special)
        {
        case 1:
        case 32:
        case 33:
        case 34:
            break;
        default:
            return 0;
        }
    }

    const int32_t special = line->special;
    // A number without a row still counts as an accepted use, though nothing happens. The range
    // test must come first, as it guards the array index.
    if (special < 0 || special > MAX_USE_SPECIAL || use_lookup.rows[special] == nullptr)
        return 1;
    const UseSpecial &row = *use_lookup.rows[special];

    int32_t started = 0;
    switch (row.action)
    {
    case VERTICAL_DOOR:
        EV_VerticalDoor(line, thing);
        // Returns without reaching the mode switch, so the row's mode has no effect for this
        // action.
        return 1;
    case STAIRS:
        started = EV_RaiseStairs(line, row.argument);
        break;
    case DONUT:
        started = EV_DoDonut(line);
        break;
    case EXIT:
        // The switch flips before the level ends, so the exit sound plays.
        P_FlipSwitchTexture(line, 0);
        G_ExitLevel();
        return 1;
    case SECRET_EXIT:
        P_FlipSwitchTexture(line, 0);
        G_SecretExitLevel();
        return 1;
    case PLAT:
        started = EV_StartPlat(line, row.argument, row.amount);
        break;
    case FLOOR:
        started = EV_MoveFloor(line, row.argument);
        break;
    case DOOR:
        started = EV_StartDoor(line, row.argument);
        break;
    case CEILING:
        started = EV_StartCeiling(line, row.argument);
        break;
    case LOCKED_DOOR:
        started = EV_StartLockedDoor(line, thing);
        break;
    case TAG_LIGHT:
        EV_SetTagLight(line, row.argument);
        // No result is taken from the light change, so it counts as started and the ONCE and
        // BUTTON modes flip the switch each time.
        started = 1;
        break;
    case OOF:
        if (P_LineBlocksUser(line, thing))
            S_StartObjectSound(nullptr, sfx_oof);
        return 1;
    }

    // The flip comes after the action, so the EV_ functions above still see the line's special
    // before a one-shot flip clears it.
    switch (row.mode)
    {
    case ONCE:
        if (started)
            P_FlipSwitchTexture(line, 0);
        break;
    case ONCE_ALWAYS:
        P_FlipSwitchTexture(line, 0);
        break;
    case BUTTON:
        if (started)
            P_FlipSwitchTexture(line, 1);
        break;
    case BUTTON_ALWAYS:
        P_FlipSwitchTexture(line, 1);
        break;
    case MANUAL:
    case NONE:
        break;
    }
    return 1;
}

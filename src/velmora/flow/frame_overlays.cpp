// What the second game's frame display lays over the level view and the
// other screens: the crosshair, the player's message and the centred
// secret notice, and the -testcontrols mouse speed box.
// Unlike the third game's crosshairs: three shades given as pixel lists.
#include "velmora/flow/frame_overlays.h"

#include <cmath>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/input.h"
#include "display/video_options.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "core/string_helpers.h"
#include "velmora/flow/game_input.h"
#include "engine/flow/crosshair_pictures.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_ticker.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"

/* ---------------------------------------------------------------------------
 * The crosshair
 * ------------------------------------------------------------------------- */

namespace {

struct CrosshairShape
{
    // Pixels as (column, row) pairs, ended by -1, of palette indices 31
    // (bright), 23 and 18 (darker).
    int8_t bright[17], middle[17], dark[5];
};

constexpr CrosshairShape kCrosshairShapes[7] = {
    {{3, 1, 1, 3, 5, 3, 3, 5, -1}, {3, 0, 0, 3, 6, 3, 3, 6, -1}, {-1}},
    {{3, 3, -1}, {3, 2, 2, 3, 4, 3, 3, 4, -1}, {-1}},
    {{2, 2, 4, 2, 2, 4, 4, 4, -1}, {1, 1, 5, 1, 1, 5, 5, 5, -1}, {-1}},
    {{3, 1, 1, 3, 5, 3, 3, 5, -1}, {2, 1, 4, 1, 1, 2, 5, 2, 1, 4, 5, 4, 2, 5, 4, 5, -1}, {-1}},
    {{3, 3, -1}, {4, 3, 3, 4, -1}, {5, 3, 3, 5, -1}},
    {{3, 3, 3, 5, -1}, {2, 4, 4, 4, 2, 5, 4, 5, -1}, {1, 5, 5, 5, -1}},
    {{3, 3, -1}, {-1}, {-1}},
};

CrosshairSet crosshairs;

void Mark(CrosshairGrid &grid, const int8_t *pairs, uint8_t index)
{
    for (int i = 0; pairs[i] >= 0; i += 2)
        grid[pairs[i]][pairs[i + 1]] = index;
}

void FillCrosshair(int32_t n, CrosshairGrid &grid)
{
    Mark(grid, kCrosshairShapes[n].bright, 31);
    Mark(grid, kCrosshairShapes[n].middle, 23);
    Mark(grid, kCrosshairShapes[n].dark, 18);
}

// The translation by health: green-ish when well, then yellow, then red.
int32_t HealthTranslation(int32_t health)
{
    return health >= 67 ? 12 : health >= 34 ? 23 : 9;
}

int32_t CrosshairTranslation(const Player &player)
{
    switch (system_variables.xhair_color)
    {
    case 0: return 9;
    case 1: return HealthTranslation(player.health);
    case 2: return crosshair_target != nullptr ? 21 : 9;
    case 3: return crosshair_target != nullptr ? 21 : HealthTranslation(player.health);
    default: return -1;
    }
}

const uint8_t *Translation(int32_t number)
{
    return number >= 0 && number <= 37 ? text_translations[number] : nullptr;
}

}  // namespace

const PatchHeader *D_CrosshairPicture(int32_t number)
{
    return D_CrosshairFromSet(&crosshairs, number, FillCrosshair);
}

void D_DrawCrosshair()
{
    // A number past the seven pictures (from a hand-edited configuration)
    // shows none.
    const PatchHeader *picture = D_CrosshairPicture(system_variables.xhair_draw);
    if (picture == nullptr || automap_active)
        return;
    const Player &player = players[display_player & (MAXPLAYERS - 1)];
    DrawTranslation = Translation(CrosshairTranslation(player));
    V_DrawPatch(157, system_variables.dp_screen_size < 11 ? 77 : 97, picture);
    DrawTranslation = nullptr;
}

/* ---------------------------------------------------------------------------
 * Counters and messages
 * ------------------------------------------------------------------------- */

bool D_DemoTimerShown()
{
    const int32_t t = system_variables.demo_timer;
    return (demo_playback && (t == 1 || t == 3)) || (demo_recording && (t == 2 || t == 3));
}

void D_DrawCounters()
{
    const SystemVariables &sv = system_variables;
    if (!sv.widget_enable || game_state == GS_FINALE)
        return;
    int32_t y = D_DemoTimerShown() ? 20 : 10;
    const int32_t right = 313 + WidescreenDelta;
    if (sv.vid_showfps)
    {
        char number[16];
        M_snprintf(number, sizeof(number), "%d", FramesPerSecond);
        const int32_t label = right - hud_text_width("FPS");
        hud_draw_text("FPS", label, y, 34);
        hud_draw_text(number, label - 4 - hud_text_width(number), y, 34);
        y += 10;
    }
    if (sv.msg_local_time && hud_clock_text[0] != '\0')
        hud_draw_text(hud_clock_text, right - hud_text_width(hud_clock_text), y, 30);
}

int32_t D_MessageOpacity(int32_t tics)
{
    static const int32_t kFadeFrom[4] = {0, 35, 26, 17};
    const int32_t fade = system_variables.msg_fade;
    if (fade < 1 || fade > 3 || tics >= kFadeFrom[fade])
        return 255;
    return tics * 255 / 35;
}

// How many characters of `text` make the first line of a centred text that
// is wider than `room`: as many whole words as fit, or, when even the first
// word does not fit, as many of its characters as do (at least one, so that
// every line takes something).
static size_t FirstLineLength(const char *text, int32_t room)
{
    size_t fits = 0, words = 0;
    int32_t width = 0;
    for (size_t i = 0; text[i] != '\0'; ++i)
    {
        if (text[i] == ' ')
            words = i;
        const char glyph[2] = {text[i], '\0'};
        width += MN_SmallTextWidth(glyph);
        if (width > room)
            break;
        fits = i + 1;
    }
    if (text[fits] == '\0')
        return fits;
    if (text[fits] == ' ')
        return fits;
    if (words > 0)
        return words;
    return fits > 0 ? fits : 1;
}

// A text wider than the screen would lose its ends at both edges: it is
// broken onto lines 10 units apart instead, at spaces where it can be, each
// line centred, so that the whole message can be read. Lines that would
// start below the screen are left out.
static void DrawCentredFading(const char *text, int32_t y, int32_t translation, int32_t tics)
{
    const int32_t alpha = D_MessageOpacity(tics);
    const int32_t room = 320 + 2 * WidescreenDelta;
    if (MN_SmallTextWidth(text) <= room)
    {
        MN_DrawSmallTextAlpha(text, 160 - MN_SmallTextWidth(text) / 2, y, translation, alpha);
        return;
    }
    char line[256];
    const char *rest = text;
    while (*rest != '\0' && y < 200)
    {
        size_t length = FirstLineLength(rest, room);
        if (length >= sizeof(line))
            length = sizeof(line) - 1;
        memcpy(line, rest, length);
        line[length] = '\0';
        MN_DrawSmallTextAlpha(line, 160 - MN_SmallTextWidth(line) / 2, y, translation, alpha);
        rest += length;
        while (*rest == ' ')
            ++rest;
        y += 10;
    }
}

void D_DrawPlayerMessages()
{
    const Player &player = players[display_player & (MAXPLAYERS - 1)];
    // Every message of this game is set in the default colour (the play
    // simulation clears the colour field with each one).
    if (player.message_tics > 0 && player.message != nullptr)
        DrawCentredFading(player.message, 1, kMenuNoTranslation, player.message_tics);
    if (player.secret_message_tics > 0 && player.secret_message != nullptr)
        DrawCentredFading(player.secret_message, system_variables.gp_revealed_secrets == 1 ? 10 : 60, 23,
                          player.secret_message_tics);
}

/* ---------------------------------------------------------------------------
 * The -testcontrols mouse speed box
 * ------------------------------------------------------------------------- */

int32_t mouse_box_max = 119;

static constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

void D_DrawControlTestBox()
{
    if (!test_controls || !mouse_enable)
        return;
    const int32_t x0 = ScreenWidth - 130;
    V_DrawFilledBox(x0, 15, 120, 9, Rgb(0x55, 0x55, 0x55));
    V_DrawFilledBox(x0 + 1, 16, 118, 7, Rgb(0x77, 0x77, 0x77));
    V_DrawHorizontalLine(x0 + 1, 19, 118, Rgb(0, 0, 0));
    int32_t speed = control_test_mouse_speed;
    if (mouse_threshold < 1 || std::fabs(mouse_acceleration - 1.0f) <= 0.01f)
    {
        if (speed > mouse_box_max)
            mouse_box_max = speed;
        V_DrawHorizontalLine(x0 + 1, 19, int32_t(int64_t(speed) * 119 / mouse_box_max), Rgb(255, 255, 255));
        return;
    }
    if (speed >= mouse_threshold)
        speed = int32_t(mouse_threshold + (speed - mouse_threshold) / mouse_acceleration);
    int64_t length = int64_t(speed) * 40 / mouse_threshold;
    if (length > 119)
        length = 119;
    V_DrawHorizontalLine(x0 + 1, 19, int32_t(length < 40 ? length : 40), Rgb(255, 255, 255));
    if (length > 40)
        V_DrawHorizontalLine(x0 + 41, 19, int32_t(length - 40), Rgb(255, 255, 0));
    V_DrawFilledBox(x0 + 40, 16, 1, 7, Rgb(255, 0, 0));
}

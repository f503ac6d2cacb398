// The third game's finale: stages 0 to 5 (a picture fading in, two texts
// typed out, a fade out, the last picture with the class fading in, its
// text), advanced once a tic and drawn by the main loop; and the title
// pages of the title sequence.
#include "sarvo/flow/finale.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "engine/flow/game_states.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/intermission.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/play/player.h"
#include "w_wad/lump_directory.h"

// Runs the end-of-game sequence as a small state machine and draws whatever state it is in.
// F_StartFinale must come first, since it looks up the picture and font lumps that the drawing
// uses. F_Ticker then counts tics within a stage, and when the count reaches end_count, EnterStage
// sets up the next stage's text, picture, song and length. F_Drawer picks the drawing from
// finale_stage alone, while finale_count sets how much text shows and finale_fade how bright a
// faded picture is.
int32_t finale_stage = 0;
int32_t finale_count = 0;
int32_t finale_fade = 0;

static int32_t end_count = 0;
static int32_t picture_lump = -1;
static int32_t font_base = -1;
// Points into the shared intermission_text buffer, so each load replaces the text before it.
static const char *text = nullptr;

static const char *const finale_lumps[3] = {"win1msg", "win2msg", "win3msg"};

const char *F_LoadFinaleText(int32_t index)
{
    const char *name = finale_lumps[index];
    const int32_t lump = W_GetNumForName(name);
    const int32_t length = W_LumpLength(lump);
    // A length equal to the buffer size is refused too, because the terminating zero needs one
    // byte more than the lump.
    if (length >= INTERMISSION_TEXT_SIZE)
        I_Error("Finale message too long (%s)", name);
    W_ReadLump(lump, intermission_text);
    intermission_text[length] = '\0';
    return intermission_text;
}

// Typing takes three tics a character, and the rest is reading time: 100 characters give 550 tics,
// with the last one appearing at tic 310.
static int32_t TextTics(const char *t)
{
    return 3 * int32_t(strlen(t)) + 250;
}

void F_StartFinale()
{
    gameaction = GA_NOTHING;
    gamestate = GS_FINALE;
    automapactive = 0;
    players[consoleplayer].message_tics = 0;
    finale_stage = 0;
    finale_count = 0;
    text = F_LoadFinaleText(0);
    // The fade grows by 4 a tic and reaches 255 on tic 64, so 70 tics leave a moment at full
    // brightness.
    end_count = 70;
    picture_lump = W_GetNumForName("FINALE1");
    font_base = W_GetNumForName("FONTA_S") + 1;
    finale_fade = 0;
    S_StartSongName("hall", 0);
}

// The actions of the stage just ended.
static void EnterStage()
{
    // finale_stage has already been advanced, so each case prepares the stage that bears its
    // number. Stage 1 keeps the text and picture loaded at the start, and stage 3 keeps the second
    // picture in order to fade it out.
    switch (finale_stage)
    {
    case 1: end_count = TextTics(text); break;
    case 2:
        text = F_LoadFinaleText(1);
        end_count = TextTics(text);
        picture_lump = W_GetNumForName("FINALE2");
        S_StartSongName("orb", 0);
        break;
    case 3:
        end_count = 70;
        finale_fade = 255;
        break;
    case 4:
        picture_lump = W_GetNumForName("FINALE3");
        end_count = 71;
        finale_fade = 0;
        S_StartSongName("chess", 1);
        break;
    // No end_count is needed here, as F_Ticker never leaves stage 5.
    case 5: text = F_LoadFinaleText(2); break;
    default: break;
    }
}

void F_Ticker()
{
    ++finale_count;
    if (finale_stage >= 5 || finale_count < end_count)
    {
        if (finale_stage == 0 || finale_stage == 4)
            finale_fade = finale_fade + 4 > 255 ? 255 : finale_fade + 4;
        else if (finale_stage == 3)
            finale_fade = finale_fade - 4 < 0 ? 0 : finale_fade - 4;
        return;
    }
    finale_count = 0;
    ++finale_stage;
    EnterStage();
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

static const PatchHeader *Picture(int32_t lump)
{
    return static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_CACHE));
}

static void DrawClassPicture()
{
    if (netgame)
        V_DrawPatch(20, 0, Picture(W_GetNumForName("chessall")));
    else if (PlayerClass[consoleplayer] != 0)
        V_DrawPatch(60, 0, Picture(W_GetNumForName("chessc") + PlayerClass[consoleplayer] - 1));
}

static uint32_t Darken(uint32_t colour, int32_t fade)
{
    uint32_t rgb[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
    if (system_variables.vid_truecolor)
        return 0xFF000000u | ((rgb[0] * uint32_t(fade)) >> 8) << 16 | ((rgb[1] * uint32_t(fade)) >> 8) << 8 |
               ((rgb[2] * uint32_t(fade)) >> 8);
    // Palette mode rounds up before the nearest palette colour is sought: a channel of 100 at fade
    // 128 becomes 51, where true colour gives 50. Zero stays zero, and the cap keeps 255 at full
    // fade from becoming 256.
    for (uint32_t &c : rgb)
    {
        const uint32_t scaled = c * uint32_t(fade);
        const uint32_t up = scaled == 0 ? 0 : (scaled + 255) / 256 + 1;
        c = up > 255 ? 255 : up;
    }
    return palette_colors[I_NearestIndex555(palette_tables, rgb[0], rgb[1], rgb[2])];
}

static void DrawFadedPicture()
{
    V_DrawFullscreenGraphic(picture_lump);
    if (finale_stage == 4 || finale_stage == 5)
        DrawClassPicture();
    // Without a palette yet there is nothing to map the palette mode to.
    if (FrameBuffer == nullptr || (!system_variables.vid_truecolor && palette_colors == nullptr))
        return;
    // The frame is darkened in place, so the picture and the class overlay must both be drawn by
    // now to fade together.
    const size_t pixels = size_t(ScreenWidth) * size_t(ScreenHeight);
    for (size_t i = 0; i < pixels; ++i)
        FrameBuffer[i] = Darken(FrameBuffer[i], finale_fade);
}

static void DrawTextScreen()
{
    V_DrawFullscreenGraphic(picture_lump);
    int32_t y = 5;
    if (finale_stage == 5)
    {
        DrawClassPicture();
        y = 135;
    }
    int32_t x = 20;
    // The first character appears at tic 13; before that the value is zero or negative and the
    // loop draws nothing.
    int32_t shown = (finale_count - 10) / 3;
    // Every character of the text counts, line feeds too.
    for (const char *c = text; c != nullptr && shown-- > 0 && *c != '\0'; ++c)
    {
        const auto ch = static_cast<unsigned char>(*c);
        if (ch == '\n')
        {
            x = 20;
            y += 9;
            continue;
        }
        if (ch < 32 || ch >= 128)
            continue;
        if (ch == ' ')
        {
            x += 5;
            continue;
        }
        // The small font holds the characters from '!' to '['.
        const int32_t upper = toupper(ch);
        if (upper > '[')
            continue;
        const PatchHeader *picture = Picture(font_base + upper - 33);
        const int32_t width = PatchWidth(picture);
        // Lines are not wrapped: a glyph that would cross the right edge ends the whole text, so
        // the lump must carry its own line feeds.
        if (x + width > ScreenWidth)
            break;
        V_DrawPatchTextShadow(x, y, picture);
        x += width;
    }
}

// The console player's game time, centred at the bottom, half translucent
// in text colour 8.
static void DrawTotalTime()
{
    const int32_t t = players[consoleplayer].total_time;
    // At 35 tics a second, 2100 tics make a minute and 126000 an hour: 130000 tics read
    // 01:01:54.29.
    const int32_t hours = t / 126000;
    const int32_t minutes = t / 2100 - hours * 60;
    const double seconds = double(t % 2100) / 35.0;
    char line[64];
    if (hours != 0)
        M_snprintf(line, sizeof(line), "TOTAL TIME: %02i:%02i:%05.02f", hours, minutes, seconds);
    else
        M_snprintf(line, sizeof(line), "TOTAL TIME: %02i:%05.02f", minutes, seconds);
    // Measuring and drawing share this step, so the centring matches what is drawn; characters
    // without a glyph advance 5 and leave the picture null.
    auto advance = [](unsigned char c, const PatchHeader **picture) {
        const int32_t upper = toupper(c);
        if (upper < '!' || upper > '[')
            return 5;
        *picture = Picture(font_base + upper - 33);
        return PatchWidth(*picture) - 1;
    };
    int32_t width = 0;
    for (const char *c = line; *c != '\0'; ++c)
    {
        const PatchHeader *picture = nullptr;
        width += advance(static_cast<unsigned char>(*c), &picture);
    }
    int32_t x = 160 - width / 2;
    DrawTranslucent = 1;
    DrawTranslation = text_translations[8];
    for (const char *c = line; *c != '\0'; ++c)
    {
        const PatchHeader *picture = nullptr;
        const int32_t step = advance(static_cast<unsigned char>(*c), &picture);
        if (picture != nullptr)
            V_DrawPatchTextShadow(x, 188, picture);
        x += step;
    }
    // Both settings are global and would tint later patches if left on.
    DrawTranslucent = 0;
    DrawTranslation = nullptr;
}

void F_Drawer()
{
    switch (finale_stage)
    {
    case 0:
    case 3:
    case 4: DrawFadedPicture(); break;
    case 1:
    case 2:
        DrawTextScreen();
        DrawTotalTime();
        break;
    case 5: DrawTextScreen(); break;
    default: break;
    }
}

void D_DrawTitlePage()
{
    V_DrawFullscreenGraphic(W_GetNumForName(pagename));
    if (demosequence == 1)
        V_DrawPatch(4, 160, static_cast<const PatchHeader *>(W_CacheLumpName("ADVISOR", PU_CACHE)));
}

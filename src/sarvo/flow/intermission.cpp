// The third game's intermission: started when the level-completed action
// leaves a map, ticked while the game state is the intermission, drawn by
// the main loop. A single game shows the text of the cluster left (typed
// out, a press shows it whole, the next ends it); deathmatch shows the frag
// tally. Its end asks the ticker for the leave-map action.
#include "sarvo/flow/intermission.h"

#include <cctype>
#include <cstring>
#include <initializer_list>

#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/game_hooks.h"
#include "display/window.h"
#include "engine/flow/game_states.h"
#include "engine/play/tic_buttons.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/info_widgets.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/sound_layer.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"
#include "w_wad/lump_directory.h"

// Runs the screen between two maps. IN_Start chooses the cluster text or the frag tally and resets
// the shared counters, IN_Ticker advances them once a tic, and IN_Drawer only turns them into a
// picture. time_tics drives nearly everything: the typing of the text, the hold before a press
// counts and the opening of the tally. The tickers end in Stop, which releases the digits and sets
// the game action. The drawing needs the font lump numbers, so IN_Start must have loaded them
// first.
int32_t intermission_plain = 0;
char intermission_text[INTERMISSION_TEXT_SIZE];

constexpr int32_t KIND_SINGLE = 0;
constexpr int32_t KIND_DEATHMATCH = 2;
// Tics before a deathmatch press counts, and before a text press counts.
constexpr int32_t DEATHMATCH_HOLD = 140;
constexpr int32_t TEXT_HOLD = 10;

static int32_t running = 0;
// Phase 0 shows the screen and takes presses; phase 1 counts down to Stop while the drawer draws
// nothing.
static int32_t phase = 0;
static int32_t countdown = 0;
static int32_t skip = 0;
// Remembers a deathmatch press made during the hold, so that it takes effect when time_tics
// reaches DEATHMATCH_HOLD.
static int32_t deferred_skip = 0;
static int32_t time_tics = 0;
static int32_t kind = KIND_SINGLE;
static const char *hub_text = nullptr;
static int32_t text_tics = 0;
// Only compared with zero here: nonzero means a text was read. The 140 added to it keeps it
// nonzero even for an empty lump.
static int32_t hub_count = 0;
static int32_t text_present = 0;
static int32_t totals[kSarvoMaxPlayers];
// One bit per player: bit i is set when player i shares the best total.
static uint32_t leaders = 0;
static int32_t digits_lump = -1;
static int32_t small_font_base = -1;
static int32_t tally_sound_played = 0;
// Each latch is 1 while its button stays down, so holding a button counts as one press.
static uint8_t attack_down[kSarvoMaxPlayers];
static uint8_t use_down[kSarvoMaxPlayers];

static const char *const cluster_lumps[5] = {"clus1msg", "clus2msg", "clus3msg", "clus4msg", "clus5msg"};

// The glyph lumps follow their marker lump, hence the + 1. The digits are cached as PU_STATIC so
// the zone cannot purge them before Stop releases them; the small font is fetched again at each
// draw.
static void LoadFonts()
{
    digits_lump = W_GetNumForName("FONTB16") + 1;
    for (int32_t i = 0; i < 10; ++i)
        W_CacheLumpNum(digits_lump + i, PU_STATIC);
    small_font_base = W_GetNumForName("FONTA_S") + 1;
}

// Sums each present player's frags against the present players, the player's own entry included,
// then marks the leaders for DrawTally.
static void TallyFrags()
{
    kind = KIND_DEATHMATCH;
    int32_t present = 0;
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        totals[i] = 0;
        if (!playeringame[i])
            continue;
        ++present;
        for (int32_t j = 0; j < kSarvoMaxPlayers; ++j)
            if (playeringame[j])
                totals[i] += players[i].frags[j];
    }
    // Starts far below zero so that a negative total can still be the best.
    int32_t best = -9999;
    int32_t count = 0;
    leaders = 0;
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        if (!playeringame[i])
            continue;
        // A higher total starts the mask again and an equal one joins it. Totals of 5, 8 and 8 for
        // players 0 to 2 give the masks 1, 2 and finally 6.
        if (totals[i] > best)
        {
            best = totals[i];
            leaders = 1u << i;
            count = 1;
        }
        else if (totals[i] == best)
        {
            leaders |= 1u << i;
            ++count;
        }
    }
    // When all present players tie, or only one is present, nobody is marked and no total blinks.
    if (count == present)
        leaders = 0;
}

static int32_t ClusterOfMap(int32_t map)
{
    return P_GetMapCluster(map);
}

static void ReadHubText()
{
    kind = KIND_SINGLE;
    hub_count = 0;
    const int32_t left = ClusterOfMap(gamemap);
    // A text needs a change of cluster and a cluster from 1 to 5. Otherwise hub_count stays 0,
    // which lets SharedTicker move on at its first tic.
    if (left == ClusterOfMap(leavemap) || left < 1 || left > 5)
        return;
    const char *name = cluster_lumps[left - 1];
    const int32_t lump = W_GetNumForName(name);
    const int32_t length = W_LumpLength(lump);
    // The terminating zero needs a byte too, so 1023 characters is the longest text that fits.
    if (length >= INTERMISSION_TEXT_SIZE)
        I_Error("Cluster message too long (%s)", name);
    W_ReadLump(lump, intermission_text);
    intermission_text[length] = '\0';
    hub_text = intermission_text;
    text_present = 1;
    // Three tics for each character: a text of 100 gives text_tics 300 and hub_count 440.
    text_tics = 3 * length;
    hub_count = 3 * length + 140;
}

void IN_Start()
{
    // Must come before ReadHubText, which sets it again when there is a text.
    text_present = 0;
    if (intermission_plain)
    {
        // The request holds for one intermission only.
        intermission_plain = 0;
        hub_count = 0;
        hub_text = nullptr;
        if (kind == KIND_DEATHMATCH)
            LoadFonts();
    }
    else
    {
        if (deathmatch)
            TallyFrags();
        else
            ReadHubText();
        S_StartSongName("hub", 1);
        // Stop releases the digits under this same condition, so the two tests must change
        // together.
        if (hub_count != 0 || kind == KIND_DEATHMATCH)
            LoadFonts();
    }
    running = 1;
    phase = 0;
    skip = 0;
    deferred_skip = 0;
    time_tics = 0;
    tally_sound_played = 0;
    automapactive = 0;
    for (Player &p : players)
    {
        p.message_tics = 0;
        p.message[0] = '\0';
    }
    // With clear latches, a button already held when the screen opens counts as a press once
    // presses are accepted.
    memset(attack_down, 0, sizeof(attack_down));
    memset(use_down, 0, sizeof(use_down));
    SN_StopAllSequences();
}

static bool LocalGame()
{
    return !demorecording && !demoplayback && !netgame;
}

static void Stop()
{
    running = 0;
    if (hub_count != 0 || kind == KIND_DEATHMATCH)
    {
        // The digits were cached for the whole intermission.
        for (int32_t i = 0; i < 10 && digits_lump >= 0; ++i)
            W_ReleaseLumpNum(digits_lump + i);
    }
    SB_RequestFullRedraw();
    gameaction = GA_LEAVEMAP;
}

// A press of the button whose latch was clear; the latch follows it.
static bool Pressed(uint8_t buttons, uint8_t bit, uint8_t *latch)
{
    const bool down = (buttons & bit) != 0;
    const bool press = down && !*latch;
    *latch = down ? 1 : 0;
    return press;
}

// The first press adds text_tics to the clock, which shows the whole text; a press with the clock
// already at text_tics or more ends the screen. For 100 characters, a press at tic 11 gives 311,
// then 312 after the increment, and DrawHubText shows (312 - 10) / 3 = 100.
static void TextTicker()
{
    // The latches are not updated during the hold, so a button held through it counts at tic 11.
    if (time_tics <= TEXT_HOLD)
    {
        ++time_tics;
        return;
    }
    const uint8_t buttons = players[consoleplayer].cmd.buttons;
    // The special command with the attack bit is a pause or save, no press.
    if (buttons != (BT_SPECIAL | BT_ATTACK))
    {
        // Attack is handled before use. If both go down in one tic, attack completes the text and
        // use then ends the screen.
        for (uint8_t bit : {BT_ATTACK, BT_USE})
        {
            uint8_t *latch = bit == BT_ATTACK ? &attack_down[consoleplayer] : &use_down[consoleplayer];
            const bool down = (buttons & bit) != 0;
            if (down && !MenuActive && !*latch)
            {
                if (time_tics >= text_tics)
                {
                    *latch = 1;
                    Stop();
                    return;
                }
                time_tics += text_tics;
            }
            *latch = down ? 1 : 0;
        }
    }
    ++time_tics;
}

// Serves deathmatch, net games, demos and screens without text. A press by any present player
// moves everyone on.
static void SharedTicker()
{
    if (phase == 0)
    {
        skip = 0;
        for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
        {
            if (!playeringame[i])
                continue;
            const uint8_t buttons = players[i].cmd.buttons;
            // Both buttons are read before either result is tested, so both latches stay current.
            const bool attack = Pressed(buttons, BT_ATTACK, &attack_down[i]);
            const bool use = Pressed(buttons, BT_USE, &use_down[i]);
            if (!attack && !use)
                continue;
            if (kind == KIND_DEATHMATCH && time_tics < DEATHMATCH_HOLD)
                deferred_skip = 1;
            else
                skip = 1;
        }
        if (deferred_skip && time_tics >= DEATHMATCH_HOLD)
            skip = 1;
        ++time_tics;
        if (skip || (kind == KIND_SINGLE && hub_count == 0))
        {
            phase = 1;
            countdown = 10;
            skip = 0;
        }
        return;
    }
    // A local game stops on the first tic of this phase; a demo or net game stops on the tenth,
    // when the countdown reaches 0.
    if (--countdown <= 0 || LocalGame())
        Stop();
}

void IN_Ticker()
{
    if (!running)
        return;
    // Only this path tests paused; SharedTicker keeps counting.
    if (LocalGame() && text_present)
    {
        if (!paused)
            TextTicker();
        return;
    }
    SharedTicker();
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

static const PatchHeader *Lump(int32_t lump)
{
    return static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_CACHE));
}

static void DrawHubText()
{
    // Typing starts after ten tics: tic 40 shows 10 characters. Earlier the count is zero or
    // negative and the loop draws nothing.
    int32_t shown = (time_tics - 10) / 3;
    int32_t x = 10;
    int32_t y = 5;
    // Every character of the text counts, line feeds too.
    for (const char *c = hub_text; shown-- > 0 && *c != '\0'; ++c)
    {
        const auto ch = static_cast<unsigned char>(*c);
        if (ch == '\n')
        {
            x = 10;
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
        // The small font holds the characters from '!' to '_'.
        const int32_t upper = toupper(ch);
        // Characters above '_' that have no upper case form are skipped without moving x.
        if (upper > '_')
            continue;
        // The first glyph is '!', code 33, so 'A' (65) is 32 lumps after the base.
        const PatchHeader *picture = Lump(small_font_base + (upper - 33));
        const int32_t width = PatchWidth(picture);
        // Measured in virtual columns against the frame's pixels, as the
        // original measure did: only at the lowest resolution do they agree.
        if (x + width > ScreenWidth)
            break;
        V_DrawPatchTextShadow(x, y, picture);
        x += width;
    }
}

// A yellow small-font text centred on x.
static void DrawYellowCentered(const char *text, int32_t x, int32_t y)
{
    // Glyphs overlap by one column, in the measure as in the drawing: two glyphs 8 wide measure 14
    // and start at x - 7. The text may hold only characters from '!' to '_', as a space would
    // index the marker lump.
    const int32_t base = W_GetNumForName("FONTAY_S") + 1;
    int32_t width = 0;
    for (const char *c = text; *c != '\0'; ++c)
        width += PatchWidth(Lump(base + (*c - 33))) - 1;
    int32_t at = x - width / 2;
    for (const char *c = text; *c != '\0'; ++c)
    {
        const PatchHeader *picture = Lump(base + (*c - 33));
        V_DrawPatchTextShadow(at, y, picture);
        at += PatchWidth(picture) - 1;
    }
}

// Like the yellow text but without the overlap. It uses small_font_base, so LoadFonts must have
// run.
static void DrawWhiteCentered(const char *text, int32_t x, int32_t y)
{
    int32_t width = 0;
    for (const char *c = text; *c != '\0'; ++c)
        width += PatchWidth(Lump(small_font_base + (*c - 33)));
    int32_t at = x - width / 2;
    for (const char *c = text; *c != '\0'; ++c)
    {
        const PatchHeader *picture = Lump(small_font_base + (*c - 33));
        V_DrawPatchTextShadow(at, y, picture);
        at += PatchWidth(picture);
    }
}

static void DrawTally()
{
    V_DrawPatch(85, 9, static_cast<const PatchHeader *>(W_CacheLumpName("tallytop", PU_CACHE)));
    V_DrawPatch(7, 71, static_cast<const PatchHeader *>(W_CacheLumpName("tallylft", PU_CACHE)));
    int32_t x_step = 23, y_step = 13, x0 = 90, y0 = 83;
    // During the first 20 tics the grid spreads out from (178, 132), scaled by s in 16.16 fixed
    // point. At tic 10, s is 32768, giving steps of 11 and 6 and the origin (134, 108). At full
    // scale the formulas meet the resting values 90 and 83, so the grid does not jump.
    if (time_tics < 20)
    {
        const int64_t s = (int64_t(time_tics) << 16) / 20;
        x_step = int32_t((23 * s) >> 16);
        y_step = int32_t((13 * s) >> 16);
        x0 = 178 - int32_t((88 * s) >> 16);
        y0 = 132 - int32_t((49 * s) >> 16);
    }
    else if (!tally_sound_played)
    {
        S_StartSoundAtVolume(nullptr, sfx_PlatformStop, 127);
        // Also allows the totals below, which appear only once the grid is at rest.
        tally_sound_played = 1;
    }
    for (int32_t i = 0; i < kSarvoMaxPlayers; ++i)
    {
        const int32_t y = y0 + i * y_step;
        for (int32_t j = 0; j < kSarvoMaxPlayers; ++j)
        {
            // Row i, column j holds the frags of player i against player j.
            const int32_t x = x0 + j * x_step;
            const bool both = playeringame[i] && playeringame[j];
            const bool own = i == consoleplayer || j == consoleplayer;
            if (!both)
            {
                if (own)
                    DrawYellowCentered("--", x, y);
                else
                    DrawWhiteCentered("--", x, y);
                continue;
            }
            const int32_t frags = players[i].frags[j];
            if (own)
            {
                char text[8];
                // Keeps a cell to two characters: -10 becomes "XX" and 123 becomes 23.
                if (frags < -9)
                    strcpy(text, "XX");
                else
                    M_snprintf(text, sizeof(text), "%d", frags >= 100 ? frags % 100 : frags);
                DrawYellowCentered(text, x, y);
            }
            else
                HU_DrawCenteredNumber(frags, x, y, 100);
        }
        // A leader's total blinks, 16 tics hidden and 16 shown; the other totals stay steady.
        if (tally_sound_played && playeringame[i] && (!(leaders & (1u << i)) || (time_tics & 16)))
            HU_DrawCenteredNumber(totals[i], 291, y, 1000);
    }
}

void IN_Drawer()
{
    if (!running || phase != 0)
        return;
    V_DrawFullscreenGraphic(W_GetNumForName("INTERPIC"));
    if (kind == KIND_SINGLE && hub_count != 0)
        DrawHubText();
    else if (kind == KIND_DEATHMATCH)
        DrawTally();
    D_DrawDemoTimer();
}

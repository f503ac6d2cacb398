// The second game's status bar. Between whole redraws each element is drawn
// again only when the value it shows changed; the band beside the bar on a
// wide screen is drawn once per whole redraw into a back buffer and copied.
#include "velmora/flow/status_bar.h"

#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/render/view_setup.h"
#include "patch/patch_strings.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/weapons.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Draws the status bar in units of a 320 by 200 screen, redrawing a part only when a remembered
// value in status_bar differs from the player's. SB_Init must run first, as it fills the pictures
// and lump numbers the drawers read. SB_Drawer then repaints the background if the state is -1,
// draws the faces and chain, and ends with the main bar or the inventory bar. Each of those two
// leaves its own state behind, which is how the main bar knows that its background was painted
// over.
StatusBar status_bar = {nullptr, -1, -1, -9999, -1, -1, -1, -1, 0, -1, -1};
StatusBarPictures status_bar_pictures = {};
int32_t artifact_flash = 0;
int32_t st_key_mask = 0;

// Kept between redraws and replaced only when the screen needs more room. back_buffer_pixels
// counts 32-bit pixels, not bytes.
static uint32_t *back_buffer = nullptr;
static size_t back_buffer_pixels = 0;

static const char *const kArtifactIcons[NUMARTIFACTS] = {"ARTIBOX",  "ARTIINVU", "ARTIINVS", "ARTIPTN2",
                                                        "ARTISPHL", "ARTIPWBK", "ARTITRCH", "ARTIFBMB",
                                                        "ARTIEGGC", "ARTISOAR", "ARTIATLP"};
// In these lump tables -1 means not looked up yet. SB_NamedPicture fills an entry on first use, so
// a name is searched for once.
static int32_t artifact_icon_lumps[NUMARTIFACTS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
// Indexed by weapon number. Entry 0 has no name, so callers must keep to weapons 1 to 6, as
// DrawMainBar does before it asks for an icon.
static const char *const kAmmoIcons[7] = {nullptr,   "INAMGLD", "INAMBOW", "INAMBST",
                                          "INAMRAM", "INAMPNX", "INAMLOB"};
static int32_t ammo_icon_lumps[7] = {-1, -1, -1, -1, -1, -1, -1};
static int32_t god_lumps[2] = {-1, -1};
static int32_t use_artifact_lump = -1;  // "useartia", the first frame
static int32_t lame_lump = -1;
static int32_t key_icon_lumps[3] = {-1, -1, -1};
static int32_t flat_lumps[2] = {-1, -1};
static int32_t border_bottom_lump = -1;

// Screen pixels per bar unit. A resolution below 1 counts as 1, which also keeps the division in
// DrawWideBand away from zero.
static int32_t Multiplier()
{
    return system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
}

// The static tag keeps the lump in memory, which the pointers stored in status_bar_pictures depend
// on.
static PatchHeader *Cache(const char *name)
{
    return static_cast<PatchHeader *>(W_CacheLumpNum(W_GetNumForName(DEH_LookupString(name)), PU_STATIC));
}

static PatchHeader *CacheNum(int32_t lump)
{
    return static_cast<PatchHeader *>(W_CacheLumpNum(lump, PU_STATIC));
}

// Only the lump number is remembered. The picture itself is cached as purgeable, so draw with the
// returned pointer at once and ask again next time instead of storing it.
const PatchHeader *SB_NamedPicture(int32_t *cache, const char *name)
{
    if (*cache == -1)
        *cache = W_GetNumForName(DEH_LookupString(name));
    return static_cast<const PatchHeader *>(W_CacheLumpNum(*cache, PU_CACHE));
}

const PatchHeader *SB_ArtifactIcon(int32_t artifact)
{
    // A kind outside the table falls back to entry 0, so both arrays are indexed within bounds.
    if (artifact < 0 || artifact >= NUMARTIFACTS)
        artifact = 0;
    return SB_NamedPicture(&artifact_icon_lumps[artifact], kArtifactIcons[artifact]);
}

const PatchHeader *SB_AmmoIcon(int32_t weapon)
{
    return SB_NamedPicture(&ammo_icon_lumps[weapon], kAmmoIcons[weapon]);
}

void SB_Init()
{
    StatusBarPictures &p = status_bar_pictures;
    p.left_face = Cache("LTFACE");
    p.right_face = Cache("RTFACE");
    p.bar_back = Cache("BARBACK");
    p.inventory_bar = Cache("INVBAR");
    p.chain = Cache("CHAIN");
    // The picture is picked once here, while DrawMainBar tests deathmatch_mode at every draw to
    // choose between health and frags. The two agree as long as the mode was settled before this
    // call.
    p.main_bar = Cache(deathmatch_mode ? "STATBAR" : "LIFEBAR");
    // The four gems are taken as consecutive lumps starting at LIFEGEM0, so their order in the
    // directory matters. The digits below rely on the same.
    const int32_t gem = W_GetNumForName(DEH_LookupString("LIFEGEM0"));
    for (int32_t i = 0; i < 4; ++i)
        p.gems[i] = CacheNum(gem + i);
    p.left_face_top = Cache("LTFCTOP");
    p.right_face_top = Cache("RTFCTOP");
    p.select_box = Cache("SELECTBOX");
    p.left_gems[0] = Cache("INVGEML1");
    p.left_gems[1] = Cache("INVGEML2");
    p.right_gems[0] = Cache("INVGEMR1");
    p.right_gems[1] = Cache("INVGEMR2");
    p.black_square = Cache("BLACKSQ");
    p.armour_clear = Cache("ARMCLEAR");
    p.chain_back = Cache("CHAINBACK");
    const int32_t digit = W_GetNumForName(DEH_LookupString("IN0"));
    for (int32_t i = 0; i < 10; ++i)
        p.digits[i] = CacheNum(digit + i);
    p.minus = Cache("NEGNUM");
    p.big_digits = W_GetNumForName(DEH_LookupString("FONTB16"));
    p.tiny_digits = W_GetNumForName(DEH_LookupString("SMALLIN0"));
    // The pointers are dropped on purpose: SB_DrSmallNumber asks for these digits by lump number.
    for (int32_t i = 0; i < 10; ++i)
        CacheNum(p.tiny_digits + i);
    p.tome = W_GetNumForName(DEH_LookupString("SPINBK0"));
    p.wings = W_GetNumForName(DEH_LookupString("SPFLY0"));
    status_bar.state = -1;
}

void ST_RequestFullRedraw()
{
    status_bar.state = -1;
}

int32_t ST_CurrentPalette()
{
    return flash_palette;
}

/* ---------------------------------------------------------------------------
 * Colours and numbers
 * ------------------------------------------------------------------------- */

static const Player &Shown()
{
    // The mask bounds the index only while MAXPLAYERS is a power of two.
    return players[display_player & (MAXPLAYERS - 1)];
}

int32_t SB_ReadyAmmoKind(const Player *player)
{
    const int32_t weapon = player->ready_weapon;
    if (weapon < 0 || weapon >= NUMWEAPONS)
        return am_noammo;
    const int32_t kind = weapon_info[0][weapon].ammo;
    // An unknown kind becomes am_noammo, so a caller that has tested for that one value can index
    // the ammo arrays.
    return kind >= 0 && kind < NUMAMMO ? kind : am_noammo;
}

static bool Invulnerable(const Player &p)
{
    return (p.cheats & CF_GODMODE) != 0 || p.powers[pw_invulnerability] != 0;
}

int32_t SB_NumberColor(int32_t kind)
{
    if (!system_variables.st_colored_stbar)
        return -1;
    const Player &p = Shown();
    switch (kind)
    {
    case kNumberAmmo:
    {
        const int32_t ammo = SB_ReadyAmmoKind(&p);
        if (ammo == am_noammo)
            return -1;
        const int32_t count = p.ammo[ammo], most = p.max_ammo[ammo];
        // Multiplying instead of dividing keeps the limits exact for any maximum. With a maximum
        // of 100, counts up to 24 give 9, 25 to 49 give 23, and 50 or more give 12.
        return count * 4 < most ? 9 : count * 2 < most ? 23 : 12;
    }
    case kNumberHealth:
        if (Invulnerable(p))
            return 36;
        return p.health >= 67 ? 12 : p.health >= 34 ? 23 : 9;
    case kNumberFrags:
    {
        const int32_t own = p.frags[display_player & (MAXPLAYERS - 1)];
        return own < 0 ? 9 : own == 0 ? 23 : 12;
    }
    case kNumberArmour:
        if (Invulnerable(p))
            return 36;
        if (p.armor_kind < 0)
            return -1;
        return p.armor_kind >= 2 ? 23 : p.armor_kind == 1 ? 32 : 9;
    default: return -1;
    }
}

void SB_SetTranslation(int32_t translation)
{
    // This sets a global that affects later patches too, so whoever sets a colour has to clear it
    // with -1 after drawing.
    DrawTranslation = translation >= 0 && translation < 40 ? text_translations[translation] : nullptr;
}

// Values beyond what play gives are shown at the largest the digits hold.
static int32_t Clamp(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

void SB_DrINumber(int32_t value, int32_t x, int32_t y)
{
    PatchHeader *const *digits = status_bar_pictures.digits;
    // Only one digit fits after the minus sign, so -9 is the lowest value shown as a number.
    if (value < -9)
    {
        V_DrawPatch(x + 1, y + 1, static_cast<const PatchHeader *>(SB_NamedPicture(&lame_lump, "LAME")));
        return;
    }
    if (value < 0)
    {
        V_DrawPatch(x + 9, y, status_bar_pictures.minus);
        V_DrawPatch(x + 18, y, digits[-value]);
        return;
    }
    value = Clamp(value, 0, 999);
    const int32_t hundreds = value / 100, tens = value / 10 % 10;
    // Leading zeros are left out but inner ones are kept: 7 draws one digit at x + 18, while 105
    // draws its zero because the hundreds are not zero.
    if (hundreds != 0)
        V_DrawPatch(x, y, digits[hundreds]);
    if (tens != 0 || hundreds != 0)
        V_DrawPatch(x + 9, y, digits[tens]);
    V_DrawPatch(x + 18, y, digits[value % 10]);
}

static void DrawBigDigit(int32_t digit, int32_t centre, int32_t y)
{
    const auto *patch = static_cast<const PatchHeader *>(
        W_CacheLumpNum(status_bar_pictures.big_digits + digit, PU_CACHE));
    // Digits differ in width, so half the width is taken off to centre each one in its cell.
    V_DrawPatchWithShadow(centre - PatchWidth(patch) / 2, y, patch);
}

void SB_DrBNumber(int32_t value, int32_t x, int32_t y)
{
    // Unlike SB_DrINumber this has no minus sign, so negative values show as 0.
    value = Clamp(value, 0, 999);
    const int32_t hundreds = value / 100, tens = value / 10 % 10;
    if (hundreds != 0)
        DrawBigDigit(hundreds, x + 6, y);
    if (tens != 0 || hundreds != 0)
        DrawBigDigit(tens, x + 18, y);
    DrawBigDigit(value % 10, x + 30, y);
}

void SB_DrSmallNumber(int32_t value, int32_t x, int32_t y)
{
    if (value == 1)
        return;
    // A count of 0 is drawn as a digit and only 1 is left out; 100 and above show as 99.
    value = Clamp(value, 0, 99);
    const int32_t first = status_bar_pictures.tiny_digits;
    if (value >= 10)
        V_DrawPatch(x, y, static_cast<const PatchHeader *>(W_CacheLumpNum(first + value / 10, PU_CACHE)));
    V_DrawPatch(x + 4, y, static_cast<const PatchHeader *>(W_CacheLumpNum(first + value % 10, PU_CACHE)));
}

void SB_ShadeChain(int32_t x, int32_t shade)
{
    if (FrameBuffer == nullptr || palette_colors == nullptr)
        return;
    const int32_t m = Multiplier();
    // The factor is in 256ths and falls as the shade rises. At contrast 1, shade 0 gives 255 - 72
    // = 183 and shade 7 gives 255 - 184 = 71. A high shade or contrast can take it below zero,
    // which would become a huge unsigned multiplier without the clamp.
    int32_t f = int32_t(255.0f - float(16 * shade + 72) * system_variables.vid_contrast);
    f = Clamp(f, 0, 255);
    const bool truecolor = system_variables.vid_truecolor != 0;
    const int32_t first_row = 190 * m;
    const int32_t end_row = 200 * m < ScreenHeight ? 200 * m : ScreenHeight;
    // One bar column covers m screen columns, shifted right by the widescreen margin.
    for (int32_t c = (x + WidescreenDelta) * m; c < (x + WidescreenDelta + 1) * m; ++c)
    {
        if (c < 0 || c >= ScreenWidth)
            continue;
        // The frame buffer is stored column by column, so the next pixel down is the next element
        // and a new column starts ScreenHeight further on.
        uint32_t *column = FrameBuffer + size_t(c) * size_t(ScreenHeight);
        for (int32_t y = first_row; y < end_row; ++y)
        {
            // The pixel already on screen is darkened in place, so shading twice without redrawing
            // would darken it twice.
            const uint32_t colour = column[y];
            const uint32_t r = ((colour >> 16) & 0xFF) * uint32_t(f) / 256;
            const uint32_t g = ((colour >> 8) & 0xFF) * uint32_t(f) / 256;
            const uint32_t b = (colour & 0xFF) * uint32_t(f) / 256;
            // In palette mode the darkened colour is snapped to the nearest palette entry, unless
            // the lookup table is missing.
            if (truecolor || palette_tables.rgb555 == nullptr)
                column[y] = 0xFF000000u | r << 16 | g << 8 | b;
            else
                column[y] = palette_colors[I_NearestIndex555(palette_tables, r, g, b)] | 0xFF000000u;
        }
    }
}

static void DrawNumberInColour(int32_t kind, int32_t value, int32_t x, int32_t y)
{
    SB_SetTranslation(SB_NumberColor(kind));
    SB_DrINumber(value, x, y);
    // Without this reset the patches drawn afterwards would be recoloured as well.
    SB_SetTranslation(-1);
}

/* ---------------------------------------------------------------------------
 * The bar
 * ------------------------------------------------------------------------- */

static bool EnsureBackBuffer()
{
    // Growing the buffer discards its contents, which is harmless because DrawWideBand fills it
    // afresh on each use.
    const size_t wanted = size_t(ScreenWidth) * size_t(ScreenHeight);
    if (back_buffer != nullptr && back_buffer_pixels >= wanted)
        return true;
    if (back_buffer != nullptr)
        Z_Free(back_buffer);
    back_buffer = static_cast<uint32_t *>(Z_Malloc(int32_t(wanted * 4), PU_STATIC, nullptr));
    back_buffer_pixels = back_buffer != nullptr ? wanted : 0;
    return back_buffer != nullptr;
}

// The flat under the bar's band on a wide screen, with the border's bottom
// pieces along its top over the side strips when the view is as wide as the
// screen; copied into the bottom rows.
static void DrawWideBand()
{
    const int32_t m = Multiplier();
    // At exactly 320 units wide there are no side strips to fill.
    if (ScreenWidth / m == 320 || !EnsureBackBuffer())
        return;
    // V_DrawPatch draws to DrawTarget, so it is pointed at the back buffer for the border pieces
    // and must be put back before the bar itself is drawn.
    uint32_t *const saved = DrawTarget;
    DrawTarget = back_buffer;
    int32_t &flat = flat_lumps[game_mode == 0 ? 0 : 1];
    if (flat == -1)
        flat = W_GetNumForName(DEH_LookupString(game_mode == 0 ? "FLOOR04" : "FLAT513"));
    V_FillFlat(158 * m, 200 * m, static_cast<const uint8_t *>(W_CacheLumpNum(flat, PU_CACHE)), back_buffer);
    if (scaled_view_width >= ScreenWidth)
    {
        const PatchHeader *edge = SB_NamedPicture(&border_bottom_lump, "bordb");
        // Pieces are laid from both outer edges inwards in steps of 16. With a margin of 40 the
        // left ones start at -40, -24 and -8, the right ones at 344, 328 and 312. The innermost
        // reach into the bar's own area, which FullRedraw paints afterwards.
        for (int32_t k = 0; k < WidescreenDelta; k += 16)
        {
            // Row 0 here is the top of the back buffer; the copy below moves it to row 158 of the
            // screen.
            V_DrawPatch(k - WidescreenDelta, 0, edge);
            V_DrawPatch(WidescreenDelta - k + 304, 0, edge);
        }
    }
    DrawTarget = saved;
    uint32_t *const saved_source = CopySource;
    CopySource = back_buffer;
    const int32_t top = 158 * m;
    // The band is 42 units high, cut short if the screen ends sooner.
    const int32_t rows = top + 42 * m <= ScreenHeight ? 42 * m : ScreenHeight - top;
    if (rows > 0)
        V_CopyRectangle(0, 0, ScreenWidth, rows, 0, top);
    CopySource = saved_source;
}

static void FullRedraw(const Player &p)
{
    DrawWideBand();
    const PatchHeader *back = status_bar_pictures.bar_back;
    int32_t x = 0;
    // A bar picture wider than 320 with no offset of its own is centred: a width of 426 gives x =
    // -53. One with a left offset already places itself.
    if (PatchWidth(back) > 320 && PatchLeftOffset(back) == 0)
        x = (320 - PatchWidth(back)) / 2;
    V_DrawPatch(x, 158, back);
    // These two pictures are drawn only in a whole redraw, so a change of the cheat needs
    // ST_RequestFullRedraw to show.
    if (p.cheats & CF_GODMODE)
    {
        V_DrawPatch(16, 167, SB_NamedPicture(&god_lumps[0], "GOD1"));
        V_DrawPatch(287, 167, SB_NamedPicture(&god_lumps[1], "GOD2"));
    }
    // A marker of -1 makes the DrawChain call that follows draw. Setting the old positions to the
    // current ones stops it from sliding in from a stale place.
    status_bar.last_chain_marker = -1;
    status_bar_ticker.old_health_marker = status_bar_ticker.health_marker;
    status_bar_ticker.old_chain_wiggle = status_bar_ticker.chain_wiggle;
}

static void DrawChain(const Player &p)
{
    const StatusBarTicker &t = status_bar_ticker;
    const bool interpolate = system_variables.vid_uncapped_fps && play_tic_count > interp_frame_tic &&
                             t.health_marker != t.old_health_marker;
    // The marker is remembered as soon as a slide begins, so the interpolate test is what keeps
    // the in-between frames drawing.
    if (status_bar.last_chain_marker == t.health_marker && !interpolate)
        return;
    int32_t pos = t.health_marker;
    int32_t wiggle = t.chain_wiggle;
    if (interpolate)
    {
        // FractionalTic counts 65536ths of a tic: from 50 to 60 at 32768 gives 55. The 64-bit
        // product avoids overflow.
        pos = t.old_health_marker + int32_t(int64_t(t.health_marker - t.old_health_marker) * FractionalTic / 65536);
        if (t.chain_wiggle != t.old_chain_wiggle)
            wiggle = t.old_chain_wiggle +
                     int32_t((int64_t(t.chain_wiggle - t.old_chain_wiggle) * FractionalTic + 32768) / 65536);
    }
    status_bar.last_chain_marker = t.health_marker;
    // Health 0 to 100 maps to 0 to 256 units. At 50, along is 128, so the gem goes to x = 145 and
    // the chain to 2 + 128 % 17 = 11. The chain picture only shifts by 0 to 16 units, yet seems to
    // travel with the gem.
    const int32_t along = Clamp(pos, 0, 100) * 256 / 100;
    // The chain wiggles only while the shown position differs from the real health.
    const int32_t y = pos != p.health ? 191 + wiggle : 191;
    const StatusBarPictures &pic = status_bar_pictures;
    V_DrawPatch(0, 190, pic.chain_back);
    V_DrawPatch(2 + along % 17, y, pic.chain);
    V_DrawPatch(17 + along, y, pic.gems[net_game ? display_player & 3 : 2]);
    // The faces come after the chain and gem so that they cover the ends.
    V_DrawPatch(0, 190, pic.left_face);
    V_DrawPatch(276, 190, pic.right_face);
    // Each shade spans two columns, darkest at the outer ends, 19 and 292. This has to follow the
    // drawing above, since it darkens what is already on screen.
    for (int32_t k = 0; k < 16; ++k)
    {
        SB_ShadeChain(277 + k, k / 2);
        SB_ShadeChain(19 + k, 7 - k / 2);
    }
}

static int32_t SelectedCount(const Player &p)
{
    return inventory_cursor >= 0 && inventory_cursor < NUMINVENTORYSLOTS ? p.inventory[inventory_cursor].count : 0;
}

static void DrawMainBar(const Player &p)
{
    StatusBar &s = status_bar;
    const StatusBarPictures &pic = status_bar_pictures;
    // Either a whole redraw or the inventory bar has covered this area, so the background is
    // painted and every remembered value is made to differ. Frags use -9999 because -1 is a
    // possible total.
    if (s.state != 0)
    {
        V_DrawPatch(34, 160, pic.main_bar);
        s.last_health = s.last_keys = s.last_ammo = s.last_weapon = s.last_armour = -1;
        s.last_artifact_count = -1;
        s.last_artifact = 0;
        s.last_frags = -9999;
    }
    if (artifact_flash > 0)
    {
        V_DrawPatch(180, 161, pic.black_square);
        if (use_artifact_lump == -1)
            use_artifact_lump = W_GetNumForName(DEH_LookupString("useartia"));
        const int32_t first = use_artifact_lump;
        // The frames run backwards as artifact_flash counts down: 4 shows the fourth lump and 1
        // the first.
        V_DrawPatch(182, 161, static_cast<const PatchHeader *>(W_CacheLumpNum(first + artifact_flash - 1, PU_CACHE)));
        // No ready artifact has the number -1, so the icon is drawn again once the flash is over.
        s.last_artifact = -1;
    }
    else if (s.last_artifact != p.ready_artifact || s.last_artifact_count != SelectedCount(p))
    {
        V_DrawPatch(180, 161, pic.black_square);
        if (p.ready_artifact > 0)
        {
            V_DrawPatch(179, 160, SB_ArtifactIcon(p.ready_artifact));
            // The count comes from the slot under the inventory cursor, not from a search for the
            // ready artifact, so it relies on the cursor resting on that artifact.
            SB_DrSmallNumber(SelectedCount(p), 201, 182);
        }
        s.last_artifact = p.ready_artifact;
        s.last_artifact_count = SelectedCount(p);
    }

    if (!deathmatch_mode)
    {
        const int32_t value = Clamp(status_bar_ticker.health_marker, 0, 100);
        // The number follows the sliding marker, but its colour depends on real health and
        // invulnerability. With colours on it is redrawn every time, because the colour can change
        // while the value stays the same.
        if (value != s.last_health || system_variables.st_colored_stbar)
        {
            V_DrawPatch(57, 171, pic.armour_clear);
            DrawNumberInColour(kNumberHealth, value, 61, 170);
            s.last_health = value;
        }
    }
    else
    {
        const int32_t sum = p.frags[0] + p.frags[1] + p.frags[2] + p.frags[3];
        if (sum != s.last_frags)
        {
            V_DrawPatch(57, 171, pic.armour_clear);
            DrawNumberInColour(kNumberFrags, sum, 61, 170);
            s.last_frags = sum;
        }
    }

    if (st_key_mask != s.last_keys)
    {
        static const char *const kKeys[3] = {"YKEYICON", "GKEYICON", "BKEYICON"};
        // Bits 0, 1 and 2 go to rows 164, 172 and 180, so a mask of 5 draws the first and third.
        // Pictures are only added here; painting the main bar picture again is what clears them.
        for (int32_t k = 0; k < 3; ++k)
            if (st_key_mask & (1 << k))
                V_DrawPatch(153, 164 + 8 * k, SB_NamedPicture(&key_icon_lumps[k], kKeys[k]));
        s.last_keys = st_key_mask;
    }

    const int32_t kind = SB_ReadyAmmoKind(&p);
    const int32_t count = kind == am_noammo ? 0 : p.ammo[kind];
    // The weapon is compared too, since two weapons can have equal counts but need different
    // icons.
    if (count != s.last_ammo || p.ready_weapon != s.last_weapon)
    {
        V_DrawPatch(108, 161, pic.black_square);
        // An empty count leaves just the black square, and the range check keeps SB_AmmoIcon
        // inside its table.
        if (count != 0 && p.ready_weapon >= 1 && p.ready_weapon <= 6)
        {
            DrawNumberInColour(kNumberAmmo, count, 109, 162);
            V_DrawPatch(111, 172, SB_AmmoIcon(p.ready_weapon));
        }
        s.last_ammo = count;
        s.last_weapon = p.ready_weapon;
    }

    if (p.armor_points != s.last_armour || system_variables.st_colored_stbar)
    {
        V_DrawPatch(224, 171, pic.armour_clear);
        DrawNumberInColour(kNumberArmour, p.armor_points, 228, 170);
        s.last_armour = p.armor_points;
    }
    s.state = 0;
}

static void DrawInventoryGems(int32_t first, const Player &p, int32_t left_x, int32_t right_x, int32_t y)
{
    // The gems change picture every four tics of level time.
    const int32_t blink = (level_time & 4) != 0 ? 1 : 0;
    if (first != 0)
        V_DrawPatch(left_x, y, status_bar_pictures.left_gems[blink]);
    // Seven slots are visible. With 10 slots, a first slot of 2 leaves 8 and shows the right gem;
    // a first slot of 3 leaves exactly 7 and does not.
    if (p.inventory_slots - first > 7)
        V_DrawPatch(right_x, y, status_bar_pictures.right_gems[blink]);
}

static void DrawInventoryBar(const Player &p)
{
    const StatusBarPictures &pic = status_bar_pictures;
    V_DrawPatch(34, 160, pic.inventory_bar);
    // The first visible slot follows from the cursor and its place in the bar: cursor 9 at
    // position 6 makes slot 3 the first, with the box at x = 236.
    const int32_t first = inventory_cursor - inventory_bar_pos;
    for (int32_t i = 0; i < 7; ++i)
    {
        const int32_t slot = first + i;
        // The bounds are tested before the slot is read, and empty slots leave their place blank.
        if (slot < 0 || slot >= p.inventory_slots || slot >= NUMINVENTORYSLOTS || p.inventory[slot].type == 0)
            continue;
        V_DrawPatch(50 + 31 * i, 160, SB_ArtifactIcon(p.inventory[slot].type));
        SB_DrSmallNumber(p.inventory[slot].count, 69 + 31 * i, 182);
    }
    V_DrawPatch(50 + 31 * inventory_bar_pos, 189, pic.select_box);
    DrawInventoryGems(first, p, 38, 269, 159);
    // This bar is drawn in full every time and remembers no values. State 1 makes DrawMainBar
    // repaint its background once the inventory closes.
    status_bar.state = 1;
}

void SB_Drawer()
{
    const Player &p = Shown();
    status_bar.player = &p;
    // This must come before DrawChain, which relies on the marker reset in it. The state stays -1
    // until one of the two bars below has been drawn.
    if (status_bar.state == -1)
        FullRedraw(p);
    // These pictures start at row 148, above the bar's top row of 158, so they lie over the view
    // and are drawn on every call.
    V_DrawPatch(0, 148, status_bar_pictures.left_face_top);
    V_DrawPatch(290, 148, status_bar_pictures.right_face_top);
    DrawChain(p);
    if (inventory_bar_open)
        DrawInventoryBar(p);
    else
        DrawMainBar(p);
}

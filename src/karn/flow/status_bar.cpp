// The status bar: pictures loaded at start-up, the background buffer and its
// nine restore regions, number drawers, colours and the bar layouts.
#include "karn/flow/status_bar.h"

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_face.h"
#include "karn/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "net/tic_loop.h"
#include "karn/play/player.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Draws the status bar for the displayed player, either as the classic bar or as one of three
// layouts laid straight over the full-screen view. ST_Init must run first: it loads the pictures
// and works out status_regions. ST_DrawStatusBar then picks the player and the layout each frame;
// the number colours read that same status_bar_player. The classic bar keeps its finished
// background in status_buffer, copies back the regions under the changing parts each frame, and
// draws numbers, keys and face on top. st_full_redraw asks for the background to be built and
// copied whole again.
StatusRegion status_regions[ST_NUM_REGIONS];
int32_t st_full_redraw = 1;
uint32_t *status_buffer = nullptr;
// Counted in pixels, not bytes. It only grows, so a smaller screen goes on using the larger
// buffer.
static size_t status_buffer_pixels = 0;

// The buffer has the frame's column layout, so it is made for the screen in
// use and made again when the screen grows; a small zone (-mb) never has to
// hold the largest screen's buffer.
static void EnsureBuffer()
{
    const size_t wanted = size_t(ScreenWidth) * size_t(ScreenHeight);
    if (status_buffer != nullptr && status_buffer_pixels >= wanted)
        return;
    if (status_buffer != nullptr)
        Z_Free(status_buffer);
    // Four bytes to a pixel: a 1280 by 800 screen asks for 4096000 bytes.
    status_buffer = static_cast<uint32_t *>(Z_Malloc(int32_t(wanted * 4), PU_STATIC, nullptr));
    status_buffer_pixels = wanted;
    // The new memory holds no picture yet, so the background must be built before any region is
    // copied from it.
    st_full_redraw = 1;
}
// Set by ST_DrawStatusBar for ST_DrawStatusBarItems, which gets only the sideways shift as its
// argument.
static bool drawing_full_automap = false;
// Below these the region copies stay on the calling thread.
constexpr int64_t kMinPixelsInParts = 100000;
constexpr int32_t kMinColumnsPerPart = 128;

static PatchHeader *bar_background;  // STBAR, or null with the two halves
static PatchHeader *bar_left;
static PatchHeader *bar_right;
static PatchHeader *arms_panel;
static PatchHeader *face_backgrounds[4];
static PatchHeader *face_pictures[ST_NUMFACES];
static PatchHeader *key_pictures[6];
static PatchHeader *big_digits[10];
static PatchHeader *yellow_digits[10];
static PatchHeader *grey_digits[10];
static PatchHeader *percent_sign;
static PatchHeader *minus_sign;  // null: negative health is never shown
static PatchHeader *border_edge;
static int32_t border_flat_lump = -1;

// Lazily looked-up icons (-1 not yet looked up).
static int32_t armor_icon_lumps[2] = {-1, -1};
static int32_t ammo_icon_lumps[4] = {-1, -1, -1, -1};
// Two markers are needed because -1 is a real answer here: without -2, a missing icon would be
// searched for again on each draw.
static int32_t strength_icon_lump = -2;  // -2 not looked up, -1 none

// The ammunition type of each weapon, -1 none: fist, pistol, shotgun,
// chaingun, rocket launcher, plasma rifle, cell gun, chainsaw, double shotgun.
static const int32_t weapon_ammo[9] = {-1, 0, 1, 0, 3, 2, 2, -1, 1};
// Indexed by ammunition type: 0 bullets, 1 shells, 2 cells, 3 rockets. The colours are judged
// against these figures and not against the player's own max_ammo.
static const int32_t base_max_ammo[4] = {200, 50, 300, 50};
// Rows of the ammunition counts: bullets, shells, rockets, cells.
static const int32_t count_rows[4][2] = {{0, 173}, {1, 179}, {3, 185}, {2, 191}};
static const char *const ammo_icon_names[4] = {"CLIPA0", "SHELA0", "CELLA0", "ROCKA0"};

static PatchHeader *Picture(const char *name)
{
    const char *replaced = DEH_LookupString(name);
    const int32_t lump = W_CheckNumForName(replaced);
    // A missing picture ends the program here, so the drawers can use what this returns without
    // testing for null.
    if (lump < 0)
        I_Error("W_GetNumForName: %s not found!", replaced);
    return V_CachePatchNum(lump, PU_STATIC);
}

static PatchHeader *OptionalPicture(const char *name)
{
    const int32_t lump = W_CheckNumForName(DEH_LookupString(name));
    return lump < 0 ? nullptr : V_CachePatchNum(lump, PU_STATIC);
}

void ST_Init()
{
    char name[16];
    bar_background = OptionalPicture("STBAR");
    bar_left = bar_right = nullptr;
    // The two halves are demanded only when the single picture is missing, so data with either
    // form will start.
    if (bar_background == nullptr)
    {
        bar_left = Picture("STMBARL");
        bar_right = Picture("STMBARR");
    }
    arms_panel = Picture("STARMS");
    for (int i = 0; i < 4; ++i)
    {
        M_snprintf(name, sizeof(name), "STFB%d", i);
        face_backgrounds[i] = Picture(name);
    }
    // The order filled here is the meaning of face_index: eight pictures for each pain level
    // (three ahead, then STFTR, STFTL, STFOUCH, STFEVL, STFKILL), followed by the god and dead
    // faces. On pain level 2 the first picture is therefore number 16.
    int f = 0;
    for (int k = 0; k < ST_NUMPAINFACES; ++k)
    {
        for (int j = 0; j < 3; ++j)
        {
            M_snprintf(name, sizeof(name), "STFST%d%d", k, j);
            face_pictures[f++] = Picture(name);
        }
        M_snprintf(name, sizeof(name), "STFTR%d0", k);
        face_pictures[f++] = Picture(name);
        M_snprintf(name, sizeof(name), "STFTL%d0", k);
        face_pictures[f++] = Picture(name);
        M_snprintf(name, sizeof(name), "STFOUCH%d", k);
        face_pictures[f++] = Picture(name);
        M_snprintf(name, sizeof(name), "STFEVL%d", k);
        face_pictures[f++] = Picture(name);
        M_snprintf(name, sizeof(name), "STFKILL%d", k);
        face_pictures[f++] = Picture(name);
    }
    face_pictures[f++] = Picture("STFGOD0");
    face_pictures[f++] = Picture("STFDEAD0");
    for (int i = 0; i < 6; ++i)
    {
        M_snprintf(name, sizeof(name), "STKEYS%d", i);
        key_pictures[i] = Picture(name);
    }
    for (int i = 0; i < 10; ++i)
    {
        M_snprintf(name, sizeof(name), "STTNUM%d", i);
        big_digits[i] = Picture(name);
        M_snprintf(name, sizeof(name), "STYSNUM%d", i);
        yellow_digits[i] = Picture(name);
        M_snprintf(name, sizeof(name), "STGNUM%d", i);
        grey_digits[i] = Picture(name);
    }
    percent_sign = Picture("STTPRCNT");
    minus_sign = OptionalPicture("STTMINUS");
    border_edge = Picture("brdr_b");
    const char *flat = game_mode == mode_commercial ? "GRNROCK" : "FLOOR7_2";
    border_flat_lump = W_CheckNumForName(DEH_LookupString(flat));
    // BuildBackground uses this lump number unchecked, so a missing flat must stop the program
    // here.
    if (border_flat_lump < 0)
        I_Error("W_GetNumForName: %s not found!", DEH_LookupString(flat));

    // Forgotten so that a later ST_Init looks the icons up afresh instead of using numbers from an
    // earlier set of lumps.
    armor_icon_lumps[0] = armor_icon_lumps[1] = -1;
    for (int32_t &lump : ammo_icon_lumps)
        lump = -1;
    strength_icon_lump = -2;
    st_full_redraw = 1;
    ST_UpdateLayout();
}

void ST_RequestFullRedraw()
{
    st_full_redraw = 1;
}

void ST_UpdateLayout()
{
    const int32_t r = system_variables.vid_resolution;
    const int32_t d = WidescreenDelta;
    // In units of the 320 by 200 screen: x, row in the buffer, width, height, row on the screen.
    // The screen row is the buffer row plus 168, since the bar's top is row 0 of the buffer; x is
    // the same in both.
    const StatusRegion table[ST_NUM_REGIONS] = {
        {d, 2, 45, 20, 170},       {d + 48, 2, 57, 20, 170},  {d + 105, 2, 37, 20, 170},
        {d + 142, 0, 37, 32, 168}, {d + 179, 2, 56, 20, 170}, {d + 236, 0, 13, 32, 168},
        {d + 272, 5, 16, 24, 173}, {d + 298, 5, 16, 24, 173}, {(d + 152) * 2, 17, 16, 16, 185},
    };
    for (int i = 0; i < ST_NUM_REGIONS; ++i)
    {
        const StatusRegion &t = table[i];
        // At resolution 4 and no widescreen shift, the health region {48, 2, 57, 20, 170} becomes
        // {192, 8, 228, 80, 680}.
        status_regions[i] = StatusRegion{t.x * r, t.y * r, t.width * r, t.height * r, t.dest_y * r};
    }
}

int32_t ST_LumpNumCached(int32_t *cache, const char *name)
{
    // Only -1 triggers the search, so after the first call the name is ignored and the stored
    // number is returned until the cache is reset.
    if (*cache == -1)
        *cache = W_GetNumForName(name);
    return *cache;
}

static bool GodOrInvulnerable(const Player *p)
{
    return (p->cheats & CF_GODMODE) != 0 || p->powers[PW_INVULNERABILITY] != 0;
}

static int32_t CurrentAmmoType(const Player *p)
{
    // Guards the nine-entry table; a weapon number outside it counts as a weapon without
    // ammunition.
    if (p->ready_weapon < 0 || p->ready_weapon > 8)
        return -1;
    return weapon_ammo[p->ready_weapon];
}

int32_t ST_NumberColor(int32_t kind)
{
    if (!system_variables.st_colored_stbar)
        return kNoTranslation;
    // Taken from the shared pointer and not from an argument, so status_bar_player must be set
    // before a colour is asked for.
    const Player *p = status_bar_player;
    switch (kind)
    {
    case stnum_ammo:
    {
        const int32_t type = CurrentAmmoType(p);
        if (type < 0)
            return kNoTranslation;
        const int32_t ammo = p->ammo[type], max = base_max_ammo[type];
        // Multiplying avoids rounding. For bullets, base 200: up to 49 gives 9, 50 to 99 gives 23,
        // 100 to 200 gives 12, and more than 200 gives 21.
        if (ammo * 4 < max)
            return 9;
        if (ammo * 2 < max)
            return 23;
        return ammo <= max ? 12 : 21;
    }
    case stnum_health:
    {
        if (GodOrInvulnerable(p))
            return 29;
        const int32_t h = p->health;
        // 101 and up gives 21, 67 to 100 gives 12, 34 to 66 gives 23, and 33 or less gives 9.
        return h > 100 ? 21 : h > 66 ? 12 : h > 33 ? 23 : 9;
    }
    case stnum_frags:
    {
        const int32_t frags = ST_FragCount(p, false);
        return frags < 0 ? 9 : frags > 0 ? 12 : 23;
    }
    case stnum_armor:
        if (GodOrInvulnerable(p))
            return 29;
        // Chosen by the armour's type alone; the points left do not matter.
        return p->armor_type <= 0 ? 9 : p->armor_type == 1 ? 12 : 21;
    default:
        return kNoTranslation;
    }
}

int32_t ST_FragCount(const Player *player, bool unclamped)
{
    // The index comes from pointer arithmetic, so the player must be an element of the players
    // array and not a copy.
    const int32_t self = int32_t(player - players);
    int32_t total = 0;
    // Frags against oneself count against the total: for player 1 with frags 3, 2, 0, 1 the sum is
    // 3 - 2 + 0 + 1 = 2.
    for (int i = 0; i < 4; ++i)
        total += i == self ? -player->frags[i] : player->frags[i];
    if (!unclamped)
        total = total < -99 ? -99 : total > 99 ? 99 : total;
    return total;
}

int32_t ST_ShownHealth(int32_t health)
{
    if (health > 0)
        return health;
    // A negative value is passed on only when it can be drawn with its sign; otherwise -15 shows
    // as 0.
    if (system_variables.st_negative_health && minus_sign != nullptr)
        return health;
    return 0;
}

static void DrawColoured(int32_t x, int32_t y, const PatchHeader *picture, int32_t colour)
{
    DrawTranslation = M_Translation(colour);
    V_DrawPatch(x, y, picture);
    // The translation is global, so it is cleared at once; left set, it would recolour whatever
    // patch is drawn next.
    DrawTranslation = nullptr;
}

void ST_DrawBigNumber(int32_t value, int32_t x, int32_t y, int32_t colour)
{
    int32_t magnitude;
    if (value < 0)
    {
        // Two digits are the limit beside a sign, so -250 shows as -99. The sign moves right for a
        // single digit to stay next to it.
        magnitude = value < -99 ? 99 : -value;
        if (minus_sign != nullptr)
            DrawColoured(magnitude < 10 ? x + 16 : x + 1, y, minus_sign, colour);
    }
    else
    {
        magnitude = value > 999 ? 999 : value;
    }
    // The units digit stays at x + 24 and higher digits are added to its left, 14 apart, so the
    // number is right-aligned. 205 puts 2 at x - 4, 0 at x + 10 and 5 at x + 24.
    if (magnitude > 99)
        DrawColoured(x - 4, y, big_digits[magnitude / 100], colour);
    if (magnitude > 9)
        DrawColoured(x + 10, y, big_digits[magnitude / 10 % 10], colour);
    DrawColoured(x + 24, y, big_digits[magnitude % 10], colour);
}

static bool HidesPercentAndArms()
{
    const int32_t size = system_variables.dp_screen_size;
    return size == 12 || size == 14;
}

void ST_DrawBigNumberPercent(int32_t value, int32_t x, int32_t colour)
{
    const int32_t y = 176;
    int32_t magnitude = value;
    if (value < 0)
    {
        if (minus_sign != nullptr)
            DrawColoured(x, y, minus_sign, colour);
        x += 14;
        magnitude = value < -99 ? 99 : -value;
    }
    else if (magnitude > 999)
    {
        magnitude = 999;
    }
    // Unlike ST_DrawBigNumber this one is left-aligned: x moves on by 14 after each higher digit.
    // 100 at x = 39 lands on 39, 53 and 67, with the percent sign at 81.
    if (magnitude > 99)
    {
        DrawColoured(x, y, big_digits[magnitude / 100], colour);
        x += 14;
    }
    if (magnitude > 9)
    {
        DrawColoured(x, y, big_digits[magnitude / 10 % 10], colour);
        x += 14;
    }
    DrawColoured(x, y, big_digits[magnitude % 10], colour);
    if (!HidesPercentAndArms())
        DrawColoured(x + 14, y, percent_sign, colour);
}

void ST_DrawCentredBigNumber(int32_t value, int32_t x, int32_t colour)
{
    const int32_t clamped = value < -99 ? -99 : value > 999 ? 999 : value;
    const int32_t magnitude = clamped < 0 ? -clamped : clamped;
    // Makes up for the fixed units position in ST_DrawBigNumber. At x = 143, 7 is drawn at 151, 42
    // at 145 and 159, and 100 at 139, 153 and 167, all around the same middle.
    int32_t offset = magnitude < 10 ? -16 : magnitude < 100 ? -8 : 0;
    if (clamped < 0)
        offset |= 16;
    ST_DrawBigNumber(clamped, x + offset, 180, colour);
}

void ST_DrawSmallNumber(int32_t value, int32_t x, int32_t y)
{
    // Clamped to 0 to 999 because there are three digit places, 4 apart, and no sign.
    const int32_t v = value < 0 ? 0 : value > 999 ? 999 : value;
    if (v > 99)
        V_DrawPatch(x - 4, y, yellow_digits[v / 100]);
    if (v > 9)
        V_DrawPatch(x, y, yellow_digits[v / 10 % 10]);
    V_DrawPatch(x + 4, y, yellow_digits[v % 10]);
}

// The icon centred on (x, y), whatever its offsets.
static void DrawCentred(int32_t x, int32_t y, const PatchHeader *picture)
{
    // StrengthIcon gives null when neither of its lumps exists; nothing is drawn then.
    if (picture == nullptr)
        return;
    // The patch's own offsets are added to cancel the ones V_DrawPatch takes off. A picture 28
    // wide centred on 23 starts at column 9.
    V_DrawPatch(x - PatchWidth(picture) / 2 + PatchLeftOffset(picture),
                y - PatchHeight(picture) / 2 + PatchTopOffset(picture), picture);
}

static const PatchHeader *StrengthIcon()
{
    if (strength_icon_lump == -2)
    {
        // The second name is tried only if the first is missing. If both are, -1 is stored and the
        // search is not repeated.
        strength_icon_lump = W_CheckNumForName("PSTRA0");
        if (strength_icon_lump < 0)
            strength_icon_lump = W_CheckNumForName("MEDIA0");
    }
    return strength_icon_lump < 0 ? nullptr : V_CachePatchNum(strength_icon_lump, PU_STATIC);
}

// The key drawn in slot i (0 blue, 1 yellow, 2 red), or -1; with blinking
// keys the key to find shows while bit 3 of the slot's timer is set.
static int32_t SlotKey(const Player *p, int slot)
{
    if (system_variables.st_blinking_keys && p->key_blink_tics[slot] != 0)
    {
        // Bit 3 changes every 8 counts: 24 to 31 show the key, 16 to 23 hide it. While the timer
        // is not zero, a key already held in this slot is not shown.
        if ((p->key_blink_tics[slot] & 8) != 0)
        {
            const int32_t key = p->key_blink_card[slot];
            // key_pictures has six entries, so a card number outside 0 to 5 draws nothing.
            return key >= 0 && key < 6 ? key : -1;
        }
        return -1;
    }
    // Each slot stands for two cards of one colour; when both are held, the one at slot + 3 is
    // drawn.
    if (p->cards[slot + 3])
        return slot + 3;
    if (p->cards[slot])
        return slot;
    return -1;
}

static int32_t blink_sound_tic = -1;

static void BlinkSounds(const Player *p)
{
    // Several frames can be drawn within one tic. Remembering the tic lets the sounds start once
    // and not once per frame.
    if (!system_variables.st_blinking_keys || blink_sound_tic == gametic)
        return;
    blink_sound_tic = gametic;
    // A slot sounds when its timer is a multiple of 16 but not 0, such as 32 or 16, so once for
    // each full cycle of bit 3.
    for (int slot = 0; slot < 3; ++slot)
        if (p->key_blink_tics[slot] != 0 && (p->key_blink_tics[slot] & 15) == 0)
            S_StartObjectSound(nullptr, sfx_itemup);
}

static void DrawKeys(const Player *p, int32_t x, const int32_t rows[3], int32_t row_x_step)
{
    BlinkSounds(p);
    for (int slot = 0; slot < 3; ++slot)
    {
        const int32_t key = SlotKey(p, slot);
        if (key >= 0)
            V_DrawPatch(x + row_x_step * slot, rows[slot], key_pictures[key]);
    }
}

static void DrawArms(const Player *p, const int32_t xs[6], const int32_t ys[6], bool shotgun_pair)
{
    for (int i = 0; i < 6; ++i)
    {
        // Weapons 1 to 6 are shown as the digits 2 to 7, hence i + 1 for the weapon and i + 2 for
        // the picture.
        const int32_t weapon = i + 1;
        bool owned = p->weapon_owned[weapon] != 0;
        // The double shotgun, weapon 8, has no digit of its own; with shotgun_pair set, owning it
        // also lights the shotgun's 3.
        if (shotgun_pair && weapon == 2)
            owned = owned || p->weapon_owned[8] != 0;
        V_DrawPatch(xs[i], ys[i], owned ? yellow_digits[i + 2] : grey_digits[i + 2]);
    }
}

static int32_t FaceBackground()
{
    // The mask keeps the index inside the four backgrounds; outside a net game background 1 is
    // used.
    return net_game ? display_player & 3 : 1;
}

static void DrawCounts(const Player *p, int32_t d)
{
    for (const auto &row : count_rows)
    {
        ST_DrawSmallNumber(p->ammo[row[0]], 280 + d, row[1]);
        ST_DrawSmallNumber(p->max_ammo[row[0]], 306 + d, row[1]);
    }
}

void ST_DrawStatusBarItems(int32_t d)
{
    const Player *p = status_bar_player;
    const int32_t size = system_variables.dp_screen_size;
    const bool full_automap = drawing_full_automap;

    // The fist has no ammunition number, so the icon can take that place. Sizes below 11 leave it
    // out.
    if (size >= 11 && p->ready_weapon == 0 && p->powers[PW_STRENGTH] != 0)
        DrawCentred(23 - d, 179, StrengthIcon());

    const int32_t type = CurrentAmmoType(p);
    if (type >= 0)
        ST_DrawBigNumber(p->ammo[type], 6 - d, 171, ST_NumberColor(stnum_ammo));

    const int32_t health_colour = ST_NumberColor(stnum_health);
    // Items left of the face move by -d and those right of it by +d, while the face stays put.
    // With d = 0 the positions match the classic bar.
    ST_DrawBigNumber(ST_ShownHealth(p->health), 52 - d, 171, health_colour);
    DrawColoured(90 - d, 171, percent_sign, health_colour);

    if (deathmatch_mode != 0)
    {
        ST_DrawBigNumber(ST_FragCount(p, false), 100 - d, 171, ST_NumberColor(stnum_frags));
    }
    else
    {
        const int32_t xs[6] = {111 - d, 123 - d, 135 - d, 111 - d, 123 - d, 135 - d};
        const int32_t ys[6] = {172, 172, 172, 182, 182, 182};
        DrawArms(p, xs, ys, false);
    }

    // The classic bar has this panel in its buffer already when one is wanted; the full-screen
    // sizes have no such background and draw it here.
    if (size == 11 || size == 13)
        V_DrawPatch(143, 169, face_backgrounds[FaceBackground()]);
    // Sizes 12 and 14 go without the face unless the full automap is up. An index outside the
    // table falls back to picture 0.
    if (size < 12 || size == 13 || full_automap)
        V_DrawPatch(143, 168, face_pictures[face_index >= 0 && face_index < ST_NUMFACES ? face_index : 0]);

    const int32_t key_rows[3] = {171, 181, 191};
    DrawKeys(p, 239 + d, key_rows, 0);

    const int32_t armor_colour = ST_NumberColor(stnum_armor);
    ST_DrawBigNumber(p->armor_points, 183 + d, 171, armor_colour);
    DrawColoured(221 + d, 171, percent_sign, armor_colour);

    DrawCounts(p, d);
}

static void BuildBackground(int32_t r)
{
    uint32_t *const saved_target = DrawTarget;
    // V_DrawPatch draws to the current target, so it is pointed at the buffer for the whole build
    // and put back at the end; otherwise later drawing would land in the buffer.
    DrawTarget = status_buffer;
    const uint8_t *flat = static_cast<const uint8_t *>(W_CacheLumpNum(border_flat_lump, PU_STATIC));
    // Rows 0..32r of the buffer, with the flat's phase of the screen rows
    // the bar covers.
    V_FillFlat(168 * r, 200 * r, flat, status_buffer);
    if (ScreenWidth > NonWideWidth)
    {
        // Steps in the edge picture's 8-column pitch and draws only outside 0 to 319, since the
        // bar itself covers the middle.
        for (int32_t x = -WidescreenDelta; x < 320 + WidescreenDelta; x += 8)
            if (x < 0 || x >= 320)
                V_DrawPatch(x, 0, border_edge);
    }
    if (bar_background != nullptr)
    {
        int32_t x = 0;
        // A wide bar without an offset of its own is centred here: 426 columns start at -53. One
        // with a left offset is placed by that offset.
        if (PatchWidth(bar_background) > 320 && PatchLeftOffset(bar_background) == 0)
            x = (320 - PatchWidth(bar_background)) / 2;
        V_DrawPatch(x, 0, bar_background);
    }
    else
    {
        V_DrawPatch(0, 0, bar_left);
        V_DrawPatch(104, 0, bar_right);
    }
    // Deathmatch shows the frag count in this place, so the panel is left out.
    if (deathmatch_mode == 0)
        V_DrawPatch(104, 0, arms_panel);
    if (net_game)
        V_DrawPatch(143, 1, face_backgrounds[FaceBackground()]);
    DrawTarget = saved_target;
}

static void CopyRegionColumns(int32_t begin, int32_t end, int32_t, void *)
{
    // Each call copies only the columns from begin to end of every region, so parts given
    // different column ranges write to different pixels and need no locking.
    for (const StatusRegion &region : status_regions)
        V_CopyRectangleColumns(region.x, region.y, region.width, region.height, region.x, region.dest_y, begin, end);
}

// The regions the numbers and the face are drawn over come back from the
// bar's picture every frame. At the higher resolutions that is a megabyte
// of short column copies, a page apart, which the frame workers share by
// columns.
static void CopyRegions()
{
    int64_t pixels = 0;
    for (const StatusRegion &region : status_regions)
        pixels += int64_t(region.width) * region.height;
    // The regions hold 6524 pixels at resolution 1, so 58716 at 3 stays on this thread and 104384
    // at 4 is shared out. A copy within one buffer also stays on this thread.
    if (pixels < kMinPixelsInParts || CopySource == DrawTarget)
        CopyRegionColumns(0, ScreenWidth, 0, nullptr);
    else
        I_RunInParts(ScreenWidth, kMinColumnsPerPart, CopyRegionColumns, nullptr);
}

static void DrawClassic()
{
    const int32_t r = system_variables.vid_resolution;
    uint32_t *const saved_source = CopySource;
    // Must come before the test below, because making a new buffer sets st_full_redraw.
    EnsureBuffer();
    if (st_full_redraw)
    {
        BuildBackground(r);
        CopySource = status_buffer;
        // Puts the whole bar on the screen once: the buffer's first 32 rows go to rows 168 to 199,
        // each scaled by r.
        V_CopyRectangle(0, 0, ScreenWidth, 32 * r, 0, 168 * r);
        st_full_redraw = 0;
    }
    // Needed on frames without a full redraw too, since the region copies read from CopySource.
    CopySource = status_buffer;
    CopyRegions();
    CopySource = saved_source;
    // Last, because the region copies would wipe out numbers drawn before them.
    ST_DrawStatusBarItems(0);
}

static void DrawLayoutOne(int32_t d)
{
    const Player *p = status_bar_player;
    const int32_t size = system_variables.dp_screen_size;
    const bool narrow = HidesPercentAndArms();
    // The room the health's percent sign would take, 14 columns; when it is hidden, the armour
    // moves left to close the gap.
    const int32_t s = narrow ? 14 : 0;

    if (size < 15 && !narrow)
    {
        if (net_game)
            V_DrawPatch(-d, 169, face_backgrounds[FaceBackground()]);
        V_DrawPatch(-d, 168, face_pictures[face_index >= 0 && face_index < ST_NUMFACES ? face_index : 0]);
    }
    ST_DrawBigNumberPercent(ST_ShownHealth(p->health), 39 - d, ST_NumberColor(stnum_health));

    static const char *const armor_icons[2] = {"ARM1A0", "ARM2A0"};
    // Type 0, no armour, also shows the first icon, so the armour number always has a picture
    // beside it.
    const int32_t armor_icon = p->armor_type < 2 ? 0 : 1;
    DrawCentred(115 - d - s, 183,
                V_CachePatchNum(ST_LumpNumCached(&armor_icon_lumps[armor_icon], armor_icons[armor_icon]), PU_STATIC));
    ST_DrawBigNumberPercent(p->armor_points, 142 - d - s, ST_NumberColor(stnum_armor));

    if (deathmatch_mode != 0)
        ST_DrawBigNumber(ST_FragCount(p, false), 188 + d, 176, ST_NumberColor(stnum_frags));

    const int32_t type = CurrentAmmoType(p);
    if (type >= 0)
    {
        DrawCentred(294 + d, 184,
                    V_CachePatchNum(ST_LumpNumCached(&ammo_icon_lumps[type], ammo_icon_names[type]), PU_STATIC));
        // The icon is centred at 294 + d, to the right of the units digit at 269 + d.
        ST_DrawBigNumber(p->ammo[type], 245 + d, 176, ST_NumberColor(stnum_ammo));
    }
    else if (p->ready_weapon == 0 && p->powers[PW_STRENGTH] != 0)
    {
        DrawCentred(261 + d, 182, StrengthIcon());
    }

    if (!narrow)
    {
        const int32_t xs[6] = {240 + d, 248 + d, 256 + d, 264 + d, 272 + d, 280 + d};
        const int32_t ys[6] = {193, 193, 193, 193, 193, 193};
        // All six digits share one row here, 8 columns apart, and the 3 also stands for the double
        // shotgun.
        DrawArms(p, xs, ys, true);
    }
    const int32_t key_rows[3] = {171, 181, 191};
    DrawKeys(p, 308 + d, key_rows, 0);
}

static void DrawLayoutTwo(int32_t d)
{
    const Player *p = status_bar_player;
    // Headings are centred by taking off half their width, so they stay centred whatever the
    // font's widths.
    M_DrawTextStatusLine(44 - d - M_TextWidth("HEALTH") / 2, "HEALTH", 34);
    M_DrawTextStatusLine(275 + d - M_TextWidth("ARMOR") / 2, "ARMOR", 34);
    if (deathmatch_mode != 0)
        M_DrawTextStatusLine(223 + d - M_TextWidth("FRAGS") / 2, "FRAGS", 34);

    // The x is 16 less than the heading's centre, 44 - d, because the drawer's digits lie to the
    // right of the x it is given. The frag and armour numbers keep the same distance from theirs.
    ST_DrawCentredBigNumber(ST_ShownHealth(p->health), 28 - d, ST_NumberColor(stnum_health));
    const int32_t type = CurrentAmmoType(p);
    if (type >= 0)
        ST_DrawCentredBigNumber(p->ammo[type], 143, ST_NumberColor(stnum_ammo));
    if (deathmatch_mode != 0)
        ST_DrawCentredBigNumber(ST_FragCount(p, false), 207 + d, ST_NumberColor(stnum_frags));
    ST_DrawCentredBigNumber(p->armor_points, 259 + d, ST_NumberColor(stnum_armor));

    // This layout sets its keys side by side at 78, 88 and 98 without DrawKeys, so it has to start
    // the blink sounds itself.
    BlinkSounds(p);
    for (int slot = 0; slot < 3; ++slot)
    {
        const int32_t key = SlotKey(p, slot);
        if (key >= 0)
            V_DrawPatch(78 + 10 * slot - d, 184, key_pictures[key]);
    }
    if (deathmatch_mode == 0)
    {
        const int32_t xs[6] = {221 + d, 230 + d, 239 + d, 221 + d, 230 + d, 239 + d};
        const int32_t ys[6] = {181, 181, 181, 189, 189, 189};
        DrawArms(p, xs, ys, false);
    }
}

void ST_DrawStatusBar(bool full_automap)
{
    status_bar_player = &players[display_player & 3];
    drawing_full_automap = full_automap;
    const int32_t size = system_variables.dp_screen_size;
    // Sizes from 15 up show no bar, except over the full automap.
    if (size >= 15 && !full_automap)
        return;
    // Sizes 13 and 14 spread the items to the edges of a wide screen; 11, 12 and the classic bar
    // keep them within the middle 320 columns.
    const int32_t d = size < 13 || full_automap ? 0 : WidescreenDelta;
    if (size < 11 || full_automap)
    {
        DrawClassic();
        return;
    }
    // Reached only for sizes 11 to 14. A setting other than 1 or 2 gives the classic positions
    // without the bar's background.
    switch (system_variables.st_fullscreen_layout)
    {
    case 1:
        DrawLayoutOne(d);
        break;
    case 2:
        DrawLayoutTwo(d);
        break;
    default:
        ST_DrawStatusBarItems(d);
        break;
    }
}

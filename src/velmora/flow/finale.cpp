// The second game's finale: the closing text typed at one character every
// three tics, a press completing it and the next turning to the pictures;
// in network games and demos it turns by itself. A picture the data lacks
// is left out with one warning.
#include "velmora/flow/finale.h"

#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/extra_patch_drawers.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/shown_picture.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/render/light_tables.h"
#include "patch/patch_strings.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/main_loop.h"
#include "velmora/flow/info_widgets.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// F_StartFinale fills this record, F_Ticker advances count and stage once per tic, and F_Drawer
// draws whatever the two of them say. Stage 0 is the text and any other stage the pictures; only
// F_TakesEvent sets stage 2, and only in episode 2. The drawers are not pure readers: DrawScroll
// moves its own row and DrawUnderwater switches the palette, so both keep marks here that stop a
// frame drawn twice in one tic from doing the work twice. F_StartFinale must run first, since the
// text, font and black pixel value are set there.
FinaleState finale;

// Indexed by game_episode - 1, in step with finale_flats. DrawText does not wrap words, so the
// line breaks belong to the text, and each one costs three tics like a letter.
const char *const finale_texts[5] = {
    // Episode 1.
    "the last gate of the drowned city\n"
    "falls, and its keeper with it. the\n"
    "bells that rang for the dead are\n"
    "silent at last.\n\n"
    "yet the silence is not peace. from\n"
    "the broken tower you see the fires\n"
    "of a greater host burning beyond\n"
    "the hills, where the roads run red\n"
    "and no traveller returns.\n\n"
    "you bind your wounds, count the\n"
    "charges left in your staff and\n"
    "turn your face to the east. the\n"
    "city is free, but the land is not.\n\n"
    "the full chronicle continues in\n"
    "the episodes still to come.",
    // Episode 2.
    "the furnace lords are ash and the\n"
    "molten halls grow cold behind you.\n"
    "the portal they guarded yawns open,\n"
    "breathing a wind from below the\n"
    "roots of the world.\n\n"
    "you step through and fall, for a\n"
    "long time, into dark water. when\n"
    "you rise, gasping, the sky above\n"
    "is the colour of a bruise and the\n"
    "sea stretches on without a shore.\n\n"
    "somewhere in the deep a heart of\n"
    "stone still beats. it knows you\n"
    "are coming. it has always known.",
    // Episode 3.
    "the tyrant's keep shudders as its\n"
    "master breaks apart in a storm of\n"
    "light. the stones remember how to\n"
    "be only stones, and the serpent\n"
    "banners burn like paper.\n\n"
    "across the realm the chained wake\n"
    "free. wells run clean. the dead\n"
    "lie quiet in their graves.\n\n"
    "you walk out through the great\n"
    "doors alone, into a dawn you had\n"
    "stopped believing in. the songs\n"
    "will get the story wrong. let\n"
    "them. you know what it cost, and\n"
    "that is enough.",
    // Episode 4.
    "the last of the risen wardens\n"
    "crumbles to dust at your feet and\n"
    "the old crypts fall still. the\n"
    "sickness that spread from them\n"
    "ebbs like a tide going out.\n\n"
    "but in the dust you find a seal\n"
    "you have seen before, pressed into\n"
    "wax still warm. someone broke the\n"
    "dead from their sleep on purpose,\n"
    "and that someone is not finished.\n\n"
    "you pocket the seal. the roads\n"
    "south are long, the rivers high,\n"
    "and the rain is already falling\n"
    "on the graves you left open.",
    // Episode 5.
    "the judge of the black field is\n"
    "thrown down and the chains of the\n"
    "southern lands rust where they\n"
    "lie. the rivers find their old\n"
    "beds again.\n\n"
    "the last servant of the fallen\n"
    "tyrant flees into the mists,\n"
    "shrieking, and the mists close\n"
    "behind it like a door.\n\n"
    "you do not follow. not today.\n"
    "today you sit on a warm stone in\n"
    "the sun and watch the ferrymen\n"
    "come back to the quay, one boat at\n"
    "a time, their lanterns swinging\n"
    "low over the quiet water.",
};

namespace {

constexpr int32_t kFinaleSong = 50;
constexpr int32_t kPauseCommand = 129;

const char *const finale_flats[5] = {"FLOOR25", "FLATHUH1", "FLTWAWA2", "FLOOR28", "FLOOR08"};

// A resolution of zero or less counts as 1, because the drawing code divides by this value.
int32_t Scale()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

void FullscreenGraphic(const char *name)
{
    const int32_t lump = D_ShownLump(name);
    if (lump >= 0)
        V_DrawFullscreenGraphic(lump);
}

void FillBlack()
{
    V_DrawFilledBox(0, 0, ScreenWidth, ScreenHeight, finale.black);
}

// A row-major block of palette indexes in 320 x 200 units, scaled, shifted
// by the wide screen's extra columns and clipped to the frame.
void DrawRawBlock(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t *block)
{
    if (palette_colors == nullptr)
        return;
    const int32_t scale = Scale();
    // Left and top may be negative. The loops then start at 0, while the source column and row are
    // still counted from the true corner, so the hidden part is skipped and not shifted.
    const int32_t left = (x + WidescreenDelta) * scale;
    const int32_t top = y * scale;
    for (int32_t px = left < 0 ? 0 : left; px < left + width * scale && px < ScreenWidth; ++px)
    {
        // The frame is stored column by column and the block row by row, hence the two different
        // index sums.
        uint32_t *column = DrawTarget + size_t(px) * size_t(ScreenHeight);
        const int32_t source_x = (px - left) / scale;
        for (int32_t py = top < 0 ? 0 : top; py < top + height * scale && py < ScreenHeight; ++py)
            column[py] = palette_colors[block[size_t((py - top) / scale) * size_t(width) + size_t(source_x)]];
    }
}

void DrawText()
{
    const int32_t flat = D_ShownLump(finale.flat);
    // A flat is 64 x 64 bytes, 4096 in all; a shorter lump is not drawn, so nothing is read past
    // its end.
    if (flat >= 0 && W_LumpLength(flat) >= 4096)
        V_FillFlat(0, ScreenHeight, static_cast<const uint8_t *>(W_CacheLumpNum(flat, PU_CACHE)), FrameBuffer);
    // Nothing shows until count reaches 13, which gives (13 - 10) / 3 = 1 character. Below that n
    // is zero or negative and the loop does not start.
    int32_t n = (finale.count - 10) / 3;
    int32_t x = 20, y = 5;
    for (const char *p = finale.text; p != nullptr && *p != '\0' && n > 0; ++p, --n)
    {
        auto c = static_cast<unsigned char>(*p);
        if (c == '\n')
        {
            x = 20;
            y += 9;
            continue;
        }
        // Small letters are drawn with the glyphs of the capitals.
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 'a' + 'A');
        // The glyphs follow character order from '!' (33) at font_base, so 'A' (65) is lump
        // font_base + 32. A space lies below '!' and, like a character without a glyph, only moves
        // the pen 5 units.
        const int32_t lump = finale.font_base + c - 33;
        const PatchHeader *glyph = c >= '!' && lump < numlumps ? V_CachePatchNum(lump, PU_CACHE) : nullptr;
        if (glyph == nullptr)
        {
            x += 5;
            continue;
        }
        if (x + PatchWidth(glyph) > ScreenWidth)
            break;
        V_DrawPatchTextShadow(x, y, glyph);
        x += PatchWidth(glyph);
    }
}

void DrawUnderwater()
{
    // The flag lets the palette be set on the first frame of the page only. 768 bytes are 256
    // colours of three bytes each; without such a lump the page is drawn in the palette already in
    // force.
    if (!finale.underwater)
    {
        const int32_t lump = D_ShownLump(DEH_LookupString("E2PAL"));
        if (lump >= 0 && W_LumpLength(lump) >= 768)
        {
            finale.underwater = 1;
            FillBlack();
            R_SetPaletteColours(static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC)));
            // The lump is let go only after its colours have been handed over.
            W_ReleaseLumpNum(lump);
        }
    }
    FullscreenGraphic(DEH_LookupString("E2END"));
    // Cleared with every frame of this page, so a menu or pause begun here does not outlast the
    // next drawing.
    MenuActive = 0;
    menu_message_active = 0;
    paused = 0;
}

void DrawTitleAfterUnderwater()
{
    // The normal colours are rebuilt once, and only if the underwater palette was really put in
    // force.
    if (finale.underwater)
    {
        R_InitColormaps();
        finale.underwater = 0;
    }
    FullscreenGraphic(DEH_LookupString("TITLE"));
}

void NextScrollStep(int32_t bytes)
{
    // Called once per drawn frame, while count moves once per tic. A step taken at count 70 sets
    // the next for 73, so a high frame rate does not speed up the scroll.
    if (finale.next_scroll <= finale.count)
    {
        ++finale.scroll_row;
        finale.scroll_bytes += bytes;
        finale.next_scroll = finale.count + 3;
    }
}

// The second picture slides down over the first, a row every three tics.
void DrawScroll()
{
    const int32_t first = D_ShownLump(DEH_LookupString("FINAL1"));
    const int32_t second = D_ShownLump(DEH_LookupString("FINAL2"));
    // The black stays visible beside a narrow picture, and alone when either picture is missing.
    FillBlack();
    if (first < 0 || second < 0)
        return;
    if (finale.count < 70)
    {
        V_DrawFullscreenGraphic(first);
        // Keeps the next step due while the first picture is held, so the scroll starts as soon as
        // count reaches 70.
        finale.next_scroll = finale.count;
        return;
    }
    const bool patches = V_IsPatchLump(first) && V_IsPatchLump(second);
    const int32_t first_size = W_LumpLength(first);
    // Both forms end after about 200 rows: patches count 320 per step towards 64000, raw pictures
    // their own width towards their size.
    const int32_t limit = patches ? 64000 : first_size;
    if (finale.scroll_bytes >= limit)
    {
        V_DrawFullscreenGraphic(second);
        return;
    }
    if (patches)
    {
        const PatchHeader *top = V_CachePatchNum(first, PU_LEVEL);
        const PatchHeader *bottom = V_CachePatchNum(second, PU_LEVEL);
        if (top == nullptr || bottom == nullptr)
            return;
        // Centres the picture in the unscaled frame. The wide screen's extra columns are taken off
        // because drawing adds them again: with a frame 426 units wide and 53 extra columns, a 320
        // wide picture gets (426 - 320) / 2 - 53 = 0.
        const int32_t x = (ScreenWidth / Scale() - PatchWidth(top)) / 2 - WidescreenDelta;
        V_DrawPatch(x, finale.scroll_row - 200, bottom);
        V_DrawPatch(x, finale.scroll_row, top);
        NextScrollStep(320);
        return;
    }
    // A raw picture has no header, so its width follows from a fixed height of 200: 64000 bytes
    // make it 320 wide.
    const int32_t width = first_size / 200;
    // A raw pair must be the same shape to be drawn from the same width.
    if (width <= 0 || W_LumpLength(second) < width * 200)
        return;
    const auto *top = static_cast<const uint8_t *>(W_CacheLumpNum(first, PU_LEVEL));
    const auto *bottom = static_cast<const uint8_t *>(W_CacheLumpNum(second, PU_LEVEL));
    const int32_t x = (ScreenWidth / Scale() - width) / 2 - WidescreenDelta;
    DrawRawBlock(x, finale.scroll_row - 200, width, 200, bottom);
    DrawRawBlock(x, finale.scroll_row, width, 200, top);
    NextScrollStep(width);
}

void DrawPictures()
{
    switch (game_episode)
    {
    case 1: FullscreenGraphic(game_mode == 0 ? "ORDER" : "CREDIT"); break;
    case 2:
        if (finale.stage == 1)
            DrawUnderwater();
        else
            DrawTitleAfterUnderwater();
        break;
    case 3: DrawScroll(); break;
    case 4:
    case 5: FullscreenGraphic("CREDIT"); break;
    default: break;
    }
}

// A fire or use press: the first completes the text, the next (or one on a
// text already complete) turns to the pictures. Held down it counts once.
void NotePress(int32_t pressed, int32_t *held)
{
    if (pressed && !MenuActive && finale.stage == 0)
    {
        // The held flag also drops while a menu is open, so a button still down when the menu
        // closes counts as a new press.
        if (!*held)
        {
            if (finale.count >= finale.text_tics)
                finale.stage = 1;
            // Adding the whole length puts count past the end wherever the typing stood, so the
            // next frame shows the full text.
            finale.count += finale.text_tics;
        }
        *held = 1;
    }
    else
        *held = 0;
}

}  // namespace

// As the first game's finale start, on this game's player record (its
// centre message is the secret message) and with no music situation.
void F_StartFinale()
{
    game_action = GA_NOTHING;
    game_state = GS_FINALE;
    automap_active = 0;
    finale.wiped_once = 0;

    Player &me = players[console_player];
    me.message = nullptr;
    me.message_tics = 1;
    me.secret_message = nullptr;
    me.secret_message_tics = 1;
    me.cheat_notice_tics = 1;

    // Any other episode keeps the text and flat already in the record; the length below allows for
    // a null text.
    if (game_episode >= 1 && game_episode <= 5)
    {
        finale.text = DEH_LookupString(finale_texts[game_episode - 1]);
        finale.flat = DEH_LookupString(finale_flats[game_episode - 1]);
    }
    finale.stage = 0;
    finale.count = 0;
    // Measured on the text after replacement. 400 characters give 1225 tics, 15 more than the 1210
    // at which the last one appears.
    finale.text_tics = 3 * int32_t(finale.text != nullptr ? strlen(finale.text) : 0) + 25;
    finale.font_base = W_GetNumForName(DEH_LookupString("FONTA_S")) + 1;
    finale.scroll_bytes = 0;
    finale.next_scroll = 0;
    finale.scroll_row = 0;
    // Zero means not yet worked out. The alpha mask alone is opaque black in the surface's own
    // pixel format.
    if (finale.black == 0)
        finale.black = FrameSurface != nullptr ? FrameSurface->format->Amask : 0xFF000000u;
    S_StartSong(kFinaleSong, true);
}

void F_Ticker()
{
    if (net_game || demo_recording || demo_playback)
    {
        ++finale.count;
        // The wait comes to 3 x length + 250 tics: 400 characters are all shown at 1210 and the
        // page turns at 1451. Count restarts at 0, which gives DrawScroll its 70 tics of the first
        // picture.
        if (finale.stage == 0 && finale.count > finale.text_tics - 25 + 250)
        {
            finale.count = 0;
            finale.stage = 1;
        }
        return;
    }
    if (paused)
        return;
    // Presses in the first tics are ignored, so that one meant for the level does not skip the
    // text.
    if (finale.count > 10)
    {
        Player &me = players[console_player];
        // Must come before the button tests: 129 has bit 1 set and would otherwise pass for a fire
        // press.
        if (me.command.buttons == kPauseCommand)
            return;
        NotePress(me.command.buttons & 1, &me.attack_down);
        NotePress(me.command.buttons & 2, &me.use_down);
    }
    // Asks for one screen wipe, in the same tic in which a press turned to the pictures.
    if (finale.stage != 0 && !finale.wiped_once)
    {
        finale.wiped_once = 1;
        wipe_game_state = -1;
    }
    ++finale.count;
}

void F_Drawer()
{
    if (finale.stage == 0)
        DrawText();
    else
        DrawPictures();
    // Drawn last so that they lie over the text or picture.
    HU_DrawDemoWidgets(true);
}

int32_t F_TakesEvent(const InputEvent *event)
{
    // Only a key going down on the underwater page is taken; every other event is left to the rest
    // of the dispatcher.
    if (game_state != GS_FINALE || game_episode != 2 || finale.stage != 1 || event->type != ev_keydown)
        return 0;
    finale.stage = 2;
    return 1;
}

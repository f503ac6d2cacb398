// The start-up launcher's window: our own small SDL window in place of a
// dialog, drawn with the text screen's font, with the launcher's controls,
// keys, mouse handling, dropped files and remembered position and size.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/fonts.h"
#include "display/textui/screen.h"
#include "game_data/startup_launcher.h"
#include "config/system_variables.h"

namespace {

// Carries no alpha; SetColor supplies 255, so whatever is filled or framed in these colours is
// opaque.
struct Rgb
{
    Uint8 r, g, b;
};

// The launcher's colours.
constexpr Rgb window_bg = {43, 43, 43};
constexpr Rgb field_bg = {30, 30, 30};
constexpr Rgb selected_bg = {0, 90, 165};
constexpr Rgb face = {58, 58, 58};
constexpr Rgb face_hover = {78, 78, 78};
constexpr Rgb face_pressed = {98, 98, 98};
constexpr Rgb frame = {96, 96, 96};
constexpr Rgb text_color = {235, 235, 235};
constexpr Rgb square = {42, 42, 42};
constexpr Rgb square_hover = {58, 58, 58};
constexpr Rgb square_frame = {122, 122, 122};
constexpr Rgb checked = {0, 122, 204};
constexpr Rgb checked_hover = {20, 142, 224};
constexpr Rgb disabled_text = {128, 128, 128};

// The longest the main loop waits for an event. With no input it still wakes about 25 times a
// second, which lets the tooltip delays run out and the window redraw.
constexpr Uint32 kTimerMs = 40;

// Rectangles in window coordinates, worked out afresh from the current window size by whoever
// needs them, so a resize leaves nothing stale. Both pages' rectangles are filled in whichever
// page is shown, and they overlap; OnPage tells which ones count.
struct Layout
{
    SDL_Rect heading, toggle, list, params_label, clear, edit, play, exit;
    SDL_Rect group[3];
    SDL_Rect check[LAUNCHER_NUM_CHECKS];
};

// Set by I_LauncherRunWindow before any helper runs and reset to nullptr when it returns. The
// helpers use it without a check, so they may be called only while that function is running.
LauncherState *ls;  // the open launcher; only one is ever shown
// Chosen together with the dpi at the start of a run. Its fixed cell size turns columns into
// pixels throughout the drawing and hit-testing.
const TxtFont *font;

// Turns a size given at 96 dpi into pixels of this run: at 144 dpi S(16) is 24. It reads ls->dpi,
// which must be set first.
int S(int n)
{
    return I_LauncherScale(ls->dpi, n);
}

// The right and bottom edges are outside, so touching rectangles share no pixel and an empty
// rectangle contains no point. ItemAt relies on the latter when there is no scroll bar.
bool Inside(const SDL_Rect &r, int x, int y)
{
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

Layout ComputeLayout()
{
    int w = 0, h = 0;
    SDL_GetWindowSize(ls->window, &w, &h);
    // M is the margin round the window, G the gap between rows and R the height of a row that
    // holds a square button. I_LauncherMinimumClientSize uses the same figures, so change both
    // together.
    const int M = S(16), G = S(8), R = std::max(S(20), S(24));
    Layout l{};
    // U is the usable width and T the side button's width. The lower bounds keep the widths
    // positive in a very narrow window, and T takes at most half of U.
    int U = std::max(w - 2 * M, S(50));
    int T = std::min(U / 2, S(38));
    int label_w = std::max(U - T - G, S(40));
    l.heading = {M, M + (R - S(20)) / 2, label_w, S(20)};
    l.toggle = {M + U - T, M + (R - S(24)) / 2, T, S(24)};

    // The list gets the height that the fixed rows leave over. At 96 dpi in a window 480 high that
    // is 480 - 32 - 48 - 32 - 30 - 20 = 318, which puts the edit box at 406 to 426 and the buttons
    // at 434, one gap below.
    int list_h = std::max(h - 4 * G - 2 * R - 2 * M - S(30) - S(20), S(40));
    l.list = {M, M + G + R, U, list_h};
    int y = R + 2 * G + M + list_h;
    l.params_label = {M, y + (R - S(20)) / 2, label_w, S(20)};
    l.clear = {M + U - T, y + (R - S(24)) / 2, T, S(24)};
    l.edit = {M, M + 2 * (G + R) + list_h + G, U, S(20)};

    // The options page starts where the list does on the other page. Check boxes follow 24 units
    // apart and a new group 30 after the last box: at 96 dpi the rows begin at 48, 72, 96, 126,
    // 150, 174, 204 and 228.
    int y0 = M + G + R;
    l.group[0] = {M, y0, U, S(20)};
    l.check[0] = {M, y0 + S(24), U, S(20)};
    l.check[1] = {M, y0 + S(24) + S(24), U, S(20)};
    l.group[1] = {M, y0 + S(24) + S(24) + S(30), U, S(20)};
    l.check[2] = {M, l.group[1].y + S(24), U, S(20)};
    l.check[3] = {M, l.group[1].y + S(24) + S(24), U, S(20)};
    l.group[2] = {M, l.group[1].y + S(24) + S(24) + S(30), U, S(20)};
    l.check[4] = {M, l.group[2].y + S(24), U, S(20)};

    // Half of the width without the gap is the upper limit, so Play and Exit cannot overlap. Both
    // hang from the bottom edge, not from the rows above.
    int B = std::min(S(120), (U - G) / 2);
    l.play = {M, h - S(30) - M, B, S(30)};
    l.exit = {M + U - B, h - S(30) - M, B, S(30)};
    return l;
}

// The list, edit box and clear button belong to page 0 and the check boxes to page 1. What is
// left, the toggle, Play and Exit, is on both; LC_NONE is on neither.
bool OnPage(int control)
{
    if (control == LC_LIST || control == LC_EDIT || control == LC_CLEAR)
    {
        return ls->page == 0;
    }
    if (control >= LC_CHECK0 && control < LC_CHECK0 + LAUNCHER_NUM_CHECKS)
    {
        return ls->page == 1;
    }
    return control > LC_NONE && control < LC_COUNT;
}

// Whatever has no case of its own is taken as a check box and used as an index, so the caller must
// pass a real control and not LC_NONE.
SDL_Rect ControlRect(const Layout &l, int control)
{
    switch (control)
    {
    case LC_TOGGLE: return l.toggle;
    case LC_LIST: return l.list;
    case LC_EDIT: return l.edit;
    case LC_CLEAR: return l.clear;
    case LC_PLAY: return l.play;
    case LC_EXIT: return l.exit;
    default: return l.check[control - LC_CHECK0];
    }
}

// The page test comes first because the list and the check boxes cover the same area; without it a
// click on the list could hit a hidden check box.
int ControlAt(int x, int y)
{
    Layout l = ComputeLayout();
    for (int c = 0; c < LC_COUNT; ++c)
    {
        if (OnPage(c) && Inside(ControlRect(l, c), x, y))
        {
            return c;
        }
    }
    return LC_NONE;
}

// Grows with the font, so text does not touch the next row: at 96 dpi a font 16 pixels high gives
// rows of 20. Drawing, paging and hit-testing all use this height and so agree.
int ItemHeight()
{
    return std::max(S(18), int(font->h) + S(4));
}

// Counts whole rows only; the 2 is the frame's top and bottom line. A list 318 high with rows of
// 20 shows 15. At least 1 is returned, so the page keys move even in a tiny list.
int VisibleItems(const Layout &l)
{
    return std::max(1, (l.list.h - 2) / ItemHeight());
}

// Scrolls by the least that shows the selected item. With 5 rows visible, top 0 and item 7
// selected, the top becomes 7 - 5 + 1 = 3.
void KeepSelectionVisible()
{
    Layout l = ComputeLayout();
    int visible = VisibleItems(l);
    if (ls->selected < ls->list_top)
    {
        ls->list_top = ls->selected;
    }
    if (ls->selected >= ls->list_top + visible)
    {
        ls->list_top = ls->selected - visible + 1;
    }
    // Also pulls the list down when the window has grown, so no blank rows stay below the last
    // item while others are hidden above. An empty list ends at 0.
    ls->list_top = std::max(0, std::min(ls->list_top, std::max(0, ls->num_iwads - visible)));
}

// The scroll bar along the list's right edge, when the items do not fit;
// an empty rectangle otherwise.
SDL_Rect ScrollBar(const Layout &l)
{
    if (ls->num_iwads <= VisibleItems(l))
    {
        // The zero width is used as well as tested: DrawList subtracts it from the row width, and
        // Inside finds no point in it.
        return {0, 0, 0, 0};
    }
    const int bar = S(10);
    // Lies one pixel inside the list's frame, so the bar does not paint over it.
    return {l.list.x + l.list.w - 1 - bar, l.list.y + 1, bar, l.list.h - 2};
}

int MinThumb()
{
    return S(10);
}

// Takes a window y and makes it relative to the track. I_LauncherTopForThumb limits the result, so
// a drag may run past either end of the bar.
void ScrollToThumb(int y)
{
    Layout l = ComputeLayout();
    SDL_Rect bar = ScrollBar(l);
    ls->list_top = I_LauncherTopForThumb(ls->num_iwads, VisibleItems(l), bar.h, MinThumb(), y - bar.y);
}

// Gives -1 for the other page, an empty list, the scroll bar and the blank space below the last
// item, so callers need test for one value only.
int ItemAt(int x, int y)
{
    Layout l = ComputeLayout();
    if (ls->page != 0 || ls->num_iwads == 0 || !Inside(l.list, x, y) || Inside(ScrollBar(l), x, y))
    {
        return -1;
    }
    // The 1 is the frame's top line. A hit on that line itself gives -1 / height, which integer
    // division makes 0, so it counts as the first row.
    int index = ls->list_top + (y - l.list.y - 1) / ItemHeight();
    return index >= 0 && index < ls->num_iwads ? index : -1;
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

void SetColor(Rgb c)
{
    SDL_SetRenderDrawColor(ls->renderer, c.r, c.g, c.b, 255);
}

void Fill(const SDL_Rect &r, Rgb c)
{
    SetColor(c);
    SDL_RenderFillRect(ls->renderer, &r);
}

void Frame(const SDL_Rect &r, Rgb c)
{
    SetColor(c);
    SDL_RenderDrawRect(ls->renderer, &r);
}

// Lays the 256 glyphs out in 16 columns and 16 rows, so character 65 is in column 1 of row 4. A
// texture belongs to one renderer, which is why the tooltip window needs its own. The caller
// destroys the result; on failure it is nullptr and text is simply not drawn.
SDL_Texture *MakeFontTexture(SDL_Renderer *renderer)
{
    int w = int(font->w) * 16, h = int(font->h) * 16;
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
    {
        return nullptr;
    }
    SDL_LockSurface(surface);
    for (int c = 0; c < 256; ++c)
    {
        for (uint32_t y = 0; y < font->h; ++y)
        {
            // Rows are stepped by the surface's pitch, in bytes, because SDL may pad a row beyond
            // its pixels.
            auto *row = reinterpret_cast<Uint32 *>(static_cast<Uint8 *>(surface->pixels)
                                                   + ((c / 16) * font->h + y) * surface->pitch);
            for (uint32_t x = 0; x < font->w; ++x)
            {
                Uint8 a = TXT_GlyphPixel(font, c, int(x), int(y)) ? 255 : 0;
                // Glyphs are white and only alpha tells ink from background, so a colour
                // modulation can later give the text any colour.
                row[(c % 16) * font->w + x] = SDL_MapRGBA(surface->format, 255, 255, 255, a);
            }
        }
    }
    SDL_UnlockSurface(surface);
    SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
    // The texture has its own copy of the pixels, so the surface can go whether or not the texture
    // was made.
    SDL_FreeSurface(surface);
    if (texture != nullptr)
    {
        // Without blending the clear pixels of each cell would be painted too and hide the
        // selection or button face behind the text.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    }
    return texture;
}

// The code page characters of a UTF-8 text (168 for what the page lacks).
std::string ToCodePage(const std::string &text)
{
    std::string out;
    const char *p = text.c_str();
    while (*p != '\0')
    {
        const char *before = p;
        // Each character read adds exactly one byte to the result. That is why the size of a
        // converted text is used as its width in columns.
        uint32_t cp = TXT_ReadUtf8Char(&p);
        // The reader did not move on, so the byte has to be stepped over here or the loop would
        // not end.
        if (p == before)
        {
            ++p;  // a broken sequence shows as one unknown character
            out += char(168);
            continue;
        }
        int c = TXT_UnicodeCharacter(cp);
        out += char(c < 0 ? 168 : c);
    }
    return out;
}

// Code page characters (one byte each) on a renderer with its font texture.
void DrawCharsOn(SDL_Renderer *renderer, SDL_Texture *texture, int x, int y, const std::string &chars, Rgb c)
{
    if (texture == nullptr)
    {
        return;
    }
    // Multiplies the white glyphs by the colour. The setting stays on the texture, so it is made
    // anew for each piece of text.
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    for (size_t i = 0; i < chars.size(); ++i)
    {
        // Where char is signed, characters from 128 up would be negative and pick a cell outside
        // the texture without this cast.
        int ch = static_cast<unsigned char>(chars[i]);
        SDL_Rect src = {(ch % 16) * int(font->w), (ch / 16) * int(font->h), int(font->w), int(font->h)};
        SDL_Rect dst = {x + int(i) * int(font->w), y, int(font->w), int(font->h)};
        SDL_RenderCopy(renderer, texture, &src, &dst);
    }
}

void DrawChars(int x, int y, const std::string &chars, Rgb c)
{
    DrawCharsOn(ls->renderer, ls->font_texture, x, y, chars, c);
}

// One line of text from x, centred vertically in the rectangle, cut with an
// ellipsis when it does not fit.
void DrawTextLine(const SDL_Rect &r, int x, const std::string &text, Rgb c, bool centre = false)
{
    std::string chars = ToCodePage(text);
    // Whole cells between x and the right edge; text that starts indented has less room.
    int room = (r.x + r.w - x) / int(font->w);
    if (room <= 0)
    {
        return;
    }
    if (int(chars.size()) > room)
    {
        // The dots count towards the room: 15 characters in room for 10 become the first 7 and
        // three dots. With room for 3 or fewer the text is just cut, as the dots would leave
        // nothing of it.
        chars = room > 3 ? chars.substr(0, size_t(room - 3)) + "..." : chars.substr(0, size_t(room));
    }
    if (centre)
    {
        // Replaces the x passed in, but the room was measured from that x, so centred text should
        // be passed the rectangle's own left edge, as DrawButton does.
        x = r.x + (r.w - int(chars.size()) * int(font->w)) / 2;
    }
    DrawChars(x, r.y + (r.h - int(font->h)) / 2, chars, c);
}

void DrawFocus(const SDL_Rect &r)
{
    SDL_Rect inner = {r.x + 2, r.y + 2, r.w - 4, r.h - 4};
    Frame(inner, text_color);
}

void DrawButton(const Layout &l, int control, const char *text)
{
    SDL_Rect r = ControlRect(l, control);
    // The pressed face shows only while the pointer is still over the button. This matches
    // MouseUp, which does nothing when the button is released elsewhere.
    Rgb c = ls->pressed == control && ls->hovered == control ? face_pressed
            : ls->hovered == control                          ? face_hover
                                                              : face;
    Fill(r, c);
    Frame(r, frame);
    std::string t(text);
    DrawTextLine(r, r.x, t.substr(0, 31), text_color, true);
    if (ls->focus == control)
    {
        DrawFocus(r);
    }
}

void DrawCheck(const Layout &l, int i)
{
    int control = LC_CHECK0 + i;
    SDL_Rect r = l.check[i];
    bool hover = ls->hovered == control;
    int side = S(14);
    // Only this square is drawn as the box, but the whole row including the label takes clicks,
    // since ControlRect returns the full row.
    SDL_Rect box = {r.x, r.y + (r.h - side) / 2, side, side};
    Fill(box, ls->checks[i] ? (hover ? checked_hover : checked) : (hover ? square_hover : square));
    Frame(box, square_frame);
    if (ls->checks[i])
    {
        SetColor(text_color);
        // The tick's three points within a box 14 units wide: a short stroke down to the right,
        // then a longer one up.
        int pts[3][2] = {{S(3), S(7)}, {S(6), S(10)}, {S(11), S(4)}};
        // Thickens the tick by drawing it again one pixel lower, S(2) times in all.
        for (int t = 0; t < S(2); ++t)
        {
            SDL_RenderDrawLine(ls->renderer, box.x + pts[0][0], box.y + pts[0][1] + t, box.x + pts[1][0],
                               box.y + pts[1][1] + t);
            SDL_RenderDrawLine(ls->renderer, box.x + pts[1][0], box.y + pts[1][1] + t, box.x + pts[2][0],
                               box.y + pts[2][1] + t);
        }
    }
    std::string label(launcher_check_labels[i]);
    DrawTextLine(r, r.x + S(14) + S(8), label.substr(0, 127), text_color);
    if (ls->focus == control)
    {
        // DrawFocus goes 2 pixels inwards, so the rectangle is made larger by the same amount
        // first. The frame ends up exactly as wide as the box and as tall as the row.
        DrawFocus({r.x - 2, r.y - 2, side + 4, r.h + 4});
    }
}

void DrawList(const Layout &l)
{
    Fill(l.list, field_bg);
    if (ls->num_iwads == 0)
    {
        SDL_Rect item = {l.list.x + 1, l.list.y + 1, l.list.w - 2, ItemHeight()};
        DrawTextLine(item, item.x + S(4), "No compatible IWADs were found.", disabled_text);
    }
    else
    {
        int visible = VisibleItems(l);
        SDL_Rect bar = ScrollBar(l);
        for (int i = ls->list_top; i < ls->num_iwads && i < ls->list_top + visible; ++i)
        {
            // Rows stop short of the scroll bar, so neither the selection colour nor a long name
            // runs under it.
            SDL_Rect item = {l.list.x + 1, l.list.y + 1 + (i - ls->list_top) * ItemHeight(), l.list.w - 2 - bar.w,
                             ItemHeight()};
            if (i == ls->selected)
            {
                Fill(item, selected_bg);
            }
            DrawTextLine(item, item.x + S(4), I_LauncherItemText(&ls->iwads[i]), text_color);
        }
        if (bar.w > 0)
        {
            int thumb_y = 0, thumb_h = 0;
            // The thumb's position comes back relative to the track, hence bar.y is added when it
            // is drawn. ScrollToThumb passes the same minimum height, which keeps the drawn thumb
            // and the dragged one alike.
            I_LauncherThumb(ls->num_iwads, visible, ls->list_top, bar.h, MinThumb(), &thumb_y, &thumb_h);
            Fill(bar, window_bg);
            Fill({bar.x + 1, bar.y + thumb_y, bar.w - 2, thumb_h}, ls->dragging == LC_LIST ? face_pressed : frame);
        }
    }
    Frame(l.list, frame);
    if (ls->focus == LC_LIST)
    {
        DrawFocus(l.list);
    }
}

// Characters (code points) before a byte offset of the edit text, which is
// the column they take: the code page has one character for each.
size_t ColumnOf(const std::string &text, size_t offset)
{
    // The offset must lie on a character boundary, or the cut character would count as a broken
    // one. A two-byte letter followed by "a" has its "a" at offset 2 but in column 1.
    return ToCodePage(text.substr(0, offset)).size();
}

// The byte offset of a column of the edit text (its end when past it).
size_t OffsetOfColumn(const std::string &text, size_t column)
{
    const char *start = text.c_str();
    const char *p = start;
    for (size_t c = 0; c < column && *p != '\0'; ++c)
    {
        const char *before = p;
        TXT_ReadUtf8Char(&p);
        // Steps over broken bytes exactly as ToCodePage does. The two must stay alike, or clicks
        // would land on other characters than the ones drawn.
        if (p == before)
        {
            ++p;
        }
    }
    return size_t(p - start);
}

// Leaves 4 units free at each side. At least one column is returned, which the scrolling
// arithmetic and the drawing need in a very narrow box.
int EditRoom(const Layout &l)
{
    return std::max(1, (l.edit.w - S(8)) / int(font->w));
}

// Scrolls the edit box just enough to keep the caret in view.
void KeepCaretVisible()
{
    Layout l = ComputeLayout();
    const size_t room = size_t(EditRoom(l));
    // The caret is a byte offset but scrolling is counted in columns, so both caret and length are
    // converted first.
    const size_t column = ColumnOf(ls->edit, ls->caret);
    const size_t length = ColumnOf(ls->edit, ls->edit.size());
    if (column < ls->edit_scroll)
    {
        ls->edit_scroll = column;
    }
    if (column + 1 > ls->edit_scroll + room)
    {
        // The extra column is for the caret itself when it stands after the last character. With
        // room for 10 and the caret in column 12 the scroll becomes 3, and columns 3 to 12 show.
        ls->edit_scroll = column + 1 - room;
    }
    // No empty room at the right while text lies hidden at the left.
    if (ls->edit_scroll > 0 && length + 1 < ls->edit_scroll + room)
    {
        // With room for 10 and scroll 3, text cut down to 11 columns gives 12 - 10 = 2; cut down
        // to 8 it all fits and the scroll returns to 0.
        ls->edit_scroll = length + 1 > room ? length + 1 - room : 0;
    }
}

// The caret offset for a click or drag at window x in the edit box.
size_t EditOffsetAt(int x)
{
    Layout l = ComputeLayout();
    int text_x = l.edit.x + S(4);
    // Adding half a cell picks the nearest gap between characters: with cells 8 wide, 3 pixels
    // into a letter puts the caret before it and 5 pixels after it. Anything left of the text
    // gives the first shown column.
    int column = x <= text_x ? 0 : (x - text_x + int(font->w) / 2) / int(font->w);
    return OffsetOfColumn(ls->edit, ls->edit_scroll + size_t(column));
}

void DrawEdit(const Layout &l)
{
    Fill(l.edit, field_bg);
    Frame(l.edit, frame);
    const int room = EditRoom(l);
    const std::string all = ToCodePage(ls->edit);
    // substr throws when it starts beyond the end, so the scroll is limited to the text's length
    // here.
    const size_t first = std::min(ls->edit_scroll, all.size());
    const std::string shown = all.substr(first, size_t(room));
    const int x = l.edit.x + S(4);
    const int y = l.edit.y + (l.edit.h - int(font->h)) / 2;
    const size_t caret = ColumnOf(ls->edit, ls->caret);
    const size_t anchor = ColumnOf(ls->edit, ls->anchor);
    if (caret != anchor && ls->focus == LC_EDIT)
    {
        // Caret and anchor may be in either order and partly scrolled out of view. The highlight
        // is cut to the columns shown, and it is painted before the text so that the letters stay
        // on top.
        size_t from = std::max(std::min(caret, anchor), first);
        size_t to = std::min(std::max(caret, anchor), first + shown.size());
        if (from < to)
        {
            Fill({x + int(from - first) * int(font->w), y, int(to - from) * int(font->w), int(font->h)},
                 selected_bg);
        }
    }
    DrawChars(x, y, shown, text_color);
    // A caret scrolled off to the left would be drawn outside the box, so it is left out.
    if (ls->focus == LC_EDIT && caret >= first)
    {
        int cx = x + int(caret - first) * int(font->w);
        SetColor(text_color);
        SDL_RenderDrawLine(ls->renderer, cx, y, cx, y + int(font->h) - 1);
    }
}

// The clear button's short tooltip, drawn inside the window.
void DrawTooltip(int x, int y, const std::string &text)
{
    const std::string chars = ToCodePage(text);
    int w = int(chars.size()) * int(font->w) + S(8);
    int h = int(font->h) + S(6);
    int ww, wh;
    SDL_GetWindowSize(ls->window, &ww, &wh);
    // The lower limit is applied last: a tooltip wider than the window keeps its beginning in view
    // and loses its end.
    x = std::max(0, std::min(x, ww - w));
    y = std::max(0, std::min(y, wh - h));
    Fill({x, y, w, h}, face);
    Frame({x, y, w, h}, square_frame);
    DrawChars(x + S(4), y + S(3), chars, text_color);
}

// The list tooltip has a window of its own beside the cursor, so that a long
// path is not cut at the launcher's edge: as wide as its longest line, at
// most S(520), and kept on the display.
void HideTooltipWindow()
{
    // The texture goes before its renderer and the renderer before its window, as each belongs to
    // the next. The pointers are cleared, so a second call or one on a half-made tooltip does no
    // harm, and ShowTooltipWindow knows that it must create a new window.
    if (ls->tooltip_font != nullptr)
    {
        SDL_DestroyTexture(ls->tooltip_font);
    }
    if (ls->tooltip_renderer != nullptr)
    {
        SDL_DestroyRenderer(ls->tooltip_renderer);
    }
    if (ls->tooltip_window != nullptr)
    {
        SDL_DestroyWindow(ls->tooltip_window);
    }
    ls->tooltip_font = nullptr;
    ls->tooltip_renderer = nullptr;
    ls->tooltip_window = nullptr;
}

// Whole columns within S(520) less the side margins: 512 / 8 = 64 for a font 8 wide at 96 dpi. At
// least 4, so that a shortened line keeps one character before its dots.
int TooltipMaxChars()
{
    return std::max(4, (S(520) - S(8)) / int(font->w));
}

// Draw calls this on each pass while the tooltip is due. The first call creates the window beside
// the cursor; later ones only paint it again where it is.
void ShowTooltipWindow()
{
    const std::vector<std::string> lines = I_LauncherTooltipLines(ls->tooltip_text, TooltipMaxChars());
    int w = 0;
    for (const std::string &line : lines)
    {
        w = std::max(w, int(line.size()) * int(font->w));
    }
    w += S(8);
    const int h = int(lines.size()) * int(font->h) + S(6);
    if (ls->tooltip_window == nullptr)
    {
        int wx = 0, wy = 0, mx = 0, my = 0;
        SDL_GetWindowPosition(ls->window, &wx, &wy);
        SDL_GetMouseState(&mx, &my);
        // The mouse position is relative to the launcher's window, so the window's own position is
        // added. The sum is made in 64 bits, so it cannot overflow near the end of the integer
        // range.
        int64_t x = int64_t(wx) + mx + S(12);
        int64_t y = int64_t(wy) + my + S(20);
        SDL_Rect screen;
        // SDL returns a negative index when it cannot tell the display; the first one is used
        // then.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(ls->window));
        if (SDL_GetDisplayBounds(display, &screen) == 0)
        {
            // Moves the tooltip left or up until it fits. If it is larger than the display, the
            // left and top edges win and the beginning stays readable.
            x = std::max<int64_t>(screen.x, std::min<int64_t>(x, int64_t(screen.x) + screen.w - w));
            y = std::max<int64_t>(screen.y, std::min<int64_t>(y, int64_t(screen.y) + screen.h - h));
        }
        ls->tooltip_window = SDL_CreateWindow("", int(x), int(y), w, h,
                                              SDL_WINDOW_BORDERLESS | SDL_WINDOW_TOOLTIP | SDL_WINDOW_ALWAYS_ON_TOP
                                                  | SDL_WINDOW_SKIP_TASKBAR);
        // Nothing was created, so the pointers are still null and the next Draw tries again.
        if (ls->tooltip_window == nullptr)
        {
            return;
        }
        ls->tooltip_renderer = SDL_CreateRenderer(ls->tooltip_window, -1, 0);
        if (ls->tooltip_renderer == nullptr)
        {
            // Falls back to drawing in software when SDL offers no other renderer, as the main
            // window does.
            ls->tooltip_renderer = SDL_CreateRenderer(ls->tooltip_window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (ls->tooltip_renderer == nullptr)
        {
            HideTooltipWindow();
            return;
        }
        ls->tooltip_font = MakeFontTexture(ls->tooltip_renderer);
    }
    SDL_Renderer *r = ls->tooltip_renderer;
    SDL_SetRenderDrawColor(r, face.r, face.g, face.b, 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawColor(r, square_frame.r, square_frame.g, square_frame.b, 255);
    const SDL_Rect box = {0, 0, w, h};
    SDL_RenderDrawRect(r, &box);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The lines are already code page characters. Sending them through DrawTextLine would
        // convert them a second time and garble what is not ASCII.
        DrawCharsOn(r, ls->tooltip_font, S(4), S(3) + int(i) * int(font->h), lines[i], text_color);
    }
    SDL_RenderPresent(r);
}

// Paints the whole window from the state on each pass of the main loop, so the handlers only
// change the state and need not ask for a redraw.
void Draw()
{
    Layout l = ComputeLayout();
    SetColor(window_bg);
    SDL_RenderClear(ls->renderer);

    DrawTextLine(l.heading, l.heading.x, ls->page == 0 ? "Select IWAD file to run:" : "Options", text_color);
    DrawButton(l, LC_TOGGLE, ls->page == 0 ? "S" : "<");
    if (ls->page == 0)
    {
        DrawList(l);
        DrawTextLine(l.params_label, l.params_label.x, "Command line parameters:", text_color);
        DrawButton(l, LC_CLEAR, "X");
        DrawEdit(l);
    }
    else
    {
        static const char *const groups[3] = {"Video", "Autoload", "Launcher"};
        for (int i = 0; i < 3; ++i)
        {
            DrawTextLine(l.group[i], l.group[i].x, groups[i], text_color);
        }
        for (int i = 0; i < LAUNCHER_NUM_CHECKS; ++i)
        {
            DrawCheck(l, i);
        }
    }
    DrawButton(l, LC_PLAY, "Play");
    DrawButton(l, LC_EXIT, "Exit");

    int mx, my;
    SDL_GetMouseState(&mx, &my);
    // Shows once the pointer has rested on the button for the delay. MouseMove notes the time at
    // which the button was entered.
    if (ls->page == 0 && ls->hovered == LC_CLEAR && SDL_GetTicks() - ls->clear_hover_ticks >= LAUNCHER_TOOLTIP_DELAY)
    {
        DrawTooltip(mx + S(12), my + S(20), "Clear command line parameters");
    }
    SDL_RenderPresent(ls->renderer);
    // The tooltip window is created and destroyed here to follow the flag, so the other code needs
    // to change only the tooltip's state.
    if (ls->tooltip_visible)
    {
        ShowTooltipWindow();
    }
    else if (ls->tooltip_window != nullptr)
    {
        HideTooltipWindow();
    }
}

// ---------------------------------------------------------------------------
// Behaviour
// ---------------------------------------------------------------------------

void HideTooltip()
{
    // Reports -1, the same value ItemAt gives when no item is under the pointer.
    I_LauncherTooltipTick(ls, -1, 0);
}

// SDL sends typed characters only while text input is on. It has to follow both the focus and the
// page, so this is called whenever either changes.
void UpdateTextInput()
{
    if (ls->focus == LC_EDIT && ls->page == 0)
    {
        SDL_StartTextInput();
    }
    else
    {
        SDL_StopTextInput();
    }
}

void SetFocus(int control)
{
    ls->focus = control;
    UpdateTextInput();
}

void ShowPage(int page)
{
    ls->page = page;
    if (page == 1)
    {
        // The main loop ticks the list tooltip on page 0 only, so it would not be told to go once
        // the options page is open.
        HideTooltip();
    }
    if (!OnPage(ls->focus))
    {
        // The focused control may just have vanished with its page. The toggle is on both pages,
        // so the keyboard keeps a visible place.
        SetFocus(LC_TOGGLE);
    }
    UpdateTextInput();
}

// What a control does, shared by the mouse button's release and the Space key. The list and the
// edit box end in the default case and do nothing here.
void Activate(int control)
{
    switch (control)
    {
    case LC_TOGGLE:
        ShowPage(ls->page ^ 1);
        break;
    case LC_CLEAR:
        ls->edit.clear();
        // Caret, anchor and scroll point into the text, so they must go back to 0 together with
        // it.
        ls->caret = ls->anchor = 0;
        ls->edit_scroll = 0;
        break;
    case LC_PLAY:
        I_LauncherClose(ls, 1);
        break;
    case LC_EXIT:
        I_LauncherClose(ls, 0);
        break;
    default:
        if (control >= LC_CHECK0 && control < LC_CHECK0 + LAUNCHER_NUM_CHECKS)
        {
            ls->checks[control - LC_CHECK0] ^= 1;
        }
        break;
    }
}

// Walks the controls in the order of their numbers, wrapping at both ends, and skips those of the
// other page and an empty list. The loop is bounded, so it cannot run forever.
void MoveFocus(int step)
{
    int c = ls->focus;
    for (int i = 0; i < LC_COUNT; ++i)
    {
        // Adding LC_COUNT keeps the remainder from going negative: from control 0, a step of -1
        // leads to the last control.
        c = (c + step + LC_COUNT) % LC_COUNT;
        if (OnPage(c) && !(c == LC_LIST && ls->num_iwads == 0))
        {
            SetFocus(c);
            return;
        }
    }
}

void SelectItem(int index)
{
    if (ls->num_iwads == 0)
    {
        return;
    }
    // Callers may pass an index beyond either end, as the arrow and page keys do; it stops at the
    // first or last item.
    ls->selected = std::max(0, std::min(index, ls->num_iwads - 1));
    KeepSelectionVisible();
}

size_t PreviousCodePoint(const std::string &s, size_t pos)
{
    if (pos == 0)
    {
        return 0;
    }
    --pos;
    // In UTF-8 the bytes after a character's first have 10 as their top bits. Stepping over them
    // keeps the caret from landing inside a character: from offset 2, after a two-byte letter, it
    // goes to 0.
    while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xc0) == 0x80)
    {
        --pos;
    }
    return pos;
}

size_t NextCodePoint(const std::string &s, size_t pos)
{
    if (pos >= s.size())
    {
        return s.size();
    }
    // Leaves the first byte, then passes its continuation bytes, so the result is the start of the
    // next character or the end of the text.
    ++pos;
    while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xc0) == 0x80)
    {
        ++pos;
    }
    return pos;
}

// Anchor and caret are the two ends of the selection, and equal values mean there is none. Either
// may come first, so code that cuts out the range sorts them.
bool HasSelection()
{
    return ls->anchor != ls->caret;
}

std::string SelectedText()
{
    const size_t from = std::min(ls->anchor, ls->caret);
    return ls->edit.substr(from, std::max(ls->anchor, ls->caret) - from);
}

// With nothing selected this erases zero bytes and leaves the caret in place, so InsertText can
// call it without a check.
void DeleteSelection()
{
    const size_t from = std::min(ls->anchor, ls->caret);
    ls->edit.erase(from, std::max(ls->anchor, ls->caret) - from);
    ls->caret = ls->anchor = from;
}

// Typed or pasted text takes the place of the selection.
void InsertText(const char *text)
{
    DeleteSelection();
    ls->edit.insert(ls->caret, text);
    // The caret is a byte offset, so it moves on by the text's length in bytes, not in characters.
    ls->caret += strlen(text);
    ls->anchor = ls->caret;
}

// Moves the caret; with Shift the selection's other end stays where it is.
void MoveCaret(size_t to, bool extend)
{
    ls->caret = to;
    if (!extend)
    {
        ls->anchor = to;
    }
}

void Paste()
{
    char *clip = SDL_GetClipboardText();
    if (clip == nullptr)
    {
        return;
    }
    // One line only: line breaks of pasted text become spaces.
    for (char *p = clip; *p != '\0'; ++p)
    {
        // A Windows line break is two characters and so leaves two spaces.
        if (*p == '\n' || *p == '\r')
        {
            *p = ' ';
        }
    }
    InsertText(clip);
    // SDL allocated the text, so it must be released with SDL_free and not with free.
    SDL_free(clip);
}

// Handles the editing and movement keys only. Plain characters arrive separately as SDL_TEXTINPUT
// events and go to InsertText.
void EditKey(const SDL_Keysym &key)
{
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    const bool ctrl = (key.mod & KMOD_CTRL) != 0;
    const size_t from = std::min(ls->anchor, ls->caret);
    const size_t to = std::max(ls->anchor, ls->caret);
    switch (key.sym)
    {
    case SDLK_LEFT:
        // Without Shift, a selection collapses to its start.
        MoveCaret(HasSelection() && !shift ? from : PreviousCodePoint(ls->edit, ls->caret), shift);
        break;
    case SDLK_RIGHT:
        // To the right a selection collapses to its end instead.
        MoveCaret(HasSelection() && !shift ? to : NextCodePoint(ls->edit, ls->caret), shift);
        break;
    case SDLK_HOME: MoveCaret(0, shift); break;
    case SDLK_END: MoveCaret(ls->edit.size(), shift); break;
    case SDLK_BACKSPACE:
        if (!HasSelection())
        {
            // Selects the character before the caret, so one deletion serves both cases. At offset
            // 0 the selection stays empty and nothing is removed.
            ls->anchor = PreviousCodePoint(ls->edit, ls->caret);
        }
        DeleteSelection();
        break;
    case SDLK_DELETE:
        if (!HasSelection())
        {
            // The same with the character after the caret; at the end of the text it stays empty.
            ls->anchor = NextCodePoint(ls->edit, ls->caret);
        }
        DeleteSelection();
        break;
    case SDLK_a:
        if (ctrl)
        {
            ls->anchor = 0;
            ls->caret = ls->edit.size();
        }
        break;
    case SDLK_c:
    case SDLK_x:
        if (ctrl && HasSelection())
        {
            SDL_SetClipboardText(SelectedText().c_str());
            if (key.sym == SDLK_x)
            {
                DeleteSelection();
            }
        }
        break;
    case SDLK_v:
        if (ctrl)
        {
            Paste();
        }
        break;
    case SDLK_INSERT:
        // The older keys of the same edits.
        if (shift)
        {
            Paste();
        }
        else if (ctrl && HasSelection())
        {
            SDL_SetClipboardText(SelectedText().c_str());
        }
        break;
    default:
        break;
    }
    KeepCaretVisible();
}

// Escape, Enter and Tab are taken first and so work whatever has the focus: Enter plays even when
// Exit is focused. What remains goes to the edit box, then to the list, and last to Space.
void KeyDown(const SDL_Keysym &key)
{
    switch (key.sym)
    {
    case SDLK_ESCAPE:
        I_LauncherClose(ls, 0);
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        I_LauncherClose(ls, 1);
        return;
    case SDLK_TAB:
        MoveFocus((key.mod & KMOD_SHIFT) ? -1 : 1);
        return;
    default:
        break;
    }
    // The edit box takes all the remaining keys. Without the return, Space would go on to Activate
    // as well as being typed.
    if (ls->focus == LC_EDIT && ls->page == 0)
    {
        EditKey(key);
        return;
    }
    if (ls->focus == LC_LIST && ls->page == 0)
    {
        Layout l = ComputeLayout();
        switch (key.sym)
        {
        case SDLK_UP: SelectItem(ls->selected - 1); return;
        case SDLK_DOWN: SelectItem(ls->selected + 1); return;
        case SDLK_PAGEUP: SelectItem(ls->selected - VisibleItems(l)); return;
        case SDLK_PAGEDOWN: SelectItem(ls->selected + VisibleItems(l)); return;
        case SDLK_HOME: SelectItem(0); return;
        case SDLK_END: SelectItem(ls->num_iwads - 1); return;
        default: break;
        }
    }
    if (key.sym == SDLK_SPACE && ls->focus != LC_LIST)
    {
        Activate(ls->focus);
    }
}

void MouseDown(const SDL_MouseButtonEvent &b)
{
    if (b.button != SDL_BUTTON_LEFT)
    {
        return;
    }
    int control = ControlAt(b.x, b.y);
    // Kept even when it is LC_NONE, so pressing on empty space and releasing over a button does
    // not trigger the button.
    ls->pressed = control;
    if (control == LC_NONE)
    {
        return;
    }
    // An empty list does not take the focus, the same rule as in MoveFocus.
    if (!(control == LC_LIST && ls->num_iwads == 0))
    {
        SetFocus(control);
    }
    if (control == LC_LIST)
    {
        // The scroll bar scrolls; it never chooses the item behind it.
        if (Inside(ScrollBar(ComputeLayout()), b.x, b.y))
        {
            ls->dragging = LC_LIST;
            ScrollToThumb(b.y);
            return;
        }
        int item = ItemAt(b.x, b.y);
        if (item >= 0)
        {
            ls->selected = item;
            // The double click's item has just been selected, so closing with 1 plays that item.
            if (b.clicks >= 2)
            {
                I_LauncherClose(ls, 1);
            }
        }
    }
    else if (control == LC_EDIT)
    {
        const bool extend = (SDL_GetModState() & KMOD_SHIFT) != 0;
        // A double click selects the whole text. No drag is started, as the next small movement of
        // the mouse would move the caret and shrink the selection.
        if (b.clicks >= 2)
        {
            ls->anchor = 0;
            ls->caret = ls->edit.size();
        }
        else
        {
            MoveCaret(EditOffsetAt(b.x), extend);
            ls->dragging = LC_EDIT;
        }
        KeepCaretVisible();
    }
}

void MouseUp(const SDL_MouseButtonEvent &b)
{
    if (b.button != SDL_BUTTON_LEFT)
    {
        return;
    }
    int control = ControlAt(b.x, b.y);
    // A control acts when it was both pressed and released on, so sliding off it cancels. The list
    // and the edit box have already done their work on the press.
    if (control != LC_NONE && control == ls->pressed && control != LC_LIST && control != LC_EDIT)
    {
        Activate(control);
    }
    // Cleared wherever the release happens, which also ends a drag that has left its control.
    ls->pressed = LC_NONE;
    ls->dragging = LC_NONE;
}

void MouseMove(int x, int y)
{
    int control = ControlAt(x, y);
    // The time is taken on entering only, so moving about on the button does not start the
    // tooltip's delay again.
    if (control == LC_CLEAR && ls->hovered != LC_CLEAR)
    {
        ls->clear_hover_ticks = SDL_GetTicks();
    }
    ls->hovered = control;
    // A drag goes on while the button is held, also outside the control.
    if (ls->dragging == LC_EDIT)
    {
        MoveCaret(EditOffsetAt(x), true);
        KeepCaretVisible();
    }
    else if (ls->dragging == LC_LIST)
    {
        ScrollToThumb(y);
    }
}

// The list tooltip, tested on every timer tick.
void TooltipTick()
{
    int mx, my;
    SDL_GetMouseState(&mx, &my);
    // SDL keeps reporting the last known mouse position after the pointer has left, so a position
    // outside is turned into -1 and not looked up in the list.
    bool inside = (SDL_GetWindowFlags(ls->window) & SDL_WINDOW_MOUSE_FOCUS) || ls->hovered == LC_LIST;
    I_LauncherTooltipTick(ls, inside ? ItemAt(mx, my) : -1, SDL_GetTicks());
}

void OuterBorders(int *top, int *left, int *bottom, int *right)
{
    *top = *left = *bottom = *right = 0;
    // Not every system can tell the border sizes. They count as 0 then, and outer and inner sizes
    // are the same.
    if (SDL_GetWindowBordersSize(ls->window, top, left, bottom, right) != 0)
    {
        *top = *left = *bottom = *right = 0;
    }
}

// Keeps the remembered position and size up to date. SDL reports the area inside the borders, but
// the outer values are stored: 340 wide with borders of 1 is kept as 342. PlaceWindow does the
// reverse.
void WindowEvent(const SDL_WindowEvent &e)
{
    bool minimised = SDL_GetWindowFlags(ls->window) & SDL_WINDOW_MINIMIZED;
    int top, left, bottom, right;
    OuterBorders(&top, &left, &bottom, &right);
    switch (e.event)
    {
    case SDL_WINDOWEVENT_MOVED:
        // A minimised window's position and size are not those to come back to, so they do not
        // replace the remembered ones.
        if (!minimised)
        {
            system_variables.launcher_position_x = e.data1 - left;
            system_variables.launcher_position_y = e.data2 - top;
        }
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        // The number of visible rows has changed with the height, so the list's scroll position
        // has to be set right.
        KeepSelectionVisible();
        if (!minimised)
        {
            system_variables.launcher_width_x = e.data1 + left + right;
            system_variables.launcher_width_y = e.data2 + top + bottom;
        }
        break;
    case SDL_WINDOWEVENT_CLOSE:
        I_LauncherClose(ls, 0);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        ls->hovered = LC_NONE;
        HideTooltip();
        break;
    default:
        break;
    }
}

// The tooltip's own window takes no part in the launcher's handling.
bool FromTooltipWindow(const SDL_Event &ev)
{
    // Positions in these events are relative to the tooltip, and tested against the launcher's
    // layout they would hit the wrong controls. Key events are let through whichever window they
    // name.
    if (ls->tooltip_window == nullptr)
    {
        return false;
    }
    const Uint32 id = SDL_GetWindowID(ls->tooltip_window);
    switch (ev.type)
    {
    case SDL_WINDOWEVENT: return ev.window.windowID == id;
    case SDL_MOUSEMOTION: return ev.motion.windowID == id;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return ev.button.windowID == id;
    case SDL_MOUSEWHEEL: return ev.wheel.windowID == id;
    default: return false;
    }
}

void HandleEvent(const SDL_Event &ev)
{
    if (FromTooltipWindow(ev))
    {
        return;
    }
    switch (ev.type)
    {
    case SDL_QUIT:
        I_LauncherClose(ls, 0);
        break;
    case SDL_KEYDOWN:
        KeyDown(ev.key.keysym);
        break;
    case SDL_TEXTINPUT:
        // A text event may still be queued from before the focus moved, so the focus is tested
        // here too.
        if (ls->focus == LC_EDIT && ls->page == 0)
        {
            InsertText(ev.text.text);
            KeepCaretVisible();
        }
        break;
    case SDL_MOUSEMOTION:
        MouseMove(ev.motion.x, ev.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        // Brings the hovered control up to date first, as a press may come without a movement
        // before it.
        MouseMove(ev.button.x, ev.button.y);
        MouseDown(ev.button);
        break;
    case SDL_MOUSEBUTTONUP:
        MouseUp(ev.button);
        break;
    case SDL_MOUSEWHEEL:
        if (ls->page == 0 && ls->hovered == LC_LIST)
        {
            Layout l = ComputeLayout();
            // Turning the wheel away from the user gives a positive y and scrolls up. The limit of
            // 0 is applied last, so a list that fits stays at the top although its upper limit is
            // negative. The selection does not move.
            ls->list_top = std::max(0, std::min(ls->list_top - ev.wheel.y, ls->num_iwads - VisibleItems(l)));
        }
        break;
    case SDL_DROPFILE:
        if (ev.drop.file != nullptr)
        {
            I_LauncherAddDroppedFiles(ls->edit, {ev.drop.file});
            // The text has been changed from outside the edit functions, so caret and anchor are
            // put at its new end.
            ls->caret = ls->anchor = ls->edit.size();
            KeepCaretVisible();
            // SDL hands over the file name with the event, and whoever takes the event must free
            // it.
            SDL_free(ev.drop.file);
        }
        break;
    case SDL_DROPTEXT:
        SDL_free(ev.drop.file);  // only files are taken
        break;
    case SDL_WINDOWEVENT:
        WindowEvent(ev.window);
        break;
    default:
        break;
    }
}

// The horizontal dpi of the first display. When it is unknown, 96 is used, at which sizes are not
// scaled.
int ScreenDpi()
{
    float hdpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &hdpi, nullptr) != 0 || hdpi < 1)
    {
        return 96;
    }
    return int(hdpi + 0.5f);
}

// Size and place the window: the remembered outer size and position when
// there are any, kept inside the work area; else the default, centred.
void PlaceWindow()
{
    int min_w, min_h;
    I_LauncherMinimumClientSize(ls->dpi, &min_w, &min_h);
    SDL_SetWindowMinimumSize(ls->window, min_w, min_h);
    int top, left, bottom, right;
    // Borders are needed throughout: the remembered values and the work area concern the outer
    // window, while SDL's calls take the inner one.
    OuterBorders(&top, &left, &bottom, &right);
    int outer_w = S(340) + left + right, outer_h = S(480) + top + bottom;
    // Below 1 means that nothing is remembered. Width and height are tested separately, so one can
    // be restored without the other.
    if (system_variables.launcher_width_x >= 1)
    {
        outer_w = std::max(system_variables.launcher_width_x, min_w + left + right);
    }
    if (system_variables.launcher_width_y >= 1)
    {
        outer_h = std::max(system_variables.launcher_width_y, min_h + top + bottom);
    }
    SDL_Rect work;
    // Tries the area without task bars, then the whole display, and at last makes do with the
    // window's own size at the origin.
    if (SDL_GetDisplayUsableBounds(0, &work) != 0 && SDL_GetDisplayBounds(0, &work) != 0)
    {
        work = {0, 0, outer_w, outer_h};
    }
    outer_w = std::min(outer_w, work.w - S(16));
    outer_h = std::min(outer_h, work.h - S(16));
    SDL_SetWindowSize(ls->window, outer_w - left - right, outer_h - top - bottom);

    // In 64 bits: a saved position near the end of the integer range must
    // not wrap past the work area's edge and escape the clamp.
    int64_t x, y;
    // Both at 0 stands for no remembered position, and the window is centred.
    if (system_variables.launcher_position_x != 0 || system_variables.launcher_position_y != 0)
    {
        x = std::max<int64_t>(system_variables.launcher_position_x, work.x);
        y = std::max<int64_t>(system_variables.launcher_position_y, work.y);
        // A work area 1920 wide, a window 342 wide and a saved x of 1800 give 1920 - 342 = 1578,
        // so the window ends at the edge.
        if (x + outer_w > int64_t(work.x) + work.w)
        {
            x = int64_t(work.x) + work.w - outer_w;
        }
        if (y + outer_h > int64_t(work.y) + work.h)
        {
            y = int64_t(work.y) + work.h - outer_h;
        }
    }
    else
    {
        x = work.x + (work.w - outer_w) / 2;
        y = work.y + (work.h - outer_h) / 2;
    }
    // SDL places the inner area, so the left and top borders are added to the outer corner.
    SDL_SetWindowPosition(ls->window, int(x + left), int(y + top));
}

}  // namespace

// Splits the text at line breaks and shortens each line by itself. The lines returned are code
// page characters, ready for DrawCharsOn. An empty text gives one empty line, and so does a break
// at the very end.
std::vector<std::string> I_LauncherTooltipLines(const std::string &text, int max_chars)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (true)
    {
        const size_t end = text.find('\n', start);
        std::string chars = ToCodePage(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (int(chars.size()) > max_chars)
        {
            chars = max_chars > 3 ? chars.substr(0, size_t(max_chars - 3)) + "..." : chars.substr(0, size_t(max_chars));
        }
        lines.push_back(chars);
        if (end == std::string::npos)
        {
            return lines;
        }
        start = end + 1;
    }
}

// The thumb's height is to the track as the visible rows are to all rows, but not below the
// minimum. With 20 items, 5 visible and a track of 200 it is 50 high; at the last top, 15, its y
// is 150 * 15 / 15 = 150, exactly at the bottom.
void I_LauncherThumb(int32_t count, int32_t visible, int32_t top, int track, int min_thumb, int *thumb_y,
                     int *thumb_h)
{
    // When all the items fit, the thumb fills the track. This also keeps both divisions below from
    // dividing by zero.
    if (count <= visible || count <= 0)
    {
        *thumb_y = 0;
        *thumb_h = track;
        return;
    }
    *thumb_h = std::min(track, std::max(min_thumb, int(int64_t(track) * visible / count)));
    *thumb_y = int(int64_t(track - *thumb_h) * top / (count - visible));
}

// The reverse of I_LauncherThumb. With 20 items, 5 visible and a track of 200, a pointer at 100
// gives an offset of 75 out of 150, and (75 * 15 + 75) / 150 = 8 is the first item.
int32_t I_LauncherTopForThumb(int32_t count, int32_t visible, int track, int min_thumb, int y)
{
    if (count <= visible)
    {
        return 0;
    }
    int thumb_y = 0, thumb_h = 0;
    // Only the thumb's height is wanted, and that does not depend on the top, so 0 will do.
    I_LauncherThumb(count, visible, 0, track, min_thumb, &thumb_y, &thumb_h);
    const int room = track - thumb_h;
    // A thumb as long as the track cannot move, and the division below would be by zero.
    if (room <= 0)
    {
        return 0;
    }
    // The thumb's middle follows the pointer; the nearest first item wins.
    const int64_t offset = std::max(0, std::min(room, y - thumb_h / 2));
    return int32_t((offset * (count - visible) + room / 2) / room);
}

int I_LauncherScale(int dpi, int n)
{
    // Multiply-divide rounded to the nearest, as sizes are given at 96 dpi.
    return int((int64_t(n) * dpi + 48) / 96);
}

// The smallest window in which both pages fit. At 96 dpi that is 222 by 302: the options page
// needs 302 and the main page, with a list of 40, only 202.
void I_LauncherMinimumClientSize(int dpi, int *w, int *h)
{
    // Has the dpi passed in and hides the S above, which needs an open launcher.
    auto S = [dpi](int n) { return I_LauncherScale(dpi, n); };
    const int M = S(16), G = S(8), R = std::max(S(20), S(24));
    *w = G + 2 * M + std::max(S(38) + S(144), 2 * S(80));
    int options = R + 2 * G + 2 * M + 3 * S(20) + 5 * S(20) + 5 * S(4) + 2 * S(10) + S(30);
    int main_page = S(20) + 2 * (R + 2 * G + M) + S(30) + S(40);
    *h = std::max(options, main_page);
}

// Starts SDL's video only if it is not running and stops it again in that case, so the caller
// finds it as it was. A driver that shows nothing counts as no display.
bool I_LauncherDisplayAvailable()
{
    bool started = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return false;
        }
        started = true;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    bool available = driver != nullptr && strcmp(driver, "dummy") != 0 && strcmp(driver, "offscreen") != 0;
    if (started)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return available;
}

// Runs the launcher until state->done is set. False means that no window could be made; true says
// only that it ran, not that Play was chosen. On either way out SDL's video is stopped if it was
// started here.
bool I_LauncherRunWindow(LauncherState *state, const char *title)
{
    bool started_video = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return false;
        }
        started_video = true;
    }
    // The order matters: S reads the dpi through ls, and the window's size below is given with S.
    ls = state;
    state->dpi = ScreenDpi();
    // The large font starts at 168 dpi, 1.75 times the 96 at which sizes are given.
    font = state->dpi >= 168 ? &txt_font_large : &txt_font_normal;

    // Created hidden, so that it does not appear first at the default place and then jump when
    // PlaceWindow moves it.
    state->window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, S(340), S(480),
                                     SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (state->window != nullptr)
    {
        state->renderer = SDL_CreateRenderer(state->window, -1, 0);
        if (state->renderer == nullptr)
        {
            state->renderer = SDL_CreateRenderer(state->window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (state->window == nullptr || state->renderer == nullptr)
    {
        if (state->window != nullptr)
        {
            SDL_DestroyWindow(state->window);
            state->window = nullptr;
        }
        if (started_video)
        {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        ls = nullptr;
        return false;
    }
    state->font_texture = MakeFontTexture(state->renderer);
    // ShowTooltipWindow takes a null window to mean that none exists yet, so these must be clear
    // before the first Draw.
    state->tooltip_window = nullptr;
    state->tooltip_renderer = nullptr;
    state->tooltip_font = nullptr;
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    PlaceWindow();
    SDL_ShowWindow(state->window);
    SDL_RaiseWindow(state->window);
    // Needs the final window size, as that decides how many rows are visible, and so comes after
    // PlaceWindow.
    KeepSelectionVisible();
    // Puts text input in line with the focus the state came with, since SetFocus has not been
    // called for it.
    UpdateTextInput();

    while (!state->done)
    {
        Draw();
        SDL_Event ev;
        if (SDL_WaitEventTimeout(&ev, int(kTimerMs)))
        {
            HandleEvent(ev);
            // Handles all waiting events before the next Draw, so a burst of mouse movement costs
            // one redraw. It stops once the launcher is done, and later events stay in the queue.
            while (!state->done && SDL_PollEvent(&ev))
            {
                HandleEvent(ev);
            }
        }
        if (!state->done && state->page == 0)
        {
            TooltipTick();
        }
    }

    // Still uses ls, so it has to run before ls is reset below.
    HideTooltipWindow();
    SDL_StopTextInput();
    if (state->font_texture != nullptr)
    {
        SDL_DestroyTexture(state->font_texture);
    }
    // The font texture has gone first, then the renderer and the window, each before the thing it
    // belongs to.
    SDL_DestroyRenderer(state->renderer);
    SDL_DestroyWindow(state->window);
    state->font_texture = nullptr;
    state->renderer = nullptr;
    state->window = nullptr;
    if (started_video)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ls = nullptr;
    return true;
}

// The load and save pages. Save files are outside input: only regular files
// are read, opened without blocking, and only their head (description and
// level fields) and their last 3252 bytes (preview and trailer) are read.
#include "karn/menus/save_pages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/game_main.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/new_game.h"
#include "karn/flow/save_game.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/play_tic.h"
#include "karn/play/save_stream.h"
#include "core/string_helpers.h"

/* ---------------------------------------------------------------------------
 * Module state. Descriptions always hold a terminator within their 24 bytes.
 * ------------------------------------------------------------------------- */

int32_t save_page = 0;
// Filled by ReadSlot and edited in place while a description is typed, so a reread replaces any
// text not yet saved.
char slot_descriptions[kSlotsPerPage][kDescriptionSize];
SlotInfo slot_info[kSlotsPerPage];
SavePreview slot_previews[kSlotsPerPage];
// The row counts within the current page, not across all pages, which is why M_StepSavePage drops
// it.
int32_t quick_save_slot = -1;

int32_t save_entry_active = 0;
int32_t save_entry_slot = 0;
int32_t save_entry_length = 0;
int32_t save_entry_prefilled = 0;
// Holds the text as it stood before typing began, taken before upper-casing or the level name
// changes it.
char save_entry_backup[kDescriptionSize];

// The slot the delete question asks about; the answer deletes this one even
// when the pointer has moved the selection since.
static int32_t delete_slot = -1;

// ReadSlot writes this text and M_ItemSaveSlot compares against it to recognise an unused row, so
// both must keep using the same constant.
static const char empty_slot_text[] = "empty slot";

// The load request keeps at most this many characters; a longer path is
// refused rather than cut.
constexpr size_t kLoadPathMax = 255;

// The status of these rows is rewritten by ReadSlot, and DrawSaveSlotInfo consults it on the save
// page as well. The rows of save_items keep their status, since an unused slot can still be saved
// into.
static MenuItem load_items[kSlotsPerPage] = {
    {1, 0, "", M_ItemLoadSlot, '1'}, {1, 0, "", M_ItemLoadSlot, '2'}, {1, 0, "", M_ItemLoadSlot, '3'},
    {1, 0, "", M_ItemLoadSlot, '4'}, {1, 0, "", M_ItemLoadSlot, '5'}, {1, 0, "", M_ItemLoadSlot, '6'},
    {1, 0, "", M_ItemLoadSlot, '7'}, {1, 0, "", M_ItemLoadSlot, '8'},
};
static MenuItem save_items[kSlotsPerPage] = {
    {1, 0, "", M_ItemSaveSlot, '1'}, {1, 0, "", M_ItemSaveSlot, '2'}, {1, 0, "", M_ItemSaveSlot, '3'},
    {1, 0, "", M_ItemSaveSlot, '4'}, {1, 0, "", M_ItemSaveSlot, '5'}, {1, 0, "", M_ItemSaveSlot, '6'},
    {1, 0, "", M_ItemSaveSlot, '7'}, {1, 0, "", M_ItemSaveSlot, '8'},
};

Menu load_menu = {kSlotsPerPage, &main_menu, load_items, M_DrawLoadGame, 39, 27, 0, 0, 1, 1};
Menu save_menu = {kSlotsPerPage, &main_menu, save_items, M_DrawSaveGame, 39, 27, 0, 0, 1, 1};

/* ---------------------------------------------------------------------------
 * Reading the slots
 * ------------------------------------------------------------------------- */

// Reads exactly `length` bytes at `offset`; false on any shortfall.
static bool ReadAt(int fd, void *buffer, size_t length, off_t offset)
{
    auto *out = static_cast<uint8_t *>(buffer);
    while (length > 0)
    {
        ssize_t n = pread(fd, out, length, offset);
        // Zero means the end of the file and a negative result an error. Both count as a
        // shortfall, and the buffer may then be partly filled.
        if (n <= 0)
            return false;
        // pread may deliver fewer bytes than asked for, so pointer, remaining length and offset
        // move on together until nothing is left.
        out += n;
        length -= size_t(n);
        offset += n;
    }
    return true;
}

// Opens a slot file for reading when it is a regular file; -1 otherwise. The
// open never blocks (a FIFO in its place is refused after the open).
static int OpenSlotFile(const char *path)
{
    // The converted path is heap memory owned here. It is freed right after the open, before any
    // result is checked, so no way out leaks it.
    char *checked = ConvertMultiByteToWide(path);
    if (checked == nullptr)
        return -1;
    int fd = open(checked, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    free(checked);
    if (fd < 0)
        return -1;
    struct stat st;
    // The check looks at the opened descriptor rather than at the path, so it describes the very
    // file that will be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}

// Fills one row of the three slot arrays and sets its load status. The parts are independent: a
// file can have a description without level fields, or level fields without a preview.
static void ReadSlot(int row)
{
    char *description = slot_descriptions[row];
    SlotInfo &info = slot_info[row];
    SavePreview &preview = slot_previews[row];
    // Both flags and the status are cleared first, so every early exit or failed read below leaves
    // the row without details from the file it showed before.
    info.valid = 0;
    preview.valid = 0;
    load_items[row].status = item_inert;

    char path[256];
    M_StringCopy(path, P_SaveGameName(row), sizeof(path));
    int fd = OpenSlotFile(path);
    if (fd < 0)
    {
        M_StringCopy(description, empty_slot_text, kDescriptionSize);
        return;
    }

    uint8_t head[kDescriptionSize];
    const bool have_description = ReadAt(fd, head, sizeof(head), 0);
    if (!have_description)
    {
        // Whatever was read is kept as the description.
        ssize_t n = pread(fd, head, sizeof(head), 0);
        if (n < 0)
            n = 0;
        // Clears the part that was not read. With 10 bytes in the file the last 14 become zero;
        // after a failed read all 24 do, which gives an empty description.
        memset(head + n, 0, sizeof(head) - size_t(n));
    }
    memcpy(description, head, kDescriptionSize);
    // The file's 24 bytes need not contain a terminator. Forcing one costs the last byte and keeps
    // strlen and the text drawing inside the array.
    description[kDescriptionSize - 1] = '\0';

    if (have_description)
    {
        // A full description is enough to make the row loadable; missing level fields or a missing
        // preview do not change that.
        load_items[row].status = item_action;
        uint8_t fields[4];
        uint8_t time_bytes[3];
        // The fields lie at bytes 40 to 43 and the time at 48 to 50, so a file shorter than 51
        // bytes gives no level information. The fourth field byte is read but not used.
        if (ReadAt(fd, fields, sizeof(fields), 40) && ReadAt(fd, time_bytes, sizeof(time_bytes), 48))
        {
            info.skill = fields[0];
            info.episode = fields[1];
            info.map = fields[2];
            // The time is stored with its high byte first in three bytes: 0, 8, 52 gives 8 * 256 +
            // 52 = 2100 tics, which M_SlotLevelLines shows as 1:00.
            info.level_time = int32_t(time_bytes[0]) << 16 | int32_t(time_bytes[1]) << 8 | time_bytes[2];
            info.valid = 1;
        }

        // The preview: a 12-byte trailer at the very end, the picture right
        // before it; anything that does not match exactly is no preview.
        struct stat st;
        uint8_t trailer[kPreviewTrailerBytes];
        // The order of the tests matters: the size is checked before each offset is computed from
        // it, so no offset goes negative. The byte count is stored low byte first and must be 72 *
        // 45 = 3240, that is A8 0C 00 00. The picture then starts 3252 bytes before the end. If
        // its read fails midway the pixels are partly overwritten, but valid stays 0 and they are
        // not drawn.
        if (fstat(fd, &st) == 0 && st.st_size >= kPreviewTrailerBytes &&
            ReadAt(fd, trailer, sizeof(trailer), st.st_size - kPreviewTrailerBytes) &&
            memcmp(trailer, "ISVP", 4) == 0 && trailer[4] == 1 && trailer[5] == kPreviewWidth &&
            trailer[6] == kPreviewHeight &&
            (uint32_t(trailer[8]) | uint32_t(trailer[9]) << 8 | uint32_t(trailer[10]) << 16 |
             uint32_t(trailer[11]) << 24) == uint32_t(kPreviewBytes) &&
            st.st_size >= kPreviewBytes + kPreviewTrailerBytes &&
            ReadAt(fd, preview.pixels, kPreviewBytes, st.st_size - kPreviewTrailerBytes - kPreviewBytes))
        {
            preview.valid = 1;
        }
    }
    close(fd);
}

// Refreshes all rows of the page. Call it after anything that changes which files the rows stand
// for, such as a page step or a deletion, because the drawing code shows the descriptions and
// previews kept here.
void M_ReadSaveSlots()
{
    for (int row = 0; row < kSlotsPerPage; ++row)
        ReadSlot(row);
}

void M_StepSavePage(int direction)
{
    // Zero counts as a step back. The result is held within 0 to 15, so stepping on from page 15
    // stays there instead of wrapping.
    int32_t page = save_page + (direction > 0 ? 1 : -1);
    if (page < 0)
        page = 0;
    if (page > kSavePages - 1)
        page = kSavePages - 1;
    // The sound marks a real move. At either end it is silent, yet the quick save slot is still
    // dropped and the rows are still reread.
    if (page != save_page)
        M_StartSound(sfx_pstop);
    save_page = page;
    // A remembered row would mean a different file on the new page. A pending choice (-2) is
    // dropped too.
    quick_save_slot = -1;
    // Comes after save_page is set, so that the rows are read for the new page.
    M_ReadSaveSlots();
}

/* ---------------------------------------------------------------------------
 * Page entries, slots, quick save and load
 * ------------------------------------------------------------------------- */

static int NetGameRefusesLoad()
{
    // Demo playback is let through even when net_game is set.
    return net_game && !NetGameFlags.demoplayback;
}

void M_ItemLoadGame(int32_t)
{
    if (NetGameRefusesLoad())
    {
        M_OpenMessageBox("you can't do load while in a net game!\n\npress a key.", nullptr, 0);
        return;
    }
    M_SetNextMenu(&load_menu);
    M_ReadSaveSlots();
}

void M_ItemSaveGame(int32_t)
{
    if (!NetGameFlags.usergame)
    {
        M_OpenMessageBox("you can't save if you aren't playing!\n\npress a key.", nullptr, 0);
        return;
    }
    // Refused without a message, unlike the case above.
    if (game_state != 0)
        return;
    M_SetNextMenu(&save_menu);
    M_ReadSaveSlots();
}

void M_ItemLoadSlot(int32_t row)
{
    if (row < 0 || row >= kSlotsPerPage)
        return;
    const char *path = P_SaveGameName(row);
    // Tested before anything changes, so a refused path leaves the menu open and a pending quick
    // slot choice pending.
    if (strlen(path) > kLoadPathMax)
    {
        fprintf(stderr, "M_ItemLoadSlot: save path is too long: %s\n", path);
        return;
    }
    G_RequestLoadGame(path);
    menu_open = 0;
    pointer_mode = 0;
    // The player came here through a quick save or quick load with no slot chosen, so this row
    // becomes the quick slot and later calls skip the menu.
    if (quick_save_slot == -2)
        quick_save_slot = row;
}

// "E1M4" and "MAP07" style descriptions name a level and are replaced by
// the current level's name when typing starts.
static bool NamesALevel(const char *d)
{
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const size_t n = strlen(d);
    // Only the start of the text is tested, so "E1M4 START" counts as a level name too. The length
    // test comes first and keeps the indexing inside the text. Capitals are expected, so the
    // caller converts the description beforehand.
    if (n >= 4 && d[0] == 'E' && digit(d[1]) && d[2] == 'M' && digit(d[3]))
        return true;
    return n >= 5 && d[0] == 'M' && d[1] == 'A' && d[2] == 'P' && digit(d[3]) && digit(d[4]);
}

// Starts typing in a slot rather than saving it; M_DoSaveSlot makes the save request. The
// description itself serves as the edit buffer, with the old text kept in save_entry_backup.
void M_ItemSaveSlot(int32_t row)
{
    if (row < 0 || row >= kSlotsPerPage)
        return;
    char *description = slot_descriptions[row];
    // Moves the load page's remembered row to the slot being saved.
    load_menu.last_item = int16_t(row);
    save_entry_active = 1;
    I_BeginTextEntry();
    save_entry_slot = row;
    M_StringCopy(save_entry_backup, description, kDescriptionSize);

    // Must be tested before the upper-casing, which turns the text into "EMPTY SLOT" and would
    // make the comparison fail.
    const bool empty = strcmp(description, empty_slot_text) == 0;
    M_ForceUppercase(description);
    save_entry_prefilled = 0;
    if (empty || NamesALevel(description))
    {
        save_entry_prefilled = 1;
        char name[23];
        // Map 7 gives "MAP07" in the commercial mode; episode 1, map 4 gives "E1M4" otherwise.
        // NamesALevel recognises both forms, so such a name is replaced at the next save.
        if (game_mode == mode_commercial)
            M_snprintf(name, sizeof(name), "MAP%02d", game_map);
        else
            M_snprintf(name, sizeof(name), "E%dM%d", game_episode, game_map);
        M_ForceUppercase(name);
        M_StringCopy(description, name, kDescriptionSize);
    }
    // Measured last, because the text may just have been replaced by the level name.
    save_entry_length = int32_t(strlen(description));
}

void M_DoSaveSlot(int32_t row)
{
    if (row < 0 || row >= kSlotsPerPage)
        return;
    // Nothing is written to disk here: the slot, a copy of the description and the flag are left
    // in shared state as a request, and the menu is closed.
    save_request.slot = row;
    M_StringCopy(save_description, slot_descriptions[row], sizeof(save_description));
    save_request.flags = 1;
    menu_open = 0;
    pointer_mode = 0;
    if (quick_save_slot == -2)
        quick_save_slot = row;
}

void M_EndSaveTyping()
{
    // Undoes the two steps M_ItemSaveSlot took to start typing. The description and its backup are
    // left as they are.
    save_entry_active = 0;
    I_EndTextEntry();
}

void M_QuickSave()
{
    M_StartSound(sfx_swtchn);
    if (!NetGameFlags.usergame)
    {
        M_StartSound(sfx_oof);
        return;
    }
    if (game_state != 0)
        return;
    if (quick_save_slot >= 0)
    {
        // Saves at once under the description the row holds now, without typing.
        M_DoSaveSlot(quick_save_slot);
        return;
    }
    M_OpenMainMenu();
    M_ReadSaveSlots();
    M_SetNextMenu(&save_menu);
    // Until a row is picked, -2 stands for the open choice; M_DoSaveSlot or M_ItemLoadSlot then
    // replaces it with the row.
    quick_save_slot = -2;
}

void M_QuickLoad()
{
    if (NetGameRefusesLoad())
    {
        M_OpenMessageBox("you can't quickload during a netgame!\n\npress a key.", nullptr, 0);
        return;
    }
    // Covers both "none" and a choice still pending, so pressing the key again before picking a
    // row just reopens the page.
    if (quick_save_slot < 0)
    {
        M_OpenMainMenu();
        M_ReadSaveSlots();
        M_SetNextMenu(&load_menu);
        quick_save_slot = -2;
        return;
    }
    M_ItemLoadSlot(quick_save_slot);
}

/* ---------------------------------------------------------------------------
 * Delete and restore questions
 * ------------------------------------------------------------------------- */

static bool SlotFileExists(int row)
{
    M_StatInfo info;
    return M_Stat(P_SaveGameName(row), &info) == 0 && S_ISREG(info.mode);
}

int M_AskDeleteSave()
{
    if (current_item < 0 || current_item >= kSlotsPerPage || !SlotFileExists(current_item))
        return 0;
    // Fixes the row at the time of asking; M_ConfirmDeleteSave reads it back instead of
    // current_item.
    delete_slot = current_item;
    // Joined, never formatted: the description is the file's own bytes.
    char *text = M_StringJoin("delete savegame\n\n\"", slot_descriptions[delete_slot], "\" ?\n\npress y or n.",
                              nullptr);
    M_OpenHeapMessageBox(text, M_ConfirmDeleteSave, 1);
    free(text);
    M_StartSound(sfx_swtchn);
    return 1;
}

void M_ConfirmDeleteSave(int32_t key)
{
    // Done for any key, since every answer closes the question.
    M_FreeHeapMessage();
    const int32_t row = delete_slot;
    // Cleared before the key is looked at, so a refusal also forgets the row and a second call
    // finds -1 and deletes nothing.
    delete_slot = -1;
    if (key != controls.key_menu_confirm || row < 0)
        return;
    M_remove(P_SaveGameName(row));
    // Otherwise the next quick load would ask for the deleted file.
    if (quick_save_slot == row)
        quick_save_slot = -1;
    M_ReadSaveSlots();
}

void M_ConfirmRestore(int32_t key)
{
    M_FreeHeapMessage();
    // Going ahead needs the confirm key and a second file name; anything else leads back to the
    // load page, which has its own net game check.
    if (key == controls.key_menu_confirm && restore_file_names[1] != nullptr)
    {
        load_anyway = 1;
        game_action = 3;
    }
    else
    {
        M_OpenMainMenu();
        M_ItemLoadGame(0);
    }
    // Both outcomes release the names. The loop variable is a reference, so the null is stored in
    // the array itself and a repeated call cannot free a name twice.
    for (char *&name : restore_file_names)
    {
        free(name);
        name = nullptr;
    }
    restore_map_name[0] = '\0';
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

void M_DrawSlotFrame(int32_t x, int32_t y)
{
    // The caller's translation is kept and set again before each later piece, so the whole frame
    // has one colour whatever a draw call leaves in DrawTranslation.
    const uint8_t *translation = DrawTranslation;
    V_DrawPatchTextShadow(x - 8, y, M_MenuPicture("M_LSLEFT"));
    for (int i = 0; i < 22; ++i)
    {
        DrawTranslation = translation;
        V_DrawPatchTextShadow(x + 8 * i, y, M_MenuPicture("M_LSCNTR"));
    }
    DrawTranslation = translation;
    // 22 middle pieces at 8 units each end at x + 176, where the right end joins on.
    V_DrawPatchTextShadow(x + 176, y, M_MenuPicture("M_LSRGHT"));
}

// The preview block of a row: its picture scaled into the frame, or black.
static void DrawPreview(int row)
{
    const int32_t s = system_variables.vid_resolution;
    // Everything here is in frame buffer pixels. At a scale of 2 with no widescreen offset the
    // block starts at 468, 52 and covers 144 by 90 pixels.
    const int32_t left = s * (234 + WidescreenDelta);
    const int32_t top = s * 26;
    if (FrameBuffer == nullptr || s < 1)
        return;
    if (row >= 0 && row < kSlotsPerPage && slot_previews[row].valid && palette_colors != nullptr)
    {
        const uint8_t *pixels = slot_previews[row].pixels;
        for (int32_t px = 0; px < kPreviewWidth * s; ++px)
        {
            const int32_t fx = left + px;
            if (fx < 0 || fx >= ScreenWidth)
                continue;
            // The frame buffer is stored column by column, so a pixel lies at x * ScreenHeight + y
            // and the inner loop runs down one column.
            uint32_t *column = FrameBuffer + size_t(fx) * size_t(ScreenHeight);
            for (int32_t py = 0; py < kPreviewHeight * s; ++py)
            {
                const int32_t fy = top + py;
                if (fy < 0 || fy >= ScreenHeight)
                    continue;
                // Dividing by the scale repeats each source pixel s times both ways: at scale 2,
                // px 5 and py 3 read column 2 of row 1, index 74. The OR makes the top byte of the
                // colour full.
                column[fy] = palette_colors[pixels[(py / s) * kPreviewWidth + px / s]] | 0xFF000000u;
            }
        }
        return;
    }
    int32_t x0 = left < 0 ? 0 : left;
    int32_t y0 = top < 0 ? 0 : top;
    int32_t x1 = left + kPreviewWidth * s > ScreenWidth ? ScreenWidth : left + kPreviewWidth * s;
    int32_t y1 = top + kPreviewHeight * s > ScreenHeight ? ScreenHeight : top + kPreviewHeight * s;
    // The box is cut to the screen beforehand; if it lies wholly outside, the edges cross and
    // nothing is drawn.
    if (x1 > x0 && y1 > y0)
        V_DrawFilledBox(x0, y0, x1 - x0, y1 - y0, 0xFF000000u);
}

// The frame fits the 72 by 45 preview at 234, 26: nine pieces of 8 span its width and the bottom
// edge sits at 26 + 45 = 71. The corners are drawn last, over the ends of the edges.
static void DrawPreviewBorder()
{
    for (int32_t x = 234; x <= 298; x += 8)
    {
        M_DrawPicturePlain(x, 18, "brdr_t");
        M_DrawPicturePlain(x, 71, "brdr_b");
    }
    for (int32_t y = 26; y <= 66; y += 8)
    {
        M_DrawPicturePlain(226, y, "brdr_l");
        M_DrawPicturePlain(306, y, "brdr_r");
    }
    M_DrawPicturePlain(226, 18, "brdr_tl");
    M_DrawPicturePlain(306, 18, "brdr_tr");
    M_DrawPicturePlain(226, 71, "brdr_bl");
    M_DrawPicturePlain(306, 71, "brdr_br");
}

// Centres the text under the preview: a width of 40 starts at 234 + 16 = 250. Text wider than 72
// sticks out evenly on both sides.
static void DrawInfoLine(int32_t y, const char *text)
{
    M_DrawText(234 + (72 - M_TextWidth(text)) / 2, y, text, 5);
}

static void DrawSaveSlotInfo(const Menu &page)
{
    if (save_page > 0)
        M_DrawText(page.x, 151, "< PGUP", 6);
    if (save_page < kSavePages - 1)
        M_DrawText(page.x + 128, 151, "PGDN >", 6);
    char text[64];
    M_snprintf(text, sizeof(text), "PAGE %d/%d", save_page + 1, kSavePages);
    M_DrawText(page.x + 84 - M_TextWidth(text) / 2, 151, text, 5);

    const int row = current_item;
    // The status comes from load_items on both pages, because that is where ReadSlot records that
    // a row has a full description.
    if (row < 0 || row >= kSlotsPerPage || load_items[row].status != item_action)
        return;
    M_StatInfo status;
    if (M_Stat(P_SaveGameName(row), &status) != 0)
        return;
    const time_t when = time_t(status.modification_time);
    struct tm local;
    if (localtime_r(&when, &local) != nullptr)
    {
        // strftime returns 0 when the text does not fit and leaves the buffer undefined, so the
        // line is skipped then.
        if (strftime(text, sizeof(text), "%x", &local) > 0)
            DrawInfoLine(76, text);
        if (strftime(text, sizeof(text), "%X", &local) > 0)
            DrawInfoLine(85, text);
    }

    char lines[3][32];
    const int count = M_SlotLevelLines(row, lines);
    for (int i = 0; i < count; ++i)
        DrawInfoLine(103 + 9 * i, lines[i]);
}

int M_SlotLevelLines(int row, char lines[3][32])
{
    if (row < 0 || row >= kSlotsPerPage || !slot_info[row].valid)
        return 0;
    const SlotInfo &info = slot_info[row];
    char level[16];
    // An episode of 0 falls back to the MAP form even outside the commercial mode.
    if (game_mode != mode_commercial && info.episode != 0)
        M_snprintf(level, sizeof(level), "E%dM%d", info.episode, info.map);
    else
        M_snprintf(level, sizeof(level), "MAP%02d", info.map);
    M_snprintf(lines[0], 32, "MAP: %s", level);

    static const char *const skills[5] = {"TYTD", "HNTR", "HMP", "UV", "NM"};
    // The skill is a byte from the file, so anything above 4 shows "?" instead of indexing past
    // the five names.
    M_snprintf(lines[1], 32, "SKILL: %s", info.skill < 5 ? skills[info.skill] : "?");

    const int32_t t = info.level_time;
    // Time runs at 35 tics a second, so 126000 tics are an hour and 2100 a minute. For t = 130000:
    // hours 1; 3714 seconds less 3600 leave 114, so 1 minute; 3714 less 60 * 61 leaves 54 seconds.
    // The line reads 1:01:54.
    const int32_t hours = t / 126000;
    const int32_t minutes = (t / 35 - 3600 * hours) / 60;
    const int32_t seconds = t / 35 - 60 * (t / 2100);
    if (hours == 0)
        M_snprintf(lines[2], 32, "TIME: %d:%02d", minutes, seconds);
    else
        M_snprintf(lines[2], 32, "TIME: %d:%02d:%02d", hours, minutes, seconds);
    return 3;
}

// Draws both pages. The parts beside the rows are shared; only the title and the typing cursor
// differ.
static void DrawSlotPage(Menu &page, const char *title, bool save)
{
    M_DrawPictureShadow(63, 7, title);
    for (int i = 0; i < kSlotsPerPage; ++i)
    {
        const MenuItem &item = page.items[i];
        if (i == current_item && system_variables.menu_highlight)
            DrawTranslation = M_Translation(3);
        M_DrawSlotFrame(page.x, page.y + 7 + 16 * i);
        // Reset after each frame so the highlight does not spill over to the descriptions and the
        // other rows.
        DrawTranslation = nullptr;
        // Held to 0 to 5 because it indexes glow_opacity.
        const int32_t glow = item.glow < 0 ? 0 : item.glow > 5 ? 5 : item.glow;
        M_DrawTextGlow(page.x, page.y + 16 * i, slot_descriptions[i], kNoTranslation, glow > 0 ? 0 : kNoTranslation,
                       glow_opacity[glow]);
    }
    if (save && save_entry_active)
    {
        const int32_t row = save_entry_slot;
        // The cursor follows the measured width of the text, so it moves along as characters are
        // typed.
        M_DrawText(page.x + M_TextWidth(slot_descriptions[row]), page.y + 16 * row, "_",
                   system_variables.menu_highlight ? 0 : kNoTranslation);
        // Repeated on each draw, so pointer mode stays off for as long as typing lasts.
        pointer_mode = 0;
    }
    DrawPreview(current_item);
    DrawPreviewBorder();
    DrawSaveSlotInfo(page);
}

void M_DrawLoadGame()
{
    DrawSlotPage(load_menu, "M_LOADG", false);
}

void M_DrawSaveGame()
{
    DrawSlotPage(save_menu, "M_SAVEG", true);
}

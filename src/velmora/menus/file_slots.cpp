// The load and save pages: six slots of a slot page read from the save
// files' headers and picture trailers, the slot details beside them, the
// typing of a save name, quick save and quick load, and deletion.
// Unlike the third game's slot pages: the details name the episode and map,
// a short skill name and the level time, and the texts go through patches.
#include "velmora/menus/file_slots.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "config/system_variables.h"
#include "display/neighbour_services.h"
#include "display/drawing.h"
#include "display/input.h"
#include "display/window.h"
#include "core/file_helpers.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/save_game.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/player.h"
#include "velmora/play/save_stream.h"
#include "velmora/play/sound_table.h"

// Keeps what is known about the six save files of the current slot page and runs the load and save
// pages on it. Reading a slot fills parallel arrays indexed by the slot, and the drawers, the load
// and save routines and the typing code work from those arrays instead of the files. Clearing
// slots_read makes the next draw read the files again. Saving takes two calls of the same item
// routine, one that starts typing and one that finishes it, with slot_typing telling them apart. A
// quick key opens a page the first time and uses the slot chosen there from then on.
int32_t save_page = 0;
int32_t slots_read = 0;
// Works as a small counter rather than a plain flag: typing adds one so that an empty slot's text
// is drawn, and Escape takes it off again.
int32_t slot_used[kSlotsPerPage] = {};
// A full name of 22 characters leaves two bytes, one for the '[' cursor shown while typing and one
// for the terminating zero.
char slot_text[kSlotsPerPage][kSlotTextSize] = {};
SlotDetails slot_details[kSlotsPerPage] = {};
int32_t slot_has_picture[kSlotsPerPage] = {};
uint8_t slot_pictures[kSlotsPerPage][kSavePictureWidth * kSavePictureHeight] = {};
int32_t slot_typing = 0;
// typed_length counts the characters of the name without the '[' that stands right behind them.
int32_t typed_slot = 0, typed_length = 0;
char typed_previous_text[kSlotTextSize] = {};
int32_t quick_save_state = 0, quick_load_state = 0;
int32_t quick_save_title = 0, quick_load_title = 0;
RequiredFile required_file = {};

// The rows have no text of their own because DrawSlotPage draws slot_text over the slot pictures.
// The option is the slot index.
MenuItem load_items[6] = {
    {ITEM_ACTION, nullptr, MN_LoadSlotItem, 0, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_LoadSlotItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_LoadSlotItem, 2, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_LoadSlotItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_LoadSlotItem, 4, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_LoadSlotItem, 5, MENU_NONE, 0},
};
MenuItem save_items[6] = {
    {ITEM_ACTION, nullptr, MN_SaveSlotItem, 0, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_SaveSlotItem, 1, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_SaveSlotItem, 2, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_SaveSlotItem, 3, MENU_NONE, 0},
    {ITEM_ACTION, nullptr, MN_SaveSlotItem, 4, MENU_NONE, 0}, {ITEM_ACTION, nullptr, MN_SaveSlotItem, 5, MENU_NONE, 0},
};

constexpr int32_t kPictureBytes = kSavePictureWidth * kSavePictureHeight;
constexpr int32_t kTrailerBytes = 12;

/* ---------------------------------------------------------------------------
 * Reading the slots
 * ------------------------------------------------------------------------- */

static void ReadSlot(int32_t s)
{
    // The slot is emptied before the file is touched, so the early returns below leave it unused.
    // The old picture bytes stay, but slot_has_picture = 0 keeps them from being drawn.
    slot_text[s][0] = '\0';
    slot_details[s] = {};
    slot_used[s] = 0;
    slot_has_picture[s] = 0;
    char *path = P_SaveGameName(s);
    if (path == nullptr)
        return;
    // Only regular files: a folder or a FIFO named like a save is no slot.
    FILE *file = M_OpenRegularFile(path);
    free(path);
    if (file == nullptr)
        return;
    char text[kSlotTextSize] = {};
    // A file too short to hold the full 22-byte description does not count as a used slot,
    // although the bytes that were read are still copied as its text.
    slot_used[s] = fread(text, 1, kSlotTextMax, file) == size_t(kSlotTextMax);
    text[kSlotTextMax] = '\0';
    memcpy(slot_text[s], text, sizeof(text));

    uint8_t level[4];
    uint8_t time[3];
    // The level bytes are at offset 40, in the order skill, episode, map; the fourth is read but
    // not kept. After them the position is 44, and 268 more leads to the time at 312, highest byte
    // first. Time bytes 0, 82, 8 give 82 * 256 + 8 = 21000 tics. If a seek or read fails, valid
    // stays 0 and the slot can still be used.
    if (fseek(file, 40, SEEK_SET) == 0 && fread(level, 1, 4, file) == 4 && fseek(file, 268, SEEK_CUR) == 0 &&
        fread(time, 1, 3, file) == 3)
        slot_details[s] = {level[0], level[1], level[2], time[0] * 65536 + time[1] * 256 + time[2], 1};

    if (slot_used[s])
    {
        // The picture is found from the end of the file: the last 12 bytes are the trailer and the
        // pixels lie directly before it. A save without a trailer just has no preview.
        const long size = M_FileLength(file);
        uint8_t trailer[kTrailerBytes];
        // The size is tested before either seek so that neither offset can become negative. The
        // trailer must match in its mark, version, width, height and byte count, which is stored
        // lowest byte first. slot_has_picture is set only after the pixels have been read in full.
        if (size > 11 && fseek(file, size - kTrailerBytes, SEEK_SET) == 0 &&
            fread(trailer, 1, kTrailerBytes, file) == size_t(kTrailerBytes) && memcmp(trailer, "ISVP", 4) == 0 &&
            trailer[4] == 1 && trailer[5] == kSavePictureWidth && trailer[6] == kSavePictureHeight &&
            (trailer[8] | trailer[9] << 8 | trailer[10] << 16 | uint32_t(trailer[11]) << 24) == uint32_t(kPictureBytes) &&
            size >= kPictureBytes + kTrailerBytes &&
            fseek(file, size - kTrailerBytes - kPictureBytes, SEEK_SET) == 0 &&
            fread(slot_pictures[s], 1, kPictureBytes, file) == size_t(kPictureBytes))
            slot_has_picture[s] = 1;
    }
    fclose(file);
}

void MN_ReadSaveSlots()
{
    for (int32_t s = 0; s < kSlotsPerPage; ++s)
        ReadSlot(s);
    // Set even if no file could be opened, since six empty slots are a valid result and need no
    // further reading.
    slots_read = 1;
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

static int32_t CursorSlot()
{
    // The cursor may lie outside the six slots, so callers get -1 and must test for it before
    // indexing the slot arrays.
    return menu_cursor >= 0 && menu_cursor < kSlotsPerPage ? menu_cursor : -1;
}

static void DrawSlotPage(const char *title)
{
    MN_DrawBigText(DEH_LookupString(title), 160 - MN_BigTextWidth(DEH_LookupString(title)) / 2, 1);
    // Files are read on the first draw after slots_read was cleared, not every frame.
    if (!slots_read)
        MN_ReadSaveSlots();
    const Menu *menu = current_menu;
    for (int32_t s = 0; s < kSlotsPerPage; ++s)
    {
        // DrawTranslation is shared drawing state. It is set for the cursor's slot picture and
        // cleared right after, so that the text and later patches are not recoloured.
        DrawTranslation = s == menu_cursor && system_variables.menu_highlight != 0 ? text_translations[3] : nullptr;
        V_DrawPatch(menu->x, menu->y + 20 * s, MN_Picture("M_FSLOT"));
        DrawTranslation = nullptr;
        if (slot_used[s])
        {
            const int32_t glow = menu->items[s].glow;
            MN_DrawSmallTextGlow(slot_text[s], 39, 23 + 20 * s, 6, glow > 0 ? 3 : 6, menu_glow_alpha[glow]);
        }
    }
    if (slot_typing)
        pointer_mode = 0;
    const int32_t cursor_slot = CursorSlot();
    MN_DrawSlotPreview(cursor_slot >= 0 && slot_has_picture[cursor_slot] ? slot_pictures[cursor_slot] : nullptr);
    // The subtraction turns the pointer into a page number, which requires current_menu to point
    // into menu_pages.
    MN_DrawFileSlotInfo(int32_t(current_menu - menu_pages));
}

void MN_DrawLoadMenu()
{
    DrawSlotPage(quick_load_title ? "QUICK LOAD GAME" : "LOAD GAME");
}

void MN_DrawSaveMenu()
{
    DrawSlotPage(quick_save_title ? "QUICK SAVE GAME" : "SAVE GAME");
}

void MN_FormatSlotTime(int32_t tics, char *text, int32_t size)
{
    // A negative time is shown as 0:00 instead of producing minus signs in the fields.
    if (tics < 0)
    {
        snprintf(text, size_t(size), "%d:%02d", 0, 0);
        return;
    }
    // At 35 tics a second an hour is 126000 tics. For 130000 tics, h is 1, the 3714 whole seconds
    // leave 114 after that hour, so m is 1, and s is 3714 % 60 = 54, giving 1:01:54.
    const int32_t h = tics / 126000;
    const int32_t m = (tics / 35 - 3600 * h) / 60;
    const int32_t s = tics / 35 % 60;
    if (h >= 1)
        snprintf(text, size_t(size), "%d:%02d:%02d", h, m, s);
    else
        snprintf(text, size_t(size), "%d:%02d", m, s);
}

static void DrawInPreviewColumn(const char *text, int32_t y)
{
    // Centres the text in a column 72 wide that begins at x 236; a text 40 wide starts at 252. A
    // wider text sticks out equally on both sides.
    MN_DrawSmallText(text, 236 + (72 - MN_SmallTextWidth(text)) / 2, y, 8);
}

void MN_DrawFileSlotInfo(int32_t page)
{
    const Menu &menu = menu_pages[page];
    // Six slots at 20 apart put the page line directly below the last one.
    const int32_t y = menu.y + 120;
    if (save_page > 0)
        MN_DrawSmallText(DEH_LookupString("PGUP"), menu.x + 1, y, 8);
    if (save_page < kSlotPages - 1)
    {
        const char *text = DEH_LookupString("PGDN");
        MN_DrawSmallText(text, menu.x + PatchWidth(MN_Picture("M_FSLOT")) - MN_SmallTextWidth(text), y, 8);
    }
    char text[64];
    // save_page counts from 0 while the player sees pages 1 to 16.
    snprintf(text, sizeof(text), DEH_LookupString("PAGE %d/%d"), save_page + 1, kSlotPages);
    MN_DrawSmallText(text, menu.x + 95 - MN_SmallTextWidth(text) / 2, y, 8);

    const int32_t s = CursorSlot();
    // The page line above is drawn in any case, but details need a used slot under the cursor and
    // are hidden while a name is typed.
    if (s < 0 || !slot_used[s] || slot_typing)
        return;
    char *path = P_SaveGameName(s);
    M_StatInfo info;
    // The date and time come from the file's modification time, not from the save's contents. They
    // are left out if the file can no longer be queried.
    if (path != nullptr && M_Stat(path, &info) == 0)
    {
        const time_t when = time_t(info.modification_time);
        struct tm local;
        if (localtime_r(&when, &local) != nullptr)
        {
            char date[64];
            strftime(date, sizeof(date), "%x", &local);
            DrawInPreviewColumn(date, 74);
            strftime(date, sizeof(date), "%X", &local);
            DrawInPreviewColumn(date, 84);
        }
    }
    free(path);
    const SlotDetails &d = slot_details[s];
    // A slot can be used and still lack details when the file ends before the time bytes, so its
    // date is shown without map, skill and time.
    if (!d.valid)
        return;
    static const char *const skills[5] = {"WN", "YB", "BR", "SM", "BP"};
    char value[32];
    snprintf(value, sizeof(value), "E%dM%d", d.episode, d.map);
    snprintf(text, sizeof(text), DEH_LookupString("MAP: %s"), value);
    DrawInPreviewColumn(text, 104);
    // The skill is an unchecked byte from the file, so values above 4 show "?" rather than reading
    // past the table.
    snprintf(text, sizeof(text), DEH_LookupString("SKILL: %s"), d.skill <= 4 ? skills[d.skill] : "?");
    DrawInPreviewColumn(text, 114);
    MN_FormatSlotTime(d.level_time, value, sizeof(value));
    snprintf(text, sizeof(text), DEH_LookupString("TIME: %s"), value);
    DrawInPreviewColumn(text, 124);
}

/* ---------------------------------------------------------------------------
 * Slot routines
 * ------------------------------------------------------------------------- */

static void ClearPlayerMessage()
{
    Player &p = players[console_player];
    p.message = nullptr;
    p.message_tics = 1;
    p.message_extra = 0;
}

void MN_LoadSlotItem(int32_t slot)
{
    // Choosing an empty slot does nothing and leaves the menu open.
    if (slot < 0 || slot >= kSlotsPerPage || !slot_used[slot])
        return;
    char *path = P_SaveGameName(slot);
    if (path == nullptr)
        return;
    G_RequestLoadGame(path);
    free(path);
    MN_DeactivateMenu();
    // The page was opened by the quick key, so this slot becomes the quick slot. It is stored plus
    // one because 0 means none.
    if (quick_load_state == -1)
    {
        quick_load_state = slot + 1;
        ClearPlayerMessage();
    }
}

// An "E1M2"-shaped text names a level, not a player's choice: typing
// starts from the current level's name instead.
static bool IsLevelName(const char *text)
{
    // The length test comes first so that the four characters looked at exist. Case is ignored and
    // what follows is not checked, so "e1m2 again" counts as a level name too.
    return strlen(text) > 3 && toupper(static_cast<unsigned char>(text[0])) == 'E' &&
           isdigit(static_cast<unsigned char>(text[1])) && toupper(static_cast<unsigned char>(text[2])) == 'M' &&
           isdigit(static_cast<unsigned char>(text[3]));
}

void MN_EndSlotTyping()
{
    // May be called when nothing is being typed; text entry is then not ended a second time.
    if (!slot_typing)
        return;
    slot_typing = 0;
    I_EndTextEntry();
}

void MN_SaveSlotItem(int32_t slot)
{
    if (slot < 0 || slot >= kSlotsPerPage)
        return;
    // Second call: the name is finished. It must no longer hold the '[' cursor, which
    // MN_SlotTextKey cuts off before calling here.
    if (slot_typing)
    {
        M_StringCopy(save_description, slot_text[slot], sizeof(save_description));
        G_RequestSaveCommand(slot);
        save_picture_requested = 1;
        MN_EndSlotTyping();
        MN_DeactivateMenu();
        if (quick_save_state == -1)
        {
            quick_save_state = slot + 1;
            ClearPlayerMessage();
        }
        return;
    }
    slot_typing = 1;
    I_BeginTextEntry();
    // The old text is kept before the default name or the cursor can overwrite it, because Escape
    // puts it back.
    M_StringCopy(typed_previous_text, slot_text[slot], sizeof(typed_previous_text));
    if (slot_text[slot][0] == '\0' || IsLevelName(slot_text[slot]))
        snprintf(slot_text[slot], kSlotTextSize, "E%dM%d", game_episode, game_map);
    ++slot_used[slot];
    typed_slot = slot;
    typed_length = int32_t(strlen(slot_text[slot]));
    // The limit keeps the two writes below inside the 24 bytes: at length 22 the cursor goes to
    // index 22 and the zero to 23.
    if (typed_length > kSlotTextMax)
        typed_length = kSlotTextMax;
    slot_text[slot][typed_length] = '[';
    slot_text[slot][typed_length + 1] = '\0';
}

void MN_SlotTextKey(int32_t key, int32_t character)
{
    char *text = slot_text[typed_slot];
    switch (key)
    {
    case 27:
        M_StringCopy(text, typed_previous_text, kSlotTextSize);
        // Undoes the increment made when typing began, so a slot that was empty is empty again.
        --slot_used[typed_slot];
        MN_DeactivateMenu();
        return;
    case 13:
        // Cuts off the '[' before the row's routine runs. On the save page that routine is
        // MN_SaveSlotItem, which finds slot_typing set and saves instead of starting over.
        text[typed_length] = '\0';
        current_menu->lastItem = menu_cursor;
        if (menu_cursor >= 0 && menu_cursor < current_menu->itemCount)
        {
            const MenuItem &item = current_menu->items[menu_cursor];
            if (item.kind == ITEM_ACTION && item.routine != nullptr)
                item.routine(item.option);
        }
        return;
    case 127:
        // Moves the cursor mark back over the last character; with an empty name the key is
        // ignored.
        if (typed_length > 0)
        {
            --typed_length;
            text[typed_length] = '[';
            text[typed_length + 1] = '\0';
        }
        return;
    default:
        break;
    }
    // A full name takes no more characters, though Enter, Escape and deletion are handled above
    // and still work.
    if (typed_length >= kSlotTextMax)
        return;
    char c = char(character);
    // Letters are stored in capitals. Digits, space and ! , - . are accepted as they are, and
    // other characters are dropped.
    if (isalpha(static_cast<unsigned char>(c)))
        c = char(toupper(static_cast<unsigned char>(c)));
    else if (!isdigit(static_cast<unsigned char>(c)) && c != ' ' && c != '!' && c != ',' && c != '-' && c != '.')
        return;
    text[typed_length++] = c;
    text[typed_length] = '[';
    text[typed_length + 1] = '\0';
}

/* ---------------------------------------------------------------------------
 * The file items, the quick keys, the slot page and deletion
 * ------------------------------------------------------------------------- */

void MN_PlayerMessage(const char *text)
{
    Player &p = players[console_player];
    p.message = DEH_LookupString(text);
    // 140 tics are four seconds at 35 tics a second.
    p.message_tics = 140;
    p.message_extra = 0;
    message_lock = 1;
}

int32_t MN_CheckNetGame(int32_t kind)
{
    // Outside a net game the answer is 1 and nothing else happens. In a net game the menu closes
    // and the answer is 0, with a message for kinds 1 to 3 and silence for other kinds.
    if (!net_game)
        return 1;
    static const char *const refusals[4] = {nullptr, "YOU CAN'T START A NEW GAME IN NETPLAY!",
                                            "YOU CAN'T LOAD A GAME IN NETPLAY!", "YOU CAN'T END A GAME IN NETPLAY!"};
    if (kind >= 1 && kind <= 3)
        MN_PlayerMessage(refusals[kind]);
    MN_DeactivateMenu();
    return 0;
}

void MN_FileItemGuard(int32_t option)
{
    MN_CheckNetGame(option);
}

void MN_SaveGameItem(int32_t)
{
    if (user_game)
        MN_SetNextMenu(MENU_SAVE);
    else
        MN_PlayerMessage("YOU CAN'T SAVE IF YOU AREN'T PLAYING");
}

void MN_OpenFilePage(int32_t page, int32_t quick)
{
    // Must run before MenuActive is set, and only for a closed menu, because an open one has
    // already stored the pause to return to.
    if (!MenuActive)
        saved_pause = paused;
    MenuActive = 1;
    MN_EndSlotTyping();
    menu_time = 0;
    current_menu = &menu_pages[page];
    MN_ResetGlows(current_menu);
    menu_cursor = current_menu->lastItem;
    // Saving pauses unless this is a net game; loading pauses unless a demo is playing.
    if (page == MENU_SAVE ? !net_game : !demo_playback)
        MN_PauseGame();
    // The files may have changed since the last visit, so the page's first draw reads them again.
    slots_read = 0;
    if (page == MENU_SAVE)
    {
        quick_save_title = quick;
        // From now on the next slot chosen on the page becomes the quick slot. An ordinary opening
        // leaves an earlier choice alone.
        if (quick)
            quick_save_state = -1;
    }
    else
    {
        quick_load_title = quick;
        if (quick)
            quick_load_state = -1;
    }
}

void MN_QuickSave()
{
    if (quick_save_state > 0)
    {
        MN_StartSound(sfx_dorcls);
        // The slot's text becomes the description of the new save, so it has to be read before the
        // save is requested.
        if (!slots_read)
            MN_ReadSaveSlots();
        const int32_t slot = quick_save_state - 1;
        // The slot keeps its name: typing is on and finishes at once.
        slot_typing = 1;
        MN_SaveSlotItem(slot);
        return;
    }
    MN_OpenFilePage(MENU_SAVE, 1);
}

void MN_QuickLoad()
{
    if (quick_load_state > 0)
    {
        // MN_LoadSlotItem tests slot_used, which is only meaningful once the slots have been read.
        // If the quick slot is empty, the key does nothing.
        if (!slots_read)
            MN_ReadSaveSlots();
        MN_LoadSlotItem(quick_load_state - 1);
        return;
    }
    MN_OpenFilePage(MENU_LOAD, 1);
}

// Unlike the first game's page step: its own sound, and the quick-save
// slot is forgotten.
void MN_StepSlotPage(int32_t step)
{
    // Kept to tell whether the page really moved; at the first or last page the step is clamped
    // and makes no sound.
    const int32_t old = save_page;
    save_page += step;
    if (save_page < 0)
        save_page = 0;
    if (save_page > kSlotPages - 1)
        save_page = kSlotPages - 1;
    if (save_page != old)
        MN_StartSound(sfx_switch);
    // A quick slot number counts within one page, so after a page change it would mean a different
    // file. With -1 the next slot saved to becomes the new one.
    quick_save_state = -1;
    MN_ReadSaveSlots();
}

void MN_DeleteCursorSlot()
{
    const int32_t s = CursorSlot();
    if (s >= 0)
    {
        char *path = P_SaveGameName(s);
        // No path may have been obtained; the free below accepts null, and the slots are read
        // again whether or not a file was removed.
        if (path != nullptr)
            M_remove(path);
        free(path);
    }
    MN_ReadSaveSlots();
}

void MN_AskWrongDataFile(const char *stored, const char *level, const char *current)
{
    M_StringCopy(required_file.file, stored, sizeof(required_file.file));
    M_StringCopy(required_file.level, level, sizeof(required_file.level));
    M_StringCopy(required_file.current, current != nullptr ? current : "", sizeof(required_file.current));
    // With no current provider the player cannot be offered to go on. The text is then stored
    // empty, so test can_continue and not the string.
    required_file.can_continue = current != nullptr;
    if (!MenuActive)
        saved_pause = paused;
    // The box is raised last, after required_file and the remembered pause are in place.
    MN_RaiseMessage(9);
}

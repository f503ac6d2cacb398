// The third game's load and save pages. A save file is outside input: every
// read is checked and a short or foreign file shows as an empty slot; a
// preview is taken only when its trailer holds exactly.
// Unlike the second game's slot pages: the details name the hub, the class
// and the class's own skill name, and show nothing when the file is gone.
#include "sarvo/menus/save_slots.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "config/system_variables.h"
#include "core/file_helpers.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/play/player.h"

// Draws the load and save pages and runs their slots. DrawSlotPage reads the page's files when
// slots_read is 0 into arrays indexed by slot, and draws from those; changing the page or
// reopening the menu clears the flag. Saving takes two calls of MN_SaveSlotItem: the first starts
// typing in slot_text, MN_DescriptionKey edits that text, and Enter makes the second call, which
// leaves a save request for the game and closes the menu.
int32_t slots_read = 0;
int32_t slot_filled[kSlotsPerPage];
char slot_text[kSlotsPerPage][kSlotTextSize];
int32_t slot_has_picture[kSlotsPerPage];
uint8_t slot_pictures[kSlotsPerPage][kSlotPictureWidth * kSlotPictureHeight];
SlotInfo slot_info[kSlotsPerPage];
int32_t slot_typing = 0, typed_slot = 0, typed_cursor = 0;
static char typed_old_text[kSlotTextSize];
int32_t save_page = 0;
// 0 means no quick slot, -1 that the next slot chosen becomes it, and a positive value is slot +
// 1, which keeps slot 0 apart from unset.
int32_t quick_save_slot = 0, quick_load_slot = 0;
int32_t quick_save_mode = 0, quick_load_mode = 0;
int32_t last_save_slot = -1;

static void SlotFileName(int32_t slot, char *name, size_t size)
{
    // Each page takes ten numbers though it shows six slots: save_page 1, slot 3 is sarv13.sav,
    // and 16 to 19 stay unused.
    snprintf(name, size, "%ssarv%d.sav", savegamedir != nullptr ? savegamedir : "", save_page * 10 + slot);
}

static void ReadSlot(int32_t s)
{
    // Cleared first, so that a return on a bad file leaves the slot empty and not with the last
    // page's data.
    slot_filled[s] = 0;
    memset(slot_text[s], 0, kSlotTextSize);
    slot_has_picture[s] = 0;
    slot_info[s] = {};
    char name[1024];
    SlotFileName(s, name, sizeof(name));
    FILE *file = M_fopen(name, "rb");
    if (file == nullptr)
        return;
    char description[24];
    char version[16];
    // Thirteen bytes cover the twelve characters and the closing zero, so a longer version text
    // with the same start is refused.
    if (fread(description, 1, 24, file) != 24 || fread(version, 1, 16, file) != 16 ||
        memcmp(version, "SQV Ver 2.37", 13) != 0)
    {
        fclose(file);
        return;
    }
    SlotInfo info = {};
    uint8_t map_skill[2];
    if (fseek(file, 4, SEEK_CUR) == 0 && fread(map_skill, 1, 2, file) == 2)
    {
        info.map = map_skill[0];
        info.skill = map_skill[1];
        info.valid = 1;
        info.player_class = 255;
        uint8_t present[8];
        uint8_t player_class = 0;
        // The map and skill were at bytes 44 and 45. Skipping 776 from 46 leads to eight flags at
        // 822, and the class byte follows at 830; with no flag set the class stays 255, which the
        // details show as a question mark.
        if (fseek(file, 772 + 4, SEEK_CUR) == 0 && fread(present, 1, 8, file) == 8)
        {
            bool any = false;
            for (uint8_t p : present)
                any = any || p != 0;
            if (any && fread(&player_class, 1, 1, file) == 1)
                info.player_class = player_class;
        }
    }
    // The preview and its trailer at the file's end.
    if (fseek(file, 0, SEEK_END) == 0)
    {
        const long length = ftell(file);
        uint8_t trailer[12];
        // The picture is 72 x 45 = 3240 bytes and the trailer 12, so it starts 3252 from the end.
        // The size is stored low byte first: 168, 12, 0, 0 is 168 + 12 * 256 = 3240. The flag is
        // set only after a full read, so a partly filled picture is not shown.
        if (length >= 12 + 3240 && fseek(file, length - 12, SEEK_SET) == 0 && fread(trailer, 1, 12, file) == 12 &&
            trailer[4] == 1 && trailer[5] == 72 && trailer[6] == 45 &&
            (uint32_t(trailer[8]) | uint32_t(trailer[9]) << 8 | uint32_t(trailer[10]) << 16 |
             uint32_t(trailer[11]) << 24) == 3240 &&
            fseek(file, length - 3252, SEEK_SET) == 0 && fread(slot_pictures[s], 1, 3240, file) == 3240)
            slot_has_picture[s] = 1;
    }
    fclose(file);
    slot_filled[s] = 1;
    memcpy(slot_text[s], description, 22);
    slot_text[s][22] = '\0';
    slot_info[s] = info;
}

void MN_ReadSlotDescriptions()
{
    for (int32_t s = 0; s < kSlotsPerPage; ++s)
        ReadSlot(s);
    slots_read = 1;
}

static int32_t CursorSlot()
{
    return menu_cursor >= 0 && menu_cursor < kSlotsPerPage ? menu_cursor : -1;
}

static void InColumn(const char *text, int32_t y)
{
    // Centres the text in a column 72 wide from x 236: a width of 40 starts at 236 + 16 = 252.
    MN_DrawSmallText(text, 236 + (72 - MN_SmallTextWidth(text)) / 2, y, 8);
}

static int32_t ClusterOf(int32_t map)
{
    // The map can come from a save's byte; a number outside 1 to MapCount uses entry 0.
    return P_MapInfo(map >= 1 && map <= MapCount ? map : 0).cluster;
}

static void DrawSlotPageInfo(const Menu *page)
{
    char text[64];
    if (save_page > 0)
        MN_DrawSmallText("PGUP", page->x + 1, page->y + 120, 8);
    if (save_page < kSavePages - 1)
    {
        const int32_t right = page->x + PatchWidth(MN_Picture("M_FSLOT"));
        MN_DrawSmallText("PGDN", right - MN_SmallTextWidth("PGDN"), page->y + 120, 8);
    }
    snprintf(text, sizeof(text), "PAGE %d/%d", save_page + 1, kSavePages);
    MN_DrawSmallText(text, page->x + 95 - MN_SmallTextWidth(text) / 2, page->y + 120, 8);
    const int32_t s = CursorSlot();
    if (s < 0 || !slot_filled[s] || slot_typing)
        return;
    char name[1024];
    SlotFileName(s, name, sizeof(name));
    struct stat status;
    if (stat(name, &status) != 0)
        return;
    const struct tm *when = localtime(&status.st_mtime);
    if (when != nullptr)
    {
        strftime(text, sizeof(text), "%x", when);
        InColumn(text, 74);
        strftime(text, sizeof(text), "%X", when);
        InColumn(text, 84);
    }
    const SlotInfo &info = slot_info[s];
    if (!info.valid)
        return;
    snprintf(text, sizeof(text), "HUB %d.%d", ClusterOf(info.map), info.map);
    InColumn(text, 104);
    InColumn(info.player_class > 4 ? "?" : class_names[info.player_class], 114);
    const char *skill = info.skill > 4                ? "?"
                        : info.player_class > 4       ? short_skill_names[info.skill]
                                                      : class_skill_names[info.player_class][info.skill];
    InColumn(skill, 124);
}

static void DrawSlotPage(const char *title)
{
    if (!slots_read)
        MN_ReadSlotDescriptions();
    const Menu *page = current_menu;
    for (int32_t s = 0; s < kSlotsPerPage; ++s)
    {
        DrawTranslation = s == menu_cursor && system_variables.menu_highlight != 0 ? text_translations[3] : nullptr;
        V_DrawPatchTextShadow(page->x, page->y + 20 * s, MN_Picture("M_FSLOT"));
        // Shared drawing state: left set, it would recolour whatever is drawn next.
        DrawTranslation = nullptr;
        if (slot_filled[s])
        {
            const int32_t glow = page->items[s].glow;
            MN_DrawSmallTextGlow(slot_text[s], page->x + 5, page->y + 20 * s + 5, 6, glow > 0 ? 3 : 6,
                                 menu_glow_alpha[glow]);
        }
    }
    if (slot_typing)
        pointer_mode = 0;
    const int32_t s = CursorSlot();
    MN_DrawSlotPreview(s >= 0 && slot_has_picture[s] ? slot_pictures[s] : nullptr);
    MN_DrawBigText(DEH_LookupString(title), 160 - MN_BigTextWidth(DEH_LookupString(title)) / 2, 1);
    DrawSlotPageInfo(page);
}

void MN_DrawLoadPage()
{
    DrawSlotPage(quick_load_mode ? "QUICK LOAD GAME" : "LOAD GAME");
}

void MN_DrawSavePage()
{
    DrawSlotPage(quick_save_mode ? "QUICK SAVE GAME" : "SAVE GAME");
}

void MN_StepSavePage(int32_t step)
{
    const int32_t next = save_page + step;
    // The pages do not wrap; a step past either end keeps the page and makes no sound.
    if (next >= 0 && next < kSavePages)
    {
        save_page = next;
        MN_PlaySound(MENU_SOUND_PAGE);
    }
    quick_save_slot = -1;
    // The same slots now stand for other files, so they are read again at the next drawing.
    slots_read = 0;
}

void MN_LoadSlotItem(int32_t slot)
{
    if (demoplayback)
        demoextend = 0;
    if (slot < 0 || slot >= kSlotsPerPage || !slot_filled[slot])
        return;
    G_RequestLoadGame(slot);
    MN_DeactivateMenu();
    if (quick_load_slot == -1)
    {
        quick_load_slot = slot + 1;
        P_SetMessage(&players[consoleplayer], "", false);
    }
}

void MN_SaveGameItem(int32_t)
{
    if (usergame && gamestate == GS_LEVEL)
        MN_SetNextMenu(MENU_SAVE);
    else
        MN_ShowMessage("YOU CAN'T SAVE IF YOU AREN'T PLAYING", 1);
}

void MN_OpenLoadPage()
{
    if (!MenuActive)
        saved_pause = paused;
    MenuActive = 1;
    slot_typing = 0;
    menu_time = 0;
    MN_SetNextMenu(MENU_LOAD);
    MN_PauseGame();
    slots_read = 0;
    quick_load_mode = 0;
    MN_PlaySound(MENU_SOUND_ACTIVATE);
}

static void TextInput(int32_t on)
{
    TextEntryActive = on;
    // TextEntryActive is set under both mappings; text entry itself is begun and ended only when
    // the vanilla mapping is off.
    if (!vanilla_keyboard_mapping)
    {
        if (on)
            I_BeginTextEntry();
        else
            I_EndTextEntry();
    }
}

void MN_EndDescriptionEntry()
{
    if (slot_typing)
        TextInput(0);
    slot_typing = 0;
}

void MN_SaveSlotItem(int32_t slot)
{
    if (slot < 0 || slot >= kSlotsPerPage)
        return;
    char *text = slot_text[slot];
    if (!slot_typing)
    {
        slot_typing = 1;
        typed_slot = slot;
        TextInput(1);
        // Kept for Escape, which puts it back.
        memcpy(typed_old_text, text, kSlotTextSize);
        typed_old_text[23] = '\0';
        // An empty text or one that starts with HUB is replaced by a fresh default, for example
        // HUB 1.2, Mage, so an old default does not name the wrong map.
        if (text[0] == '\0' || (strlen(text) >= 3 && strncmp(text, "HUB", 3) == 0))
        {
            const int32_t c = PlayerClass[consoleplayer];
            snprintf(text, 24, "HUB %d.%d, %s", ClusterOf(gamemap), gamemap,
                     c >= 0 && c <= 4 ? class_names[c] : "Fighter");
        }
        // Counts the slot as filled so that DrawSlotPage shows the text being typed even in an
        // empty slot; Escape takes the 1 off again.
        ++slot_filled[slot];
        typed_cursor = int32_t(strlen(text));
        // Text takes places 0 to 21, the [ cursor at most 22 and the closing zero 23, which fits
        // 24 bytes.
        if (typed_cursor > 22)
            typed_cursor = 22;
        text[typed_cursor] = '[';
        text[typed_cursor + 1] = '\0';
        return;
    }
    // Second call, with the text finished. Slot and description are in place before send_save is
    // set to 1, and nothing is written to disk here.
    send_save_slot = slot;
    snprintf(savedescription, sizeof(savedescription), "%s", text);
    save_picture_pending = 1;
    save_picture_valid = 0;
    send_save = 1;
    last_save_slot = slot;
    slot_typing = 0;
    TextInput(0);
    MN_DeactivateMenu();
    if (quick_save_slot == -1)
    {
        quick_save_slot = slot + 1;
        P_SetMessage(&players[consoleplayer], "", false);
    }
}

void MN_DescriptionKey(int32_t key, int32_t character)
{
    char *text = slot_text[typed_slot];
    // Backspace: AB[ with the cursor at 2 becomes A[ with the cursor at 1.
    if (key == 127)
    {
        if (typed_cursor > 0)
        {
            text[typed_cursor] = '\0';
            --typed_cursor;
            text[typed_cursor] = '[';
        }
        return;
    }
    if (key == 27)
    {
        memcpy(text, typed_old_text, kSlotTextSize);
        text[23] = '\0';
        --slot_filled[typed_slot];
        MN_DeactivateMenu();
        return;
    }
    if (key == 13)
    {
        // Removes the [ cursor first, as the row's routine below is MN_SaveSlotItem again and
        // copies the text as it stands.
        text[typed_cursor] = '\0';
        current_menu->lastItem = menu_cursor;
        if (menu_cursor >= 0 && menu_cursor < current_menu->itemCount)
        {
            const MenuItem &item = current_menu->items[menu_cursor];
            if (item.kind == ITEM_ACTION && item.routine != nullptr)
                item.routine(item.option);
            if (item.targetPage != MENU_NONE)
                MN_SetNextMenu(item.targetPage);
        }
        return;
    }
    if (typed_cursor >= 22)
        return;
    // Reduced to 0 to 255 because isalpha, isdigit and toupper are defined only for these values
    // and EOF.
    const int32_t c = character & 0xff;
    char stored;
    if (isalpha(c))
        stored = char(toupper(c));
    else if (isdigit(c) || c == ' ' || c == '!' || c == ',' || c == '-' || c == '.')
        stored = char(c);
    else
        return;
    text[typed_cursor++] = stored;
    text[typed_cursor] = '[';
    text[typed_cursor + 1] = '\0';
}

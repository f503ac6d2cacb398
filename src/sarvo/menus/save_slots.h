// The third game's load and save pages: the six slots of a save page read
// from the save files (description, hub, class, skill, preview picture),
// the typing of a save name, and the load and save requests.
#pragma once
#include <cstdint>

#include "engine/menus/menu_core.h"

constexpr int32_t kSlotsPerPage = 6;
constexpr int32_t kSavePages = 16;
constexpr int32_t kSlotTextSize = 24;

struct SlotInfo
{
    uint8_t skill, map, player_class;
    int32_t valid;
};

extern int32_t slots_read;
extern int32_t slot_filled[kSlotsPerPage];  // 0 empty, 1 filled, +1 while typed into
extern char slot_text[kSlotsPerPage][kSlotTextSize];
extern int32_t slot_has_picture[kSlotsPerPage];
extern uint8_t slot_pictures[kSlotsPerPage][kSlotPictureWidth * kSlotPictureHeight];
extern SlotInfo slot_info[kSlotsPerPage];
extern int32_t slot_typing, typed_slot, typed_cursor;
extern int32_t save_page;
// 0 none; -1 the next slot chosen becomes the quick slot; n slot n - 1.
extern int32_t quick_save_slot, quick_load_slot;
extern int32_t quick_save_mode, quick_load_mode;
// The save a slot item asks for goes to the tic-command builder's request
// (tic_command.h), the ticker's description and picture (game_ticker.h);
// the slot last saved or loaded is last_save_slot (play/flow_services.h).

// Reads one save file's slot entry; the file name is the save folder's
// "sarv%d.sav" of page * 10 + slot.
void MN_ReadSlotDescriptions();
void MN_DrawLoadPage();
void MN_DrawSavePage();
void MN_LoadSlotItem(int32_t slot);
void MN_SaveSlotItem(int32_t slot);
void MN_SaveGameItem(int32_t argument);
void MN_OpenLoadPage();
// A key while a description is typed.
void MN_DescriptionKey(int32_t key, int32_t character);
void MN_EndDescriptionEntry();
void MN_StepSavePage(int32_t step);

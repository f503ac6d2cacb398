// The load and save pages: eight slots a page on 16 pages, each slot's
// description, level, skill, time and preview read from the head and the
// tail of its save file; typing a description, quick save and load, and
// deleting a save file after a question.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

constexpr int kSlotsPerPage = 8;
constexpr int kSavePages = 16;
constexpr int kDescriptionSize = 24;  // at most 23 characters and the terminator
constexpr int kPreviewWidth = 72;
constexpr int kPreviewHeight = 45;
constexpr int kPreviewBytes = kPreviewWidth * kPreviewHeight;
constexpr int kPreviewTrailerBytes = 12;

struct SlotInfo
{
    uint8_t skill;
    uint8_t episode;
    uint8_t map;
    int32_t level_time;  // tics
    int32_t valid;
};

struct SavePreview
{
    uint8_t pixels[kPreviewBytes];  // palette indices, row by row, top row first
    int32_t valid;
};

extern char slot_descriptions[kSlotsPerPage][kDescriptionSize];
extern SlotInfo slot_info[kSlotsPerPage];
extern SavePreview slot_previews[kSlotsPerPage];
// -1 none, -2 the next slot saved into or loaded from, 0..7 a row.
extern int32_t quick_save_slot;

// Description typing (served by the input code).
extern int32_t save_entry_active;
extern int32_t save_entry_slot;
extern int32_t save_entry_length;
// The description is the level name put there for an empty slot (or over an
// old level name): the first character typed replaces it.
extern int32_t save_entry_prefilled;
extern char save_entry_backup[kDescriptionSize];

void M_ReadSaveSlots();
void M_ItemLoadGame(int32_t choice);
void M_ItemSaveGame(int32_t choice);
void M_ItemLoadSlot(int32_t row);
void M_ItemSaveSlot(int32_t row);
void M_DoSaveSlot(int32_t row);
void M_QuickLoad();
void M_QuickSave();
// The Delete key on a slot page: asks about the selected slot's file.
// Returns 1 when it asked.
int M_AskDeleteSave();
void M_ConfirmDeleteSave(int32_t key);
void M_ConfirmRestore(int32_t key);
// Moves the save page by one in a direction, 0..15.
void M_StepSavePage(int direction);
// Ends description typing (Enter, Escape and the right button).
void M_EndSaveTyping();

// The MAP, SKILL and TIME lines of a row with level information; their count
// (0 without it).
int M_SlotLevelLines(int row, char lines[3][32]);

void M_DrawLoadGame();
void M_DrawSaveGame();
void M_DrawSlotFrame(int32_t x, int32_t y);

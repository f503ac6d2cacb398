// The load and save pages' six slots of a slot page: what each save file
// holds (description, level, skill, time, preview picture), the typing of
// a save name, deletion, quick save and quick load, and the question about
// a save whose level another data file now provides.
#pragma once
#include <cstdint>

#include "velmora/flow/main_loop.h"  // kSavePictureWidth, kSavePictureHeight

constexpr int32_t kSlotsPerPage = 6;
constexpr int32_t kSlotPages = 16;
constexpr int32_t kSlotTextSize = 24;
constexpr int32_t kSlotTextMax = 22;  // characters a name may have

struct SlotDetails
{
    uint8_t skill, episode, map;
    int32_t level_time;
    int32_t valid;
};

// save_page (velmora/play/play_services.h) is the slot page shown.
extern int32_t slots_read;
extern int32_t slot_used[kSlotsPerPage];
extern char slot_text[kSlotsPerPage][kSlotTextSize];
extern SlotDetails slot_details[kSlotsPerPage];
extern int32_t slot_has_picture[kSlotsPerPage];
extern uint8_t slot_pictures[kSlotsPerPage][kSavePictureWidth * kSavePictureHeight];
extern int32_t slot_typing;
extern int32_t typed_slot, typed_length;
extern char typed_previous_text[kSlotTextSize];
// 0 none; -1 the next slot chosen becomes the quick slot; n >= 1 quick slot
// n - 1 of the slot page.
extern int32_t quick_save_state, quick_load_state;
extern int32_t quick_save_title, quick_load_title;

// The question about a save's data file.
struct RequiredFile
{
    char file[260];
    char level[9];
    char current[260];
    int32_t can_continue;
};
extern RequiredFile required_file;

void MN_ReadSaveSlots();
void MN_DrawLoadMenu();
void MN_DrawSaveMenu();
void MN_DrawFileSlotInfo(int32_t page);
void MN_LoadSlotItem(int32_t slot);
void MN_SaveSlotItem(int32_t slot);
int32_t MN_CheckNetGame(int32_t kind);
void MN_FileItemGuard(int32_t option);
void MN_SaveGameItem(int32_t argument);
// One key while a save name is typed.
void MN_SlotTextKey(int32_t key, int32_t character);
// Typing ends without saving (text input off).
void MN_EndSlotTyping();
// The slot page steps by one within 0..15 (the quick-save slot is
// forgotten, the slots read again).
void MN_StepSlotPage(int32_t step);
// The quick keys.
void MN_QuickSave();
void MN_QuickLoad();
// Opens the save or load page from a key (quick title or not).
void MN_OpenFilePage(int32_t page, int32_t quick);
// Deletes the save of the cursor slot and reads the slots again.
void MN_DeleteCursorSlot();
// The level-time text of the slot details ("%d:%02d" or "%d:%02d:%02d").
void MN_FormatSlotTime(int32_t tics, char *text, int32_t size);
// The loader's question: the save names data file `stored` for `level`,
// which `current` provides now (null: no file).
void MN_AskWrongDataFile(const char *stored, const char *level, const char *current);

// Adding add-on archives so that their sprites and flats take part: the full
// merge into the main data's sprite and flat sections, the two simpler
// replace-by-name modes, the merge options and the autoload folders.
#pragma once
#include <cstdint>

constexpr int32_t NWT_MERGE_SPRITES = 1;
constexpr int32_t NWT_MERGE_FLATS = 2;

// Handles "-merge", "-nwtmerge", "-af", "-as", "-aa" and "-file"; 1 when any
// file was merged by the first five or "-file" is given with an argument.
int W_ProcessMergeOptions();
// Merges every "*.wad" and "*.lmp" of the folder, sorted by name.
void W_AutoloadFolder(const char *folder);
void W_MergeArchive(const char *path);
void W_NwtMergeFile(const char *path, int32_t flags);
// Finds the sections of the current main and new ranges; missing main
// sections are fatal.
void W_SetupMergeSections();

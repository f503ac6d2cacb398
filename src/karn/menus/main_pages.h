// The first game's picture pages: main, episode, skill, the help pages and
// sound volume; the end-game and quit questions; the messages switch; the
// level order that the level keys and level-change cheats follow.
#pragma once
#include <cstdint>

// Puts the title pages back as built, then patches them for the loaded
// data's game version and mode (M_Init runs both).
void M_ResetTitlePages();
void M_FixTitlePages();

void M_DrawMainMenu();
void M_DrawEpisodeMenu();
void M_DrawSkillMenu();
void M_DrawReadThis1();
void M_DrawReadThis2();
void M_DrawHelp();
void M_DrawSoundVolume();

void M_ItemNewGame(int32_t choice);
void M_ItemOptions(int32_t choice);
void M_ItemReadThis(int32_t choice);
void M_ItemReadThisNext(int32_t choice);
void M_ItemReadThisDone(int32_t choice);
void M_ItemQuitGame(int32_t choice);
void M_ItemChooseEpisode(int32_t choice);
void M_ItemChooseSkill(int32_t choice);
void M_ItemSfxVolume(int32_t choice);
void M_ItemMusicVolume(int32_t choice);
void M_ItemMessagesEnabled(int32_t choice);
void M_ItemOptionsEndGame(int32_t choice);

void M_ConfirmNightmare(int32_t key);
void M_ConfirmEndGame(int32_t key);
void M_ConfirmQuit(int32_t key);

// The level after the current one: 1 with its episode and map, 0 when none
// (not in a level or intermission, or a current level outside the tables).
int M_FindNextLevel(int32_t *episode, int32_t *map);
// Requests the level whose successor is the current one; 1 when it did.
int M_GoToPrevLevel();

// Sets a console-player message for 140 tics (text already replaced).
void M_SetPlayerMessage(const char *text);

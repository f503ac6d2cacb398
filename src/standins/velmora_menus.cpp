// Stand-in for the second game's menus: the values the display code reads.
#include <string>

#include "display/game_hooks.h"

int32_t MenuActive = 0;

// The save menu's page, until the menus land.
int32_t save_page = 0;

// The menus' question about a saved game whose level another data file now
// provides, until the menus land; a test may read what it was asked.
std::string standin_wrong_data_question;
void MN_AskWrongDataFile(const char *stored, const char *level, const char *current)
{
    standin_wrong_data_question = std::string(stored) + "|" + level + "|" + (current != nullptr ? current : "");
}

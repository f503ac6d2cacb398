// The start-game window: every server option, the level picker, the two
// list windows (extra data files, extra parameters) and the writing of the
// server options. The settings outlive the windows, so reopening one shows
// the previous choices.
#include "launcher/start_game_window.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/textui/label.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "game_data/game_data_search.h"
#include "core/arguments.h"
#include "launcher/launcher_game.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "core/string_helpers.h"
#include "core/system.h"

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

int32_t ng_iwad_index = -1;
char *ng_iwad_file = nullptr;
int32_t ng_class = 0;
int32_t ng_skill = 2;
int32_t ng_warp_kind = 1;
int32_t ng_episode = 1;
int32_t ng_map = 1;
int32_t ng_game_type = 0;
int32_t ng_time_limit = 0;
int32_t ng_no_monsters = 0;
int32_t ng_fast_monsters = 0;
int32_t ng_respawn_monsters = 0;
int32_t ng_private_server = 0;
int32_t ng_udp_port = 2342;
char *ng_extra_wads[NG_NUM_EXTRA] = {};
char *ng_extra_params[NG_NUM_EXTRA] = {};

const char *ng_class_names[3] = {"Fighter", "Cleric", "Mage"};

static const char *karn_skills[5] = {"I'm too young to die.", "Hey, not too rough.", "Hurt me plenty.",
                                     "Ultra-Violence.", "NIGHTMARE!"};
static const char *krumb_skills[5] = {"Easy does it", "Not so sticky", "Gobs of goo", "Extreme ooze",
                                      "SUPER SLIMEY!"};
static const char *velmora_skills[5] = {"Thou needeth a wet-nurse", "Yellowbellies-R-us", "Bringest them oneth",
                                        "Thou art a smite-meister", "Black plague possesses thee"};
static const char *fighter_skills[5] = {"Squire", "Knight", "Warrior", "Berserker", "Titan"};
static const char *cleric_skills[5] = {"Altar boy", "Acolyte", "Priest", "Cardinal", "Pope"};
static const char *mage_skills[5] = {"Apprentice", "Enchanter", "Sorceror", "Warlock", "Archimage"};

static const char *game_types[4] = {"Co-operative", "Deathmatch", "Deathmatch 2.0", "Deathmatch 3.0"};

// The data file named when none of a game's is installed.
static const IwadInfo standard_karn = {"karn.wad", 0, 1, "Karn", 0};
static const IwadInfo standard_velmora = {"velmora.wad", 6, 3, "Velmora", 0};
static const IwadInfo standard_sarvo = {"sarvo.wad", 7, 2, "Sarvo", 0};

// The labels of the data-file list, which the list does not own.
static const char *iwad_labels[NUM_IWADS];

// The widgets of the open start-game window that its callbacks change;
// null while it is not open.
static TxtButton *warp_button = nullptr;
static TxtDropdownList *skill_list = nullptr;
// The open level picker, closed by the choice of a level.
static TxtWindow *level_picker = nullptr;

// ---------------------------------------------------------------------------
// Data file, skill names and level
// ---------------------------------------------------------------------------

static const IwadInfo *ChosenIwad()
{
    const int n = NG_IwadCount(ng_iwad_list);
    return ng_iwad_index >= 0 && ng_iwad_index < n ? ng_iwad_list[ng_iwad_index] : nullptr;
}

static void SetIwadFile()
{
    const IwadInfo *row = ChosenIwad();
    free(ng_iwad_file);
    ng_iwad_file = row != nullptr ? M_StringDuplicate(row->name) : nullptr;
}

void NG_IwadSelected(TxtWidget *, void *)
{
    SetIwadFile();
}

TxtWidget *NG_IwadSelector()
{
    int n = NG_IwadCount(ng_iwad_list);
    TxtWidget *widget;
    if (n >= 2)
    {
        for (int i = 0; i < n; ++i)
            iwad_labels[i] = ng_iwad_list[i]->description;
        TxtDropdownList *list = TXT_NewDropdownList(&ng_iwad_index, iwad_labels, n);
        TXT_ConnectSignal(&list->widget, "changed", NG_IwadSelected, nullptr);
        widget = &list->widget;
    }
    else
    {
        if (n == 0)
        {
            const IwadInfo *standard = ng_current_mission == mission_velmora ? &standard_velmora
                                       : ng_current_mission == mission_sarvo ? &standard_sarvo
                                                                             : &standard_karn;
            ng_iwad_list[0] = standard;
            ng_iwad_list[1] = nullptr;
            n = 1;
        }
        widget = &TXT_NewLabel(ng_iwad_list[0]->description)->widget;
    }
    if (ng_iwad_index < 0 || ng_iwad_index >= n)
        ng_iwad_index = 0;
    SetIwadFile();
    return widget;
}

const char **NG_SkillNames()
{
    if (ng_iwad_file != nullptr && strcmp(ng_iwad_file, "krumb.wad") == 0)
        return krumb_skills;
    switch (ng_current_mission)
    {
    case mission_velmora:
        return velmora_skills;
    case mission_sarvo:
        return ng_class == 0 ? fighter_skills : ng_class == 1 ? cleric_skills : mage_skills;
    default:
        return karn_skills;
    }
}

void NG_UpdateWarpButton()
{
    if (warp_button == nullptr)
        return;
    char label[10];
    if (ng_warp_kind == 0)
        M_snprintf(label, sizeof(label), "E%iM%i", ng_episode, ng_map);
    else
        M_snprintf(label, sizeof(label), "MAP%02i", ng_map);
    TXT_SetButtonLabel(warp_button, label);
}

void NG_IwadChanged(TxtWidget *, void *)
{
    const IwadInfo *row = ChosenIwad();
    const int32_t mission = row != nullptr ? row->mission : ng_current_mission;
    const int32_t kind = mission == mission_karn || mission == mission_krumb || mission == mission_velmora ? 0 : 1;
    if (kind != ng_warp_kind)
    {
        ng_episode = 1;
        ng_map = 1;
    }
    ng_warp_kind = kind;
    NG_UpdateWarpButton();
    // The list keeps its chosen index; only the names change.
    if (skill_list != nullptr)
        skill_list->values = NG_SkillNames();
}

// A level button's record: its episode and map; freed with the picker.
struct LevelChoice
{
    int32_t episode;
    int32_t map;
};

static void LevelChosen(TxtWidget *, void *user_data)
{
    const auto *choice = static_cast<const LevelChoice *>(user_data);
    if (ng_warp_kind == 0)
        ng_episode = choice->episode;
    ng_map = choice->map;
    NG_UpdateWarpButton();
    TXT_CloseWindow(level_picker);
}

static void LevelPickerClosed(TxtWidget *, void *choices)
{
    free(choices);
    level_picker = nullptr;
}

// A level button, selected when it is the current choice.
static void AddLevelButton(TxtWindow *window, LevelChoice *choice, const char *label, bool current)
{
    TxtButton *button = TXT_NewButton(label);
    TXT_ConnectSignal(&button->widget, "pressed", LevelChosen, choice);
    TXT_AddWidget(window, &button->widget);
    if (current)
        TXT_SelectWidget(&window->table, &button->widget);
}

void NG_LevelPicker(TxtWidget *, void *)
{
    const IwadInfo *row = ChosenIwad();
    const int32_t mission = row != nullptr ? row->mission : ng_current_mission;
    const int32_t mode = row != nullptr ? row->mode : 0;
    const bool krumb = row != nullptr && strcmp(row->name, "krumb.wad") == 0;

    TxtWindow *window = TXT_NewWindow("Select level");
    if (window == nullptr)
        return;
    level_picker = window;
    // One record per possible button; they go when the picker does.
    auto *choices = static_cast<LevelChoice *>(calloc(60, sizeof(LevelChoice)));
    if (choices == nullptr)
        I_Error("NG_LevelPicker: out of memory");
    TXT_ConnectSignal(&window->table.widget, "closed", LevelPickerClosed, choices);
    int used = 0;
    char label[16];

    if (ng_warp_kind == 0)
    {
        int episodes = 0;
        while (episodes < 9 && D_ValidEpisodeMap(mission, mode, episodes + 1, 1))
            ++episodes;
        if (episodes == 0)
            return;
        TXT_SetTableColumns(&window->table, episodes);
        for (int map = 1; map <= 9; ++map)
        {
            for (int episode = 1; episode <= episodes; ++episode)
            {
                const bool beyond = krumb && (episode > 1 || map > 5);
                if (beyond || !D_ValidEpisodeMap(mission, mode, episode, map))
                {
                    TXT_AddWidget(window, TXT_CELL_EMPTY);
                    continue;
                }
                LevelChoice *choice = &choices[used++];
                *choice = {episode, map};
                M_snprintf(label, sizeof(label), " E%dM%d ", episode, map);
                AddLevelButton(window, choice, label, episode == ng_episode && map == ng_map);
            }
        }
        return;
    }

    // Six columns of ten rows: the maps run down the columns.
    TXT_SetTableColumns(&window->table, 6);
    for (int r = 0; r < 10; ++r)
    {
        for (int k = 0; k < 6; ++k)
        {
            const int map = 10 * k + r + 1;
            if (!D_ValidEpisodeMap(mission, mode, 1, map))
            {
                TXT_AddWidget(window, TXT_CELL_EMPTY);
                continue;
            }
            LevelChoice *choice = &choices[used++];
            *choice = {1, map};
            M_snprintf(label, sizeof(label), " MAP%02d ", map);
            AddLevelButton(window, choice, label, map == ng_map);
        }
    }
}

// ---------------------------------------------------------------------------
// The two list windows
// ---------------------------------------------------------------------------

void NG_AddWadsWindow(TxtWidget *, void *)
{
    static const char *extensions[] = {"wad", "lmp", "deh", nullptr};
    TxtWindow *window = TXT_NewWindow("Add WADs");
    for (char *&file : ng_extra_wads)
        TXT_AddWidget(window, &TXT_NewFileSelector(&file, 60, "Select a WAD file", extensions)->widget);
}

TxtWindowAction *NG_NewAddWadsAction()
{
    TxtWindowAction *action = TXT_NewWindowAction('w', "Add WADs");
    TXT_ConnectSignal(&action->widget, "pressed", NG_AddWadsWindow, nullptr);
    return action;
}

void NG_ExtraParamsWindow(TxtWidget *, void *)
{
    TxtWindow *window = TXT_NewWindow("Extra command line parameters");
    for (char *&param : ng_extra_params)
        TXT_AddWidget(window, &TXT_NewInputBox(&param, 70)->widget);
}

// ---------------------------------------------------------------------------
// The window
// ---------------------------------------------------------------------------

static void StartWindowClosed(TxtWidget *, void *)
{
    warp_button = nullptr;
    skill_list = nullptr;
}

void NG_OpenStartGameWindow(TxtWidget *, void *)
{
    NG_StartGameWindow();
}

// A row of a label and its widget.
static void AddRow(TxtWindow *window, const char *label, TxtWidget *widget)
{
    TXT_AddWidgets(&window->table, {&TXT_NewLabel(label)->widget, widget});
}

// A widget across both columns.
static void AddWide(TxtWindow *window, TxtWidget *widget)
{
    TXT_AddWidgets(&window->table, {widget, TXT_CELL_SPAN_RIGHT});
}

void NG_StartGameWindow()
{
    TxtWindow *window = TXT_NewWindow("Start multiplayer game");
    if (window == nullptr)
        return;
    TXT_SetTableColumns(&window->table, 2);
    TXT_SetColumnWidths(&window->table, {12, 6});
    TXT_SetWindowHelpURL(window, "https://merid.example.org/netgame/start");
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_CENTER, NG_NewAddWadsAction());
    TxtWindowAction *start = TXT_NewWindowAction(TXT_KEY_F10, "Start");
    TXT_ConnectSignal(&start->widget, "pressed", NG_StartServer, nullptr);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_RIGHT, start);
    TXT_ConnectSignal(&window->table.widget, "closed", StartWindowClosed, nullptr);

    TxtWidget *iwad_selector = NG_IwadSelector();
    AddRow(window, "Game", iwad_selector);
    if (ng_current_mission == mission_sarvo)
    {
        TxtDropdownList *classes = TXT_NewDropdownList(&ng_class, ng_class_names, 3);
        TXT_ConnectSignal(&classes->widget, "changed", NG_IwadChanged, nullptr);
        AddRow(window, "Character class ", &classes->widget);
    }
    skill_list = TXT_NewDropdownList(&ng_skill, NG_SkillNames(), 5);
    AddRow(window, "Skill", &skill_list->widget);
    warp_button = TXT_NewButton("????");
    TXT_ConnectSignal(&warp_button->widget, "pressed", NG_LevelPicker, nullptr);
    AddRow(window, "Level warp", &warp_button->widget);
    const int types = ng_current_mission == mission_karn ? 4 : 2;
    // A deathmatch kind chosen for another game that this one lacks.
    if (ng_game_type < 0 || ng_game_type >= types)
        ng_game_type = 0;
    AddRow(window, "Game type", &TXT_NewDropdownList(&ng_game_type, game_types, types)->widget);
    AddRow(window, "Time limit",
           &TXT_NewHorizBox({&TXT_NewIntInputBoxRange(&ng_time_limit, 2, 0, 99)->widget, &TXT_NewLabel("minutes")->widget})
                ->widget);

    TXT_AddWidget(window, &TXT_NewSeparator("Monster options")->widget);
    AddWide(window, &TXT_NewInvertedCheckBox("Monsters enabled", &ng_no_monsters)->widget);
    AddWide(window, &TXT_NewCheckBox("Fast monsters", &ng_fast_monsters)->widget);
    AddWide(window, &TXT_NewCheckBox("Respawning monsters", &ng_respawn_monsters)->widget);

    TXT_AddWidget(window, &TXT_NewSeparator("Advanced")->widget);
    AddRow(window, "UDP port", &TXT_NewIntInputBoxRange(&ng_udp_port, 5, 1, 65535)->widget);
    AddWide(window, &TXT_NewInvertedCheckBox("Register with master server", &ng_private_server)->widget);
    TxtButton *extra = TXT_NewButton("Add extra parameters...");
    TXT_ConnectSignal(&extra->widget, "pressed", NG_ExtraParamsWindow, nullptr);
    AddWide(window, &extra->widget);

    // After the selector's own handler, which sets the file first.
    if (iwad_selector->widget_class == &txt_dropdown_list_class)
        TXT_ConnectSignal(iwad_selector, "changed", NG_IwadChanged, nullptr);
    NG_IwadChanged(nullptr, nullptr);
    NG_UpdateWarpButton();
}

// ---------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------

// One word of the extra parameters, as the game's response-file reader
// splits their lines.
struct ParamWord
{
    std::string text;
    int line;     // index into the extra parameters
    bool merged;  // a "-merge" or one of its files: moved into the one list
};

// The words of every extra parameter in order. The game reads them as one
// run of arguments, so a "-merge" on one line takes the files on the next.
// A line the reader refuses (unclosed quotes) is left out here and written
// as typed, for the game to say what is wrong with it.
static std::vector<ParamWord> ExtraParamWords()
{
    std::vector<ParamWord> words;
    for (int line = 0; line < NG_NUM_EXTRA; ++line)
    {
        const char *param = ng_extra_params[line];
        if (param == nullptr || param[0] == '\0')
            continue;
        // A box holds at most 70 characters: at most 35 words.
        char *split[40] = {};
        int count = 0;
        if (M_SplitResponseText(param, strlen(param), split, 40, &count) != response_ok)
            continue;
        for (int i = 0; i < count; ++i)
        {
            words.push_back({split[i], line, false});
            free(split[i]);
        }
    }
    // The game merges the files after its first "-merge" only, up to the
    // next option: each typed "-merge" and its files join the list of the
    // "Add WADs" window instead, so that no file is dropped.
    for (size_t i = 0; i < words.size(); ++i)
    {
        if (strcasecmp(words[i].text.c_str(), "-merge") != 0)
            continue;
        words[i].merged = true;
        while (i + 1 < words.size() && words[i + 1].text[0] != '-')
            words[++i].merged = true;
    }
    return words;
}

// Every file to merge: those typed after "-merge" in the extra parameters,
// then those of the "Add WADs" window, in their order.
static std::vector<std::string> MergeFiles()
{
    std::vector<std::string> files;
    for (const ParamWord &word : ExtraParamWords())
    {
        if (word.merged && strcasecmp(word.text.c_str(), "-merge") != 0)
            files.push_back(word.text);
    }
    for (const char *wad : ng_extra_wads)
    {
        if (wad != nullptr && wad[0] != '\0')
            files.push_back(wad);
    }
    return files;
}

char *NG_MissingMergeFile()
{
    for (const std::string &name : MergeFiles())
    {
        // Found as the game finds it: as given, else in the data folders.
        char *found = D_FindWadByName(name.c_str());
        if (found == nullptr)
            return M_StringDuplicate(name.c_str());
        free(found);
    }
    return nullptr;
}

void NG_WriteExtraParams(ResponseFile *file)
{
    const std::vector<ParamWord> words = ExtraParamWords();
    for (int line = 0; line < NG_NUM_EXTRA; ++line)
    {
        const char *param = ng_extra_params[line];
        if (param == nullptr || param[0] == '\0')
            continue;
        bool moved = false;
        for (const ParamWord &word : words)
            moved = moved || (word.line == line && word.merged);
        if (!moved)
        {
            NG_WriteOption(file, "%s", param);
            continue;
        }
        // The line without what went into the one "-merge" list.
        std::string rest;
        for (const ParamWord &word : words)
        {
            if (word.line != line || word.merged)
                continue;
            char *text = NG_ResponseFileWord(word.text.c_str(), 0);
            if (text == nullptr)
                continue;
            rest += (rest.empty() ? "" : " ") + std::string(text);
            free(text);
        }
        if (!rest.empty())
            NG_WriteOption(file, "%s", rest.c_str());
    }
}

void NG_WriteIwadOption(ResponseFile *file)
{
    if (ng_iwad_file != nullptr)
        NG_WriteOption(file, "-iwad %s", ng_iwad_file);
}

void NG_WriteMergeWads(ResponseFile *file)
{
    const std::vector<std::string> files = MergeFiles();
    if (files.empty())
        return;
    NG_WriteOption(file, "-merge");
    for (const std::string &wad : files)
    {
        // In double quotes, so that a path with spaces stays one argument;
        // a path holding a double quote itself is written bare (a path the
        // reader cannot take either way was refused before).
        char *word = NG_ResponseFileWord(wad.c_str(), 1);
        if (word != nullptr)
            NG_WriteOption(file, "%s", word);
        free(word);
    }
}

void NG_WriteServerOptions(ResponseFile *file)
{
    NG_WriteExtraParams(file);
    NG_WriteIwadOption(file);
    NG_WriteOption(file, "-skill %i", ng_skill + 1);
    if (ng_current_mission == mission_sarvo)
        NG_WriteOption(file, "-class %i", ng_class);
    if (ng_no_monsters)
        NG_WriteOption(file, "-nomonsters");
    if (ng_fast_monsters)
        NG_WriteOption(file, "-fast");
    if (ng_respawn_monsters)
        NG_WriteOption(file, "-respawn");
    if (ng_warp_kind == 0)
        NG_WriteOption(file, "-warp %i %i", ng_episode, ng_map);
    else
        NG_WriteOption(file, "-warp %i", ng_map);
    NG_WriteOption(file, "-server");
    NG_WriteOption(file, "-port %i", ng_udp_port);
    static const char *deathmatch_options[4] = {nullptr, "-deathmatch", "-altdeath", "-dm3"};
    if (ng_game_type >= 1 && ng_game_type <= 3)
        NG_WriteOption(file, "%s", deathmatch_options[ng_game_type]);
    if (ng_time_limit > 0)
        NG_WriteOption(file, "-timer %i", ng_time_limit);
    if (ng_private_server)
        NG_WriteOption(file, "-privateserver");
    NG_WriteMergeWads(file);
}

void NG_StartServer(TxtWidget *, void *)
{
    ResponseFile *file = NG_OpenResponseFile();
    if (file == nullptr)
        return;
    NG_WriteServerOptions(file);
    NG_StartGame(file);
}

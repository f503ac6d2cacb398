// The configuration variables a game program binds for its own flow (player
// name, message key, volumes, save folder choice, chat macros) and the binder
// that runs every common binder before them, in the order start-up needs.
#include "config/game_variables.h"

#include <cstdlib>
#include <ctime>

#include "config/config_startup.h"
#include "config/config_table.h"
#include "config/controls.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/video_options.h"
#include "game_data/game_folders.h"
#include "sound/sound.h"
#include "core/string_helpers.h"
#include "config/system_variables.h"

// Holds settings with their built-in defaults and hands their addresses to the configuration
// table, so a later read of the file can replace the values in place. The common binder goes
// through the shared modules first, then the game's optional binder, and finishes with the system
// variables. All of this has to happen before the file is read. The player name is filled in
// separately: it starts empty, and a random one is made only if it is still empty.
const char *player_name = "";
int32_t key_message_refresh = 13;  // Enter
int32_t key_message_refresh2 = 0;
int32_t sfx_volume = 8;
int32_t music_volume = 8;
int32_t organize_savefiles = 0;
const char *chat_macros[10] = {
    "No", "I'm ready to kick butt!", "I'm OK.", "I'm not looking too good!", "Help!",
    "You suck!", "Next time, scumbag...", "Come here!", "I'll take care of it.", "Yes",
};

void D_BindCommonGameVariables(const int32_t *chat_keys, int count, void (*bind_game_controls)())
{
    I_BindInputSettings();
    I_BindVideoSettings();
    I_BindJoystickSettings();
    I_BindSoundSettings();
    M_BindControls();
    if (bind_game_controls != nullptr)
        bind_game_controls();
    M_BindChatControls();

    // These are plain assignments, so they must run before the file is read or they would
    // overwrite the player's saved keys. Slot i belongs to player i + 1, and count may not exceed
    // CHAT_PLAYER_SLOTS (8).
    for (int i = 0; i < count; ++i)
    {
        controls.key_multi_msgplayer[i] = chat_keys[i];
        controls.key_multi_msgplayer_2[i] = 0;
    }

    M_BindConfigVariable("player_name", &player_name);
    M_BindConfigVariable("key_message_refresh", &key_message_refresh);
    M_BindConfigVariable("key_message_refresh2", &key_message_refresh2);
    M_BindConfigVariable("sfx_volume", &sfx_volume);
    M_BindConfigVariable("music_volume", &music_volume);
    M_BindConfigVariable("savegames_path", &savegames_path);
    M_BindConfigVariable("screenshots_path", &screenshots_path);
    M_BindConfigVariable("organize_screenshots", &organize_screenshots);
    M_BindConfigVariable("organize_savefiles", &organize_savefiles);
    for (int i = 0; i < 10; ++i)
    {
        char name[32];
        M_snprintf(name, sizeof(name), "chatmacro%i", i);
        // The local buffer serves only for the look-up, since the row keeps its own name from the
        // table. The names run from "chatmacro0" to "chatmacro9".
        M_BindConfigVariable(name, &chat_macros[i]);
    }

    M_BindSystemVariables();
}

/* ---------------------------------------------------------------------------
 * Player name
 * ------------------------------------------------------------------------- */

static const char *const name_adjectives[] = {
    "Grumpy",     "Ecstatic",  "Surly",      "Prepared",      "Crafty",    "Alert",     "Sluggish",
    "Testy",      "Reluctant", "Languid",    "Passive",       "Pacifist",  "Aggressive", "Hostile",
    "Bubbly",     "Giggly",    "Laughing",   "Crying",        "Frowning",  "Torpid",    "Lethargic",
    "Manic",      "Patient",   "Protective", "Philosophical", "Enquiring", "Debating",  "Furious",
    "Laid-Back",  "Easy-Going", "Cromulent", "Excitable",     "Tired",     "Exhausted", "Ruminating",
    "Redundant",  "Sporty",    "Ginger",     "Scary",         "Posh",      "Baby",
};
// The count must match the 41 used as a modulus below, or some words would never be picked or the
// index would run past the array.
static_assert(sizeof(name_adjectives) / sizeof(name_adjectives[0]) == 41);

static const char *const name_nouns[] = {
    "Wobbin",  "Cacodemon", "Arch-Vile", "Cyberdemon", "Imp",      "Demon",    "Mancubus",
    "Arachnotron", "Baron", "Knight",    "Revenant",   "Ettin",    "Maulotaur", "Centaur",
    "Afrit",   "Serpent",   "Disciple",  "Gargoyle",   "Golem",    "Lich",     "Sentinel",
    "Acolyte", "Templar",   "Reaver",    "Spectre",
};
static_assert(sizeof(name_nouns) / sizeof(name_nouns[0]) == 25);

// Indexes wrap round, so 43 and 4 give 43 % 41 = 2 and 4, "Surly Imp". They must not be negative,
// because the remainder would be negative too. The result is the caller's own buffer.
const char *D_RandomPlayerName(int adjective, int noun, char *buffer, int size)
{
    M_snprintf(buffer, size_t(size), "%s %s", name_adjectives[adjective % 41], name_nouns[noun % 25]);
    return buffer;
}

void D_MakePlayerName()
{
    if (player_name != nullptr && player_name[0] != '\0')
        return;
    // The seed counts whole seconds, so two programs started within the same second pick the same
    // name.
    srand((unsigned)time(nullptr));
    int adjective = rand() % 41;
    int noun = rand() % 25;
    char name[64];
    // Kept for the run: the configuration variable points at it.
    player_name = M_StringDuplicate(D_RandomPlayerName(adjective, noun, name, sizeof(name)));
}

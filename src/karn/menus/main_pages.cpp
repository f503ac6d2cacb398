// The first game's picture pages and their routines: new game through
// episode and skill, help, sound volume, end game and quit, and the level
// order of the level keys.
#include "karn/flow/new_game.h"
#include "karn/flow/sound_control.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "karn/menus/main_pages.h"

#include <cstdio>
#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/save_pages.h"
#include "karn/play/player.h"
#include "patch/patch_strings.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/messages.h"
#include "net/tic_loop.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "karn/render/automap.h"

/* ---------------------------------------------------------------------------
 * Page records. The *_built arrays are the pages as compiled; M_Init copies
 * them into the live ones before it patches those for the data.
 * ------------------------------------------------------------------------- */

static const MenuItem main_items_built[6] = {
    {1, 0, "M_NGAME", M_ItemNewGame, 'n'},   {1, 0, "M_OPTION", M_ItemOptions, 'o'},
    {1, 0, "M_LOADG", M_ItemLoadGame, 'l'},  {1, 0, "M_SAVEG", M_ItemSaveGame, 's'},
    {1, 0, "M_RDTHIS", M_ItemReadThis, 'r'}, {1, 0, "M_QUITG", M_ItemQuitGame, 'q'},
};
// The row index reaches M_ItemChooseEpisode as the choice, so the order is the episode number less
// one. M_FixTitlePages hides episodes by shortening the count, which works only from the end.
static const MenuItem episode_items_built[6] = {
    {1, 0, "M_EPI1", M_ItemChooseEpisode, 'k'}, {1, 0, "M_EPI2", M_ItemChooseEpisode, 't'},
    {1, 0, "M_EPI3", M_ItemChooseEpisode, 'i'}, {1, 0, "M_EPI4", M_ItemChooseEpisode, 't'},
    {1, 0, "M_EPI5", M_ItemChooseEpisode, 's'}, {1, 0, "M_EPI6", M_ItemChooseEpisode, 's'},
};
// With the sixth episode but not the fifth, the fifth row shows episode 6.
static MenuItem episode_items_sixth[5] = {
    {1, 0, "M_EPI1", M_ItemChooseEpisode, 'k'}, {1, 0, "M_EPI2", M_ItemChooseEpisode, 't'},
    {1, 0, "M_EPI3", M_ItemChooseEpisode, 'i'}, {1, 0, "M_EPI4", M_ItemChooseEpisode, 't'},
    {1, 0, "M_EPI6", M_ItemChooseEpisode, 's'},
};
// The row index is used as the skill number. The last row has to stay last, since M_FixTitlePages
// drops it by cutting the count to 4.
static const MenuItem skill_items_built[5] = {
    {1, 0, "M_JKILL", M_ItemChooseSkill, 'i'}, {1, 0, "M_ROUGH", M_ItemChooseSkill, 'h'},
    {1, 0, "M_HURT", M_ItemChooseSkill, 'h'},  {1, 0, "M_ULTRA", M_ItemChooseSkill, 'u'},
    {1, 0, "M_NMARE", M_ItemChooseSkill, 'n'},
};
// The help pages have a single row without a name, there only so that choosing it turns the page.
static const MenuItem read_this1_items_built[1] = {{1, 0, "", M_ItemReadThisNext, 0}};
static const MenuItem read_this2_items_built[1] = {{1, 0, "", M_ItemReadThisDone, 0}};
// Each -1 row leaves room for the slider that M_DrawSoundVolume draws beneath the name above it.
static const MenuItem sound_volume_items_built[4] = {
    {4, 0, "M_SFXVOL", M_ItemSfxVolume, 's'},
    {-1, 0, "", nullptr, 0},
    {4, 0, "M_MUSVOL", M_ItemMusicVolume, 'm'},
    {-1, 0, "", nullptr, 0},
};

// The live rows are empty until M_ResetTitlePages fills them, so it has to run before a page is
// shown.
static MenuItem main_items[6];
static MenuItem episode_items[6];
static MenuItem skill_items[5];
static MenuItem read_this1_items[1];
static MenuItem read_this2_items[1];
static MenuItem sound_volume_items[4];

// The built records point at the live rows, not at the built ones; otherwise a patched row would
// never show.
static const Menu main_menu_built = {6, nullptr, main_items, M_DrawMainMenu, 97, 64, 0, 0, 0, 0};
static const Menu episode_menu_built = {6, &main_menu, episode_items, M_DrawEpisodeMenu, 48, 63, 0, 0, 0, 0};
static const Menu skill_menu_built = {5, &episode_menu, skill_items, M_DrawSkillMenu, 48, 63, 0, 0, 0, 0};
static const Menu read_this1_menu_built = {1, &main_menu, read_this1_items, M_DrawReadThis1, 280, 185, 0, 0, 0, 0};
static const Menu read_this2_menu_built = {1, &read_this1_menu, read_this2_items, M_DrawReadThis2, 330, 175, 0, 0, 0, 0};
static const Menu sound_volume_menu_built = {4, &options_menu, sound_volume_items, M_DrawSoundVolume, 80, 64, 0, 0, 0, 0};

Menu main_menu = main_menu_built;
Menu episode_menu = episode_menu_built;
Menu skill_menu = skill_menu_built;
Menu read_this1_menu = read_this1_menu_built;
Menu read_this2_menu = read_this2_menu_built;
Menu sound_volume_menu = sound_volume_menu_built;

// Both lengths must agree with the one N, so copying between tables of different size does not
// compile.
template <size_t N>
static void CopyItems(MenuItem (&to)[N], const MenuItem (&from)[N])
{
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i];
}

// Undoes every change M_FixTitlePages makes, including the swapped items pointer of the episode
// page. Some of those changes are relative: without a reset, a second pass would move the main
// page from y 72 to 80.
void M_ResetTitlePages()
{
    CopyItems(main_items, main_items_built);
    CopyItems(episode_items, episode_items_built);
    CopyItems(skill_items, skill_items_built);
    CopyItems(read_this1_items, read_this1_items_built);
    CopyItems(read_this2_items, read_this2_items_built);
    CopyItems(sound_volume_items, sound_volume_items_built);
    main_menu = main_menu_built;
    episode_menu = episode_menu_built;
    skill_menu = skill_menu_built;
    read_this1_menu = read_this1_menu_built;
    read_this2_menu = read_this2_menu_built;
    sound_volume_menu = sound_volume_menu_built;
}

// Expects freshly reset pages. The order of the steps matters, since later ones overrule earlier
// ones.
void M_FixTitlePages()
{
    // The main page now skips the first help page, so the second loses its link back to it.
    if (game_version > version_zyber)
    {
        main_items[4].routine = M_ItemReadThisNext;
        read_this2_menu.prev_menu = nullptr;
    }
    if (game_version == version_final || game_version == version_final2)
        read_this2_menu.draw_routine = M_DrawHelp;

    if (game_mode == mode_commercial)
    {
        // The quit row takes the place of the help row, which also discards the routine set above;
        // the count then drops the duplicate at the end.
        main_items[4] = main_items[5];
        main_menu.item_count = 5;
        // One row less, so the list moves down by 8 to stay balanced: 64 becomes 72.
        main_menu.y = int16_t(main_menu.y + 8);
        // There is no episode page in this mode, so going back from the skills leads to the main
        // page.
        skill_menu.prev_menu = &main_menu;
        // The first help page becomes the only one: it gets its own picture and its row returns to
        // the main page.
        read_this1_menu.draw_routine = M_DrawHelp;
        read_this1_menu.x = 330;
        read_this1_menu.y = 165;
        read_this1_items[0].routine = M_ItemReadThisDone;
    }

    if (runex_episode5 && runex_episode6)
    {
        episode_menu.item_count = 6;
    }
    else if (runex_episode5)
    {
        episode_menu.item_count = 5;
    }
    else if (runex_episode6)
    {
        episode_menu.item_count = 5;
        // Row 4 now shows episode 6; M_ItemChooseEpisode turns that row into the right episode
        // number.
        episode_menu.items = episode_items_sixth;
    }
    else
    {
        episode_menu.item_count = 4;
    }
    // Takes one row off whatever was chosen above, so the usual 4 becomes 3.
    if (game_version < version_ultimate)
        --episode_menu.item_count;
    // Set after the decrement, so the result is exactly 1.
    if (game_version == version_krumb)
        episode_menu.item_count = 1;

    // Without its picture the last skill row could not be drawn, so it is left out.
    if (W_CheckNumForName(DEH_LookupString("M_NMARE")) < 0)
        skill_menu.item_count = 4;
}

/* ---------------------------------------------------------------------------
 * Draw routines
 * ------------------------------------------------------------------------- */

void M_DrawMainMenu()
{
    // Some data sets have no title picture; the page then goes without it.
    static bool warned = false;
    // A missing picture gives null here and not an error. The static flag keeps the warning to one
    // line, as this runs each time the page is drawn.
    const PatchHeader *title = M_OptionalMenuPicture("M_KARN");
    if (title != nullptr)
        V_DrawPatch(94, 2, title);
    else if (!warned)
    {
        warned = true;
        fprintf(stderr, "M_DrawMainMenu: %s not found\n", DEH_LookupString("M_KARN"));
    }
}

void M_DrawEpisodeMenu()
{
    M_DrawPictureShadow(54, 38, "M_EPISOD");
}

void M_DrawSkillMenu()
{
    M_DrawPictureShadow(96, 14, "M_NEWG");
    M_DrawPictureShadow(54, 38, "M_SKILL");
}

static void DrawFullscreen(const char *name)
{
    // The picture covers the status bar, so the bar needs a full redraw afterwards.
    st_full_redraw = 1;
    V_DrawFullscreenPatch(const_cast<PatchHeader *>(M_MenuPicture(name)));
}

// The picture numbers run against the page order: HELP2 comes first and HELP1 second.
void M_DrawReadThis1()
{
    DrawFullscreen("HELP2");
}

void M_DrawReadThis2()
{
    DrawFullscreen("HELP1");
}

void M_DrawHelp()
{
    DrawFullscreen("HELP");
}

// The item is the row in sound_volume_menu whose glow the number shares, 0 for effects and 2 for
// music.
static void DrawVolumeValue(int32_t y, int32_t value, int32_t item)
{
    char text[16];
    M_snprintf(text, sizeof(text), "%d", value);
    const int32_t opacity = glow_opacity[sound_volume_menu.items[item].glow % 6];
    if (value == 0)
        M_DrawTextGlow(226, y, text, 11, 10, opacity);
    else
        M_DrawTextGlow(226, y, text, kNoTranslation, 0, opacity);
}

// The sliders follow the page's position, but the click areas and numbers use fixed heights: 64 +
// 16 = 80 and 64 + 48 = 112, with the text 3 lower. Moving the page means changing those as well.
void M_DrawSoundVolume()
{
    Menu &page = sound_volume_menu;
    M_DrawPictureShadow(60, 38, "M_SVOL");
    M_DrawSlider(page.x, page.y + 16, 16, sfx_volume, 0);
    M_SliderClick(86, 80, 132, &sfx_volume, 0, 15);
    DrawVolumeValue(83, sfx_volume, 0);
    M_DrawSlider(page.x, page.y + 48, 16, music_volume, 2);
    M_SliderClick(86, 112, 132, &music_volume, 0, 15);
    DrawVolumeValue(115, music_volume, 2);
}

/* ---------------------------------------------------------------------------
 * Item routines
 * ------------------------------------------------------------------------- */

void M_SetPlayerMessage(const char *text)
{
    Player &player = players[console_player];
    // Only the pointer is kept, so the text must outlive the time it is shown.
    player.message = text;
    // Four seconds at 35 tics a second.
    player.message_time = 140;
    // Drops a colour left over from an earlier message.
    player.message_color = nullptr;
}

void M_ItemNewGame(int32_t)
{
    if (net_game && !NetGameFlags.demoplayback)
    {
        M_OpenMessageBox("you can't start a new game\nwhile in a network game.\n\npress a key.", nullptr, 0);
        return;
    }
    // These games have no episode to choose, so the episode page is passed over.
    if (game_mode == mode_commercial || game_version == version_krumb)
        M_SetNextMenu(&skill_menu);
    else
        M_SetNextMenu(&episode_menu);
}

void M_ItemOptions(int32_t)
{
    M_SetNextMenu(&options_menu);
}

void M_ItemReadThis(int32_t)
{
    M_SetNextMenu(&read_this1_menu);
}

void M_ItemReadThisNext(int32_t)
{
    M_SetNextMenu(&read_this2_menu);
}

void M_ItemReadThisDone(int32_t)
{
    M_SetNextMenu(&main_menu);
}

void M_ItemChooseEpisode(int32_t choice)
{
    // Counted from 0; the start routines add 1.
    chosen_episode = choice;
    // Only with the episode_items_sixth rows does row 4 mean episode 6, stored as 5.
    if (choice == 4 && !runex_episode5 && runex_episode6)
        chosen_episode = 5;
    M_SetNextMenu(&skill_menu);
}

// Called with the key that answers the box; any key but the two confirming ones leaves the menu
// and the game as they are.
void M_ConfirmNightmare(int32_t key)
{
    if (key != controls.key_menu_confirm && key != controls.key_menu_forward)
        return;
    // Uses the episode stored by M_ItemChooseEpisode, since the box passes on nothing but a key.
    G_RequestNewGame(4, chosen_episode + 1, 1);
    menu_open = 0;
    pointer_mode = 0;
}

void M_ItemChooseSkill(int32_t choice)
{
    // The hardest skill does not start here; M_ConfirmNightmare starts it once the player agrees.
    if (choice == 4)
    {
        M_OpenMessageBox("are you sure? this skill level\nisn't even remotely fair.\n\npress y or n.",
                         M_ConfirmNightmare, 1);
        return;
    }
    G_RequestNewGame(choice, chosen_episode + 1, 1);
    pointer_mode = 0;
    menu_open = 0;
}

// -1 keeps the value, 0 lowers it, anything else raises it; 0..15.
static int32_t StepVolume(int32_t value, int32_t choice)
{
    if (choice == 0)
        --value;
    else if (choice != kChoiceApplyOnly)
        ++value;
    // Stops at the ends instead of wrapping: 15 raised gives 16 and is cut back to 15, so the
    // callers see no change and play no sound.
    return value < 0 ? 0 : value > 15 ? 15 : value;
}

void M_ItemSfxVolume(int32_t choice)
{
    const int32_t value = StepVolume(sfx_volume, choice);
    if (value != sfx_volume)
        M_StartSound(sfx_stnmov);
    sfx_volume = value;
    // Scales 0..15 to 0..120. It is set even when the step changed nothing, so kChoiceApplyOnly
    // can apply a volume that is already stored.
    sfx_effects_volume = 8 * value;
}

void M_ItemMusicVolume(int32_t choice)
{
    const int32_t value = StepVolume(music_volume, choice);
    if (value != music_volume)
        M_StartSound(sfx_stnmov);
    music_volume = value;
    // Passed on even for an unchanged value, for the same reason as the effects volume.
    S_SetMusicVolume(8 * value);
}

void M_ItemMessagesEnabled(int32_t)
{
    system_variables.msg_show ^= 1;
    M_SetPlayerMessage(DEH_LookupString(system_variables.msg_show ? "Messages ON" : "Messages OFF"));
    message_lock = 1;
}

void M_ConfirmEndGame(int32_t key)
{
    if (key != controls.key_menu_confirm && key != controls.key_menu_forward)
        return;
    // Remembers the row before the menu closes, so the page can reopen on it.
    current_menu->last_item = current_item;
    menu_open = 0;
    pointer_mode = 0;
    // Cleared so that the option does not carry over into what runs next.
    coop_spawns = 0;
    last_palette = 0;
    // Drops an action still waiting, which could otherwise run after the game has ended.
    game_action = 0;
    AM_Stop();
    Player &player = players[console_player];
    // Both texts go, and one tic of time is left so that their display runs out at the next count.
    player.message = player.centre_message = nullptr;
    player.message_time = player.centre_message_time = 1;
    // Advancing the demo loop adds one to the sequence, so -1 makes it begin again at its first
    // entry, the title.
    demo_sequence = -1;
    advance_demo = 1;
}

void M_ItemOptionsEndGame(int32_t)
{
    // Tested first, so that without a game of the player's own there is only the refusing sound
    // and no box.
    if (!NetGameFlags.usergame)
    {
        M_StartSound(sfx_oof);
        return;
    }
    if (net_game)
    {
        // No routine is given, so answering the box changes nothing in the game.
        M_OpenMessageBox("you can't end a netgame!\n\npress a key.", nullptr, 0);
        return;
    }
    M_OpenMessageBox("are you sure you want to end the game?\n\npress y or n.", M_ConfirmEndGame, 1);
}

// Row 0 is for the two missions named in M_ItemQuitGame and row 1 for the others; the eight texts
// match the range of TicIndex.
static const char *const quit_messages[2][8] = {
#include "karn/menus/quit_messages.inc"
};

// Row 1 is for the commercial mode and row 0 for the rest. TicIndex gives 0..7, so each row needs
// eight sounds.
static const int32_t exit_sounds[2][8] = {
    {sfx_pldeth, sfx_dmpain, sfx_popain, sfx_slop, sfx_telept, sfx_posit1, sfx_posit3, sfx_sgtatk},
    {sfx_vilact, sfx_getpow, sfx_boscub, sfx_slop, sfx_skeswg, sfx_kntdth, sfx_bspact, sfx_sgtatk},
};

// The tic counter may be any 32-bit value; the table index never is negative.
static int TicIndex(int32_t tic)
{
    // For -1 the unsigned remainder is 7, where a signed one would be -1 and fall before the
    // table.
    return int(uint32_t(tic) % 8u);
}

void M_ItemQuitGame(int32_t)
{
    // Static, so that the text still exists while the box is open, after this routine has
    // returned.
    static char text[160];
    const int table = game_mission == mission_karn || game_mission == mission_krumb ? 0 : 1;
    DEH_Snprintf(text, sizeof(text), "%s\n\n(press y to quit to windows.)",
                 DEH_LookupString(quit_messages[table][TicIndex(gametic)]));
    M_OpenMessageBox(text, M_ConfirmQuit, 1);
}

void M_ConfirmQuit(int32_t key)
{
    if (key != controls.key_menu_confirm && key != controls.key_menu_forward)
        return;
    // Skipped in a network game, where waiting for the sound would hold up the other players.
    if (!net_game && system_variables.aud_exit_sounds)
    {
        const int row = game_mode == mode_commercial ? 1 : 0;
        // Divided by 4, the choice changes every fourth tic: tic 37 gives 9 and so index 1.
        M_StartSound(exit_sounds[row][TicIndex(int32_t(uint32_t(gametic) / 4u))]);
        // Gives the sound time to be heard before I_Quit ends the program.
        I_WaitBeforeQuit();
    }
    I_Quit();
}

/* ---------------------------------------------------------------------------
 * Level order
 * ------------------------------------------------------------------------- */

static uint8_t level_order[6][9] = {
#include "karn/menus/level_order.inc"
};
// Entry n holds the map that follows map n + 1.
static uint8_t map_order[33] = {
#include "karn/menus/map_order.inc"
};

// The fixes for the loaded data; each sets a fixed value, so applying them
// before every use keeps the tables right whatever ran before.
static void FixLevelOrder()
{
    if (game_mode == mode_commercial)
    {
        // Index 14 is map 15; without map 31 in the data it leads straight on to map 16.
        if (W_CheckNumForName("map31") < 0)
            map_order[14] = 16;
        if (game_mission == mission_zyber)
        {
            // Index 30 is map 31, which returns to map 16; index 20 is map 21, which leads back to
            // map 1.
            map_order[30] = 16;
            map_order[20] = 1;
        }
        return;
    }
    // A code is ten times the episode plus the map, so 11 is the first map of episode 1. Index 7
    // is the eighth map, after which the order here returns to the start.
    if (game_mode == mode_shareware)
        level_order[0][7] = 11;
    if (game_mode == mode_registered)
        level_order[2][7] = 11;
    // Without the fifth episode, the fourth continues at 61, the first map of episode 6, or goes
    // back to 11 when that is absent too.
    if (!runex_episode5)
        level_order[3][7] = runex_episode6 ? 61 : 11;
    if (runex_episode5 && !runex_episode6)
        level_order[4][7] = 11;
    if (game_version == version_krumb)
    {
        // In this version map 3 leads to map 4, and map 5 closes the circle back to map 1.
        level_order[0][2] = 14;
        level_order[0][4] = 11;
    }
}

// Only looks up the level and starts nothing. On a result of 0 both outputs are left untouched.
int M_FindNextLevel(int32_t *episode, int32_t *map)
{
    FixLevelOrder();
    if (game_state != 0 && game_state != 1)
        return 0;
    if (game_mode == mode_commercial)
    {
        // Checked before the lookup, as the table has 33 entries and is indexed by map less one.
        if (game_map < 1 || game_map > 33)
            return 0;
        *episode = game_episode;
        *map = map_order[game_map - 1];
        return 1;
    }
    if (game_episode < 1 || game_episode > 6 || game_map < 1 || game_map > 9)
        return 0;
    // Splits the code: 61 gives episode 6 and map 1.
    const int code = level_order[game_episode - 1][game_map - 1];
    *episode = code / 10;
    *map = code % 10;
    return 1;
}

// Searches the tables of following levels backwards for the entry that leads to the current level;
// its position is the previous level. Unlike M_FindNextLevel, it also requests the game.
int M_GoToPrevLevel()
{
    if (game_state != 0 && game_state != 1)
        return 0;
    FixLevelOrder();
    // Kept when no entry leads here, so the current level is then started again.
    int32_t episode = game_episode;
    int32_t map = game_map;
    if (game_mode == mode_commercial)
    {
        for (int n = 0; n < 33; ++n)
        {
            // Where several maps lead here, the lowest one is taken.
            if (map_order[n] == game_map)
            {
                map = n + 1;
                break;
            }
        }
    }
    else
    {
        // The same coding as the table, so episode 2 map 3 is looked for as 23.
        const int code = 10 * game_episode + game_map;
        bool found = false;
        for (int i = 0; i < 6 && !found; ++i)
        {
            // The flag is tested in both loops, as a break would leave only the inner one.
            for (int f = 0; f < 9 && !found; ++f)
            {
                if (level_order[i][f] == code)
                {
                    episode = i + 1;
                    map = f + 1;
                    found = true;
                }
            }
        }
    }
    G_RequestNewGame(game_skill, episode, map);
    return 1;
}

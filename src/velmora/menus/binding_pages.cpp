// The control binding pages. Each binding row's item runs the one bind
// routine with its action number; the capture that starts waits for the
// next key, mouse button or pad button, which the menu input hands to the
// rules below. The drawers show every row's bindings by name at the right
// of its caption.
// Unlike the third game's binding pages: no jump rows, seven weapon slots,
// two mouse pages, a key for each message recipient, and the gamepad's
// settings pages count as binding pages.
#include "velmora/menus/binding_pages.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "config/controls.h"
#include "display/binding_rules.h"
#include "display/drawing.h"
#include "display/gamepad.h"
#include "display/option_rules.h"
#include "config/game_variables.h"
#include "patch/patch_strings.h"
#include "config/game_controls.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/sound_table.h"

// A row the bind routine never sees: no caption, no routine. It still takes an index, and since
// the drawers place rows at 20 + 10 * index, it leaves a ten-unit gap where a page heading is
// drawn.
#define BLANK_ROW {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0}
// The action number is the only link from a menu row to its variables: the same number must stand
// as the code of a row in one of the three binding tables below. Neither row macro ends in a
// comma, so the lists write their own.
#define BIND_ROW(caption, action) {ITEM_ACTION, caption, MN_BindActionItem, action, MENU_NONE, 0}

// A row's index here must equal the item number in its table row, because the table decides where
// the bindings are drawn. The blank at index 9 shifts the two apart from the codes: FIRE/ATTACK is
// action 109 but item 10. Inserting or moving a row means changing the table's item numbers and
// the heading heights with it.
MenuItem keys1_items[12] = {
    BIND_ROW("MOVE FORWARD", 100),
    BIND_ROW("MOVE BACKWARD", 101),
    BIND_ROW("TURN LEFT", 102),
    BIND_ROW("TURN RIGHT", 103),
    BIND_ROW("STRAFE LEFT", 104),
    BIND_ROW("STRAFE RIGHT", 105),
    BIND_ROW("STRAFE ON", 106),
    BIND_ROW("SPEED ON", 107),
    BIND_ROW("180 DEGREE TURN", 108),
    BLANK_ROW,
    BIND_ROW("FIRE/ATTACK", 109),
    BIND_ROW("USE", 110),
};

// The blanks at 3 and 7 fall at heights 50 and 90, where MN_DrawKeys2 puts FLYING and INVENTORY.
MenuItem keys2_items[11] = {
    BIND_ROW("LOOK UP", 200),
    BIND_ROW("LOOK DOWN", 201),
    BIND_ROW("CENTER VIEW", 202),
    BLANK_ROW,
    BIND_ROW("FLY UP", 203),
    BIND_ROW("FLY DOWN", 204),
    BIND_ROW("STOP FLYING", 205),
    BLANK_ROW,
    BIND_ROW("INVENTORY LEFT", 206),
    BIND_ROW("INVENTORY RIGHT", 207),
    BIND_ROW("USE ARTIFACT", 208),
};

// The blanks at 3 and 10 leave heights 50 and 120 free for the headings SPECIAL KEYS and SPECIAL
// MODES.
MenuItem keys3_items[15] = {
    BIND_ROW("ALWAYS RUN", 300),
    BIND_ROW("MOUSE LOOK", 301),
    BIND_ROW("VERTICAL MOUSE MOVEMENT", 302),
    BLANK_ROW,
    BIND_ROW("GO TO PREVIOUS LEVEL", 303),
    BIND_ROW("RESTART LEVEL/DEMO", 304),
    BIND_ROW("GO TO NEXT LEVEL", 305),
    BIND_ROW("DEMO FAST-FORWARD", 306),
    BIND_ROW("FLIP LEVEL HORIZONTALLY", 307),
    BIND_ROW("TOGGLE EXTENDED HUD", 308),
    BLANK_ROW,
    BIND_ROW("SPECTATOR MODE", 309),
    BIND_ROW("FREEZE MODE", 310),
    BIND_ROW("NOTARGET MODE", 311),
    BIND_ROW("BUDDHA MODE", 312),
};

// The blank at 5 makes room for the WEAPONS heading at height 70, so WEAPON 5, action 409, is item
// 10 and PREVIOUS WEAPON, action 412, is item 13.
MenuItem keys4_items[15] = {
    BIND_ROW("SHORT TICS MODE", 400),
    BIND_ROW("INCREASE GAME SPEED", 401),
    BIND_ROW("DECREASE GAME SPEED", 402),
    BIND_ROW("RESET GAME SPEED", 403),
    BIND_ROW("REWIND", 404),
    BLANK_ROW,
    BIND_ROW("WEAPON 1", 405),
    BIND_ROW("WEAPON 2", 406),
    BIND_ROW("WEAPON 3", 407),
    BIND_ROW("WEAPON 4", 408),
    BIND_ROW("WEAPON 5", 409),
    BIND_ROW("WEAPON 6", 410),
    BIND_ROW("WEAPON 7", 411),
    BIND_ROW("PREVIOUS WEAPON", 412),
    BIND_ROW("NEXT WEAPON", 413),
};

// With no blank rows, the item number is simply the action number less 500, as the table rows for
// page 4 repeat.
MenuItem keys5_items[10] = {
    BIND_ROW("QUARTZ FLASK", 500),
    BIND_ROW("MYSTIC URN", 501),
    BIND_ROW("TIMEBOMB", 502),
    BIND_ROW("TOME OF POWER", 503),
    BIND_ROW("RING OF INVINCIBILITY", 504),
    BIND_ROW("CHAOS DEVICE", 505),
    BIND_ROW("SHADOWSPHERE", 506),
    BIND_ROW("WINGS OF WRATH", 507),
    BIND_ROW("TORCH", 508),
    BIND_ROW("MORPH OVUM", 509),
};

MenuItem keys6_items[13] = {
    BIND_ROW("TOGGLE MAP", 600),
    BIND_ROW("TOGGLE MINIMAP", 601),
    BIND_ROW("ZOOM IN", 602),
    BIND_ROW("ZOOM OUT", 603),
    BIND_ROW("MAXIMUM ZOOM OUT", 604),
    BIND_ROW("FOLLOW MODE", 605),
    BIND_ROW("ROTATE MODE", 606),
    BIND_ROW("OVERLAY MODE", 607),
    BIND_ROW("MOUSE PANNING MODE", 608),
    BIND_ROW("HIGHLIGHT BY TAG", 609),
    BIND_ROW("TOGGLE GRID", 610),
    BIND_ROW("MARK LOCATION", 611),
    BIND_ROW("CLEAR LAST MARK", 612),
};

MenuItem keys7_items[13] = {
    BIND_ROW("HELP SCREEN", 700),
    BIND_ROW("SAVE GAME", 701),
    BIND_ROW("LOAD GAME", 702),
    BIND_ROW("SOUND VOLUME", 703),
    BIND_ROW("TOGGLE DETAIL", 704),
    BIND_ROW("QUICK SAVE", 705),
    BIND_ROW("END GAME", 706),
    BIND_ROW("TOGGLE MESSAGES", 707),
    BIND_ROW("QUICK LOAD", 708),
    BIND_ROW("QUIT GAME", 709),
    BIND_ROW("DECREASE GAMMA", 710),
    BIND_ROW("INCREASE GAMMA", 711),
    BIND_ROW("MULTIPLAYER SPY", 712),
};

// The blanks at 6 and 12 hold the MULTIPLAYER and RESET headings at heights 80 and 140. The
// recipients, actions 807 to 810, are therefore items 8 to 11. The last row has its own routine
// instead of an action number, as it asks a question and captures nothing.
MenuItem keys8_items[14] = {
    BIND_ROW("PAUSE GAME", 800),
    BIND_ROW("SAVE A SCREENSHOT", 801),
    BIND_ROW("SAVE A CLEAN SCREENSHOT", 802),
    BIND_ROW("DISPLAY LAST MESSAGE", 803),
    BIND_ROW("FINISH DEMO RECORDING", 804),
    BIND_ROW("SWITCH SOUNDTRACK", 805),
    BLANK_ROW,
    BIND_ROW("SEND MESSAGE", 806),
    BIND_ROW("- TO PLAYER 1", 807),
    BIND_ROW("- TO PLAYER 2", 808),
    BIND_ROW("- TO PLAYER 3", 809),
    BIND_ROW("- TO PLAYER 4", 810),
    BLANK_ROW,
    {ITEM_ACTION, "RESET BINDINGS TO DEFAULT", MN_ResetKeyBindingsItem, 0, MENU_NONE, 0},
};

MenuItem mousebind1_items[13] = {
    BIND_ROW("FIRE/ATTACK", 1000),
    BIND_ROW("MOVE FORWARD", 1001),
    BIND_ROW("MOVE BACKWARD", 1002),
    BIND_ROW("USE", 1003),
    BIND_ROW("SPEED ON", 1004),
    BIND_ROW("STRAFE ON", 1005),
    BIND_ROW("STRAFE LEFT", 1006),
    BIND_ROW("STRAFE RIGHT", 1007),
    BIND_ROW("PREV WEAPON", 1008),
    BIND_ROW("NEXT WEAPON", 1009),
    BIND_ROW("INVENTORY LEFT", 1010),
    BIND_ROW("INVENTORY RIGHT", 1011),
    BIND_ROW("USE ARTIFACT", 1012),
};

// The ten artifact rows match items 0 to 9 of the second mouse page in the table. The blank at 10
// carries the RESET heading at height 120, and the reset row at 11 has no table entry, so the
// drawing loop shows no binding beside it.
MenuItem mousebind2_items[12] = {
    BIND_ROW("QUARTZ FLASK", 1100),
    BIND_ROW("MYSTIC URN", 1101),
    BIND_ROW("TIMEBOMB", 1102),
    BIND_ROW("TOME OF POWER", 1103),
    BIND_ROW("RING OF INVINCIBILITY", 1104),
    BIND_ROW("CHAOS DEVICE", 1105),
    BIND_ROW("SHADOWSPHERE", 1106),
    BIND_ROW("WINGS OF WRATH", 1107),
    BIND_ROW("TORCH", 1108),
    BIND_ROW("MORPH OVUM", 1109),
    BLANK_ROW,
    {ITEM_ACTION, "RESET BINDINGS TO DEFAULT", MN_ResetMouseBindingsItem, 0, MENU_NONE, 0},
};

// The switch and the blank come first, so the bindings start at item 2: action 2000 is item 2 and
// 2009 is item 11. The blank at 1 lies under the GAMEPAD BINDINGS heading at height 30.
MenuItem gamepad1_items[12] = {
    {ITEM_CHOICE, "GAMEPAD ENABLED", MN_GamepadEnableItem, 0, MENU_NONE, 0},
    BLANK_ROW,
    BIND_ROW("FIRE/ATTACK", 2000),
    BIND_ROW("STRAFE ON", 2001),
    BIND_ROW("USE", 2002),
    BIND_ROW("SPEED ON", 2003),
    BIND_ROW("STRAFE LEFT", 2004),
    BIND_ROW("STRAFE RIGHT", 2005),
    BIND_ROW("PREV WEAPON", 2006),
    BIND_ROW("NEXT WEAPON", 2007),
    BIND_ROW("ACTIVATE MENU", 2008),
    BIND_ROW("TOGGLE AUTOMAP", 2009),
};

// The action numbers run on from the first gamepad page while the items start again at 0, so 2010
// is item 0 here. The blank at 6 holds the RESET heading at height 80.
MenuItem gamepad2_items[8] = {
    BIND_ROW("INVENTORY LEFT", 2010),
    BIND_ROW("INVENTORY RIGHT", 2011),
    BIND_ROW("USE ARTIFACT", 2012),
    BIND_ROW("FLY UP", 2013),
    BIND_ROW("FLY DOWN", 2014),
    BIND_ROW("FLY CENTER", 2015),
    BLANK_ROW,
    {ITEM_ACTION, "RESET BINDINGS TO DEFAULT", MN_ResetGamepadBindingsItem, 0, MENU_NONE, 0},
};

#include "engine/menus/gamepad_settings_items.inc"

#undef BLANK_ROW
#undef BIND_ROW

// The page is counted from 0 and added to MENU_KEYS1, so the eight keyboard pages must stay
// consecutive in the page numbering. The variables are kept by address, which lets a const table
// lead to bindings that change. The comma is part of the macro, so rows follow each other without
// one.
#define KEY_ROW(code, page, item, first, second, d1, d2, group) \
    {code, &menu_pages[MENU_KEYS1 + page], item, &(first), &(second), d1, d2, group},
// The array length is fixed by kBindingKeyRows. A row too many does not compile, but a row too few
// leaves a zero-filled entry at the end, with null variable pointers, that still counts as part of
// the table. Adding a binding therefore means raising the constant too.
const BindingKeyRow binding_key_rows[kBindingKeyRows] = {
#include "engine/menus/binding_movement_key_rows.inc"
    KEY_ROW(108, 0, 8, controls.key_180turn, controls.key_180turn2, 0, 0, 0)
    KEY_ROW(109, 0, 10, controls.key_fire, controls.key_fire2, 157, 0, 0)
    KEY_ROW(110, 0, 11, controls.key_use, controls.key_use2, 32, 0, 0)
#include "engine/menus/binding_view_and_mode_key_rows.inc"
#include "engine/menus/binding_speed_and_weapon_key_rows.inc"
    KEY_ROW(409, 3, 10, controls.key_weapon5, controls.key_weapon5_2, 53, 0, 0)
    KEY_ROW(410, 3, 11, controls.key_weapon6, controls.key_weapon6_2, 54, 0, 0)
    KEY_ROW(411, 3, 12, controls.key_weapon7, controls.key_weapon7_2, 55, 0, 0)
    KEY_ROW(412, 3, 13, controls.key_prevweapon, controls.key_prevweapon2, 0, 0, 0)
    KEY_ROW(413, 3, 14, controls.key_nextweapon, controls.key_nextweapon2, 0, 0, 0)
    KEY_ROW(500, 4, 0, game_controls.key_arti_quartz, game_controls.key_arti_quartz2, 0, 0, 0)
    KEY_ROW(501, 4, 1, game_controls.key_arti_urn, game_controls.key_arti_urn2, 0, 0, 0)
    KEY_ROW(502, 4, 2, game_controls.key_arti_bomb, game_controls.key_arti_bomb2, 0, 0, 0)
    KEY_ROW(503, 4, 3, game_controls.key_arti_tome, game_controls.key_arti_tome2, 127, 0, 0)
    KEY_ROW(504, 4, 4, game_controls.key_arti_ring, game_controls.key_arti_ring2, 0, 0, 0)
    KEY_ROW(505, 4, 5, game_controls.key_arti_chaosdevice, game_controls.key_arti_chaosdevice2, 0, 0, 0)
    KEY_ROW(506, 4, 6, game_controls.key_arti_shadowsphere, game_controls.key_arti_shadowsphere2, 0, 0, 0)
    KEY_ROW(507, 4, 7, game_controls.key_arti_wings, game_controls.key_arti_wings2, 0, 0, 0)
    KEY_ROW(508, 4, 8, game_controls.key_arti_torch, game_controls.key_arti_torch2, 0, 0, 0)
    KEY_ROW(509, 4, 9, game_controls.key_arti_morph, game_controls.key_arti_morph2, 0, 0, 0)
#include "engine/menus/binding_map_and_function_key_rows.inc"
    KEY_ROW(807, 7, 8, controls.key_multi_msgplayer[0], controls.key_multi_msgplayer_2[0], 103, 0, 2)
    KEY_ROW(808, 7, 9, controls.key_multi_msgplayer[1], controls.key_multi_msgplayer_2[1], 105, 0, 2)
    KEY_ROW(809, 7, 10, controls.key_multi_msgplayer[2], controls.key_multi_msgplayer_2[2], 98, 0, 2)
    KEY_ROW(810, 7, 11, controls.key_multi_msgplayer[3], controls.key_multi_msgplayer_2[3], 114, 0, 2)
};
#undef KEY_ROW

// Here the page is the full page constant, not an offset as in the key rows. Every row gets one
// default of its own for the first button and a fixed -1 for the second.
#define MOUSE_ROW(code, page, item, first, second, d) {code, &menu_pages[page], item, &(first), &(second), d, -1},
// Button 0 is a real default here, the one for fire, so an absent default has to be -1 and not 0
// as in the key table.
const BindingMouseRow binding_mouse_rows[kBindingMouseRows] = {
    MOUSE_ROW(1000, MENU_MOUSEBIND1, 0, controls.mouseb_fire, controls.mouseb_fire2, 0)
    MOUSE_ROW(1001, MENU_MOUSEBIND1, 1, controls.mouseb_forward, controls.mouseb_forward2, 2)
    MOUSE_ROW(1002, MENU_MOUSEBIND1, 2, controls.mouseb_backward, controls.mouseb_backward2, -1)
    MOUSE_ROW(1003, MENU_MOUSEBIND1, 3, controls.mouseb_use, controls.mouseb_use2, -1)
    MOUSE_ROW(1004, MENU_MOUSEBIND1, 4, controls.mouseb_speed, controls.mouseb_speed2, -1)
    MOUSE_ROW(1005, MENU_MOUSEBIND1, 5, controls.mouseb_strafe, controls.mouseb_strafe2, 1)
    MOUSE_ROW(1006, MENU_MOUSEBIND1, 6, controls.mouseb_strafeleft, controls.mouseb_strafeleft2, -1)
    MOUSE_ROW(1007, MENU_MOUSEBIND1, 7, controls.mouseb_straferight, controls.mouseb_straferight2, -1)
    MOUSE_ROW(1008, MENU_MOUSEBIND1, 8, controls.mouseb_prevweapon, controls.mouseb_prevweapon2, 4)
    MOUSE_ROW(1009, MENU_MOUSEBIND1, 9, controls.mouseb_nextweapon, controls.mouseb_nextweapon2, 3)
    MOUSE_ROW(1010, MENU_MOUSEBIND1, 10, game_controls.mouseb_invleft, game_controls.mouseb_invleft2, -1)
    MOUSE_ROW(1011, MENU_MOUSEBIND1, 11, game_controls.mouseb_invright, game_controls.mouseb_invright2, -1)
    MOUSE_ROW(1012, MENU_MOUSEBIND1, 12, game_controls.mouseb_useartifact, game_controls.mouseb_useartifact2, -1)
    MOUSE_ROW(1100, MENU_MOUSEBIND2, 0, game_controls.mouseb_arti_quartz, game_controls.mouseb_arti_quartz2, -1)
    MOUSE_ROW(1101, MENU_MOUSEBIND2, 1, game_controls.mouseb_arti_urn, game_controls.mouseb_arti_urn2, -1)
    MOUSE_ROW(1102, MENU_MOUSEBIND2, 2, game_controls.mouseb_arti_bomb, game_controls.mouseb_arti_bomb2, -1)
    MOUSE_ROW(1103, MENU_MOUSEBIND2, 3, game_controls.mouseb_arti_tome, game_controls.mouseb_arti_tome2, -1)
    MOUSE_ROW(1104, MENU_MOUSEBIND2, 4, game_controls.mouseb_arti_ring, game_controls.mouseb_arti_ring2, -1)
    MOUSE_ROW(1105, MENU_MOUSEBIND2, 5, game_controls.mouseb_arti_chaosdevice, game_controls.mouseb_arti_chaosdevice2, -1)
    MOUSE_ROW(1106, MENU_MOUSEBIND2, 6, game_controls.mouseb_arti_shadowsphere, game_controls.mouseb_arti_shadowsphere2, -1)
    MOUSE_ROW(1107, MENU_MOUSEBIND2, 7, game_controls.mouseb_arti_wings, game_controls.mouseb_arti_wings2, -1)
    MOUSE_ROW(1108, MENU_MOUSEBIND2, 8, game_controls.mouseb_arti_torch, game_controls.mouseb_arti_torch2, -1)
    MOUSE_ROW(1109, MENU_MOUSEBIND2, 9, game_controls.mouseb_arti_morph, game_controls.mouseb_arti_morph2, -1)
};
#undef MOUSE_ROW

// A pad action has one variable and one default, with no second binding. As with the mouse, 0 is a
// real button and -1 marks a row without a default.
#define PAD_ROW(code, page, item, button, d) {code, &menu_pages[page], item, &(button), d},
// The second page is written as MENU_GAMEPAD1 + 1, so the two gamepad binding pages must stay next
// to each other in the page numbering.
const BindingPadRow binding_pad_rows[kBindingPadRows] = {
    PAD_ROW(2000, MENU_GAMEPAD1, 2, controls.joybtn_fire, 0)
    PAD_ROW(2001, MENU_GAMEPAD1, 3, controls.joybtn_strafe, 1)
    PAD_ROW(2002, MENU_GAMEPAD1, 4, controls.joybtn_use, 2)
    PAD_ROW(2003, MENU_GAMEPAD1, 5, controls.joybtn_speed, -1)
    PAD_ROW(2004, MENU_GAMEPAD1, 6, controls.joybtn_strafeleft, -1)
    PAD_ROW(2005, MENU_GAMEPAD1, 7, controls.joybtn_straferight, -1)
    PAD_ROW(2006, MENU_GAMEPAD1, 8, controls.joybtn_prevweapon, 9)
    PAD_ROW(2007, MENU_GAMEPAD1, 9, controls.joybtn_nextweapon, 10)
    PAD_ROW(2008, MENU_GAMEPAD1, 10, controls.joybtn_menu_activate, 6)
    PAD_ROW(2009, MENU_GAMEPAD1, 11, controls.joybtn_toggle_automap, 3)
    PAD_ROW(2010, MENU_GAMEPAD1 + 1, 0, game_controls.joybtn_invleft, -1)
    PAD_ROW(2011, MENU_GAMEPAD1 + 1, 1, game_controls.joybtn_invright, -1)
    PAD_ROW(2012, MENU_GAMEPAD1 + 1, 2, game_controls.joybtn_useartifact, -1)
    PAD_ROW(2013, MENU_GAMEPAD1 + 1, 3, game_controls.joybtn_flyup, -1)
    PAD_ROW(2014, MENU_GAMEPAD1 + 1, 4, game_controls.joybtn_flydown, -1)
    PAD_ROW(2015, MENU_GAMEPAD1 + 1, 5, game_controls.joybtn_flycenter, -1)
};
#undef PAD_ROW

/* ---------------------------------------------------------------------------
 * Reset questions and the game's tables
 * ------------------------------------------------------------------------- */

int32_t MN_IsBindingPage(int32_t page)
{
    // A plain range test: it holds only while the keyboard, mouse and gamepad pages form one
    // unbroken run in the page numbering. Any page inserted between the two ends would count as a
    // binding page as well.
    return page >= MENU_KEYS1 && page <= MENU_GAMEPAD4;
}

void MN_ResetKeyBindingsItem(int32_t)
{
    // Nothing is reset here. The row only raises question 6; the mouse and gamepad rows raise 7
    // and 10 in the same way. The item's argument is unused.
    MN_RaiseMessage(6);
}

void MN_ResetMouseBindingsItem(int32_t)
{
    MN_RaiseMessage(7);
}

void MN_ResetGamepadBindingsItem(int32_t)
{
    MN_RaiseMessage(10);
}

// The shared rules keep a pointer to this object, so it needs static storage. The row counts
// travel beside the tables because the plain pointers lose the array lengths.
static const BindingTables velmora_bindings = {
    binding_key_rows, kBindingKeyRows, binding_mouse_rows, kBindingMouseRows, binding_pad_rows, kBindingPadRows,
    12, 13, 145,
};
// The shared binding rules serve this game's tables from the program's
// start.
static const bool bindings_served = (binding_tables = &velmora_bindings, true);

// The cast reads bindings_served, which is otherwise unused: the flag exists only so that its
// initialiser stores the table pointer before the menus run.
static void Heading(const char *text, int32_t y)
{
    (void)bindings_served;
    MN_DrawBindingHeading(text, y);
}

/* ---------------------------------------------------------------------------
 * Page drawers
 * ------------------------------------------------------------------------- */

// The page background, headings, every binding row of the page and its
// footer; the page is remembered as its group's.
static void DrawKeyPage(int32_t number, std::initializer_list<std::pair<const char *, int32_t>> headings)
{
    // The backdrop has to come first, as it would cover anything drawn before it.
    MN_FillFlatBackdrop();
    // Pages are numbered from 1 for the footer, so page 8 is remembered as MENU_KEYS1 + 7.
    remembered_pages[GROUP_KEYBOARD] = MENU_KEYS1 + number - 1;
    for (const auto &heading : headings)
        Heading(heading.first, heading.second);
    // The rows are chosen by the open menu, not by the number passed in, so a drawer shows the
    // right bindings only while its own page is current. The variables are read afresh on each
    // draw, so a new binding shows at once. Item 10 of the first page lands at height 120, just
    // under its heading at 110.
    for (const BindingKeyRow &row : binding_key_rows)
        if (row.page == current_menu)
            MN_DrawKeyBinding(row.item, 20 + 10 * row.item, *row.first, *row.second);
    char text[16];
    // The number is filled in before the lookup, so each page's footer is looked up as a separate
    // whole text, such as PAGE 3/8. That is eight characters and the end mark, well within the
    // buffer.
    snprintf(text, sizeof(text), "PAGE %d/8", number);
    MN_DrawKeyBindFooter(DEH_LookupString(text));
}

// A heading's height is that of the blank row it replaces: ACTION at 110 is 20 + 10 * 9, for the
// blank at index 9. The first heading, at 10, stands one step above item 0.
void MN_DrawKeys1() { DrawKeyPage(1, {{"MOVEMENT", 10}, {"ACTION", 110}}); }
void MN_DrawKeys2() { DrawKeyPage(2, {{"VIEW", 10}, {"FLYING", 50}, {"INVENTORY", 90}}); }
void MN_DrawKeys3() { DrawKeyPage(3, {{"ADVANCED MOVEMENT", 10}, {"SPECIAL KEYS", 50}, {"SPECIAL MODES", 120}}); }
void MN_DrawKeys4() { DrawKeyPage(4, {{"SPECIAL MODES", 10}, {"WEAPONS", 70}}); }
void MN_DrawKeys5() { DrawKeyPage(5, {{"ARTIFACTS", 10}}); }
void MN_DrawKeys6() { DrawKeyPage(6, {{"AUTOMAP", 10}}); }
void MN_DrawKeys7() { DrawKeyPage(7, {{"FUNCTION KEYS", 10}}); }
void MN_DrawKeys8() { DrawKeyPage(8, {{"SHORTCUT KEYS", 10}, {"MULTIPLAYER", 80}, {"RESET", 140}}); }

static void DrawMousePage(int32_t number)
{
    MN_FillFlatBackdrop();
    // Page 2 becomes MENU_MOUSEBIND1 + 1, which must equal the MENU_MOUSEBIND2 used by the table
    // rows.
    remembered_pages[GROUP_MOUSE] = MENU_MOUSEBIND1 + number - 1;
    if (number == 1)
        Heading("MOUSE BINDINGS", 10);
    else
    {
        Heading("ARTIFACTS", 10);
        Heading("RESET", 120);
    }
    // As on the keyboard pages, the current menu picks the rows, and both buttons of a binding are
    // passed on for drawing.
    for (const BindingMouseRow &row : binding_mouse_rows)
        if (row.page == current_menu)
            MN_DrawMouseBinding(row.item, 20 + 10 * row.item, *row.first, *row.second);
    MN_DrawKeyBindFooter(DEH_LookupString(number == 1 ? "PAGE 1/2" : "PAGE 2/2"));
}

void MN_DrawMouseBind1() { DrawMousePage(1); }
void MN_DrawMouseBind2() { DrawMousePage(2); }

// Only the parts common to the four gamepad pages are drawn here. Each page's drawer must call
// this before anything else, since it fills the backdrop, and then adds its own headings and rows.
static void DrawGamepadPage(int32_t number)
{
    MN_FillFlatBackdrop();
    remembered_pages[GROUP_GAMEPAD] = MENU_GAMEPAD1 + number - 1;
    char text[8];
    snprintf(text, sizeof(text), "%d", number);
    MN_DrawGamepadPageFooter(text);
    // The first two pages hold bindings and the last two hold settings, so the hint for the keys
    // changes after page 2.
    MN_DrawSmallTextCentred(
        DEH_LookupString(number <= 2 ? "PRESS ENTER TO BIND, DEL TO CLEAR" : "PRESS ENTER/LEFT/RIGHT TO CHANGE"), 170,
        30);
    MN_DrawControllerLine();
}

void MN_DrawGamepad1()
{
    DrawGamepadPage(1);
    Heading("ENABLE GAMEPAD", 10);
    Heading("GAMEPAD BINDINGS", 30);
    // The switch in row 0 is a choice and not a binding, so it has no entry in the pad table and
    // needs its own drawing call beside the one for the bindings.
    MN_DrawGamepadEnabled();
    MN_DrawPageBindings();
}

void MN_DrawGamepad2()
{
    DrawGamepadPage(2);
    Heading("GAMEPAD BINDINGS", 10);
    Heading("RESET", 80);
    MN_DrawPageBindings();
}

void MN_DrawGamepad3()
{
    DrawGamepadPage(3);
    Heading("GAMEPAD SETTINGS", 10);
    MN_DrawGamepadSettings3();
}

void MN_DrawGamepad4()
{
    DrawGamepadPage(4);
    Heading("GAMEPAD SETTINGS", 10);
    MN_DrawGamepadSettings4();
}

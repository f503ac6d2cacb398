// The third game's binding pages. Every binding row's item runs the shared
// bind routine with its action number; the drawers show the page's headings,
// each row's bindings and the footer, and remember the page as their
// chain's.
// Unlike the second game's binding pages: a jump row for every device, four
// weapon slots, a third mouse page for the artifacts, no message-recipient
// keys, and the gamepad's two settings pages are not binding pages.
#include "sarvo/menus/binding_pages.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "config/controls.h"
#include "config/game_controls.h"
#include "config/game_variables.h"
#include "engine/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/sarvo_controls.h"
#include "sarvo/menus/menu_pages.h"
#include "sarvo/menus/settings_pages.h"

// Ties each row of the binding menus to the variables it changes. A menu item carries an action
// number, and a row of the key, mouse or gamepad table links the same number to a page, an item
// index, the bound variables and their defaults. MN_InitBindingPages hands these tables to the
// shared binding code through binding_tables, which must be set before that code looks for a row.
// The drawers record the current page and then draw background, headings, bindings and footer.
// Number and index therefore have to agree between the item lists and the tables.
#define BLANK_ROW {ITEM_EMPTY, nullptr, nullptr, 0, MENU_NONE, 0}
// One routine serves all bindings and can tell them apart only by the action number, so a number
// must not be used twice. Keyboard numbers start at 100, mouse numbers at 1000 and gamepad numbers
// at 2000.
#define BIND_ROW(caption, action) {ITEM_ACTION, caption, MN_BindActionItem, action, MENU_NONE, 0}
// Carries 0 instead of an action number and runs its own routine, so it has no row in the binding
// tables.
#define RESET_ROW(routine) {ITEM_ACTION, "RESET BINDINGS TO DEFAULT", routine, 0, MENU_NONE, 0}

// Keyboard actions are numbered by page, 100 for the first page up to 800 for the eighth. The
// blank row takes up index 10, so FIRE/ATTACK, action 110, is item 11 and not 10; the key rows
// below have to count it too.
MenuItem keys1_items[13] = {
    BIND_ROW("MOVE FORWARD", 100),   BIND_ROW("MOVE BACKWARD", 101),   BIND_ROW("TURN LEFT", 102),
    BIND_ROW("TURN RIGHT", 103),     BIND_ROW("STRAFE LEFT", 104),     BIND_ROW("STRAFE RIGHT", 105),
    BIND_ROW("STRAFE ON", 106),      BIND_ROW("SPEED ON", 107),        BIND_ROW("JUMP", 108),
    BIND_ROW("180 DEGREE TURN", 109), BLANK_ROW,                      BIND_ROW("FIRE/ATTACK", 110),
    BIND_ROW("USE", 111),
};
// Two blank rows split the page: actions 200 to 202 are items 0 to 2, 203 to 205 are items 4 to 6,
// and 206 to 208 are items 8 to 10.
MenuItem keys2_items[11] = {
    BIND_ROW("LOOK UP", 200),        BIND_ROW("LOOK DOWN", 201),       BIND_ROW("CENTER VIEW", 202),
    BLANK_ROW,                       BIND_ROW("FLY UP", 203),          BIND_ROW("FLY DOWN", 204),
    BIND_ROW("STOP FLYING", 205),    BLANK_ROW,                        BIND_ROW("INVENTORY LEFT", 206),
    BIND_ROW("INVENTORY RIGHT", 207), BIND_ROW("USE ARTIFACT", 208),
};
// The blanks at items 3 and 10 leave room for the headings MN_DrawKeys3 puts at heights 50 and
// 120. A row added above either of them moves the items but not the headings.
MenuItem keys3_items[15] = {
    BIND_ROW("ALWAYS RUN", 300),           BIND_ROW("MOUSE LOOK", 301),
    BIND_ROW("VERTICAL MOUSE MOVEMENT", 302), BLANK_ROW,
    BIND_ROW("GO TO PREVIOUS LEVEL", 303), BIND_ROW("RESTART LEVEL/DEMO", 304),
    BIND_ROW("GO TO NEXT LEVEL", 305),     BIND_ROW("DEMO FAST-FORWARD", 306),
    BIND_ROW("FLIP LEVEL HORIZONTALLY", 307), BIND_ROW("TOGGLE EXTENDED HUD", 308),
    BLANK_ROW,                             BIND_ROW("SPECTATOR MODE", 309),
    BIND_ROW("FREEZE MODE", 310),          BIND_ROW("NOTARGET MODE", 311),
    BIND_ROW("BUDDHA MODE", 312),
};
// After the blank at item 5, WEAPON 1 (405) is item 6; after the one at item 12, QUARTZ FLASK
// (411) is item 13. The artifact keys go on with the next page's list.
MenuItem keys4_items[15] = {
    BIND_ROW("SHORTTICS TURNING", 400), BIND_ROW("INCREASE GAME SPEED", 401), BIND_ROW("DECREASE GAME SPEED", 402),
    BIND_ROW("RESET GAME SPEED", 403),  BIND_ROW("REWIND", 404),              BLANK_ROW,
    BIND_ROW("WEAPON 1", 405),          BIND_ROW("WEAPON 2", 406),            BIND_ROW("WEAPON 3", 407),
    BIND_ROW("WEAPON 4", 408),          BIND_ROW("PREVIOUS WEAPON", 409),     BIND_ROW("NEXT WEAPON", 410),
    BLANK_ROW,                          BIND_ROW("QUARTZ FLASK", 411),        BIND_ROW("MYSTIC URN", 412),
};
// Without blank rows the index is the action number less 500: TORCH, 510, is item 10. A blank
// added here would break that for the rows after it.
MenuItem keys5_items[14] = {
    BIND_ROW("FLECHETTE", 500),          BIND_ROW("DISK OF REPULSTION", 501), BIND_ROW("ICON OF THE DEFENDER", 502),
    BIND_ROW("PORKALATOR", 503),         BIND_ROW("CHAOS DEVICE", 504),       BIND_ROW("BANISHMENT DEVICE", 505),
    BIND_ROW("WINGS OF WRATH", 506),     BIND_ROW("DARK SERVANT", 507),       BIND_ROW("DRAGONSKIN BRACERS", 508),
    BIND_ROW("BOOTS OF SPEED", 509),     BIND_ROW("TORCH", 510),              BIND_ROW("KRATER OF MIGHT", 511),
    BIND_ROW("MYSTIC AMBIT INCANT", 512), BIND_ROW("ONE OF EACH", 513),
};
// The index is the action number less 600 throughout, so CLEAR LAST MARK, 612, is item 12.
MenuItem keys6_items[13] = {
    BIND_ROW("TOGGLE MAP", 600),         BIND_ROW("TOGGLE MINIMAP", 601),   BIND_ROW("ZOOM IN", 602),
    BIND_ROW("ZOOM OUT", 603),           BIND_ROW("MAXIMUM ZOOM OUT", 604), BIND_ROW("FOLLOW MODE", 605),
    BIND_ROW("ROTATE MODE", 606),        BIND_ROW("OVERLAY MODE", 607),     BIND_ROW("MOUSE PANNING MODE", 608),
    BIND_ROW("HIGHLIGHT BY TAG", 609),   BIND_ROW("TOGGLE GRID", 610),      BIND_ROW("MARK LOCATION", 611),
    BIND_ROW("CLEAR LAST MARK", 612),
};
// The index is the action number less 700 throughout, so MULTIPLAYER SPY, 712, is item 12.
MenuItem keys7_items[13] = {
    BIND_ROW("HELP SCREEN", 700),     BIND_ROW("SAVE GAME", 701),      BIND_ROW("LOAD GAME", 702),
    BIND_ROW("SOUND VOLUME", 703),    BIND_ROW("SUICIDE", 704),        BIND_ROW("QUICK SAVE", 705),
    BIND_ROW("END GAME", 706),        BIND_ROW("TOGGLE MESSAGES", 707), BIND_ROW("QUICK LOAD", 708),
    BIND_ROW("QUIT GAME", 709),       BIND_ROW("DECREASE GAMMA", 710), BIND_ROW("INCREASE GAMMA", 711),
    BIND_ROW("MULTIPLAYER SPY", 712),
};
// SEND MESSAGE, 806, is item 7 because of the blank before it. The reset row closes the last
// keyboard page and asks about the key bindings as a whole, not about this page.
MenuItem keys8_items[10] = {
    BIND_ROW("PAUSE GAME", 800),           BIND_ROW("SAVE A SCREENSHOT", 801), BIND_ROW("SAVE A CLEAN SCREENSHOT", 802),
    BIND_ROW("DISPLAY LAST MESSAGE", 803), BIND_ROW("FINISH DEMO RECORDING", 804), BIND_ROW("SWITCH SOUNDTRACK", 805),
    BLANK_ROW,                             BIND_ROW("SEND MESSAGE", 806),      BLANK_ROW,
    RESET_ROW(MN_ResetKeyBindingsItem),
};
// The index is the action number less 1000. The mouse has numbers of its own even where a caption
// matches a keyboard row, because the two change different variables.
MenuItem mousebind1_items[11] = {
    BIND_ROW("FIRE/ATTACK", 1000), BIND_ROW("MOVE FORWARD", 1001), BIND_ROW("MOVE BACKWARD", 1002),
    BIND_ROW("USE", 1003),         BIND_ROW("JUMP", 1004),         BIND_ROW("SPEED ON", 1005),
    BIND_ROW("STRAFE ON", 1006),   BIND_ROW("STRAFE LEFT", 1007),  BIND_ROW("STRAFE RIGHT", 1008),
    BIND_ROW("PREV WEAPON", 1009), BIND_ROW("NEXT WEAPON", 1010),
};
// Actions 1100 to 1113 fill items 0 to 13 without a gap. The artifacts that do not fit go on in
// the next list from 1200.
MenuItem mousebind2_items[14] = {
    BIND_ROW("INVENTORY LEFT", 1100),    BIND_ROW("INVENTORY RIGHT", 1101),      BIND_ROW("USE ARTIFACT", 1102),
    BIND_ROW("QUARTZ FLASK", 1103),      BIND_ROW("MYSTIC URN", 1104),           BIND_ROW("FLECHETTE", 1105),
    BIND_ROW("DISK OF REPULSTION", 1106), BIND_ROW("ICON OF THE DEFENDER", 1107), BIND_ROW("PORKALATOR", 1108),
    BIND_ROW("CHAOS DEVICE", 1109),      BIND_ROW("BANISHMENT DEVICE", 1110),    BIND_ROW("WINGS OF WRATH", 1111),
    BIND_ROW("DARK SERVANT", 1112),      BIND_ROW("DRAGONSKIN BRACERS", 1113),
};
// Item 5 is blank for the RESET heading at height 70, and the reset row follows as item 6.
MenuItem mousebind3_items[7] = {
    BIND_ROW("BOOTS OF SPEED", 1200),      BIND_ROW("TORCH", 1201), BIND_ROW("KRATER OF MIGHT", 1202),
    BIND_ROW("MYSTIC AMBIT INCANT", 1203), BIND_ROW("ONE OF EACH", 1204), BLANK_ROW,
    RESET_ROW(MN_ResetMouseBindingsItem),
};
// Item 0 is a switch, not a binding, and item 1 is blank, so the first action, 2000, is item 2 and
// the index is the action number less 1998.
MenuItem gamepad1_items[13] = {
    {ITEM_ACTION, "GAMEPAD ENABLED", MN_GamepadEnableItem, 0, MENU_NONE, 0},
    BLANK_ROW,
    BIND_ROW("FIRE/ATTACK", 2000),
    BIND_ROW("STRAFE ON", 2001),
    BIND_ROW("USE", 2002),
    BIND_ROW("SPEED ON", 2003),
    BIND_ROW("JUMP", 2004),
    BIND_ROW("STRAFE LEFT", 2005),
    BIND_ROW("STRAFE RIGHT", 2006),
    BIND_ROW("PREV WEAPON", 2007),
    BIND_ROW("NEXT WEAPON", 2008),
    BIND_ROW("ACTIVATE MENU", 2009),
    BIND_ROW("TOGGLE AUTOMAP", 2010),
};
// The numbers run on from the first gamepad page instead of starting a new hundred: 2011 is item 0
// here and 2016 is item 5.
MenuItem gamepad2_items[8] = {
    BIND_ROW("INVENTORY LEFT", 2011), BIND_ROW("INVENTORY RIGHT", 2012), BIND_ROW("USE ARTIFACT", 2013),
    BIND_ROW("FLY UP", 2014),         BIND_ROW("FLY DOWN", 2015),        BIND_ROW("FLY CENTER", 2016),
    BLANK_ROW,                        RESET_ROW(MN_ResetGamepadBindingsItem),
};
#include "engine/menus/gamepad_settings_items.inc"

#undef BLANK_ROW
#undef BIND_ROW
#undef RESET_ROW

// Default keys by game key code: letters are their lower-case codes, F1 is
// 187, the cursor keys 172 to 175, the number pad's plus and minus 251 and
// 252.
#define KEY_ROW(code, page, item, first, second, d1, d2, group) \
    {code, &menu_pages[MENU_KEYS1 + page], item, &(first), &(second), d1, d2, group},
// The page argument counts from 0, so 3 means the fourth keyboard page: action 409 with page 3 and
// item 10 is the PREVIOUS WEAPON row of keys4_items. The macro ends in a comma, which lets the
// included row lists stand between these rows without separators.
const BindingKeyRow binding_key_rows[kBindingKeyRows] = {
#include "engine/menus/binding_movement_key_rows.inc"
    KEY_ROW(108, 0, 8, sarvo_controls.key_jump, sarvo_controls.key_jump2, 47, 0, 0)
    KEY_ROW(109, 0, 9, controls.key_180turn, controls.key_180turn2, 0, 0, 0)
    KEY_ROW(110, 0, 11, controls.key_fire, controls.key_fire2, 157, 0, 0)
    KEY_ROW(111, 0, 12, controls.key_use, controls.key_use2, 32, 0, 0)
#include "engine/menus/binding_view_and_mode_key_rows.inc"
#include "engine/menus/binding_speed_and_weapon_key_rows.inc"
    KEY_ROW(409, 3, 10, controls.key_prevweapon, controls.key_prevweapon2, 0, 0, 0)
    KEY_ROW(410, 3, 11, controls.key_nextweapon, controls.key_nextweapon2, 0, 0, 0)
    KEY_ROW(411, 3, 13, sarvo_controls.key_arti_health, sarvo_controls.key_arti_health2, 92, 0, 0)
    KEY_ROW(412, 3, 14, game_controls.key_arti_urn, game_controls.key_arti_urn2, 0, 0, 0)
    KEY_ROW(500, 4, 0, sarvo_controls.key_arti_poisonbag, sarvo_controls.key_arti_poisonbag2, 48, 0, 0)
    KEY_ROW(501, 4, 1, sarvo_controls.key_arti_blastradius, sarvo_controls.key_arti_blastradius2, 57, 0, 0)
    KEY_ROW(502, 4, 2, sarvo_controls.key_arti_invulnerability, sarvo_controls.key_arti_invulnerability2, 53, 0, 0)
    KEY_ROW(503, 4, 3, sarvo_controls.key_arti_egg, sarvo_controls.key_arti_egg2, 54, 0, 0)
    KEY_ROW(504, 4, 4, sarvo_controls.key_arti_teleport, sarvo_controls.key_arti_teleport2, 56, 0, 0)
    KEY_ROW(505, 4, 5, sarvo_controls.key_arti_teleportother, sarvo_controls.key_arti_teleportother2, 55, 0, 0)
    KEY_ROW(506, 4, 6, game_controls.key_arti_wings, game_controls.key_arti_wings2, 0, 0, 0)
    KEY_ROW(507, 4, 7, sarvo_controls.key_arti_servant, sarvo_controls.key_arti_servant2, 0, 0, 0)
    KEY_ROW(508, 4, 8, sarvo_controls.key_arti_bracers, sarvo_controls.key_arti_bracers2, 0, 0, 0)
    KEY_ROW(509, 4, 9, sarvo_controls.key_arti_boots, sarvo_controls.key_arti_boots2, 0, 0, 0)
    KEY_ROW(510, 4, 10, game_controls.key_arti_torch, game_controls.key_arti_torch2, 0, 0, 0)
    KEY_ROW(511, 4, 11, sarvo_controls.key_arti_krater, sarvo_controls.key_arti_krater2, 0, 0, 0)
    KEY_ROW(512, 4, 12, sarvo_controls.key_arti_incant, sarvo_controls.key_arti_incant2, 0, 0, 0)
    KEY_ROW(513, 4, 13, sarvo_controls.key_arti_all, sarvo_controls.key_arti_all2, 127, 0, 0)
#include "engine/menus/binding_map_and_function_key_rows.inc"
};
#undef KEY_ROW

// Takes the address of each variable, so a new binding lands in the field the game itself reads:
// sarvo_controls.mouseb_jump, for one, is what BuildJump tests. The second button's default is
// fixed at -1, unbound.
#define MOUSE_ROW(code, page, item, first, second, d) {code, &menu_pages[page], item, &(first), &(second), d, -1},
// A default of -1 means unbound; buttons 0 to 4 are each given to one action, so the defaults do
// not clash. The item column has to follow the order of the three mousebind lists, as 1111 is item
// 11 of the second one.
const BindingMouseRow binding_mouse_rows[kBindingMouseRows] = {
    MOUSE_ROW(1000, MENU_MOUSEBIND1, 0, controls.mouseb_fire, controls.mouseb_fire2, 0)
    MOUSE_ROW(1001, MENU_MOUSEBIND1, 1, controls.mouseb_forward, controls.mouseb_forward2, 2)
    MOUSE_ROW(1002, MENU_MOUSEBIND1, 2, controls.mouseb_backward, controls.mouseb_backward2, -1)
    MOUSE_ROW(1003, MENU_MOUSEBIND1, 3, controls.mouseb_use, controls.mouseb_use2, -1)
    MOUSE_ROW(1004, MENU_MOUSEBIND1, 4, sarvo_controls.mouseb_jump, sarvo_controls.mouseb_jump2, -1)
    MOUSE_ROW(1005, MENU_MOUSEBIND1, 5, controls.mouseb_speed, controls.mouseb_speed2, -1)
    MOUSE_ROW(1006, MENU_MOUSEBIND1, 6, controls.mouseb_strafe, controls.mouseb_strafe2, 1)
    MOUSE_ROW(1007, MENU_MOUSEBIND1, 7, controls.mouseb_strafeleft, controls.mouseb_strafeleft2, -1)
    MOUSE_ROW(1008, MENU_MOUSEBIND1, 8, controls.mouseb_straferight, controls.mouseb_straferight2, -1)
    MOUSE_ROW(1009, MENU_MOUSEBIND1, 9, controls.mouseb_prevweapon, controls.mouseb_prevweapon2, 4)
    MOUSE_ROW(1010, MENU_MOUSEBIND1, 10, controls.mouseb_nextweapon, controls.mouseb_nextweapon2, 3)
    MOUSE_ROW(1100, MENU_MOUSEBIND1 + 1, 0, game_controls.mouseb_invleft, game_controls.mouseb_invleft2, -1)
    MOUSE_ROW(1101, MENU_MOUSEBIND1 + 1, 1, game_controls.mouseb_invright, game_controls.mouseb_invright2, -1)
    MOUSE_ROW(1102, MENU_MOUSEBIND1 + 1, 2, game_controls.mouseb_useartifact, game_controls.mouseb_useartifact2, -1)
    MOUSE_ROW(1103, MENU_MOUSEBIND1 + 1, 3, sarvo_controls.mouseb_arti_health, sarvo_controls.mouseb_arti_health2, -1)
    MOUSE_ROW(1104, MENU_MOUSEBIND1 + 1, 4, game_controls.mouseb_arti_urn, game_controls.mouseb_arti_urn2, -1)
    MOUSE_ROW(1105, MENU_MOUSEBIND1 + 1, 5, sarvo_controls.mouseb_arti_poisonbag, sarvo_controls.mouseb_arti_poisonbag2, -1)
    MOUSE_ROW(1106, MENU_MOUSEBIND1 + 1, 6, sarvo_controls.mouseb_arti_blastradius, sarvo_controls.mouseb_arti_blastradius2, -1)
    MOUSE_ROW(1107, MENU_MOUSEBIND1 + 1, 7, sarvo_controls.mouseb_arti_invulnerability, sarvo_controls.mouseb_arti_invulnerability2, -1)
    MOUSE_ROW(1108, MENU_MOUSEBIND1 + 1, 8, sarvo_controls.mouseb_arti_egg, sarvo_controls.mouseb_arti_egg2, -1)
    MOUSE_ROW(1109, MENU_MOUSEBIND1 + 1, 9, sarvo_controls.mouseb_arti_teleport, sarvo_controls.mouseb_arti_teleport2, -1)
    MOUSE_ROW(1110, MENU_MOUSEBIND1 + 1, 10, sarvo_controls.mouseb_arti_teleportother, sarvo_controls.mouseb_arti_teleportother2, -1)
    MOUSE_ROW(1111, MENU_MOUSEBIND1 + 1, 11, game_controls.mouseb_arti_wings, game_controls.mouseb_arti_wings2, -1)
    MOUSE_ROW(1112, MENU_MOUSEBIND1 + 1, 12, sarvo_controls.mouseb_arti_servant, sarvo_controls.mouseb_arti_servant2, -1)
    MOUSE_ROW(1113, MENU_MOUSEBIND1 + 1, 13, sarvo_controls.mouseb_arti_bracers, sarvo_controls.mouseb_arti_bracers2, -1)
    MOUSE_ROW(1200, MENU_MOUSEBIND3, 0, sarvo_controls.mouseb_arti_boots, sarvo_controls.mouseb_arti_boots2, -1)
    MOUSE_ROW(1201, MENU_MOUSEBIND3, 1, game_controls.mouseb_arti_torch, game_controls.mouseb_arti_torch2, -1)
    MOUSE_ROW(1202, MENU_MOUSEBIND3, 2, sarvo_controls.mouseb_arti_krater, sarvo_controls.mouseb_arti_krater2, -1)
    MOUSE_ROW(1203, MENU_MOUSEBIND3, 3, sarvo_controls.mouseb_arti_incant, sarvo_controls.mouseb_arti_incant2, -1)
    MOUSE_ROW(1204, MENU_MOUSEBIND3, 4, sarvo_controls.mouseb_arti_all, sarvo_controls.mouseb_arti_all2, -1)
};
#undef MOUSE_ROW

// A gamepad action has one button, not two, so a row holds a single variable and a single default.
#define PAD_ROW(code, page, item, button, d) {code, &menu_pages[page], item, &(button), d},
// Items on the first page start at 2, behind the enable switch and the blank row; on the second
// page they start at 0. Defaults of -1 are unbound, and the others use different buttons.
const BindingPadRow binding_pad_rows[kBindingPadRows] = {
    PAD_ROW(2000, MENU_GAMEPAD1, 2, controls.joybtn_fire, 0)
    PAD_ROW(2001, MENU_GAMEPAD1, 3, controls.joybtn_strafe, 1)
    PAD_ROW(2002, MENU_GAMEPAD1, 4, controls.joybtn_use, 2)
    PAD_ROW(2003, MENU_GAMEPAD1, 5, controls.joybtn_speed, -1)
    PAD_ROW(2004, MENU_GAMEPAD1, 6, sarvo_controls.joybtn_jump, 8)
    PAD_ROW(2005, MENU_GAMEPAD1, 7, controls.joybtn_strafeleft, -1)
    PAD_ROW(2006, MENU_GAMEPAD1, 8, controls.joybtn_straferight, -1)
    PAD_ROW(2007, MENU_GAMEPAD1, 9, controls.joybtn_prevweapon, 9)
    PAD_ROW(2008, MENU_GAMEPAD1, 10, controls.joybtn_nextweapon, 10)
    PAD_ROW(2009, MENU_GAMEPAD1, 11, controls.joybtn_menu_activate, 6)
    PAD_ROW(2010, MENU_GAMEPAD1, 12, controls.joybtn_toggle_automap, 3)
    PAD_ROW(2011, MENU_GAMEPAD1 + 1, 0, game_controls.joybtn_invleft, -1)
    PAD_ROW(2012, MENU_GAMEPAD1 + 1, 1, game_controls.joybtn_invright, -1)
    PAD_ROW(2013, MENU_GAMEPAD1 + 1, 2, game_controls.joybtn_useartifact, -1)
    PAD_ROW(2014, MENU_GAMEPAD1 + 1, 3, game_controls.joybtn_flyup, -1)
    PAD_ROW(2015, MENU_GAMEPAD1 + 1, 4, game_controls.joybtn_flydown, -1)
    PAD_ROW(2016, MENU_GAMEPAD1 + 1, 5, game_controls.joybtn_flycenter, -1)
};
#undef PAD_ROW

// Gathers the three tables with their lengths for the shared code. The lengths are the declared
// array sizes, so a row added to a table needs its constant raised as well.
static const BindingTables sarvo_bindings = {
    binding_key_rows, kBindingKeyRows, binding_mouse_rows, kBindingMouseRows, binding_pad_rows, kBindingPadRows,
    14, 15, 150,
};

// Only stores a pointer. The tables have static lifetime and are not copied, so calling it again
// does no harm.
void MN_InitBindingPages()
{
    binding_tables = &sarvo_bindings;
}

int32_t MN_IsBindingPage(int32_t page)
{
    // One range test covers keyboard, mouse and the first two gamepad pages, so it relies on their
    // page numbers being consecutive in that order. The third and fourth gamepad pages, at
    // MENU_GAMEPAD1 + 2 and + 3, give 0.
    return page >= MENU_KEYS1 && page <= MENU_GAMEPAD1 + 1;
}

// The reset questions come back to this page when answered.
static void AskReset(int32_t kind)
{
    MN_RaiseMessage(kind);
}

// Nothing is reset here: the item only raises question 7. The argument is the item's number, which
// a reset row leaves at 0 and this routine ignores.
void MN_ResetKeyBindingsItem(int32_t)
{
    AskReset(7);
}

// Raises question 8; each device has a question of its own, so an answer concerns that device
// alone.
void MN_ResetMouseBindingsItem(int32_t)
{
    AskReset(8);
}

// Raises question 11. The number does not follow on from 7 and 8, so it cannot be worked out from
// the device order.
void MN_ResetGamepadBindingsItem(int32_t)
{
    AskReset(11);
}

/* ---------------------------------------------------------------------------
 * Page drawers
 * ------------------------------------------------------------------------- */

static void Headings(std::initializer_list<std::pair<const char *, int32_t>> headings)
{
    // Each pair is a text and its height on the screen. In the lists below a later heading stands
    // at 20 plus 10 times the index of the blank row it fills: a blank at item 10 gives height
    // 120.
    for (const auto &heading : headings)
        MN_DrawBindingHeading(heading.first, heading.second);
}

// Shared by the eight keyboard drawers. The heading list exists only for the length of the call,
// so it must be used here and not kept.
static void DrawKeyPage(int32_t number, std::initializer_list<std::pair<const char *, int32_t>> headings)
{
    // The number counts from 1, so page 4 stores MENU_KEYS1 + 3. This runs with every drawing,
    // which keeps the remembered page right however the player got there.
    keyboardBindingsPage = MENU_KEYS1 + number - 1;
    // The background goes first, since it would cover the headings and bindings drawn after it.
    MN_DrawBackgroundFlat();
    Headings(headings);
    MN_DrawPageBindings();
    char text[16];
    // The page number is put in before the lookup, so the text looked up is the finished one, such
    // as PAGE 3/8. The total is written into the format and has to be changed by hand if a page is
    // added.
    snprintf(text, sizeof(text), "PAGE %d/8", number);
    MN_DrawKeyBindFooter(DEH_LookupString(text));
}

// ACTION at 120 fills the blank row, item 10: 20 + 10 * 10.
void MN_DrawKeys1() { DrawKeyPage(1, {{"MOVEMENT", 10}, {"ACTION", 120}}); }
void MN_DrawKeys2() { DrawKeyPage(2, {{"VIEW", 10}, {"FLYING", 50}, {"INVENTORY", 90}}); }
void MN_DrawKeys3() { DrawKeyPage(3, {{"ADVANCED MOVEMENT", 10}, {"SPECIAL KEYS", 50}, {"SPECIAL MODES", 120}}); }
// The blanks at items 5 and 12 give the heights 70 and 140.
void MN_DrawKeys4() { DrawKeyPage(4, {{"SPECIAL MODES", 10}, {"WEAPONS", 70}, {"ARTIFACTS", 140}}); }
void MN_DrawKeys5() { DrawKeyPage(5, {{"ARTIFACTS", 10}}); }
void MN_DrawKeys6() { DrawKeyPage(6, {{"AUTOMAP", 10}}); }
void MN_DrawKeys7() { DrawKeyPage(7, {{"FUNCTION KEYS", 10}}); }
// The blanks at items 6 and 8 give 80 and 100; MULTIPLAYER heads a single row.
void MN_DrawKeys8() { DrawKeyPage(8, {{"SHORTCUT KEYS", 10}, {"MULTIPLAYER", 80}, {"RESET", 100}}); }

// Works like DrawKeyPage, but remembers the page in a variable of its own, so the keyboard and
// mouse chains each come back to their own last page.
static void DrawMousePage(int32_t number, std::initializer_list<std::pair<const char *, int32_t>> headings)
{
    mouseBindingsPage = MENU_MOUSEBIND1 + number - 1;
    MN_DrawBackgroundFlat();
    Headings(headings);
    MN_DrawPageBindings();
    char text[16];
    // The three mouse pages are counted in the text itself, as the eight keyboard pages are.
    snprintf(text, sizeof(text), "PAGE %d/3", number);
    MN_DrawKeyBindFooter(DEH_LookupString(text));
}

void MN_DrawMouseBind1() { DrawMousePage(1, {{"MOUSE BINDINGS", 10}}); }
void MN_DrawMouseBind2() { DrawMousePage(2, {{"ARTIFACTS", 10}}); }
// The blank at item 5 of mousebind3_items gives the RESET heading its height of 70.
void MN_DrawMouseBind3() { DrawMousePage(3, {{"ARTIFACTS", 10}, {"RESET", 70}}); }

// Draws what all four gamepad pages share. It leaves the bindings to its callers, because pages 3
// and 4 show settings and have none.
static void DrawGamepadPage(int32_t number, std::initializer_list<std::pair<const char *, int32_t>> headings)
{
    // All four pages share one remembered page, so the chain can also come back to a settings
    // page, for which MN_IsBindingPage gives 0.
    gamepadPage = MENU_GAMEPAD1 + number - 1;
    MN_DrawBackgroundFlat();
    Headings(headings);
    MN_DrawControllerLine();
    // Pages 1 and 2 explain binding and clearing; pages 3 and 4 explain changing a value. The page
    // number alone decides, so a binding page added after the second would need this test changed.
    MN_DrawSmallTextCentred(
        DEH_LookupString(number <= 2 ? "PRESS ENTER TO BIND, DEL TO CLEAR" : "PRESS ENTER/LEFT/RIGHT TO CHANGE"), 170,
        30);
    char text[8];
    // Passes the bare number, unlike the keyboard and mouse footers, which format the whole page
    // text themselves.
    snprintf(text, sizeof(text), "%d", number);
    MN_DrawGamepadPageFooter(text);
}

void MN_DrawGamepad1()
{
    DrawGamepadPage(1, {{"ENABLE GAMEPAD", 10}, {"GAMEPAD BINDINGS", 30}});
    // The enable switch has no row in binding_pad_rows, so its state needs a call of its own
    // besides the bindings.
    MN_DrawGamepadEnabled();
    MN_DrawPageBindings();
}

void MN_DrawGamepad2()
{
    // RESET at 80 fills the blank at item 6: 20 + 10 * 6.
    DrawGamepadPage(2, {{"GAMEPAD BINDINGS", 10}, {"RESET", 80}});
    MN_DrawPageBindings();
}

void MN_DrawGamepad3()
{
    // Page 3 stores MENU_GAMEPAD1 + 2. Its rows are settings, so it calls its own drawer instead
    // of MN_DrawPageBindings.
    DrawGamepadPage(3, {{"GAMEPAD SETTINGS", 10}});
    MN_DrawGamepadSettings3();
}

void MN_DrawGamepad4()
{
    DrawGamepadPage(4, {{"GAMEPAD SETTINGS", 10}});
    MN_DrawGamepadSettings4();
}

/*
 * Small DeHackEd patch texts go through DEH_LoadFile, and the game tables, the printed warnings
 * and the patch checksum are compared with what each text should give. A load writes straight into
 * global tables, so each test runs in a process of its own, while the rows inside a test share
 * that process and see what earlier rows left. Load writes the text to a temporary directory and
 * returns the captured stderr; Digest makes the checksum comparable. Where a fatal error is
 * expected, I_ErrorHook is set to ThrowFatal and the test catches the exception.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game_data/iwad_table.h"
#include "karn/flow/cheats.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/patch_sections.h"
#include "karn/play/info.h"
#include "karn/play/map_object.h"
#include "karn/play/misc_values.h"
#include "karn/play/sound_table.h"
#include "game_data/game_data_search.h"
#include "patch/patch_strings.h"
#include "core/sha1.h"
#include "karn/play/weapons.h"
#include "karn/play/player.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "core/system.h"

using fixture::TempDir;

namespace {

const std::string kSignature = "Patch File for DeHackEd v3.0\n";

struct Fatal : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

void ThrowFatal(const char *message)
{
    // The exception leaves the loader in the middle of a file. It also skips the end of Load, so
    // stderr stays captured until the catcher calls GetCapturedStderr.
    throw Fatal(message);
}

// Loads the text as a patch file; the warnings it printed.
std::string Load(const TempDir &dir, const std::string &name, const std::string &text)
{
    fixture::WriteTextFile(dir.File(name), text);
    testing::internal::CaptureStderr();
    DEH_LoadFile(dir.File(name).c_str());
    return testing::internal::GetCapturedStderr();
}

std::string Digest()
{
    Sha1Digest digest;
    DEH_Checksum(digest);
    return std::string(reinterpret_cast<const char *>(digest), sizeof(Sha1Digest));
}

}  // namespace

// The rows run in order against one set of tables, so their order matters: frame 10 must still
// hold A_WeaponReady when the name with the A_ prefix is refused, and the refused Monsters Infight
// = 1 leaves the 1 that 221 stored before it.
TEST(PatchSections, TheSectionsCasesOneByOne)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        // Read before the first load, because the Pointer row needs the action frame 13 had at the
        // start: the same patch has already set it to A_Chase, and frame 20 must still receive the
        // old one.
        const StateAction initial_13 = states[13].action;
        struct Case
        {
            const char *body;
            const char *warning;  // expected in the output, or null for none at all
            // A std::function, not a plain function pointer, because one row captures initial_13.
            // Rows that merely return true rest on the warning alone.
            std::function<bool()> holds;
        };
        // Things count from 1, so Thing 250 is mobjinfo[249] and Thing 0 is reported as -1;
        // frames, sounds, weapons and ammo count from 0. Dropped item is lowered by one as well:
        // 64 is stored as 63, and 0 as -1. Bits that open with a number stop there, so 4+SOLID
        // gives 4, while SOLID+SHOOTABLE gives 2 + 4 = 6; the unknown flag name bogus is passed
        // over silently. A par for episode 2, map 3 lands at 2 * 10 + 3 = 23, one for MAP32 at 31.
        const Case cases[] = {
            {"Thing 0\nHit points = 5\n", "warning: Invalid thing number: -1", [] { return true; }},
            {"Thing 250\nHit points = 77\n", nullptr, [] { return mobjinfo[249].spawn_health == 77; }},
            {"Thing 2\nBits = 4+SOLID\n", nullptr, [] { return mobjinfo[1].flags == 4; }},
            {"Thing 3\nBits = SOLID+SHOOTABLE\n", nullptr, [] { return mobjinfo[2].flags == 6; }},
            {"Thing 4\nBits = 6\n", nullptr, [] { return mobjinfo[3].flags == 6; }},
            {"Thing 5\nBits = solid | Shootable,COUNTKILL bogus\n", nullptr,
             [] { return mobjinfo[4].flags == (MF_SOLID | MF_SHOOTABLE | MF_COUNTKILL); }},
            {"Thing 2\nDropped item = 64\n", nullptr, [] { return mobjinfo[1].dropped_item == 63; }},
            {"Thing 2\nDropped item = 0\n", nullptr, [] { return mobjinfo[1].dropped_item == -1; }},
            {"Frame 966\nDuration = 7\n",
             "warning: Attempt to modify frame 966: this will cause problems in Vanilla dehacked.",
             [] { return states[966].tics == 7; }},
            {"Frame 4000\nDuration = 7\n", "warning: Invalid frame number: 4000", [] { return true; }},
            {"Frame 12\nCodep frame = 5\n", "warning: Field 'Codep frame' is unsupported",
             [] { return states[12].action == A_Raise; }},
            {"[CODEPTR]\nFRAME 10 = A_FirePistol\n", "warning: Invalid mnemonic 'A_FirePistol'",
             [] { return states[10].action == A_WeaponReady; }},
            {"[CODEPTR]\nFRAME 10 = firepistol\n", nullptr, [] { return states[10].action == A_FirePistol; }},
            {"[CODEPTR]\nFRAME 11 = null\n", nullptr, [] { return states[11].action == nullptr; }},
            {"[CODEPTR]\nFRAME 4000 = Look\n", "warning: Invalid frame number: 4000", [] { return true; }},
            {"[CODEPTR]\nFROME 5 = Look\n", "warning: Failed to parse assignment: FROME 5", [] { return true; }},
            {"[CODEPTR]\nFRAME 13 = Chase\n\nPointer 0 (Frame 20)\nCodep frame = 13\n", nullptr,
             [initial_13] { return states[13].action == A_Chase && states[20].action == initial_13; }},
            {"[PARS]\npar 1 10 60\n", "warning: Invalid episode or map: E1M10", [] { return true; }},
            {"[PARS]\npar 32 120\npar 2 3 99\n", nullptr,
             [] { return commercial_par_overrides[31] == 120 && episode_par_overrides[23] == 99; }},
            {"[PARS]\npar 33 120\n", "warning: Invalid map: MAP33", [] { return true; }},
            {"Misc\nMonsters Infight = 221\n", nullptr, [] { return misc_values.monsters_infight == 1; }},
            {"Misc\nMonsters Infight = 1\n", "warning: Invalid value for 'Monsters Infight': 1",
             [] { return misc_values.monsters_infight == 1; }},
            {"Misc\nMonsters Infight = 202\nGod Mode Health = 150\n", nullptr,
             [] { return misc_values.monsters_infight == 0 && misc_values.god_mode_health == 150; }},
            {"Misc\nMax Wealth = 3\n", "warning: Unknown Misc variable 'Max Wealth'", [] { return true; }},
            {"Ammo 1\nPer ammo = 8\nMax ammo = 90\n", nullptr,
             [] { return clip_ammo[1] == 8 && max_ammo_builtin[1] == 90; }},
            {"Ammo 4\nPer ammo = 8\n", "warning: Invalid ammo number: 4", [] { return true; }},
            {"Weapon 2\nShooting frame = 30\nAmmo type = 5\n", nullptr,
             [] { return weapon_info[2].attack_state == 30 && weapon_info[2].ammo == AM_NOAMMO; }},
            {"Sound 1\nValue = 33\nZero 2 = 5\n", nullptr,
             [] { return sound_table[1].priority == 33 && sound_table[1].pitch == 5; }},
            {"Sound 107\nValue = 1\n",
             "warning: Attempt to modify SFX 107.  This will cause problems in Vanilla dehacked.",
             [] { return sound_table[107].priority == 1; }},
            {"Sound 700\nValue = 1\n", "warning: Invalid sound number: 700", [] { return true; }},
            {"Cheat\nGod mode = abc\n", nullptr, [] { return strcmp(cheat_sequences[cheat_god].sequence, "abc") == 0; }},
            {"Cheat\nLevel Warp = zz\nno clipping 2 = \n", nullptr,
             [] {
                 return strcmp(cheat_sequences[cheat_warp].sequence, "zz") == 0 &&
                        cheat_sequences[cheat_noclip_alt].sequence[0] == '\0';
             }},
            {"Cheat\nFly = x\n", "warning: Unknown cheat 'Fly'", [] { return true; }},
            {"[STRINGS]\nGOTARMOR = Armour!\n", nullptr,
             [] { return strcmp(DEH_LookupString("Picked up the armor."), "Armour!") == 0; }},
        };
        int n = 0;
        for (const Case &c : cases)
        {
            const std::string out = Load(dir, "case" + std::to_string(n++) + ".deh", kSignature + c.body);
            if (c.warning != nullptr)
                EXPECT_NE(out.find(c.warning), std::string::npos) << c.body << "\n" << out;
            else
                EXPECT_EQ(out.find("warning"), std::string::npos) << c.body << "\n" << out;
            EXPECT_TRUE(c.holds()) << c.body;
        }
    });
}

// Loads the whole run of faulty patches and compares the tables once, after the last. A change
// that slips through therefore shows as a failure at the end without naming its row; the warning
// checks do name theirs.
TEST(PatchSections, EveryBadValueWarnsAndChangesNothing)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        struct Case
        {
            const char *body;
            const char *warning;
        };
        // There are 4000 frames, numbered 0 to 3999, so 4000 is the first one refused. Dropped
        // item is checked after being lowered by one, which is why 251 is reported as 250, the
        // size of the thing table, and -1 as -2. Ammo type 4 is refused although 5 is valid, since
        // 5 stands for no ammunition. The line 'party time' starts with par but has no numbers, so
        // it fails as an assignment.
        const Case cases[] = {
            {"Thing 1\nInitial frame = 4000\n", "Invalid value for 'Initial frame': 4000"},
            {"Thing 1\nDeath frame = -1\n", "Invalid value for 'Death frame': -1"},
            {"Thing 1\nRespawn frame = 99999\n", "Invalid value for 'Respawn frame': 99999"},
            {"Thing 1\nAlert sound = 700\n", "Invalid value for 'Alert sound': 700"},
            {"Thing 1\nDeath sound = -2\n", "Invalid value for 'Death sound': -2"},
            {"Thing 1\nDropped item = 251\n", "Invalid value for 'Dropped item': 250"},
            {"Thing 1\nDropped item = -1\n", "Invalid value for 'Dropped item': -2"},
            {"Thing 1\nColour = 3\n", "Field named 'Colour' not found"},
            {"Thing 1\nno assignment here\n", "Failed to parse assignment"},
            {"Frame 1\nSprite number = 245\n", "Invalid value for 'Sprite number': 245"},
            {"Frame 1\nNext frame = 4000\n", "Invalid value for 'Next frame': 4000"},
            {"Frame x\nDuration = 3\n", "Parse error on section start"},
            {"Weapon 1\nAmmo type = 4\n", "Invalid value for 'Ammo type': 4"},
            {"Weapon 1\nAmmo type = -1\n", "Invalid value for 'Ammo type': -1"},
            {"Weapon 1\nBobbing frame = 4000\n", "Invalid value for 'Bobbing frame': 4000"},
            {"Weapon 9\nAmmo type = 1\n", "Invalid weapon number: 9"},
            {"Pointer 1 (Frame 4000)\nCodep frame = 3\n", "Invalid frame number: 4000"},
            {"Pointer 1 (Frame 30)\nCodep frame = 4000\n", "Invalid state '4000'"},
            {"Pointer 1 (Frame 30)\nCode frame = 3\n", "Unknown variable name 'Code frame'"},
            {"Sound -1\nValue = 3\n", "Invalid sound number: -1"},
            {"Sound 2\nOffset = 3\n", "Field 'Offset' is unsupported"},
            {"Ammo 0\nClip = 3\n", "Field named 'Clip' not found"},
            {"[PARS]\npar 7 1 60\n", "Invalid episode or map: E7M1"},
            {"[PARS]\npar 0 60\n", "Invalid map: MAP00"},
            {"[PARS]\nparty time\n", "Failed to parse assignment"},
        };
        // The checksum covers ammo, frames, misc values, code pointers, things and weapons. Sounds
        // are outside it, hence the separate look at Sound 2 at the end.
        const std::string before = Digest();
        // A byte copy shows a change in whichever field, hashed or not. The copies must stay true
        // arrays, because their sizes come from sizeof, which on a pointer or a vector would cover
        // just the handle.
        MobjInfo things[NUMMOBJTYPES];
        memcpy(things, mobjinfo, sizeof(things));
        MobjState rows[NUMSTATES];
        memcpy(rows, states, sizeof(rows));
        int n = 0;
        for (const Case &c : cases)
        {
            const std::string out = Load(dir, "bad" + std::to_string(n++) + ".deh", kSignature + c.body);
            EXPECT_NE(out.find(std::string("warning: ") + c.warning), std::string::npos) << c.body << "\n" << out;
        }
        EXPECT_EQ(Digest(), before);
        EXPECT_EQ(memcmp(things, mobjinfo, sizeof(things)), 0);
        EXPECT_EQ(memcmp(rows, states, sizeof(rows)), 0);
        EXPECT_EQ(sound_table[2].priority, 64);
    });
}

TEST(PatchSections, APatchTouchingEverySectionAppliesExactly)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        const std::string before = Digest();
        // The Text header gives two lengths, 6 and 4, and the strings follow with nothing between
        // them: SKULLSGEMS splits into SKULLS and its replacement GEMS. Frame 300 is written by
        // two sections, its fields by Frame and its action by Pointer.
        const std::string text = kSignature +
                                 "Thing 12\nHit points = 61\nSpeed = 9\nBits = FLOAT+NOGRAVITY\n\n"
                                 "Frame 300\nSprite number = 3\nSprite subnumber = 2\nDuration = 11\nNext frame = 301\n"
                                 "Unknown 1 = 90\nUnknown 2 = 256\n\n"
                                 "Pointer 1 (Frame 300)\nCodep frame = 174\n\n"
                                 "Sound 14\nValue = 50\nZero 3 = 4\nNeg. One 1 = 7\n\n"
                                 "Ammo 3\nPer ammo = 2\nMax ammo = 70\n\n"
                                 "Weapon 4\nFiring frame = 64\n\n"
                                 "Cheat\nBerserk = qzstrong\n\n"
                                 "Misc\nInitial Health = 120\nBFG Cells/Shot = 30\n\n"
                                 "Text 6 4\nSKULLSGEMS\n\n"
                                 "[STRINGS]\nGOTSHOTGUN = A boomstick!\n\n"
                                 "[PARS]\npar 1 1 45\npar 7 200\n\n"
                                 "[CODEPTR]\nFRAME 301 = Turn\n";
        const std::string out = Load(dir, "all.deh", text);
        EXPECT_EQ(out.find("warning"), std::string::npos) << out;
        EXPECT_EQ(mobjinfo[11].spawn_health, 61);
        EXPECT_EQ(mobjinfo[11].speed, 9);
        EXPECT_EQ(mobjinfo[11].flags, MF_FLOAT | MF_NOGRAVITY);
        const MobjState &row = states[300];
        EXPECT_EQ(row.sprite, 3);
        EXPECT_EQ(row.frame, 2);
        EXPECT_EQ(row.tics, 11);
        EXPECT_EQ(row.next_state, 301);
        EXPECT_EQ(row.misc1, 90);
        EXPECT_EQ(row.misc2, 256);
        // Pointer copies from the starting actions, not from the states as patched so far, hence
        // the comparison with initial_actions.
        EXPECT_EQ(row.action, initial_actions[174]);
        EXPECT_EQ(states[301].action, A_Turn);
        EXPECT_EQ(sound_table[14].priority, 50);
        EXPECT_EQ(sound_table[14].volume, 4);
        EXPECT_EQ(sound_table[14].usefulness, 7);
        EXPECT_EQ(clip_ammo[3], 2);
        EXPECT_EQ(max_ammo_builtin[3], 70);
        // Firing frame sets the flash state; the attack state belongs to the key Shooting frame,
        // used in the first test.
        EXPECT_EQ(weapon_info[4].flash_state, 64);
        EXPECT_STREQ(cheat_sequences[cheat_power_first + 1].sequence, "qzstrong");
        EXPECT_EQ(misc_values.initial_health, 120);
        EXPECT_EQ(misc_values.bfg_cells_per_shot, 30);
        // Replacements are looked up by the original text. The [STRINGS] section names that text
        // by a mnemonic, GOTSHOTGUN, where Text spells it out.
        EXPECT_STREQ(DEH_LookupString("SKULLS"), "GEMS");
        EXPECT_STREQ(DEH_LookupString("You got the shotgun!"), "A boomstick!");
        EXPECT_EQ(episode_par_overrides[11], 45);
        EXPECT_EQ(commercial_par_overrides[6], 200);
        // G_ParTime picks its table by game mode, so the mode is set before each call. Pars are
        // written in seconds and returned in tics, 35 to the second: 200 gives 7000 and 45 gives
        // 1575.
        game_mode = mode_commercial;
        EXPECT_EQ(G_ParTime(1, 7), 200 * 35);
        game_mode = mode_registered;
        EXPECT_EQ(G_ParTime(1, 1), 45 * 35);
        EXPECT_NE(Digest(), before);
    });
}

// Two limits are at work. With long cheats disallowed, a sequence over the cheat's declared length
// is cut to it with a warning; with them allowed, it may fill the storage, and going past that is
// fatal. A room of 25 includes the closing zero, so 24 characters fit Chainsaw and 25 do not;
// Level Warp also keeps two for its parameters, which leaves 22.
TEST(PatchSections, CheatLengthsAgainstTheirRoom)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        I_ErrorHook = ThrowFatal;
        struct Case
        {
            int32_t long_allowed;
            const char *cheat;
            std::string value;
            const char *stored;  // null: fatal
            bool warns;
        };
        const Case cases[] = {
            {0, "God mode", "abcdefg", "abcde", true},  // declared length 5
            {0, "God mode", "abcde", "abcde", false},
            {1, "God mode", "abcdefg", "abcdefg", false},
            {1, "Chainsaw", std::string(24, 'c'), "cccccccccccccccccccccccc", false},
            {1, "Chainsaw", std::string(25, 'c'), nullptr, false},
            {1, "Level Warp", std::string(22, 'w'), "wwwwwwwwwwwwwwwwwwwwww", false},
            {1, "Level Warp", std::string(23, 'w'), nullptr, false},  // 25 less its two parameters
        };
        int n = 0;
        for (const Case &c : cases)
        {
            patch_long_cheats_allowed = c.long_allowed;
            // The first two rows expect the same abcde, so without a reset the second could pass
            // on what the first stored.
            ST_ResetCheats();
            const std::string text = kSignature + "Cheat\n" + c.cheat + " = " + c.value + "\n";
            bool fatal = false;
            std::string out;
            try
            {
                out = Load(dir, "cheat" + std::to_string(n++) + ".deh", text);
            }
            catch (const Fatal &)
            {
                // Load was left before it could end the capture; ending it here both fetches the
                // message and lets the next row start a new one.
                out = testing::internal::GetCapturedStderr();
                fatal = true;
            }
            EXPECT_EQ(fatal, c.stored == nullptr) << c.cheat << " " << c.value.size();
            if (c.stored == nullptr)
            {
                EXPECT_NE(out.find("Cheat sequence too long!"), std::string::npos) << out;
                continue;
            }
            // Any other name falls through to the warp cheat, so a row for a further cheat needs a
            // branch of its own here.
            const int32_t index = strcmp(c.cheat, "God mode") == 0   ? cheat_god
                                  : strcmp(c.cheat, "Chainsaw") == 0 ? cheat_chainsaw
                                                                     : cheat_warp;
            EXPECT_STREQ(cheat_sequences[index].sequence, c.stored);
            EXPECT_EQ(out.find("Cheat sequence longer than supported by Vanilla dehacked") != std::string::npos,
                      c.warns);
        }
        I_ErrorHook = nullptr;
        patch_long_cheats_allowed = 1;
    });
}

TEST(PatchSections, IncludesLoadOneLevelDeep)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        // b.deh is found beside the including file; c.deh is never reached.
        fixture::WriteTextFile(dir.File("b.deh"), kSignature + "Misc\nInitial Bullets = 77\n\nINCLUDE c.deh\n");
        // The file exists and would set 99, so a value of 77 shows that the include was refused
        // and not that c.deh could not be found.
        fixture::WriteTextFile(dir.File("c.deh"), kSignature + "Misc\nInitial Bullets = 99\n");
        std::string out = Load(dir, "a.deh", kSignature + "INCLUDE b.deh\n");
        EXPECT_EQ(misc_values.initial_bullets, 77);
        EXPECT_NE(out.find("b.deh:5: warning: Included files may not include other files"), std::string::npos)
            << out;
        // If the flag stayed set, the next top-level file would count as an included one and its
        // own INCLUDE would be refused.
        EXPECT_EQ(patch_include_in_progress, 0);

        // A file that includes itself ends with the same warning.
        out = Load(dir, "self.deh", kSignature + "Misc\nMax Health = 150\n\nINCLUDE self.deh\n");
        // The outer load opens self.deh once more as an include, and in that inner load the
        // INCLUDE line is refused, which ends the recursion.
        EXPECT_NE(out.find("warning: Included files may not include other files"), std::string::npos) << out;
        EXPECT_EQ(misc_values.max_health, 150);

        // The NOTEXT form loads the numbers but not the texts.
        fixture::WriteTextFile(dir.File("t.deh"), kSignature + "Text 4 4\nWALLPICT\n\nMisc\nMax Armor = 123\n");
        out = Load(dir, "n.deh", kSignature + "INCLUDE NOTEXT t.deh\n");
        EXPECT_EQ(misc_values.max_armor, 123);
        // DEH_LookupString hands back the text it was given when no replacement is known; had the
        // Text section been taken, this would be PICT.
        EXPECT_STREQ(DEH_LookupString("WALL"), "WALL");
        EXPECT_EQ(patch_include_notext, 0);

        out = Load(dir, "m.deh", kSignature + "INCLUDE missing.deh\n");
        EXPECT_NE(out.find("warning: Could not include \"missing.deh\""), std::string::npos) << out;
    });
}

// The key Zero 1 is mapped to the link field, a pointer, which a patch number cannot fill. The
// loader prints the place and the field on stderr and then raises a general fatal error, so the
// test checks both texts.
TEST(PatchSections, TheSoundLinkFieldIsAFatalError)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        I_ErrorHook = ThrowFatal;
        SfxInfo *const link = sound_table[1].link;
        std::string out;
        bool fatal = false;
        try
        {
            Load(dir, "link.deh", kSignature + "Sound 1\nZero 1 = 3\nValue = 9\n");
        }
        catch (const Fatal &error)
        {
            out = testing::internal::GetCapturedStderr();
            fatal = std::string(error.what()) == "Error parsing dehacked file";
        }
        EXPECT_TRUE(fatal);
        EXPECT_NE(out.find("link.deh:3: Unknown field type for 'Zero 1' (BUG)"), std::string::npos) << out;
        EXPECT_EQ(sound_table[1].link, link);
        // Value = 9 stands on the line after the bad key, so it is not reached.
        EXPECT_EQ(sound_table[1].priority, 64) << "the load stopped at the error";
        I_ErrorHook = nullptr;
    });
}

// The checksum worked out from the section rules alone: the hashed sections
// in list order (Ammo, Frame, Misc, Pointer, Thing, Weapon), each value as
// four big-endian bytes.
TEST(PatchSections, TheChecksumOfASmallPatchFollowsTheSectionOrder)
{
    fixture::InFreshProcess([] {
        fixture::EnsureZone();
        TempDir dir;
        DEH_Init();
        // The initial-action copy as the rules define it: the actions of
        // states 0-1088, none beyond.
        std::vector<StateAction> copy(NUMSTATES, nullptr);
        // Must run before the load, since the patch changes the actions of frames 20 and 30.
        for (int i = 0; i <= 1088; ++i)
            copy[size_t(i)] = states[i].action;
        const std::string text = kSignature +
                                 "Ammo 1\nMax ammo = 77\n\n"
                                 "Frame 8\nDuration = 9\nUnknown 1 = 3\n\n"
                                 "Misc\nInitial Health = 123\nBFG Cells/Shot = 30\n\n"
                                 "Pointer 12 (Frame 20)\nCodep frame = 5\n\n"
                                 "Thing 1\nHit points = 55\n\n"
                                 "Weapon 2\nAmmo type = 3\n\n"
                                 "[CODEPTR]\nFRAME 30 = Turn\n";
        const std::string out = Load(dir, "small.deh", text);
        ASSERT_EQ(out.find("warning"), std::string::npos) << out;

        // The expected input of the hash, read from the live tables after the load: 35327 values
        // of four bytes, 141308 bytes in all. Because both sides read the same tables, they would
        // agree on an ignored patch too; the value checks further down rule that out.
        std::string bytes;
        auto put = [&bytes](int32_t v) {
            // Unsigned, so that -1 becomes four FF bytes and the shifts are well defined. For 77
            // the bytes are 00 00 00 4D.
            const uint32_t u = uint32_t(v);
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += char((u >> shift) & 0xFF);
        };
        // Ammo: per type the clip, then the maximum.
        for (int i = 0; i < 4; ++i)
        {
            put(clip_ammo[i]);
            put(max_ammo_builtin[i]);
        }
        // Frame: the six mapped fields of every state.
        for (int i = 0; i < NUMSTATES; ++i)
        {
            const MobjState &s = states[i];
            // The order is part of the hash. The action is left out here and enters through the
            // Pointer part. A braced list in a range-for needs its elements to share one type, so
            // these fields must.
            for (int32_t v : {s.sprite, s.frame, s.tics, s.next_state, s.misc1, s.misc2})
                put(v);
        }
        // Misc: the 15 variables, not the infighting flag.
        const MiscValues &m = misc_values;
        for (int32_t v : {m.initial_health, m.initial_bullets, m.max_health, m.max_armor, m.green_armor_class,
                          m.blue_armor_class, m.max_soulsphere, m.soulsphere_health, m.megasphere_health,
                          m.god_mode_health, m.qzfa_armor, m.qzfa_armor_class, m.qzkfa_armor, m.qzkfa_armor_class,
                          m.bfg_cells_per_shot})
            put(v);
        // Pointer: the first copy index holding the state's action, else -1.
        std::vector<int32_t> pointer(NUMSTATES, -1);
        for (int i = 0; i < NUMSTATES; ++i)
        {
            // Several states can share an action, so the search goes from 0 upward and stops at
            // the first match; without the break the last match would win. A null action is
            // matched like any other.
            for (int j = 0; j < NUMSTATES; ++j)
                if (copy[size_t(j)] == states[i].action)
                {
                    pointer[size_t(i)] = j;
                    break;
                }
            put(pointer[size_t(i)]);
        }
        // Thing: the 29 keys from "ID #" to "Missile chance multiplier".
        for (int i = 0; i < NUMMOBJTYPES; ++i)
        {
            const MobjInfo &t = mobjinfo[i];
            for (int32_t v : {t.editor_number, t.spawn_state, t.spawn_health, t.see_state, t.see_sound,
                              t.reaction_time, t.attack_sound, t.pain_state, t.pain_chance, t.pain_sound,
                              t.melee_state, t.missile_state, t.death_state, t.extreme_death_state, t.death_sound,
                              t.speed, t.radius, t.height, t.mass, t.damage, t.active_sound, t.flags,
                              t.raise_state, t.gib_health, t.dropped_item, t.melee_threshold, t.max_target_range,
                              t.min_missile_chance, t.missile_chance_multiplier})
                put(v);
        }
        // Weapon: ammunition type, then the raise, lower, ready, attack and
        // flash states.
        for (int i = 0; i < NUMWEAPONS; ++i)
        {
            const WeaponInfo &w = weapon_info[i];
            for (int32_t v : {w.ammo, w.raise_state, w.lower_state, w.ready_state, w.attack_state, w.flash_state})
                put(v);
        }
        // 4 x 2 + 4000 x 6 + 15 + 4000 + 250 x 29 + 9 x 6 values.
        ASSERT_EQ(bytes.size(), size_t(4 * (8 + 24000 + 15 + 4000 + 7250 + 54)));

        // What the patch put where the hash reads it.
        EXPECT_EQ(max_ammo_builtin[1], 77);
        EXPECT_EQ(states[8].tics, 9);
        EXPECT_EQ(states[8].misc1, 3);
        EXPECT_EQ(misc_values.initial_health, 123);
        EXPECT_EQ(misc_values.bfg_cells_per_shot, 30);
        EXPECT_EQ(mobjinfo[0].spawn_health, 55);
        EXPECT_EQ(weapon_info[2].ammo, 3);
        EXPECT_EQ(states[20].action, copy[5]);
        // Frame 20 received copy[5], but the same action may stand earlier in the copy, so its
        // index is 5 or less.
        EXPECT_LE(pointer[20], 5);
        // No state of the copy holds the turning action: its entry is -1;
        // a plain state beyond the copy finds the copy's first empty slot.
        EXPECT_EQ(pointer[30], -1);
        EXPECT_EQ(states[3999].action, nullptr);
        EXPECT_EQ(pointer[3999], int32_t(std::find(copy.begin(), copy.end(), nullptr) - copy.begin()));

        Sha1Context context;
        SHA1_Init(&context);
        SHA1_Update(&context, bytes.data(), bytes.size());
        Sha1Digest expected;
        SHA1_Final(expected, &context);
        EXPECT_EQ(Digest(), std::string(reinterpret_cast<const char *>(expected), sizeof(Sha1Digest)));
    });
}

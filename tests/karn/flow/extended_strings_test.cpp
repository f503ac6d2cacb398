// The extended-strings table: a "[STRINGS]" line of each group of texts the
// program shows changes what the program shows, because each row's
// built-in text is exactly the text its caller passes to the replacement.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "display/drawing.h"
#include "display/events.h"
#include "display/input.h"
#include "display/drawing_fixture.h"
#include "game_data/iwad_table.h"
#include "karn/flow/chat.h"
#include "karn/flow/finale.h"
#include "karn/flow/game_flow_fixture.h"
#include "karn/flow/level_names.h"
#include "karn/flow/patch_sections.h"
#include "karn/flow/save_game.h"
#include "karn/render/automap_fixture.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "support/fresh_process.h"
#include "support/lump_directory_reset.h"
#include "support/run_program.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/new_game.h"
#include "karn/flow/tic_command_builder.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"

namespace {

std::string Message(int32_t player)
{
    return players[player].message != nullptr ? players[player].message : "";
}

// The console player's message after the automap key.
std::string AutomapMessage(int key)
{
    automap_fixture::AutomapWorld world(1, {{0, 128}}, automap_fixture::SquareRoom());
    for (int k : {9, key})
    {
        InputEvent down{ev_keydown, k, 0, 0, 0, 0};
        AM_HandleEvent(&down);
        InputEvent up{ev_keyup, k, 0, 0, 0, 0};
        AM_HandleEvent(&up);
    }
    return Message(0);
}

// What player 1 sees when player 0's line "HI" to everybody arrives.
std::string ChatLineShown()
{
    fixture::ResetGameFlow();
    player_in_game[1] = 1;
    console_player = 1;
    for (uint8_t c : {uint8_t(5), uint8_t('H'), uint8_t('I'), uint8_t(13)})
        CT_ApplyChatChar(0, c);
    return Message(1);
}

// The message after a save into a fresh folder.
std::string SaveMessage()
{
    fixture::ResetGameFlow();
    fixture::TempDir dir;
    const std::string folder = dir.path() + "/";
    save_dir = const_cast<char *>(folder.c_str());
    system_variables.msg_show = 1;
    ScreenVisible = 0;
    save_slot = 5;
    save_request = SaveRequest{};
    save_preview_wanted = 0;
    save_preview_valid = 1;
    game_action = ga_savegame;
    G_RunGameActions();
    save_dir = nullptr;
    return Message(0);
}

// The palette index the finale's text screen (count 0: the flat alone) or
// its cast call shows at (5, 5); -1 for a colour of no solid lump.
std::string FinaleBackground(int32_t stage)
{
    fixture::ResetGameFlow(mode_registered);
    fixture::Screen screen(1);
    game_mission = 0;
    game_episode = 1;
    game_map = 8;
    F_BeginFinale();
    finale.stage = stage;
    finale.count = 0;
    finale.cast_number = 0;
    finale.cast_state = 0;
    F_DrawScreen();
    const uint32_t shown = screen.At(5, 5);
    for (int i = 0; i < 256; ++i)
        if ((palette_colors[i] | 0xFF000000u) == shown)
            return "colour " + std::to_string(i);
    return "colour -1";
}

}  // namespace

TEST(ExtendedStrings, EachGroupChangesWhatTheProgramShows)
{
    struct Case
    {
        const char *line;
        std::function<std::string()> shown;
        std::string builtin, replaced;
    };
    const Case cases[] = {
        {"GGSAVED = Stored away.", SaveMessage, "game saved.", "Stored away."},
        {"HUSTR_PLRGREEN = G>", ChatLineShown, "Green: HI", "G>HI"},
        {"HUSTR_E2M3 = Old Sluices", [] { return std::string(DEH_LookupString(G_LevelName(0, 2, 3))); },
         "E2M3: Ash Sluices", "Old Sluices"},
        {"HUSTR_15 = Yards", [] { return std::string(DEH_LookupString(G_LevelName(1, 1, 15))); },
         "level 15: freight yards", "Yards"},
        {"PHUSTR_5 = Hamlet", [] { return std::string(DEH_LookupString(G_LevelName(3, 1, 5))); },
         "level 5: hollow village", "Hamlet"},
        {"THUSTR_5 = Bay Two", [] { return std::string(DEH_LookupString(G_LevelName(2, 1, 5))); },
         "level 5: the bay", "Bay Two"},
        {"AMSTR_FOLLOWOFF = Free roam", [] { return AutomapMessage('f'); }, "Follow Mode OFF", "Free roam"},
        {"AMSTR_MARKEDSPOT = Pin", [] { return AutomapMessage('m'); }, "Marked Spot 0", "Pin 0"},
        // Flat FLOOR4_8 is Flat(3), whose pixel (5, 5) is 5 + 15 + 3; GREENFLT is all 9.
        {"BGFLATE1 = GREENFLT", [] { return FinaleBackground(0); }, "colour 23", "colour 9"},
        {"BGCASTCALL = CASTBACK", [] { return FinaleBackground(2); }, "colour 17", "colour 41"},
    };
    for (const Case &c : cases)
    {
        fixture::InFreshProcess([&c] {
            fixture::EnsureZone();
            DEH_Init();
            fixture::AddGameData({{"FLOOR4_8", fixture::Flat(3)},
                                  {"GREENFLT", fixture::Bytes(4096, 9)},
                                  {"BOSSBACK", fixture::SolidPicture(320, 200, 17)},
                                  {"CASTBACK", fixture::SolidPicture(320, 200, 41)}});
            EXPECT_EQ(c.shown(), c.builtin) << c.line;
            fixture::TempDir dir;
            fixture::WriteTextFile(dir.File("strings.deh"),
                                   std::string("Patch File for DeHackEd v3.0\n[STRINGS]\n") + c.line + "\n");
            testing::internal::CaptureStderr();
            DEH_LoadFile(dir.File("strings.deh").c_str());
            const std::string warnings = testing::internal::GetCapturedStderr();
            EXPECT_EQ(warnings.find("warning"), std::string::npos) << warnings;
            EXPECT_EQ(c.shown(), c.replaced) << c.line;
        });
    }
}

// The finale's texts, flats and cast names are written in its own tables; the rows a
// patch reaches by mnemonic must hold the same texts, or a replacement
// would never meet the text the finale looks up. Rows of the finale table:
// 0-3 the episodes, 6-12 the second edition (maps 6, 8, 11, 20, 30, 15,
// 31), 13-18 QRN and 19-24 Calvoria (maps 6, 11, 20, 30, 15, 31).
TEST(ExtendedStrings, FinaleRowsHoldTheFinaleTablesTexts)
{
    struct Case
    {
        const char *mnemonic;
        int row;
        bool flat;  // the row's flat, else its text
    };
    const Case cases[] = {
        {"E1TEXT", 0, false},   {"E2TEXT", 1, false},   {"E3TEXT", 2, false},   {"E4TEXT", 3, false},
        {"C1TEXT", 6, false},   {"C2TEXT", 8, false},   {"C3TEXT", 9, false},   {"C4TEXT", 10, false},
        {"C5TEXT", 11, false},  {"C6TEXT", 12, false},  {"T1TEXT", 13, false},  {"T2TEXT", 14, false},
        {"T3TEXT", 15, false},  {"T4TEXT", 16, false},  {"T5TEXT", 17, false},  {"T6TEXT", 18, false},
        {"P1TEXT", 19, false},  {"P2TEXT", 20, false},  {"P3TEXT", 21, false},  {"P4TEXT", 22, false},
        {"P5TEXT", 23, false},  {"P6TEXT", 24, false},  {"BGFLATE1", 0, true},  {"BGFLATE2", 1, true},
        {"BGFLATE3", 2, true},  {"BGFLATE4", 3, true},  {"BGFLAT06", 6, true},  {"BGFLAT11", 8, true},
        {"BGFLAT20", 9, true},  {"BGFLAT30", 10, true}, {"BGFLAT15", 11, true}, {"BGFLAT31", 12, true},
    };
    for (const Case &c : cases)
    {
        const char *text = nullptr;
        for (int32_t i = 0; i < extended_string_count; ++i)
            if (strcmp(extended_strings[i].mnemonic, c.mnemonic) == 0)
                text = extended_strings[i].text;
        ASSERT_NE(text, nullptr) << c.mnemonic;
        const FinaleTextRow &row = finale_texts[c.row];
        EXPECT_STREQ(text, c.flat ? row.flat : row.text) << c.mnemonic;
    }
    // The cast call's names, in the cast's order.
    const char *const cast[CAST_MEMBERS] = {"CC_ZOMBIE", "CC_SHOTGUN", "CC_HEAVY", "CC_IMP",    "CC_DEMON",
                                            "CC_LOST",   "CC_CACO",    "CC_HELL",  "CC_BARON",  "CC_ARACH",
                                            "CC_PAIN",   "CC_REVEN",   "CC_MANCU", "CC_ARCH",   "CC_SPIDER",
                                            "CC_CYBER",  "CC_HERO"};
    for (int i = 0; i < CAST_MEMBERS; ++i)
    {
        int found = 0;
        for (int32_t j = 0; j < extended_string_count; ++j)
            if (strcmp(extended_strings[j].mnemonic, cast[i]) == 0)
                found += strcmp(extended_strings[j].text, cast_members[i].name) == 0;
        EXPECT_EQ(found, 1) << cast[i];
    }
}

// The mnemonics a patch's "[STRINGS]" section names that once had no row:
// each is taken and replaces its built-in text. The texts the program's
// own pieces fix are checked as they stand (the CD-ROM start-up line, the
// save files' name, the chat macros' defaults); the others are this
// program's own words, taken from the row. MAP31 and MAP32 of the second
// edition and maps 19 and 22 of Calvoria have titles now.
TEST(ExtendedStrings, FormerlyMissingMnemonicsReplaceTheirTexts)
{
    struct Case
    {
        const char *mnemonic;
        const char *builtin;  // null: a text of our own
    };
    const Case cases[] = {
        {"D_CDROM", "CD-ROM Version: default.cfg from c:\\karndata\n"},
        {"QSAVESPOT", nullptr},
        {"QSPROMPT", nullptr},
        {"QLPROMPT", nullptr},
        {"SAVEGAMENAME", "karnsav"},
        {"HUSTR_MSGU", nullptr},
        {"HUSTR_MESSAGESENT", nullptr},
        {"HUSTR_CHATMACRO0", "No"},
        {"HUSTR_CHATMACRO1", "I'm ready to kick butt!"},
        {"HUSTR_CHATMACRO2", "I'm OK."},
        {"HUSTR_CHATMACRO3", "I'm not looking too good!"},
        {"HUSTR_CHATMACRO4", "Help!"},
        {"HUSTR_CHATMACRO5", "You suck!"},
        {"HUSTR_CHATMACRO6", "Next time, scumbag..."},
        {"HUSTR_CHATMACRO7", "Come here!"},
        {"HUSTR_CHATMACRO8", "I'll take care of it."},
        {"HUSTR_CHATMACRO9", "Yes"},
        {"HUSTR_TALKTOSELF1", nullptr},
        {"HUSTR_TALKTOSELF2", nullptr},
        {"HUSTR_TALKTOSELF3", nullptr},
        {"HUSTR_TALKTOSELF4", nullptr},
        {"HUSTR_TALKTOSELF5", nullptr},
        {"HUSTR_31", nullptr},
        {"HUSTR_32", nullptr},
        {"PHUSTR_19", nullptr},
        {"PHUSTR_22", nullptr},
    };
    ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), 26u);
    fixture::InFreshProcess([&cases] {
        fixture::EnsureZone();
        DEH_Init();
        std::vector<std::string> builtin;
        std::string patch = "Patch File for DeHackEd v3.0\n[STRINGS]\n";
        for (const Case &c : cases)
        {
            const char *text = nullptr;
            int rows = 0;
            for (int32_t i = 0; i < extended_string_count; ++i)
                if (strcmp(extended_strings[i].mnemonic, c.mnemonic) == 0)
                    text = extended_strings[i].text, ++rows;
            ASSERT_EQ(rows, 1) << c.mnemonic;
            if (c.builtin != nullptr)
            {
                EXPECT_STREQ(text, c.builtin) << c.mnemonic;
            }
            EXPECT_STRNE(text, "") << c.mnemonic;
            builtin.push_back(text);
            EXPECT_EQ(DEH_LookupString(text), builtin.back()) << c.mnemonic;
            patch += std::string(c.mnemonic) + " = new " + c.mnemonic + "\n";
        }
        fixture::TempDir dir;
        fixture::WriteTextFile(dir.File("strings.deh"), patch);
        testing::internal::CaptureStderr();
        DEH_LoadFile(dir.File("strings.deh").c_str());
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(warnings.find("warning"), std::string::npos) << warnings;
        for (size_t i = 0; i < builtin.size(); ++i)
            EXPECT_EQ(DEH_LookupString(builtin[i].c_str()), std::string("new ") + cases[i].mnemonic);
        EXPECT_EQ(std::string(DEH_LookupString(G_LevelName(mission_karn2, 1, 31))), "new HUSTR_31");
        EXPECT_EQ(std::string(DEH_LookupString(G_LevelName(mission_karn2, 1, 32))), "new HUSTR_32");
        EXPECT_EQ(std::string(DEH_LookupString(G_LevelName(mission_calvoria, 1, 19))), "new PHUSTR_19");
        EXPECT_EQ(std::string(DEH_LookupString(G_LevelName(mission_calvoria, 1, 22))), "new PHUSTR_22");
    });
}

/*
 * Checks the scan-code table directly, then from outside, by running the program with a
 * configuration path in a new folder and reading the file it leaves there. The two meet in the key
 * rows, which are saved as scan codes and not as key codes. For example, key_fire is written as
 * 29, which the table maps to key 157.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/controls.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

TEST(Controls, ScanCodeTable)
{
    // Every key code with a scan code has exactly one, but for shift and minus.
    int count[256] = {};
    // A zero entry means the scan code has no key, so it is not counted.
    for (int i = 1; i < 128; ++i)
        if (ScanCodeToKey[i] != 0)
            ++count[ScanCodeToKey[i]];
    for (int k = 1; k < 256; ++k)
        EXPECT_LE(count[k], (k == 182 || k == 45) ? 2 : 1) << k;
    EXPECT_EQ(count[182], 2);
    EXPECT_EQ(count[45], 2);
    struct
    {
        int scan, key;
    } spots[] = {{1, 27}, {11, 48}, {14, 127}, {28, 13}, {29, 157}, {42, 182}, {54, 182}, {57, 32},
                 {58, 186}, {59, 187}, {68, 196}, {69, 255}, {74, 45}, {78, 251}, {83, 211},
                 {84, 0}, {87, 215}, {88, 216}, {126, 217}, {127, 0}};
    for (auto s : spots)
        EXPECT_EQ(ScanCodeToKey[s.scan], s.key) << s.scan;
}

TEST(ControlsEndToEnd, FreshFileHoldsTheDefaultScanCodes)
{
    fixture::TempDir dir;
    std::string path = dir.File("x.ini");
    auto r = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-config", path}));
    ASSERT_EQ(r.exit_code, 0);
    std::string text = fixture::ReadTextFile(path);
    // key_speed is saved as 54 although 42 gives the same key, 182; 252 lies past the codes 1 to
    // 127 walked above.
    struct
    {
        const char *name, *value;
    } expected[] = {
        {"key_up", "17"},         {"key_left", "75"},          {"key_speed", "54"},
        {"key_fire", "29"},       {"key_use", "57"},           {"key_menu_help", "59"},
        {"key_spy", "88"},        {"key_pause", "69"},         {"key_map_zoomin2", "78"},
        {"key_map_zoomout2", "252"}, {"key_up2", "0"},         {"always_run", "1"},
        {"mouseb_fire", "0"},     {"mouseb_use", "-1"},        {"joybtn_menu_activate", "6"},
        {"key_multi_msg", "20"},  {"key_multi_msgplayer1", "34"}, {"key_multi_msgplayer4_2", "0"},
        {"key_message_refresh", "28"}, {"key_menu_decscreen", "12"},
    };
    for (auto e : expected)
    {
        std::string line = std::string(e.name) + " ";
        line.resize(30, ' ');
        line += e.value;
        // The newlines on both sides force a whole-line match, so a value of 17 is not found
        // inside 170.
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << e.name;
    }
}

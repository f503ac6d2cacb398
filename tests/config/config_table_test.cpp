/*
 * Checks the shared config_collection table: its layout row by row, how names are looked up and
 * bound to storage, how unknown names end the process, and which rows three binders claim. The
 * table is global, so the tests that bind rows in this process reset it first, to drop earlier
 * bindings, and again at the end, so that no row keeps the address of a local that is gone. The
 * fatal lookups run in child processes and need no reset.
 */
#include <gtest/gtest.h>

#include "support/fresh_process.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/config_table.h"
#include "config/controls.h"
#include "support/args.h"
#include "support/config_table_reset.h"
#include "config/system_variables.h"

// Headings are left out because they carry a non-zero bound flag as well; counting them would add
// 33 to each total.
static int BoundVariables()
{
    int n = 0;
    for (int32_t i = 0; i < config_collection.count; ++i)
        n += config_collection.rows[i].type != CONFIG_HEADING && config_collection.rows[i].bound;
    return n;
}

TEST(ConfigTable, ShapeOfTheTable)
{
    // 634 is 601 variables plus 33 heading rows, the latter being 17 titles and 16 blanks. Adding
    // a variable therefore changes this count, the name count, its type's count and its section's
    // size together.
    ASSERT_EQ(config_collection.count, 634);
    int types[6] = {};
    std::set<std::string> names;
    std::vector<int> section_sizes;
    int headings = 0, blanks = 0;
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        const ConfigVariable &row = config_collection.rows[i];
        ASSERT_GE(row.type, 0);
        ASSERT_LE(row.type, 5);
        ++types[row.type];
        if (row.type == CONFIG_HEADING)
        {
            EXPECT_NE(row.bound, 0) << i;
            if (row.name[0] == '\0')
            {
                ++blanks;
                // A blank line stands right before every heading but the first.
                ASSERT_LT(i + 1, config_collection.count);
                EXPECT_EQ(config_collection.rows[i + 1].type, CONFIG_HEADING);
                EXPECT_NE(config_collection.rows[i + 1].name[0], '\0');
            }
            else
            {
                ++headings;
                section_sizes.push_back(0);
                EXPECT_TRUE(i == 0 || config_collection.rows[i - 1].name[0] == '\0') << row.name;
            }
            continue;
        }
        EXPECT_TRUE(names.insert(row.name).second) << "repeated " << row.name;
        // Saved lines pad the name to 30 columns, so a name of 29 characters still leaves one
        // space before its value.
        EXPECT_LE(strlen(row.name), 29u) << row.name;
        // Needs a titled heading before the first variable, since back() on an empty vector is
        // undefined.
        ++section_sizes.back();
    }
    EXPECT_STREQ(config_collection.rows[0].name, "Files and folders");
    EXPECT_EQ(headings, 17);
    EXPECT_EQ(blanks, 16);
    EXPECT_EQ(names.size(), 601u);
    EXPECT_EQ(types[CONFIG_INT], 313);
    EXPECT_EQ(types[CONFIG_INT_HEX], 1);
    EXPECT_EQ(types[CONFIG_STRING], 29);
    EXPECT_EQ(types[CONFIG_FLOAT], 14);
    EXPECT_EQ(types[CONFIG_KEY], 244);
    EXPECT_EQ(types[CONFIG_HEADING], 33);
    EXPECT_EQ(section_sizes,
              (std::vector<int>{6, 4, 7, 3, 19, 13, 10, 11, 5, 38, 246, 11, 85, 48, 15, 17, 63}));
    EXPECT_EQ(M_GetConfigVariable("opl_io_port")->type, CONFIG_INT_HEX);
    EXPECT_EQ(M_GetConfigVariable("always_run")->type, CONFIG_INT);
    EXPECT_EQ(M_GetConfigVariable("mouse_acceleration")->type, CONFIG_FLOAT);
    EXPECT_EQ(M_GetConfigVariable("key_arti_all2")->type, CONFIG_KEY);
}

TEST(ConfigTable, LookupAndBinding)
{
    fixture::ResetConfigTable();
    ConfigVariable *heading = M_GetConfigVariable("Renderer");
    EXPECT_EQ(heading->type, CONFIG_HEADING);
    M_SetConfigVariableText("Renderer", "5");
    EXPECT_EQ(heading->location, nullptr);

    int32_t first = 1, second = 2;
    M_BindConfigVariable("vid_gamma", &first);
    M_BindConfigVariable("vid_gamma", &second);
    M_SetConfigVariableText("vid_gamma", "7");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 7);

    // Unbound rows are left alone, and nothing reads through their location.
    M_SetConfigVariableText("key_menu_del", "5");
    EXPECT_EQ(M_GetConfigVariable("key_menu_del")->location, nullptr);
    EXPECT_EQ(M_GetConfigString("screenshots_format"), nullptr);

    const char *format = "png";
    M_BindConfigVariable("screenshots_format", &format);
    EXPECT_STREQ(M_GetConfigString("screenshots_format"), "png");
    // The row holds the address of format, not its text, so this assignment shows through the
    // existing binding. An empty string reads as null, just as an unbound row does.
    format = "";
    EXPECT_EQ(M_GetConfigString("screenshots_format"), nullptr);
    EXPECT_EQ(M_GetConfigString("vid_gamma"), nullptr);  // not a string row
    fixture::ResetConfigTable();
}

TEST(ConfigTableDeathTest, UnknownNamesAreFatal)
{
    // The first name differs from key_up in case alone, so lookup has to be case-sensitive.
    const char *names[] = {"Key_up", "no_such_variable"};
    for (const char *name : names)
    {
        std::string pattern = std::string("Unknown configuration variable: '") + name + "'";
        // EXPECT_EXIT runs its block in a child process, so arguments and bindings set there do
        // not reach later tests.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                static int32_t storage;
                M_BindConfigVariable(name, &storage);
            },
            testing::ExitedWithCode(255), pattern);
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                M_GetConfigString(name);
            },
            testing::ExitedWithCode(255), pattern);
    }
}

TEST(ConfigTable, BinderSizesOfTheFirstGame)
{
    fixture::ResetConfigTable();
    M_BindSystemVariables();
    // The totals are cumulative: 139, then 326, then 336. A row claimed by two binders would count
    // once, so the exact sums also show that the three sets do not overlap.
    EXPECT_EQ(BoundVariables(), 139);
    M_BindControls();
    EXPECT_EQ(BoundVariables(), 139 + 187);
    M_BindChatControls();
    EXPECT_EQ(BoundVariables(), 139 + 187 + 10);
    // Rows of the other games stay unbound in this program.
    for (const char *name : {"key_jump", "key_multi_msgplayer5", "key_menu_del", "vid_banners",
                             "autoload_vqe", "st_armor_icon", "gp_default_class", "key_arti_quartz"})
        EXPECT_EQ(M_GetConfigVariable(name)->bound, 0) << name;
    EXPECT_EQ(M_GetConfigVariable("vid_screenwipe")->location, &system_variables.vid_screenwipe);
    // The defaults, in a process no other test has changed settings in.
    fixture::InFreshProcess([] {
        EXPECT_EQ(system_variables.vid_screenwipe, 1);
        EXPECT_EQ(system_variables.automap_smooth, 0);
        EXPECT_STREQ(system_variables.gp_revealed_secrets_msg, "A secret is revealed!");
        EXPECT_FLOAT_EQ(system_variables.vid_contrast, 1.0f);
    });
    fixture::ResetConfigTable();
}

// Numbers read from the configuration file are held to the values their row
// takes, with one warning each, before any module reads them.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/config_startup.h"
#include "config/config_table.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"

using fixture::TempDir;
using fixture::WriteTextFile;

namespace {

// Every number row bound to storage of its own; ints and floats alike are
// kept as the row's type needs them.
struct AllNumbers
{
    std::vector<int32_t> ints = std::vector<int32_t>(CONFIG_ROW_COUNT, 0);
    std::vector<float> floats = std::vector<float>(CONFIG_ROW_COUNT, 0.0f);
};

void BindEveryNumber(AllNumbers &store)
{
    fixture::ResetConfigTable();
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        ConfigVariable &row = config_collection.rows[i];
        if (row.type == CONFIG_INT)
            M_BindConfigVariable(row.name, &store.ints[size_t(i)]);
        else if (row.type == CONFIG_FLOAT)
            M_BindConfigVariable(row.name, &store.floats[size_t(i)]);
    }
}

bool Bounded(const ConfigVariable &row)
{
    return !(row.min_value == INT32_MIN && row.max_value == INT32_MAX);
}

size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

// The ends the menus and the readers of a few rows give them, worked out
// from those pages: a value past an end is held there.
TEST(ConfigRanges, RowsTakeTheirMenuEnds)
{
    struct Case
    {
        const char *name;
        double min, max;
    };
    const Case cases[] = {
        {"vid_screenwipe", 0, 4},        // OFF .. FIZZLE
        {"automap_thick", 0, 6},         // DEFAULT .. AUTO
        {"automap_mini_thick", 0, 6},
        {"sfx_volume", 0, 15},           // the slider's sixteen steps
        {"music_volume", 0, 15},
        {"vid_fov", 45, 135},
        {"vid_resolution", 1, 15},       // 7 and up show as CUSTOM; start-up allows 15
        {"snd_channels", 1, 16},
        {"snd_pitchshift", -1, 1},       // -1, the default, reads as off
        {"rewind_depth", 10, 600},
        {"game_speed", 3, 10000},
        {"screenshots_jpg_quality", 1, 100},
        {"mouseb_fire", -1, 7},          // no button, or buttons up to 7
        {"joybtn_fire", -1, 19},         // no button, or buttons below 20
        {"vid_contrast", 0.1, 2.0},
        {"vid_r_intensity", 0.0, 2.0},
        {"mouse_acceleration", 1.0, 5.0},
    };
    for (const Case &c : cases)
    {
        const ConfigVariable *row = M_GetConfigVariable(c.name);
        EXPECT_DOUBLE_EQ(row->min_value, c.min) << c.name;
        EXPECT_DOUBLE_EQ(row->max_value, c.max) << c.name;
    }
    // Texts, keys and the numbers no page or reader bounds take anything.
    // fsynth_gain is held when the synthesiser starts, and saved as held.
    for (const char *name : {"screenshots_format", "key_fire", "vid_window_position_x", "snd_musicdevice", "fsynth_gain"})
    {
        EXPECT_FALSE(Bounded(*M_GetConfigVariable(name))) << name;
    }
}

// Each number row is given INT_MIN, INT_MAX and -1 through a file: what it
// keeps lies in its range, a value outside it becomes the nearer end, and
// one warning names the row when it was held.
TEST(ConfigRanges, ExtremesFromTheFileAreHeldWithOneWarning)
{
    const std::vector<std::string> values = {std::to_string(INT_MIN), std::to_string(INT_MAX), "-1"};
    TempDir dir;
    const std::string path = dir.File("x.ini");
    int32_t bounded_rows = 0;
    for (const std::string &value : values)
    {
        AllNumbers store;
        BindEveryNumber(store);
        std::string text;
        for (int32_t i = 0; i < config_collection.count; ++i)
        {
            const ConfigVariable &row = config_collection.rows[i];
            if (row.type == CONFIG_INT || row.type == CONFIG_FLOAT)
                text += std::string(row.name) + " " + value + "\n";
        }
        WriteTextFile(path, text);
        config_collection.file_name = const_cast<char *>(path.c_str());
        testing::internal::CaptureStderr();
        M_LoadConfigFile();
        const std::string err = testing::internal::GetCapturedStderr();
        size_t warnings = 0;
        for (int32_t i = 0; i < config_collection.count; ++i)
        {
            const ConfigVariable &row = config_collection.rows[i];
            if (row.type != CONFIG_INT && row.type != CONFIG_FLOAT)
                continue;
            const std::string what = std::string(row.name) + " " + value;
            const std::string warning = "M_LoadConfigFile: " + std::string(row.name) + " ";
            const double given = row.type == CONFIG_INT ? double(std::strtoll(value.c_str(), nullptr, 0))
                                                        : std::strtod(value.c_str(), nullptr);
            const double kept = row.type == CONFIG_INT ? double(store.ints[size_t(i)]) : double(store.floats[size_t(i)]);
            if (!Bounded(row))
            {
                EXPECT_EQ(Count(err, warning), 0u) << what;
                continue;
            }
            if (value == values[0])
                ++bounded_rows;
            const bool inside = given >= row.min_value && given <= row.max_value;
            EXPECT_GE(kept, row.type == CONFIG_FLOAT ? double(float(row.min_value)) : row.min_value) << what;
            EXPECT_LE(kept, row.type == CONFIG_FLOAT ? double(float(row.max_value)) : row.max_value) << what;
            if (inside)
            {
                EXPECT_EQ(kept, given) << what;
                EXPECT_EQ(Count(err, warning), 0u) << what << "\n" << err;
            }
            else
            {
                const double nearer = given > row.max_value ? row.max_value : row.min_value;
                EXPECT_EQ(kept, row.type == CONFIG_FLOAT ? double(float(nearer)) : nearer) << what;
                EXPECT_EQ(Count(err, warning), 1u) << what << "\n" << err;
                ++warnings;
            }
        }
        EXPECT_EQ(Count(err, "M_LoadConfigFile: "), warnings) << err;
    }
    EXPECT_GT(bounded_rows, 250);
    config_collection.file_name = nullptr;
    fixture::ResetConfigTable();
}

// The warning says what was read, the range and what is used.
TEST(ConfigRanges, WarningText)
{
    int32_t wipe = 1;
    float contrast = 1.0f;
    fixture::ResetConfigTable();
    M_BindConfigVariable("vid_screenwipe", &wipe);
    M_BindConfigVariable("vid_contrast", &contrast);
    TempDir dir;
    const std::string path = dir.File("x.ini");
    WriteTextFile(path, "vid_screenwipe -5\nvid_contrast 7,5\n");
    config_collection.file_name = const_cast<char *>(path.c_str());
    testing::internal::CaptureStderr();
    M_LoadConfigFile();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "M_LoadConfigFile: vid_screenwipe -5 is outside 0..4; 0 is used\n"
                   "M_LoadConfigFile: vid_contrast 7.5 is outside 0.1..2; 2 is used\n");
    EXPECT_EQ(wipe, 0);
    EXPECT_FLOAT_EQ(contrast, 2.0f);
    config_collection.file_name = nullptr;
    fixture::ResetConfigTable();
}

// The first game's defaults lie in their rows' ranges: a file the program
// wrote itself reads back without a warning.
TEST(ConfigRanges, DefaultsLieInTheirRanges)
{
    fixture::ResetConfigTable();
    D_BindGameVariables();
    int32_t checked = 0;
    for (int32_t i = 0; i < config_collection.count; ++i)
    {
        const ConfigVariable &row = config_collection.rows[i];
        if (!row.bound || row.location == nullptr || !Bounded(row))
            continue;
        double value = 0;
        if (row.type == CONFIG_INT)
            value = *static_cast<const int32_t *>(row.location);
        else if (row.type == CONFIG_FLOAT)
            value = *static_cast<const float *>(row.location);
        else
            continue;
        EXPECT_GE(value, row.type == CONFIG_FLOAT ? double(float(row.min_value)) : row.min_value) << row.name;
        EXPECT_LE(value, row.type == CONFIG_FLOAT ? double(float(row.max_value)) : row.max_value) << row.name;
        ++checked;
    }
    EXPECT_GT(checked, 200);
    fixture::ResetConfigTable();
}

// The second game's cheats typed as key presses into the running program,
// as a table: each row's keys, then a screenshot with the row's message at
// the top of the frame (its centred extent in the small font, whose glyphs
// are solid blocks of known widths) and the row's effect on the frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "display/drawing_fixture.h"
#include "display/neighbour_services.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::Image;
using fixture::LevelData;
using fixture::TempDir;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

constexpr int16_t kBurningFloor = 16;
constexpr int16_t kSecretSector = 9;

uint32_t Bar(const std::string &picture)
{
    return Shown(fixture::VelmoraStatusBarColour(picture));
}

// The small font's advance: each glyph overlaps the next by one column, a
// space is 5 wide.
int TextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c == ' ' ? 5 : fixture::VelmoraFontGlyphWidth(c) - 1;
    return width;
}

// Whether the text is shown centred on the frame's middle with its glyphs'
// top row at `top` in `colour`: its first column, no glyph just before it,
// and its last glyph column where its width ends.
bool TextShown(const Image &shot, const std::string &text, int top, uint32_t colour)
{
    const int width = TextWidth(text), left = 160 - width / 2, row = top + 3;
    int last = -1;
    for (int x = 0; x < 320; ++x)
        if (FramePixel(shot, x, row) == colour)
            last = x;
    return FramePixel(shot, left, row) == colour && FramePixel(shot, left - 1, row) != colour &&
           FramePixel(shot, left, top) == colour && FramePixel(shot, left, top + 7) != colour && last >= left + width - 1 &&
           last <= left + width + 1;
}

bool MessageShown(const Image &shot, const std::string &text)
{
    return TextShown(shot, text, 1, Shown(fixture::kVelmoraSmallFontColour));
}

// The number the status bar's digit pictures show on row y between x0 and
// x1; -1 when there is none.
int BarNumber(const Image &shot, int x0, int x1, int y)
{
    int value = -1, last = -1;
    for (int x = x0; x < x1; ++x)
    {
        int digit = -1;
        for (int d = 0; d < 10; ++d)
            if (FramePixel(shot, x, y) == Bar("IN" + std::to_string(d)))
                digit = d;
        if (digit >= 0 && digit != last)
            value = (value < 0 ? 0 : value * 10) + digit;
        last = digit;
    }
    return value;
}

int Health(const Image &shot) { return BarNumber(shot, 57, 100, 175); }
int Armour(const Image &shot) { return BarNumber(shot, 224, 262, 175); }
int Ammunition(const Image &shot) { return BarNumber(shot, 105, 140, 165); }

bool KeysShown(const Image &shot)
{
    return FramePixel(shot, 155, 166) == Bar("YKEYICON") && FramePixel(shot, 155, 174) == Bar("GKEYICON") &&
           FramePixel(shot, 155, 182) == Bar("BKEYICON");
}

// The small count by the artifact box: the automap's mark digits serve as
// the status bar's tiny digits (SMALLIN0..9), at 201 (tens) and 205 (ones).
uint32_t TinyDigit(int d)
{
    return Shown(fixture::kVelmoraMarkDigitColour + d);
}

// The tome's spinning icon at the top right (any of its 16 frames).
bool TomeIconShown(const Image &shot)
{
    for (int f = 0; f < 16; ++f)
        if (FramePixel(shot, 307, 24) == Bar("SPINBK" + std::to_string(f)))
            return true;
    return false;
}

int Differences(const Image &a, const Image &b, int rows)
{
    int count = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(a, x, y) != FramePixel(b, x, y);
    return count;
}

struct Row
{
    std::string keys;     // typed, one press each ("\t" the automap key, "W" a step forward)
    std::string message;  // shown at the top afterwards; empty: none checked
    // The effect, from the shot before the row and the row's own.
    std::function<void(const Image &before, const Image &after)> effect;
    const char *pause = "0.3";  // seconds between the last key and the shot
};

void Type(std::vector<WindowStep> &steps, const std::string &keys)
{
    for (char c : keys)
    {
        if (c == '\t')
            steps.push_back(fixture::PressKey("Tab"));
        else if (c == 'W')
            steps.push_back(fixture::HoldKey("w"));
        else
            steps.push_back(fixture::PressKey(std::string(1, c)));
    }
}

// One run of the program on `iwad` typing the table's rows, a screenshot
// after each; every row's message and effect checked.
void RunTable(const std::string &iwad, const std::vector<Row> &rows, const std::string &more_config = "")
{
    std::vector<WindowStep> steps = {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot()};
    for (const Row &row : rows)
    {
        Type(steps, row.keys);
        steps.push_back(fixture::Pause(row.pause));
        steps.push_back(fixture::TakeShot());
    }
    // The letters of the sequences (w, a, s, d) move nobody but the walk's
    // "w" presses, and the automap's letter keys do nothing; messages stay
    // unfaded.
    const Played played = velmora_run::Play(
        iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps,
        "a11y_pal_flash 3\nmsg_fade 0\nkey_down 0\nkey_strafeleft 0\nkey_straferight 0\nkey_map_follow 0\n"
        "key_map_rotate 0\nkey_map_overlay 0\nkey_map_highlight 0\nkey_map_grid 0\nkey_map_mark 0\n"
        "key_map_clearmark 0\n" + more_config);
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), rows.size() + 2) << result.out << result.err;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE("row " + std::to_string(i) + ": " + rows[i].keys);
        const Image &before = played.shots[i + 1], &after = played.shots[i + 2];
        if (!rows[i].message.empty())
        {
            EXPECT_TRUE(MessageShown(after, rows[i].message)) << rows[i].message;
        }
        if (rows[i].effect)
            rows[i].effect(before, after);
    }
}

LevelData LitRooms()
{
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 255;
    level.things[0] = {64, 64, 0, 1, 7};
    return level;
}

}  // namespace

// The player's own cheats: position, keys, weapons, artifacts, the tome's
// power and health (after burns, which god mode then stops).
TEST(VelmoraCheatTableProgram, ThePlayersCheats)
{
    MERID_RUN_TEST_UNDER_XVFB();
    LevelData level = LitRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.special = kBurningFloor;
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {{"E1M1", level}});
    const auto none = [](const Image &, const Image &) {};
    const std::vector<Row> rows = {
        // At the start, (64, 64) facing east: 16.16 fixed-point units.
        {"qzdelav", "ANG=0X0;X,Y=(0X400000,0X400000)", none},
        {"qzvuh", "GOD MODE ON", [](const Image &, const Image &after) {
             EXPECT_LT(Health(after), 100) << "burnt before";
         }},
        {"qzoj", "ALL KEYS", [](const Image &before, const Image &after) {
             EXPECT_FALSE(KeysShown(before));
             EXPECT_TRUE(KeysShown(after));
         }},
        {"qzep", "ALL WEAPONS", [](const Image &before, const Image &after) {
             EXPECT_EQ(Armour(before), 0);
             EXPECT_EQ(Armour(after), 200);
             EXPECT_EQ(Ammunition(before), 50);
             EXPECT_EQ(Ammunition(after), 200) << "the wand's 100, doubled by the backpack";
         }},
        {"qzwyr", "ALL WEAPONS AND KEYS", [](const Image &, const Image &after) {
             EXPECT_TRUE(KeysShown(after));
             EXPECT_EQ(Armour(after), 200);
         }},
        {"qzlabnotek", "OLD GLOVES, NEW SPARKS", none},
        {"trosk", "CHOOSE AN ARTIFACT ( A - J )", none},
        {"a", "HOW MANY ( 1 - 9 )", none},
        {"3", "YOU GOT IT", [](const Image &before, const Image &after) {
             EXPECT_EQ(FramePixel(before, 185, 165), Bar("BLACKSQ"));
             EXPECT_EQ(FramePixel(after, 185, 165), Bar("ARTIINVU")) << "three rings";
             EXPECT_EQ(FramePixel(after, 206, 184), TinyDigit(3));
         }},
        // The shareware data has no urn or chaos device.
        {"troskd1", "BAD INPUT", none},
        {"pelwuxa", "ALL ARTIFACTS", [](const Image &, const Image &after) {
             EXPECT_EQ(FramePixel(after, 185, 165), Bar("ARTIINVU"));
             EXPECT_EQ(FramePixel(after, 202, 184), TinyDigit(1)) << "16 rings";
             EXPECT_EQ(FramePixel(after, 206, 184), TinyDigit(6));
         }},
        {"ovrenu", "POWER ON", [](const Image &before, const Image &after) {
             EXPECT_FALSE(TomeIconShown(before));
             EXPECT_TRUE(TomeIconShown(after));
         }},
        {"ovrenu", "POWER OFF", [](const Image &, const Image &after) { EXPECT_FALSE(TomeIconShown(after)); }},
        {"zilbe", "FULL HEALTH", [](const Image &before, const Image &after) {
             EXPECT_LT(Health(before), 100);
             EXPECT_EQ(Health(after), 100);
         },
         // The shown number follows the health a step a tic.
         "1.5"},
    };
    RunTable(iwad, rows);
}

// The world's cheats: the automap's reveal and its centring on the next
// monster, item and secret; the kills; the music; the freeze, no-target
// and buddha modes; and no clipping, which takes the player through a
// blocking line into a secret room.
TEST(VelmoraCheatTableProgram, TheWorldsCheats)
{
    MERID_RUN_TEST_UNDER_XVFB();
    LevelData level = LitRooms();
    level.lines[2].flags |= 1;  // the line between the rooms blocks
    level.sectors[1].special = kSecretSector;
    // Two gargoyles at the far wall, facing away and deaf; a torch.
    level.things.push_back({230, 30, 0, 66, 7 | 8});
    level.things.push_back({230, 100, 0, 66, 7 | 8});
    level.things.push_back({100, 110, 0, 33, 7});
    std::vector<fixture::Lump> sprites;
    for (char frame = 'B'; frame <= 'Z'; ++frame)
        sprites.push_back({std::string("IMPX") + frame + "0", fixture::SolidPicture(4, 4, 7)});
    for (char frame = 'A'; frame <= 'C'; ++frame)
        sprites.push_back({std::string("TRCH") + frame + "0", fixture::SolidPicture(4, 4, 60)});
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, {}, sprites);

    fixture::AddGameData({}, fixture::LumpData(fixture::VelmoraMainData(), "PLAYPAL"));
    R_InitTextTranslations();
    const uint32_t secret_colour = Shown(text_translations[23][fixture::kVelmoraSmallFontColour]);

    const auto moved = [](const Image &before, const Image &after) {
        EXPECT_GT(Differences(before, after, 158), 100) << "the map moved";
    };
    const std::vector<Row> rows = {
        {"\t", "", nullptr},
        {"qzyoqzyo", "", [](const Image &before, const Image &after) {
             EXPECT_GT(Differences(before, after, 158), 0) << "the things drawn on the map";
         }},
        {"qzhib", "", moved},
        {"qzorn", "", moved},
        {"qzace", "", moved},
        {"\t", "", nullptr},
        {"drubox", "MONSTERS KILLED: 2", nullptr},
        {"kavru", "MONSTERS KILLED: 0", nullptr},
        {"plumvetz", "MASSACRE", nullptr},
        {"qzfen11", "MUSIC CHANGE", nullptr},
        {"qzfen21", "IMPOSSIBLE SELECTION", nullptr},
        {"gradup", "FREEZE MODE ON", nullptr},
        {"gradup", "FREEZE MODE OFF", nullptr},
        {"vemplids", "NOTARGET MODE ON", nullptr},
        {"jostre", "BUDDHA MODE ON", nullptr},
        {"WWW", "", [&](const Image &, const Image &after) {
             EXPECT_FALSE(TextShown(after, "SECRET", 60, secret_colour)) << "the line holds the player back";
         }},
        {"qzgafu", "NO CLIPPING ON", nullptr},
        {"WW", "", [&](const Image &, const Image &after) {
             EXPECT_TRUE(TextShown(after, "SECRET", 60, secret_colour)) << "through the line";
         }},
        {"qzgafu", "NO CLIPPING OFF", nullptr},
    };
    RunTable(iwad, rows, "gp_revealed_secrets 2\ngp_revealed_secrets_msg \"SECRET\"\n");
}

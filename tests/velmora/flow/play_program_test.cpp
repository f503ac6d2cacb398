// The player's artifacts and weapon through the real program in a window on
// a virtual display, with its sounds through SDL's disk audio driver:
// artifacts picked up, chosen on the inventory bar and used with the bound
// keys (their effects on the view, the status bar and the health), and the
// wand fired (its attack frames, its sound, the crystals counted down, a
// pod shot to pieces).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/disk_audio.h"
#include "support/sound_effects.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::Bytes;
using fixture::LevelData;
using fixture::TempDir;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

constexpr int16_t kBurningFloor = 16;
constexpr uint8_t kWallColour = 200;

uint32_t Bar(const char *picture)
{
    return Shown(fixture::VelmoraStatusBarColour(picture));
}

// A sound lump of the fixture's form with nothing but silence in it.
Bytes SilentEffect()
{
    Bytes b = {3, 0, 0x11, 0x2B};
    const uint32_t length = 2205 + 32;
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(length >> (8 * i)));
    b.insert(b.end(), length, 0x80);
    return b;
}

// Every fixture effect silent but `heard` (a sound lump name), which is the
// fixture's effect of its place in the list, or a fixture effect when it is
// none of them: the run's audio is then that sound's alone.
std::vector<fixture::Lump> OnlyHeard(const std::string &heard)
{
    std::vector<fixture::Lump> lumps;
    bool listed = false;
    for (const char *name : fixture::kVelmoraFixtureEffects)
    {
        listed |= heard == name;
        if (heard != name)
            lumps.push_back({name, SilentEffect()});
    }
    if (!listed)
        lumps.push_back({heard, fixture::EffectLump(3)});
    return lumps;
}

// The number the status bar's digit pictures (IN0..IN9, one colour each)
// show on row y between x0 and x1; -1 when there is none.
int BarNumber(const fixture::Image &shot, int x0, int x1, int y)
{
    int value = -1, last = -1;
    for (int x = x0; x < x1; ++x)
    {
        int digit = -1;
        for (int d = 0; d < 10; ++d)
            if (FramePixel(shot, x, y) == Bar(("IN" + std::to_string(d)).c_str()))
                digit = d;
        if (digit >= 0 && digit != last)
            value = (value < 0 ? 0 : value * 10) + digit;
        last = digit;
    }
    return value;
}

int Health(const fixture::Image &shot)
{
    return BarNumber(shot, 57, 100, 175);
}

int Ammunition(const fixture::Image &shot)
{
    return BarNumber(shot, 105, 140, 165);
}

// Sprite frames A.. of one colour each (colour + frame), `width` x
// `height`, standing on their place.
void AddFrames(std::vector<fixture::Lump> &sprites, const std::string &name, int frames, int width, int height,
               uint8_t colour)
{
    for (int f = 0; f < frames; ++f)
        sprites.push_back({name + char('A' + f) + "0",
                           fixture::SolidPicture(width, height, uint8_t(colour + f), int16_t(width / 2),
                                                 int16_t(height))});
}

// The fixture's colour map row `row` of a palette index.
uint32_t Mapped(int row, int index)
{
    return Shown(row < 32 ? index * (31 - row) / 31 : row == 32 ? 255 - index : index);
}

void Walk(std::vector<WindowStep> &steps, int holds)
{
    for (int i = 0; i < holds; ++i)
    {
        steps.push_back(fixture::HoldKey("w"));
        steps.push_back(fixture::Pause("0.3"));
    }
}

}  // namespace

// The player waits on a burning floor, then walks over a torch, a ring and
// a quartz flask in the next room to its far wall. Enter uses the ready
// artifact (the torch, first taken): the room lights up. "]" opens the
// inventory bar, "]" and "[" move its cursor, Enter closes it with the
// cursor's artifact ready; Enter then drinks the flask (25 of health) and
// uses the ring (the view in the inverted colour map). Only the use sound
// is in the data to be heard.
TEST(VelmoraPlayProgram, ArtifactsPickedUpChosenAndUsed)
{
    MERID_RUN_TEST_UNDER_XVFB();
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 96;
    level.sectors[0].special = kBurningFloor;
    level.things[0] = {40, 64, 0, 1, 7};
    level.things.push_back({150, 64, 0, 33, 7});  // torch
    level.things.push_back({175, 64, 0, 84, 7});  // ring of invincibility
    level.things.push_back({200, 64, 0, 82, 7});  // quartz flask
    std::vector<fixture::Lump> sprites;
    AddFrames(sprites, "TRCH", 3, 4, 4, 60);
    AddFrames(sprites, "INVU", 4, 4, 4, 64);
    AddFrames(sprites, "PTN2", 3, 4, 4, 68);
    std::vector<fixture::Lump> more = OnlyHeard("ARTIUSE");
    more.push_back({"WALLPAT", fixture::SolidPicture(64, 128, kWallColour)});
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, more, sprites);

    std::vector<WindowStep> steps = {fixture::TakeShot(), fixture::Pause("3")};
    Walk(steps, 5);
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::TakeShot());  // 1: three artifacts taken, the torch ready
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::TakeShot());  // 2: the torch burns, the ring ready
    // Each press is given a few tics to reach the frame before its shot
    // (the bar stays open for some seconds).
    steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 3: the bar open, the cursor on the ring
    steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 4: the cursor on the flask
    steps.push_back(fixture::PressKey("bracketleft"));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());  // 5: back on the ring
    steps.push_back(fixture::PressKey("bracketright"));
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::TakeShot());  // 6: the bar closed, the flask ready
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::TakeShot());  // 7: the flask drunk, the ring ready
    steps.push_back(fixture::HoldKey("Return"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::TakeShot());  // 8: the ring used, nothing left
    const std::string audio = home.File("audio.raw");
    const Played played = velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps,
                                            "a11y_pal_flash 3\n", "", audio);
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 9u) << result.out << result.err;
    const std::vector<fixture::Image> &shot = played.shots;

    // The artifact box (the icon at 179, 160) shows the ready artifact.
    const auto ready = [&](int i) { return FramePixel(shot[i], 185, 165); };
    EXPECT_EQ(ready(1), Bar("ARTITRCH"));
    EXPECT_EQ(ready(2), Bar("ARTIINVU")) << "the torch spent, the ring in its slot";
    EXPECT_EQ(ready(6), Bar("ARTIPTN2"));
    EXPECT_EQ(ready(7), Bar("ARTIINVU"));
    EXPECT_EQ(ready(8), Bar("BLACKSQ")) << "nothing carried";

    // The wall ahead: the sector's dim light, then one of the torch's
    // flickering colour maps 1..7 (of 32, the darkening of each a step of
    // 1/32), then the inverted map of invulnerability. The frame is drawn in
    // true colour, each map's colours a shade off the table's own.
    const auto wall = [&](int i) { return FramePixel(shot[i], 100, 40); };
    const auto red = [](uint32_t pixel) { return int(pixel >> 16 & 0xFF); };
    const auto torch_lit = [&](uint32_t pixel) {
        return red(pixel) >= kWallColour * 24 / 32 - 2 && red(pixel) <= kWallColour * 31 / 32 + 2;
    };
    EXPECT_FALSE(torch_lit(wall(1))) << std::hex << wall(1);
    EXPECT_TRUE(torch_lit(wall(2))) << std::hex << wall(2);
    EXPECT_TRUE(torch_lit(wall(7))) << "still burning " << std::hex << wall(7);
    const uint32_t inverted = Mapped(32, kWallColour);
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(int(wall(8) >> shift & 0xFF), int(inverted >> shift & 0xFF), 2)
            << "the ring outshines the torch " << std::hex << wall(8);

    // The inventory bar: the ring's icon in the first place, the flask's in
    // the second; the selection box under the cursor's place.
    EXPECT_EQ(FramePixel(shot[3], 40, 165), Bar("INVBAR"));
    EXPECT_EQ(FramePixel(shot[3], 55, 165), Bar("ARTIINVU"));
    EXPECT_EQ(FramePixel(shot[3], 86, 165), Bar("ARTIPTN2"));
    const uint32_t box = Bar("SELECTBOX");
    EXPECT_EQ(FramePixel(shot[3], 60, 189), box);
    EXPECT_NE(FramePixel(shot[3], 91, 189), box);
    EXPECT_EQ(FramePixel(shot[4], 91, 189), box) << "moved right";
    EXPECT_NE(FramePixel(shot[4], 60, 189), box);
    EXPECT_EQ(FramePixel(shot[5], 60, 189), box) << "moved left";
    EXPECT_NE(FramePixel(shot[6], 40, 165), Bar("INVBAR")) << "closed";

    // Burnt on the way; the flask heals 25, and only the flask.
    const int hurt = Health(shot[1]);
    EXPECT_GT(hurt, 0);
    EXPECT_LE(hurt, 75);
    EXPECT_EQ(Health(shot[2]), hurt);
    EXPECT_EQ(Health(shot[6]), hurt);
    EXPECT_EQ(Health(shot[7]), hurt + 25);
    EXPECT_EQ(Health(shot[8]), hurt + 25);

    EXPECT_GT(fixture::LoudSamples(audio), 1000u) << "the use sound";
}

// The wand (the player's starting weapon, 50 crystals) against a pod at the
// far end of the lit rooms: one short press fires once (a crystal spent);
// held, the attack frames show and the pod takes shot after shot until it
// bursts. Only the wand's sound is in the data to be heard.
TEST(VelmoraPlayProgram, TheWandFiresCountsItsCrystalsAndBurstsAPod)
{
    MERID_RUN_TEST_UNDER_XVFB();
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 255;
    level.things[0] = {64, 64, 0, 1, 7};
    level.things.push_back({230, 64, 0, 2035, 7});  // a pod, beyond its burst's reach
    // The wand's four frames, 40 x 30, one colour each, over x 141..180 and
    // rows 121..150 when ready; the pod's, 16 x 32 on the floor.
    constexpr uint8_t kWand = 231, kPod = 80;
    std::vector<fixture::Lump> sprites;
    for (int f = 0; f < 4; ++f)
        sprites.push_back({std::string("GWND") + char('A' + f) + "0",
                           fixture::SolidPicture(40, 30, uint8_t(kWand + f), -140, -110)});
    AddFrames(sprites, "PPOD", 16, 16, 32, kPod);
    TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {{"E1M1", level}}, {}, OnlyHeard("GLDHIT"), sprites);

    const std::vector<WindowStep> steps = {
        fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(),  // 1: ready
        fixture::HoldKey("j"), fixture::Pause("1"), fixture::TakeShot(),  // 2: one shot
        fixture::KeyDown("j"), fixture::Pause("0.5"), fixture::TakeShot(),  // 3: firing
        fixture::Pause("3"), fixture::KeyUp("j"), fixture::Pause("1.5"), fixture::TakeShot(),  // 4: after
    };
    const std::string audio = home.File("audio.raw");
    const Played played = velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps,
                                            // Fire on "j" (its scan code 36), which a screenshot's press
                                            // does not let go as it does a modifier.
                                            "a11y_pal_flash 3\nkey_fire 36\n", "", audio);
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 5u) << result.out << result.err;
    const std::vector<fixture::Image> &shot = played.shots;

    // The sprite's colour in full light is a shade under the palette's.
    const auto frame_of = [&](int i) {
        const uint32_t pixel = FramePixel(shot[i], 160, 135);
        for (int f = 0; f < 4; ++f)
        {
            const uint32_t colour = Shown(kWand + f);
            bool near = true;
            for (int s = 0; s < 24; s += 8)
                near &= std::abs(int(pixel >> s & 0xFF) - int(colour >> s & 0xFF)) <= 4;
            if (near)
                return f;
        }
        return -1;
    };
    EXPECT_EQ(frame_of(1), 0) << "ready";
    EXPECT_EQ(frame_of(2), 0) << "ready again";
    EXPECT_GE(frame_of(3), 1) << "an attack frame (B, C or D) while the key is held";
    EXPECT_EQ(frame_of(4), 0);

    EXPECT_EQ(Ammunition(shot[1]), 50);
    EXPECT_EQ(Ammunition(shot[2]), 49) << "one press, one crystal";
    const int left = Ammunition(shot[4]);
    EXPECT_LT(left, 49);
    EXPECT_GT(left, 30) << "fired for 3.5 seconds at most";

    // The pod stands at the view's middle, on the floor, until it bursts.
    const auto pod_at = [&](int i) {
        const uint32_t pixel = FramePixel(shot[i], 160, 105);
        for (int f = 0; f < 16; ++f)
            if (std::abs(int(pixel >> 16 & 0xFF) - int(Shown(kPod + f) >> 16 & 0xFF)) <= 4 &&
                std::abs(int(pixel >> 8 & 0xFF) - int(Shown(kPod + f) >> 8 & 0xFF)) <= 4)
                return true;
        return false;
    };
    EXPECT_TRUE(pod_at(1)) << std::hex << FramePixel(shot[1], 160, 105);
    EXPECT_FALSE(pod_at(4)) << "burst " << std::hex << FramePixel(shot[4], 160, 105);

    EXPECT_GT(fixture::LoudSamples(audio), 1000u) << "the wand's sound";
}

// The start-up launcher of the built merid-karn on a virtual X display,
// driven with real key presses: Return plays with the chosen game data,
// Escape quits before any data is loaded and keeps the configuration.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// Starts the program copy, waits for its launcher window, types the keys and
// waits for the program to end (the empty demo ends a game that starts at its
// first tic); the program's output goes to out.txt.
const char *kDriver = R"(#!/bin/bash
cd "$1"
./merid-karn -config "$1/x.ini" -playdemo QUITDEMO > out.txt 2> err.txt &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Meridian Karn" | head -1)
if [ -z "$wid" ]; then kill $pid; exit 3; fi
xdotool windowfocus --sync "$wid"
shift
for key in "$@"; do sleep 0.3; xdotool key --clearmodifiers "$key"; done
wait $pid
)";

struct LaunchResult
{
    int exit_code;
    std::string out;
};

LaunchResult Launch(const fixture::TempDir &dir, const std::vector<std::string> &keys)
{
    std::vector<std::string> args = {dir.File("drive.sh"), dir.path()};
    args.insert(args.end(), keys.begin(), keys.end());
    auto r = fixture::RunProgram("/bin/bash", args,
                                 {{"SDL_VIDEODRIVER", "x11"}, {"HOME", dir.path()}, {"KARNWADDIR", ""},
                                  {"KARNWADPATH", ""}},
                                 "", 60);
    return {r.exit_code, fixture::ReadTextFile(dir.File("out.txt")) + r.err};
}

TEST(StartupLauncherProgram, ReturnPlaysTheChosenDataAndEscapeQuits)
{
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable())
            GTEST_SKIP() << "xvfb-run is not installed";
        if (access("/usr/bin/xdotool", X_OK) != 0)
            GTEST_SKIP() << "xdotool is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("StartupLauncherProgram.ReturnPlaysTheChosenDataAndEscapeQuits"), 0);
        return;
    }
    fixture::TempDir dir;
    std::filesystem::copy_file(fixture::ProgramPath("merid-karn"), dir.File("merid-karn"));
    std::filesystem::permissions(dir.File("merid-karn"), std::filesystem::perms::owner_all);
    fixture::WriteTextFile(dir.File("drive.sh"), kDriver);
    fixture::MinimalMainData().WriteTo(dir.File("karn2.wad"));
    fixture::WadBuilder first_game;
    first_game.Add("PLAYPAL", fixture::PlayPal())
        .Add("COLORMAP", fixture::Colormap())
        .Add("F_START")
        .Add("FLOOR1", fixture::Flat(1))
        .Add("F_SKY1", fixture::Flat(2))
        .Add("FLOOR7_2", fixture::Flat(4))
        .Add("F_END")
        .Add("S_START")
        .Add("S_END")
        .Add("PNAMES", fixture::PatchNamesLump())
        .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}))
        .Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
    fixture::AddStatusBarLumps(first_game);
    fixture::AddLevelMusicLumps(first_game);
    fixture::AddLevel(first_game, "E1M1", fixture::TwoRooms());
    fixture::AddSmallFont(first_game);
    first_game.Add(fixture::kQuitDemoLump);
    first_game.WriteTo(dir.File("karn.wad"));

    // The first and the second entry of the list: each plays with its own file.
    LaunchResult first = Launch(dir, {"Return"});
    LaunchResult second = Launch(dir, {"Down", "Return"});
    ASSERT_EQ(first.exit_code, 0) << first.out;
    ASSERT_EQ(second.exit_code, 0) << second.out;
    const std::string a = "  adding " + dir.File("karn.wad") + "\n";
    const std::string b = "  adding " + dir.File("karn2.wad") + "\n";
    const bool first_a = first.out.find(a) != std::string::npos;
    const bool first_b = first.out.find(b) != std::string::npos;
    EXPECT_NE(first_a, first_b) << first.out;
    EXPECT_NE(second.out.find(first_a ? b : a), std::string::npos) << second.out;

    // Escape: no game data is loaded, and the configuration file is written.
    std::filesystem::remove(dir.File("x.ini"));
    LaunchResult escape = Launch(dir, {"Escape"});
    EXPECT_EQ(escape.exit_code, 0) << escape.out;
    EXPECT_EQ(escape.out.find("W_Init"), std::string::npos) << escape.out;
    EXPECT_TRUE(std::filesystem::exists(dir.File("x.ini")));
}

}  // namespace

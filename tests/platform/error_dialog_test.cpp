// The error dialog of the built merid-karn on a virtual X display: a fatal
// error opens a window titled as the program, and Return or Escape on it
// ends the program with the error's exit code.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "support/run_program.h"
#include "support/xvfb.h"

namespace {

// Starts the program with game data that does not exist, waits for a window
// of the program's title (found with xwininfo: the box's title is a UTF-8
// property that xdotool's name search does not read), prints its name line,
// presses the key on it and ends with the program's exit code.
const char *kDriver = R"(#!/bin/bash
cd "$1"
"$2" -iwad "$1/none.wad" -config "$1/x.ini" > out.txt 2> err.txt &
pid=$!
wid=
for i in $(seq 300); do
  wid=$(xwininfo -root -tree | awk '/"Meridian Karn/ {print $1; exit}')
  [ -n "$wid" ] && break
  kill -0 $pid 2> /dev/null || break
  sleep 0.1
done
if [ -z "$wid" ]; then kill $pid 2> /dev/null; wait $pid; echo "no dialog window"; exit 3; fi
xwininfo -id "$wid" | grep "Window id"
xdotool windowfocus --sync "$wid"
sleep 0.3
xdotool key --clearmodifiers "$3"
wait $pid
)";

TEST(ErrorDialogOnX11, FatalErrorShowsTheDialogAndItsKeysEndTheProgram)
{
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable())
            GTEST_SKIP() << "xvfb-run is not installed";
        if (access("/usr/bin/xdotool", X_OK) != 0 || access("/usr/bin/xwininfo", X_OK) != 0)
            GTEST_SKIP() << "xdotool or xwininfo is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("ErrorDialogOnX11.FatalErrorShowsTheDialogAndItsKeysEndTheProgram"), 0);
        return;
    }
    fixture::TempDir dir;
    fixture::WriteTextFile(dir.File("drive.sh"), kDriver);
    for (const char *key : {"Return", "Escape"})
    {
        auto r = fixture::RunProgram("/bin/bash",
                                     {dir.File("drive.sh"), dir.path(), fixture::ProgramPath("merid-karn"), key},
                                     {{"SDL_VIDEODRIVER", "x11"}, {"HOME", dir.path()}}, "", 60);
        const std::string err = fixture::ReadTextFile(dir.File("err.txt"));
        EXPECT_EQ(r.exit_code, 255) << key << "\n" << r.out << r.err << err;
        EXPECT_NE(r.out.find("\"Meridian Karn"), std::string::npos) << key << "\n" << r.out << err;
        EXPECT_NE(err.find("IWAD file '" + dir.File("none.wad") + "' not found!"), std::string::npos) << err;
    }
}

}  // namespace

// The built launcher, run as a player runs it: a copy of merid-netgame in a
// folder of its own beside a stand-in game program that records how it was
// started; on a virtual X display, its window is read back cell by cell from
// the X server's screen (each cell matched against the text screen's font)
// and driven with xdotool.
#pragma once
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "display/textui/fonts.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/xvfb.h"
#include "xdo_screen.h"

namespace fixture {

// What the stand-in game wrote (see tests/support/programs/record_arguments.cpp).
struct GameRecord
{
    bool ran = false;
    std::vector<std::string> raw;   // as started, program path first
    std::vector<std::string> args;  // after the response-file expansion
    int extra_fds = -1;
    std::string file_mode;  // of the "@" file while the game ran, octal
    bool file_was_link = false;
    std::string file_text;
};

inline GameRecord ReadGameRecord(const std::string &path)
{
    GameRecord r;
    const std::string text = ReadTextFile(path);
    r.ran = !text.empty();
    size_t at = 0;
    while (at < text.size())
    {
        const size_t space = text.find(' ', at);
        if (space == std::string::npos)
            break;
        const std::string kind = text.substr(at, space - at);
        if (kind == "raw" || kind == "arg")
        {
            const size_t len_end = text.find(' ', space + 1);
            const size_t len = std::stoul(text.substr(space + 1, len_end - space - 1));
            (kind == "raw" ? r.raw : r.args).push_back(text.substr(len_end + 1, len));
            at = len_end + 1 + len + 1;
            continue;
        }
        const size_t end = text.find('\n', space);
        const std::string rest = text.substr(space + 1, end - space - 1);
        if (kind == "fds")
            r.extra_fds = std::stoi(rest);
        else if (kind == "file")
        {
            r.file_mode = rest.substr(0, rest.find(' '));
            r.file_was_link = rest.substr(rest.find(' ') + 1) == "1";
        }
        at = end + 1;
    }
    r.file_text = ReadTextFile(path + ".rsp");
    return r;
}

// A launcher folder: the launcher and, under the game programs' names, the
// recording stand-in (a link to it: the launcher starts what lies in its
// folder under that name).
class LauncherFolder
{
  public:
    explicit LauncherFolder(const std::vector<std::string> &games = {"merid-karn", "merid-velmora"})
    {
        const std::string launcher = ReadTextFile(ProgramPath("merid-netgame"));
        WriteTextFile(Launcher(), launcher);
        chmod(Launcher().c_str(), 0755);
        for (const std::string &game : games)
        {
            EXPECT_EQ(symlink(ProgramPath("merid_record_arguments").c_str(), dir_.File(game).c_str()), 0);
        }
    }
    std::string Launcher() const { return dir_.File("merid-netgame"); }
    std::string Record() const { return dir_.File("record.txt"); }
    std::string File(const std::string &name) const { return dir_.File(name); }
    // The variables a run needs: the stand-in's record file, the X display's
    // driver and the 8 by 16 font the cells are read with.
    std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const
    {
        more["MERID_RECORD_ARGUMENTS"] = Record();
        more["SDL_VIDEODRIVER"] = "x11";
        more["TEXTSCREEN_FONT"] = "normal";
        return more;
    }
    GameRecord Game() const { return ReadGameRecord(Record()); }

  private:
    TempDir dir_;
};

// The launcher's window on the virtual display, read back from the X
// server's screen file (RunTestUnderXvfbWithScreenFile).
class LauncherScreen
{
  public:
    // Waits (at most 20 seconds) for the program's window and gives it the
    // keyboard; false when none showed.
    bool Find(int pid)
    {
        for (int i = 0; i < 200 && window_.empty(); ++i)
        {
            RunResult r = RunProgram("/usr/bin/xdotool", {"search", "--onlyvisible", "--pid", std::to_string(pid)});
            window_ = r.out.substr(0, r.out.find('\n'));
            if (window_.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (window_.empty())
            return false;
        Xdo({"windowfocus", "--sync", window_});
        Xdo({"mousemove", "--window", window_, "4", "392"});
        return true;
    }

    // The 25 rows of the window as characters of the code page: each cell
    // is the glyph whose set pixels are exactly one of the cell's two
    // colours ('?' when no glyph matches).
    std::vector<std::string> Read() const
    {
        TempDir dir;
        RunResult geometry = RunProgram("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window_});
        std::string line = geometry.out;
        for (char &c : line)
            if (c == '\n')
                c = ' ';
        WriteTextFile(dir.File("grab.xwd"), line + "\n" + ReadTextFile(getenv("MERID_XVFB_SCREEN_FILE")));
        const Image image = ReadWindowGrab(dir.File("grab.xwd"));
        std::vector<std::string> rows(25, std::string(80, '?'));
        if (image.width != 640 || image.height != 400)
            return rows;
        for (int cy = 0; cy < 25; ++cy)
            for (int cx = 0; cx < 80; ++cx)
                rows[size_t(cy)][size_t(cx)] = char(Cell(image, cx, cy));
        return rows;
    }
    std::string Text() const
    {
        std::string s;
        for (const std::string &row : Read())
            s += row + "\n";
        return s;
    }
    // Waits (at most 20 seconds) until the window shows the text somewhere.
    bool WaitFor(const std::string &text) const
    {
        for (int i = 0; i < 200; ++i)
        {
            if (Text().find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    // Waits until the text is gone from the window.
    bool WaitForNo(const std::string &text) const
    {
        for (int i = 0; i < 200; ++i)
        {
            if (Text().find(text) == std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Through the X server's test extension, to the focused window, as a
    // keyboard gives them.
    void Key(const std::string &name) const { Xdo({"key", "--clearmodifiers", name}); }
    void Type(const std::string &text) const { Xdo({"type", "--delay", "30", "--", text}); }
    // Clicks the left button on a cell of the window.
    void Click(int cx, int cy) const
    {
        Xdo({"mousemove", "--window", window_, std::to_string(cx * 8 + 4), std::to_string(cy * 16 + 8), "click", "1"});
    }

    // Clicks the left button at a pixel of the window.
    void ClickAt(int x, int y) const
    {
        Xdo({"mousemove", "--window", window_, std::to_string(x), std::to_string(y), "click", "1"});
    }
    // Gives the window another size, as a window manager or the player
    // dragging its edge does; returns once the X server has it.
    void Resize(int w, int h) const { Xdo({"windowsize", "--sync", window_, std::to_string(w), std::to_string(h)}); }

  private:
    static int Cell(const Image &image, int cx, int cy)
    {
        const uint32_t first = image.At(cx * 8, cy * 16);
        uint32_t other = first;
        bool two = false;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const uint32_t p = image.At(cx * 8 + x, cy * 16 + y);
                if (p == first)
                    continue;
                if (two && p != other)
                    return '?';
                other = p;
                two = true;
            }
        if (!two)
            return ' ';
        // Printable characters first: a glyph and its inverse both match.
        for (int pass = 0; pass < 2; ++pass)
            for (int c = 0; c < 256; ++c)
            {
                if ((pass == 0) != (c >= 32 && c < 127))
                    continue;
                bool as_first = true, as_other = true;
                for (int y = 0; y < 16 && (as_first || as_other); ++y)
                    for (int x = 0; x < 8; ++x)
                    {
                        const bool set = TXT_GlyphPixel(&txt_font_normal, c, x, y) != 0;
                        const bool is_first = image.At(cx * 8 + x, cy * 16 + y) == first;
                        as_first = as_first && set == is_first;
                        as_other = as_other && set != is_first;
                    }
                if (as_first || as_other)
                    return c;
            }
        return '?';
    }

    std::string window_;
};

// The processes whose parent is `parent` (read from /proc).
inline std::vector<pid_t> ChildrenOf(pid_t parent)
{
    std::vector<pid_t> children;
    DIR *dir = opendir("/proc");
    for (int n = 0; dir != nullptr && n < 1000000; ++n)
    {
        dirent *e = readdir(dir);
        if (e == nullptr)
            break;
        const pid_t pid = pid_t(atoi(e->d_name));
        if (pid <= 0)
            continue;
        const std::string stat = fixture::ReadTextFile("/proc/" + std::to_string(pid) + "/stat");
        // "pid (name) state ppid ...": the name may hold spaces, so read
        // after its closing parenthesis.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size())
            continue;
        if (atoi(stat.c_str() + stat.find(' ', close + 2) + 1) == parent)
            children.push_back(pid);
    }
    if (dir != nullptr)
        closedir(dir);
    return children;
}

// Kills the launcher's children (the game it started) when it goes, so
// that on every path out of the test the game ends while the launcher still
// runs to reap it.
struct KillChildrenOf
{
    pid_t parent;
    ~KillChildrenOf()
    {
        for (pid_t child : ChildrenOf(parent))
            kill(child, SIGKILL);
    }
};

// The names in a folder, without "." and "..".
inline std::vector<std::string> FolderEntries(const std::string &path)
{
    std::vector<std::string> names;
    DIR *dir = opendir(path.c_str());
    while (dir != nullptr)
    {
        dirent *e = readdir(dir);
        if (e == nullptr)
            break;
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
            names.push_back(e->d_name);
    }
    if (dir != nullptr)
        closedir(dir);
    return names;
}

}  // namespace fixture

/*
 * Tests how the configuration file is read and written, first in-process against a few rows bound
 * to a local Store, then by running whole programs. An in-process case follows a fixed path:
 * BindStore resets the shared table and binds the rows, text goes into a temporary folder,
 * config_collection.file_name is pointed at it, M_LoadConfigFile fills the variables and
 * M_SaveConfigFile writes them back. The table and the file name are process-wide and hold
 * addresses of test locals, so a test that binds rows in the test process resets the table when
 * done. Cases that limit the process, end it or fill the real variables with noise run in a child.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <sys/stat.h>
#include <unistd.h>

#include "config/config_file.h"
#include "config/config_startup.h"
#include "config/config_table.h"
#include "config/system_variables.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/config_table_reset.h"
#include "support/config_text.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"
#include "core/system.h"

using fixture::ReadTextFile;
using fixture::TempDir;
using fixture::WriteTextFile;

namespace {

// Storage of the rows the tests bind, with defaults like the programs'.
struct Store
{
    // These defaults double as the answer for "nothing was read": the cases with an empty file,
    // headings only or a missing file expect 10 here.
    int32_t vid_gamma = 10;
    int32_t opl_io_port = 0x388;
    float vid_contrast = 1.0f;
    const char *screenshots_format = "png";
    // Key variables hold key codes while the file holds scan codes, so the two numbers differ: 29
    // in the file becomes 157 here and is written as 29 again.
    int32_t key_fire = 157;
    int32_t key_speed = 182;
    int32_t key_up = 119;
    int32_t key_map_zoomout2 = 252;
    // Rows that take every value: what the reader makes of a number shows
    // whole, with no range to hold it.
    int32_t vid_window_position_x = 0;
    float fsynth_chorus_depth = 5.0f;
};

// Rows not bound here are ignored by the reader and left out by the writer, which the key_jump
// case relies on. The table keeps the addresses, so the Store must outlive every load and save
// made with it.
void BindStore(Store &s)
{
    fixture::ResetConfigTable();
    M_BindConfigVariable("vid_gamma", &s.vid_gamma);
    M_BindConfigVariable("opl_io_port", &s.opl_io_port);
    M_BindConfigVariable("vid_contrast", &s.vid_contrast);
    M_BindConfigVariable("screenshots_format", &s.screenshots_format);
    M_BindConfigVariable("key_fire", &s.key_fire);
    M_BindConfigVariable("key_speed", &s.key_speed);
    M_BindConfigVariable("key_up", &s.key_up);
    M_BindConfigVariable("key_map_zoomout2", &s.key_map_zoomout2);
    M_BindConfigVariable("vid_window_position_x", &s.vid_window_position_x);
    M_BindConfigVariable("fsynth_chorus_depth", &s.fsynth_chorus_depth);
}

// The stored value of a bound row, as text.
std::string Stored(const char *name)
{
    // Goes through the table and not the Store, so one case list can check rows of different types
    // by name. A key row gives its key code, not the number in the file.
    ConfigVariable *row = M_GetConfigVariable(name);
    char buf[64];
    switch (row->type)
    {
    case CONFIG_FLOAT:
        // Six significant digits hide the float's rounding: 0.65f is slightly below 0.65 as a
        // double, yet prints as "0.65".
        snprintf(buf, sizeof(buf), "%g", (double)*static_cast<float *>(row->location));
        return buf;
    case CONFIG_STRING:
        // The row must already point to text, since a std::string cannot be made from a null
        // pointer.
        return *static_cast<const char **>(row->location);
    default:
        return std::to_string(*static_cast<int32_t *>(row->location));
    }
}

// The save goes to config_collection.file_name, not to the argument, so the caller must have set
// both to the same file.
std::string SaveAndRead(const std::string &path)
{
    M_SaveConfigFile();
    return ReadTextFile(path);
}

}  // namespace

TEST(ConfigFile, RoundTripOfEachType)
{
    // The stored and the written text are listed apart because they may differ for one input. For
    // opl_io_port, 912 is stored as 912 but written as 0x390 (3*256 + 9*16), and 0xffffffff is
    // held as -1 in the signed variable yet comes out unchanged. In vid_contrast "1e3" gives 1.3,
    // not 1000: the letter acts as a decimal separator, not as an exponent.
    struct Case
    {
        const char *name, *in, *stored, *written;
    } cases[] = {
        {"vid_gamma", "0x0c", "12", "12"},
        {"vid_gamma", "014", "12", "12"},  // octal
        {"vid_gamma", "abc", "0", "0"},
        {"vid_window_position_x", "-7", "-7", "-7"},
        {"vid_gamma", "0X1F", "31", "31"},
        {"vid_window_position_x", "99999999999", "2147483647", "2147483647"},
        {"vid_window_position_x", "-99999999999", "-2147483648", "-2147483648"},
        {"opl_io_port", "0x220", "544", "0x220"},
        {"opl_io_port", "0xffffffff", "-1", "0xffffffff"},
        {"opl_io_port", "912", "912", "0x390"},
        {"vid_contrast", "0,65", "0.65", "0.650000"},
        {"vid_contrast", "0.65", "0.65", "0.650000"},
        {"vid_contrast", "1e3", "1.3", "1.300000"},
        {"fsynth_chorus_depth", "-2", "-2", "-2.000000"},
        {"fsynth_chorus_depth", "x", "0", "0.000000"},
        {"key_fire", "29", "157", "29"},
        {"key_fire", "157", "157", "157"},   // above the table: a key code
        {"key_speed", "42", "182", "54"},    // either shift is written as 54
        {"key_fire", "74", "45", "74"},      // keypad minus keeps its scan code
        {"key_up", "300", "0", "300"},       // above 255: no key, number kept
        {"key_up", "-3", "0", "-3"},
        {"key_map_zoomout2", "252", "252", "252"},
        {"screenshots_format", "\"a \"b\" c\"", "a \"b\" c", "\"a \"b\" c\""},
        {"screenshots_format", "\"\"", "", "\"\""},
        {"screenshots_format", "plain", "plain", "\"plain\""},
        {"screenshots_format", "\"", "\"", "\"\"\""},
    };
    TempDir dir;
    std::string path = dir.File("x.ini");
    for (const Case &c : cases)
    {
        // A new Store for each case brings the defaults back, so a value left by the case before
        // cannot pass for one that was read.
        Store store;
        BindStore(store);
        WriteTextFile(path, std::string(c.name) + " " + c.in + "\n");
        // The pointer leads into path's own buffer, so path must stay alive and unchanged until
        // the save is done.
        config_collection.file_name = path.data();
        M_LoadConfigFile();
        EXPECT_EQ(Stored(c.name), c.stored) << c.name << " " << c.in;
        // Saving without touching the variable shows that the number from the file is remembered:
        // key_up 300 is stored as 0, and writing from the variable alone would lose the 300.
        EXPECT_EQ(fixture::ConfigValue(SaveAndRead(path), c.name), c.written) << c.name << " " << c.in;
    }
    // The last Store ended with the loop, so its addresses must not stay bound for later tests.
    fixture::ResetConfigTable();
}

// Each text is loaded over the defaults and one row is checked; the file is then saved and
// searched for names that must not come back out.
TEST(ConfigFile, WhatTheReaderAcceptsAndIgnores)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    // The value is kept to its 99 characters and what follows on the same line, "vid_gamma 8", is
    // read as a name and value of its own. Two cases check the two halves.
    std::string long_value(99, 'v');
    int32_t key_jump = 0;
    struct Case
    {
        const char *what;
        // A std::string because one case holds a NUL byte and must be given by length: 11
        // characters, the NUL, then "5" and a line end make 14. That literal is split after the \0
        // so that the 5 is not taken as part of the octal escape.
        std::string text;
        // For the long value this points into long_value, which therefore has to outlive the list.
        const char *name, *stored;
    } cases[] = {
        {"CR LF line ends", "vid_gamma 9\r\nscreenshots_format \"jpg\"\r\n", "vid_gamma", "9"},
        {"CR LF string", "vid_gamma 9\r\nscreenshots_format \"jpg\"\r\n", "screenshots_format", "jpg"},
        {"repeated name: the last wins", "vid_gamma 3\nvid_gamma 4\n", "vid_gamma", "4"},
        {"name alone takes the next line", "vid_gamma\n  7\n", "vid_gamma", "7"},
        {"blanks around", "   vid_gamma \t  5   \n", "vid_gamma", "5"},
        {"headings only change nothing", "# Files and folders\n\n# Renderer\n", "vid_gamma", "10"},
        {"unknown names are skipped", "no_such_row 3\nvid_gamma 6\n", "vid_gamma", "6"},
        {"over-long value is cut, its rest is the next item",
         "screenshots_format " + long_value + " vid_gamma 8\n", "screenshots_format", long_value.c_str()},
        {"over-long value, rest read", "screenshots_format " + long_value + " vid_gamma 8\n", "vid_gamma", "8"},
        {"no line end at the end", "vid_gamma 2", "vid_gamma", "2"},
        {"name without value at the end", "vid_gamma", "vid_gamma", "10"},
        {"a NUL byte ends the text", std::string("vid_gamma 4\0" "5\n", 14), "vid_gamma", "4"},
        {"unbound row is ignored", "key_jump 30\n", "vid_gamma", "10"},
        {"empty file", "", "vid_gamma", "10"},
    };
    for (const Case &c : cases)
    {
        Store store;
        BindStore(store);
        WriteTextFile(path, c.text);
        config_collection.file_name = path.data();
        M_LoadConfigFile();
        EXPECT_EQ(Stored(c.name), c.stored) << c.what;
        // The save replaces the input, so a skipped name can only be found if the writer put it
        // there. The text with the NUL byte is the exception: a file holding one is not
        // overwritten, and the input itself is searched.
        std::string saved = SaveAndRead(path);
        EXPECT_EQ(saved.find("no_such_row"), std::string::npos) << c.what;
        EXPECT_EQ(saved.find("key_jump"), std::string::npos) << c.what;
    }
    EXPECT_EQ(key_jump, 0);

    // A missing file leaves the defaults.
    Store store;
    // The table still refers to the Store of the last loop turn, so rows are bound afresh before
    // the load that finds no file.
    BindStore(store);
    std::string missing = dir.File("none.ini");
    config_collection.file_name = missing.data();
    M_LoadConfigFile();
    EXPECT_EQ(store.vid_gamma, 10);
    fixture::ResetConfigTable();
}

// The writer repeats the scan code it read only while the variable still holds the key code made
// from it; after a change it looks up a scan code for the new key.
TEST(ConfigFile, KeysChangedAfterReading)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    Store store;
    BindStore(store);
    WriteTextFile(path, "key_fire 29\nkey_up 74\n");
    config_collection.file_name = path.data();
    M_LoadConfigFile();
    ASSERT_EQ(store.key_fire, 157);
    ASSERT_EQ(store.key_up, 45);
    store.key_fire = 32;  // rebound in the menu: written as its first scan code
    // The same key code as key_up now holds, but assigned and not read. With no scan code
    // remembered for it, it is written as 12, while key_up keeps the 74 from its file.
    store.key_map_zoomout2 = 45;
    store.key_speed = 0;
    std::string saved = SaveAndRead(path);
    EXPECT_EQ(fixture::ConfigValue(saved, "key_fire"), "57");
    EXPECT_EQ(fixture::ConfigValue(saved, "key_up"), "74");
    EXPECT_EQ(fixture::ConfigValue(saved, "key_map_zoomout2"), "12");
    EXPECT_EQ(fixture::ConfigValue(saved, "key_speed"), "0");
    fixture::ResetConfigTable();
}

// Compares the whole file, so headings, their order, blank lines and column widths are all fixed
// by this test. Only three rows are bound, which shows that a heading is written even when no row
// follows it.
TEST(ConfigFile, WrittenLayout)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    fixture::ResetConfigTable();
    int32_t pixels = 16000000, gamma = 12;
    const char *nothing = nullptr;  // a string that holds no text yet
    M_BindConfigVariable("vid_max_scaling_buffer_pixels", &pixels);
    M_BindConfigVariable("vid_gamma", &gamma);
    M_BindConfigVariable("winmm_midi_device", &nothing);
    config_collection.file_name = path.data();
    // Values start at column 30: the longest name here has 29 characters and one blank after it,
    // and vid_gamma is padded with 21 blanks to reach the same column.
    std::string expected =
        "# Files and folders\n\n# Autoload-related\n\n# Startup launcher\n\n"
        "# Screenshots (\"png\" or \"jpg\")\n\n# Renderer\n"
        "vid_max_scaling_buffer_pixels 16000000\n"
        "\n# Video options\n\n# Post-processing\n\n# Display options\n"
        "vid_gamma                     12\n"
        "\n# Messages\n\n# Sound and Music\n"
        "winmm_midi_device             \"\"\n"
        "\n# Keyboard controls\n\n# Multiplayer\n\n# Mouse controls\n\n# Joystick controls\n"
        "\n# Widgets\n\n# Automap\n\n# Gameplay Features\n";
    EXPECT_EQ(SaveAndRead(path), expected);

    // Read back, the empty text is the value.
    M_LoadConfigFile();
    // A null string and an empty one are both written as "", so a save and a load turn the null
    // pointer into a pointer to empty text.
    ASSERT_NE(nothing, nullptr);
    EXPECT_STREQ(nothing, "");
    fixture::ResetConfigTable();
}

// ---------------------------------------------------------------------------
// A failed save never loses the file that was there
// ---------------------------------------------------------------------------

static const char kOldFile[] = "# Files and folders\nvid_gamma                     3\n";

// The save writes to the path with ".tmp" added before it touches the real file. A folder of that
// name makes creating the temporary file fail even for root, which permission bits would not.
TEST(ConfigFile, SaveThatCannotCreateItsTemporaryFileLeavesTheOldFile)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    WriteTextFile(path, kOldFile);
    // Something in the way of the temporary file.
    ASSERT_EQ(mkdir((path + ".tmp").c_str(), 0755), 0);
    Store store;
    BindStore(store);
    config_collection.file_name = path.data();
    testing::internal::CaptureStderr();
    M_SaveConfigFile();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("M_SaveConfigFile: Failed to save " + path), std::string::npos) << err;
    EXPECT_EQ(ReadTextFile(path), kOldFile);
    rmdir((path + ".tmp").c_str());
    fixture::ResetConfigTable();
}

// The size limit is set in the child because it binds the whole process. With SIGXFSZ ignored, a
// write past 40 bytes returns an error instead of killing the child, so the save's own error path
// runs. The first heading takes 20 bytes, so the failure comes after part of the text was written.
TEST(ConfigFileDeathTest, SaveOntoAFullDiskLeavesTheOldFile)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    WriteTextFile(path, kOldFile);
    // The child may write only a few bytes, as on a disk that is full.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            limit.rlim_cur = limit.rlim_max = 40;
            setrlimit(RLIMIT_FSIZE, &limit);
            static Store store;
            BindStore(store);
            config_collection.file_name = path.data();
            M_SaveConfigFile();
            _exit(0);
        },
        // The limit holds for the captured error output too: only its start is seen.
        testing::ExitedWithCode(0), "M_SaveConfigFile: Failed to save");
    EXPECT_EQ(ReadTextFile(path), kOldFile);
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);  // no leftover
}

TEST(ConfigFile, SaveIntoAReadOnlyFolderLeavesTheOldFile)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    TempDir dir;
    std::string sub = dir.File("ro");
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string path = sub + "/x.ini";
    WriteTextFile(path, kOldFile);
    // Done after the old file is in place. A folder without write permission refuses new names but
    // does not stop writes to a file already in it, so a save that fell back to writing in place
    // would show up as changed text.
    chmod(sub.c_str(), 0555);
    Store store;
    BindStore(store);
    config_collection.file_name = path.data();
    M_SaveConfigFile();
    // Write permission is given back so that the file inside can be deleted again.
    chmod(sub.c_str(), 0755);
    EXPECT_EQ(ReadTextFile(path), kOldFile);
    fixture::ResetConfigTable();
}

// A symlinked file keeps its link: the file it names gets the new text.
TEST(ConfigFile, SaveThroughASymlinkUpdatesItsTarget)
{
    TempDir dir;
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0755), 0);
    std::string target = dir.File("real/x.ini");
    WriteTextFile(target, kOldFile);
    // A mode narrower than new files usually get, so that a replacement made with default
    // permissions would be noticed below.
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    // A relative link counts from the folder that holds the link, not from the working directory.
    // With the absolute link2.ini on top, the save has to follow two links of different kinds.
    ASSERT_EQ(symlink("real/x.ini", dir.File("link.ini").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("link.ini").c_str(), dir.File("link2.ini").c_str()), 0);
    std::string path = dir.File("link2.ini");
    Store store;
    BindStore(store);
    // Differs from the 3 in the old file, so finding 4 in the target proves that the save reached
    // it.
    store.vid_gamma = 4;
    config_collection.file_name = path.data();
    M_SaveConfigFile();
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report a regular file whether or
    // not the link survived.
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(lstat(dir.File("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(fixture::ConfigValue(ReadTextFile(target), "vid_gamma"), "4");
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);  // the file keeps its permissions
    // The temporary file could have been made beside the target or beside the link, so both places
    // are checked.
    EXPECT_NE(access(dir.File("real/x.ini.tmp").c_str(), F_OK), 0);
    EXPECT_NE(access(dir.File("link2.ini.tmp").c_str(), F_OK), 0);
    fixture::ResetConfigTable();
}

// Files that plainly hold something else are never replaced: a mistyped
// "-config" may name the game data.
TEST(ConfigFile, SaveNeverReplacesOtherData)
{
    TempDir dir;
    // Lengths are given because two of the texts hold NUL bytes. "PWAD" alone has none and must be
    // refused for its first four letters; the last text starts like a real configuration file and
    // must be refused for the NUL after its first line.
    const std::string cases[] = {
        std::string("IWAD\x02\x00\x00\x00\x0c\x00\x00\x00", 12),
        std::string("PWAD", 4),
        std::string("vid_gamma 3\n\0binary", 19),
    };
    for (const std::string &content : cases)
    {
        std::string path = dir.File("karn2.wad");
        WriteTextFile(path, content);
        Store store;
        BindStore(store);
        config_collection.file_name = path.data();
        testing::internal::CaptureStderr();
        M_SaveConfigFile();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadTextFile(path), content);
        // The refusal has its own message, apart from the "Failed to save" of a write that went
        // wrong.
        EXPECT_NE(err.find("M_SaveConfigFile: " + path + " is not a configuration file"), std::string::npos) << err;
        EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
    }
    fixture::ResetConfigTable();
}

// Anything that is not a regular file is written where it is: a FIFO stays a
// FIFO and its reader gets the text; with no reader the save fails at once.
TEST(ConfigFile, SaveIntoAFifoWritesInPlace)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);

    // No reader: a warning, no wait, no file put in its place.
    auto alone = fixture::RunInChild(
        [&] {
            static Store store;
            BindStore(store);
            config_collection.file_name = path.data();
            // Sends the child's error output to a file the parent can read afterwards, as the
            // returned string carries only "saved".
            int fd = open(dir.File("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 2);
            M_SaveConfigFile();
            return std::string("saved");
        },
        10);
    EXPECT_EQ(alone.text, "saved");
    EXPECT_NE(ReadTextFile(dir.File("err.txt")).find("M_SaveConfigFile: Failed to save " + path), std::string::npos);

    // With a reader.
    int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    // The read end is open before the child starts, so this time the save finds a reader.
    // O_NONBLOCK lets that open return although nobody is writing yet.
    ASSERT_GE(reader, 0);
    auto r = fixture::RunInChild(
        [&] {
            static Store store;
            BindStore(store);
            config_collection.file_name = path.data();
            M_SaveConfigFile();
            return std::string("saved");
        },
        10);
    EXPECT_EQ(r.text, "saved");
    std::string got;
    char buf[4096];
    ssize_t n;
    // Reading starts only after the child is done, so the whole text has to fit in the pipe's
    // buffer. With the writer gone, read returns 0 once the buffer is empty and the loop ends.
    while ((n = read(reader, buf, sizeof(buf))) > 0)
        got.append(buf, size_t(n));
    close(reader);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the first heading.
    EXPECT_EQ(got.rfind("# Files and folders\n", 0), 0u);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_NE(access((path + ".tmp").c_str(), F_OK), 0);
}

// A device node is written in place; a full one gives a warning naming it.
TEST(ConfigFile, SaveOntoADeviceWritesInPlace)
{
    TempDir dir;
    std::string null_path = dir.File("null");
    std::string full_path = dir.File("full");
    // On Linux device 1,3 is the null device, which takes everything, and 1,7 the full device,
    // where each write fails for lack of space. Making nodes needs privileges, hence the skip.
    if (mknod(null_path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 ||
        mknod(full_path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "device nodes cannot be made here";
    struct Case
    {
        std::string path;
        bool warns;
    };
    for (const Case &c : {Case{null_path, false}, Case{full_path, true}})
    {
        Store store;
        BindStore(store);
        config_collection.file_name = const_cast<char *>(c.path.c_str());
        testing::internal::CaptureStderr();
        M_SaveConfigFile();
        std::string err = testing::internal::GetCapturedStderr();
        struct stat st;
        ASSERT_EQ(lstat(c.path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << c.path;
        EXPECT_NE(access((c.path + ".tmp").c_str(), F_OK), 0);
        // Compared with the flag in both directions: the null device must give no warning, the
        // full one must.
        EXPECT_EQ(err.find("M_SaveConfigFile: Failed to save " + c.path) != std::string::npos, c.warns) << err;
    }
    fixture::ResetConfigTable();
}

// A FIFO named as the file reads as no file, without waiting for a writer.
TEST(ConfigFile, LoadFromAFifoReadsNothing)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    auto r = fixture::RunInChild(
        [&] {
            static Store store;
            BindStore(store);
            config_collection.file_name = path.data();
            M_LoadConfigFile();
            return Stored("vid_gamma");
        },
        10);
    // 10 is the Store's default, so this shows both that the load returned and that it set
    // nothing.
    EXPECT_EQ(r.text, "10");
}

// No file exists at the path beforehand, so the text checked below can only come from the save
// made on the way out of I_Error.
TEST(ConfigFileDeathTest, FatalErrorAfterLoadingStillSaves)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    EXPECT_EXIT(
        {
            fixture::ResetConfigTable();
            fixture::SetArgs({"prog", "-nogui", "-config", path});
            M_LoadDefaults();
            I_Error("stopped on purpose");
        },
        testing::ExitedWithCode(255), "stopped on purpose");
    std::string saved = ReadTextFile(path);
    EXPECT_EQ(saved.rfind("# Files and folders\n", 0), 0u);
    // The default of the real variable, written as a scan code.
    EXPECT_EQ(fixture::ConfigValue(saved, "key_up"), "17");
}

// ---------------------------------------------------------------------------
// The programs
// ---------------------------------------------------------------------------

// Rows bound by the display binders: 21 video, 7 keyboard and mouse, 31 gamepad.
constexpr int kDisplayRows = 21 + 7 + 31;

// The second run starts from the file the first one wrote. Equal bytes mean that reading and
// writing again loses or reformats nothing.
TEST(ConfigFileEndToEnd, FirstRunWritesSecondRunKeepsByteForByte)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    auto first = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-config", path}));
    ASSERT_EQ(first.exit_code, 0) << first.err;
    EXPECT_NE(first.out.find("M_LoadDefaults: Load system defaults.\n\tdefault file: " + path +
                             "\n  saving config in " + path + "\n"),
              std::string::npos)
        << first.out;
    std::string text = ReadTextFile(path);
    ASSERT_EQ(text.rfind("# Files and folders\n", 0), 0u);

    // Counts the lines that are neither blank nor headings. The expected sum is 389 + 59 = 448; a
    // newly bound row has to be added here and to the 389 in EachGameWritesItsOwnRows.
    int variables = 0;
    size_t pos = 0;
    while (pos < text.size())
    {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end - pos);
        // Stepping past the line end relies on the writer closing every line, the last one
        // included.
        pos = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        ++variables;
        // The shortest valid line has 31 characters: 29 for the padded name, a blank, and a value
        // of at least one character, as an empty string is written as two quotes.
        ASSERT_GT(line.size(), 30u) << line;
        EXPECT_EQ(line[29], ' ') << line;
        EXPECT_NE(line[30], ' ') << line;
    }
    // System variables, controls, chat keys, the game's own, autoload_path, sound,
    // and the display binders: video, keyboard and mouse, gamepad.
    EXPECT_EQ(variables, 139 + 187 + 10 + 19 + 1 + 33 + kDisplayRows);

    auto second = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-config", path}));
    ASSERT_EQ(second.exit_code, 0);
    EXPECT_EQ(ReadTextFile(path), text);
}

TEST(ConfigFileEndToEnd, EditedFileIsReadAndRewritten)
{
    TempDir dir;
    std::string path = dir.File("x.ini");
    // Combines what a hand-edited file may hold: CR LF line ends, a decimal comma, a keypad scan
    // code, a name this program does not bind, and quotes inside a quoted text.
    WriteTextFile(path, "vid_contrast 0,5\r\nkey_fire 74\r\nkey_jump 5\r\nplayer_name \"Ann \"B\"\"\r\n");
    auto r = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-config", path}));
    ASSERT_EQ(r.exit_code, 0);
    std::string text = ReadTextFile(path);
    EXPECT_EQ(fixture::ConfigValue(text, "vid_contrast"), "0.500000");
    EXPECT_EQ(fixture::ConfigValue(text, "key_fire"), "74");
    EXPECT_EQ(fixture::ConfigValue(text, "player_name"), "\"Ann \"B\"\"");
    // "(missing)" is what ConfigValue gives for a name that is not in the text.
    EXPECT_EQ(fixture::ConfigValue(text, "key_jump"), "(missing)");
    EXPECT_EQ(text.find('\r'), std::string::npos);
}

TEST(ConfigFileEndToEnd, EachGameWritesItsOwnRows)
{
    // Each program is checked by its number of rows, one row it must write, one it must not, and
    // its values for automap_smooth and vid_screenwipe. With the 59 display rows the sums are 448,
    // 509 and 566.
    struct Case
    {
        const char *program;
        int variables;
        const char *present, *absent, *smooth, *wipe;
    } cases[] = {
        {"merid-karn", 389 + kDisplayRows, "vid_diskicon", "key_multi_msgplayer5", "0", "1"},
        {"merid-velmora", 129 + 187 + 10 + 19 + 1 + 33 + 71 /* its own controls */ + kDisplayRows, "automap_textured_bg", "vid_diskicon", "1",
         "0"},
        {"merid-sarvo", 121 + 187 + 18 + 19 + 1 + 33 + 71 + 57 /* the second game's and its own controls */ + kDisplayRows,
         "key_multi_msgplayer8_2", "vid_enkarn", "1", "0"},
    };
    for (const Case &c : cases)
    {
        TempDir dir;
        std::string path = dir.File("x.ini");
        // The second game's program runs on its own data: its fonts and sound
        // curve, which the first game's lacks.
        const std::vector<std::string> args = {"-nogui", "-config", path};
        const std::string program = c.program;
        auto r = fixture::RunProgram(c.program, program == "merid-velmora" ? fixture::WithVelmoraGameData(args)
                                                : program == "merid-sarvo" ? fixture::WithSarvoGameData(args)
                                                                           : fixture::WithTestGameData(args));
        ASSERT_EQ(r.exit_code, 0) << c.program << r.err;
        std::string text = ReadTextFile(path);
        int variables = 0;
        // pos moves from line start to line start, and the comparison adds 1 for each line that is
        // neither blank nor a heading.
        for (size_t pos = 0; pos < text.size(); pos = text.find('\n', pos) + 1)
            variables += text[pos] != '\n' && text[pos] != '#';
        EXPECT_EQ(variables, c.variables) << c.program;
        EXPECT_NE(fixture::ConfigValue(text, c.present), "(missing)") << c.program;
        EXPECT_EQ(fixture::ConfigValue(text, c.absent), "(missing)") << c.program;
        EXPECT_EQ(fixture::ConfigValue(text, "automap_smooth"), c.smooth) << c.program;
        EXPECT_EQ(fixture::ConfigValue(text, "vid_screenwipe"), c.wipe) << c.program;
        EXPECT_EQ(fixture::ConfigValue(text, "key_menu_del"), "(missing)") << c.program;
    }
}

// Without "-config" the file goes beside the executable, so the program is copied into the
// temporary folder to keep the test from writing next to the built one.
TEST(ConfigFileEndToEnd, DefaultFileIsBesideTheProgram)
{
    TempDir dir;
    std::string program = dir.File("merid-karn");
    std::string image = ReadTextFile(fixture::ProgramPath("merid-karn"));
    WriteTextFile(program, image);
    // The copy was written as plain data and needs the execute permission before it can run.
    chmod(program.c_str(), 0755);
    auto r = fixture::RunProgram(program, fixture::WithTestGameData({"-nogui"}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string path = dir.File("merid-karn.ini");
    EXPECT_NE(r.out.find("M_LoadDefaults: Load system defaults.\n  saving config in " + path + "\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadTextFile(path).rfind("# Files and folders\n", 0), 0u);
}

TEST(ConfigFileEndToEnd, CdromFolder)
{
    TempDir home;
    TempDir dir;
    // HOME is replaced so that the karndata folder lands in a temporary place. The test does not
    // create that folder; the program has to.
    auto r = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-cdrom"}), {{"HOME", home.path()}}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string folder = home.path() + "/karndata/";
    EXPECT_NE(r.out.find("CD-ROM Version: default.cfg from " + folder + "\nUsing " + folder +
                         " for configuration and saves\nM_LoadDefaults: Load system defaults.\n"
                         "  saving config in " + folder + "merid-karn.ini\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(ReadTextFile(folder + "merid-karn.ini").rfind("# Files and folders\n", 0), 0u);
}

TEST(ConfigFile, ArbitraryBytesNeverCrashTheReader)
{
    // The noise lands in the real system variables, so the rounds run in a
    // child and later tests still see the defaults.
    fixture::ChildResult r = fixture::RunInChild([] {
        TempDir dir;
        std::string path = dir.File("x.ini");
        fixture::ResetConfigTable();
        D_BindGameVariables();
        config_collection.file_name = path.data();
        // Names of real rows among the noise, so values of every type get set.
        const char *names[] = {"vid_gamma ", "opl_io_port ", "vid_contrast ", "player_name ", "key_up ",
                               "\"", "\r\n", "\n", " ", "0x", "-", ","};
        // A fixed seed makes each run produce the same texts, so a round number reported as
        // failing can be repeated.
        uint32_t seed = 12345;
        auto next = [&seed] {
            // Unsigned arithmetic wraps by definition, so the sequence is the same on every
            // machine. The upper 16 bits are used because the low bits of such a generator repeat
            // after short periods.
            seed = seed * 1103515245u + 12345u;
            return seed >> 16;
        };
        for (int round = 0; round < 50; ++round)
        {
            std::string text;
            int length = (int)(next() % 4000);
            // The last piece may be a whole name, so the text can end a few characters past
            // length.
            while ((int)text.size() < length)
            {
                if (next() % 4 == 0)
                    text += names[next() % (sizeof(names) / sizeof(names[0]))];
                else
                    text += (char)(next() & 0xff);
            }
            WriteTextFile(path, text);
            // The table is not reset between rounds, so each load works on values left by the
            // noise before it.
            M_LoadConfigFile();
            // Noise with a NUL byte makes the save print a refusal; capturing keeps it out of the
            // test output.
            testing::internal::CaptureStderr();
            M_SaveConfigFile();
            testing::internal::GetCapturedStderr();
            // Noise that holds a NUL byte is no configuration file: it is kept.
            const bool kept = text.find('\0') != std::string::npos;
            // Two outcomes are right, depending on the noise: with a NUL byte the file must be
            // untouched, without one it must have been rewritten and start with the first heading.
            if (kept ? ReadTextFile(path) != text : ReadTextFile(path).rfind("# Files and folders\n", 0) != 0u)
                return "round " + std::to_string(round);
        }
        return std::string("ok");
    });
    // A crash fails here too, since the child then never returns "ok".
    EXPECT_EQ(r.text, "ok");
}

TEST(ConfigFile, NumbersIgnoreTheUserLocale)
{
    // A locale whose decimal separator is a comma, built for the test when the
    // machine has the locale sources.
    TempDir dir;
    std::string build = "localedef -i de_DE -f UTF-8 " + dir.File("de_DE.UTF-8") + " >/dev/null 2>&1";
    if (system(build.c_str()) != 0)
        GTEST_SKIP() << "no locale sources to build a comma locale from";
    // Tells the C library where to look for locales, so it must be set before setlocale is called.
    setenv("LOCPATH", dir.path().c_str(), 1);
    if (setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "comma locale not usable";
    // Confirms that the comma is really in force; under a point locale the checks below would pass
    // without proving anything.
    ASSERT_STREQ(localeconv()->decimal_point, ",");

    std::string path = dir.File("x.ini");
    Store store;
    BindStore(store);
    // A parser that followed this locale would stop at the point and read 0, and a writer that did
    // would print 0,650000.
    WriteTextFile(path, "vid_contrast 0.65\n");
    config_collection.file_name = path.data();
    M_LoadConfigFile();
    EXPECT_FLOAT_EQ(store.vid_contrast, 0.65f);
    EXPECT_EQ(fixture::ConfigValue(SaveAndRead(path), "vid_contrast"), "0.650000");

    // The locale belongs to the whole process, so it is put back before other tests format or
    // parse numbers.
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    fixture::ResetConfigTable();
}

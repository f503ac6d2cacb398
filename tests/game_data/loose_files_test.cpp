/*
 * Checks how bare file paths on the command line, as left by dropping files on the program, are
 * turned into options. The tests fill the argument vector, call M_ConvertLooseFiles and read the
 * vector back, in a child process so that neither changed state nor a hang reaches the test
 * runner.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/arguments.h"
#include "game_data/loose_files.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/run_program.h"

using fixture::GetArgs;
using fixture::SetArgs;
using fixture::TempDir;
using Args = std::vector<std::string>;

static void WriteBytes(const std::string &path, std::vector<unsigned char> bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Each case runs in a child so the one-shot flags start clear.
TEST(LooseFilesDeathTest, DroppedFilesBecomeOptions)
{
    TempDir dir;
    std::string demo = dir.File("run.lmp");
    // A file of 32 bytes with these leading values is accepted as a demo.
    std::vector<unsigned char> header(32, 0);
    header[0] = 109;
    header[1] = 2;
    header[2] = 1;
    header[3] = 5;
    WriteBytes(demo, header);
    std::string demo2 = dir.File("two.lmp");
    WriteBytes(demo2, header);
    std::string shortlmp = dir.File("short.lmp");
    // One byte shorter than the demos above, so it ends up under -merge with the other data files.
    WriteBytes(shortlmp, std::vector<unsigned char>(31, 0));

    struct Case
    {
        Args in;
        Args out;
        // Expected loose_files_given: 1 after a conversion, 0 when the arguments were left alone.
        int given;
    };
    // Options come out in a fixed order, so a .deh given before karn2.wad still follows -iwad. A
    // second game file or second demo goes to -merge. One relative path or one option, such as
    // "relative.wad" or "-nogui", stops the whole conversion.
    const Case cases[] = {
        {{"prog", "/p/a.deh", "/g/karn2.wad"}, {"prog", "-iwad", "/g/karn2.wad", "-deh", "/p/a.deh"}, 1},
        {{"prog", "/g/KARN.WAD", "/g/karn2.wad"}, {"prog", "-iwad", "/g/KARN.WAD", "-merge", "/g/karn2.wad"}, 1},
        {{"prog", "/x/readme.txt", "/c/my.ini", "/m/b.wad", "/m/a.wad"},
         {"prog", "/x/readme.txt", "-merge", "/m/b.wad", "/m/a.wad", "-config", "/c/my.ini"}, 1},
        {{"prog", demo, demo2, shortlmp},
         {"prog", "-merge", demo2, shortlmp, "-playdemo", demo}, 1},
        {{"prog", "/x/readme.txt"}, {"prog", "/x/readme.txt"}, 0},
        {{"prog", "/g/karn2.wad", "relative.wad"}, {"prog", "/g/karn2.wad", "relative.wad"}, 0},
        {{"prog", "/g/karn2.wad", "-nogui"}, {"prog", "/g/karn2.wad", "-nogui"}, 0},
    };
    for (const Case &c : cases)
    {
        // A failed expectation inside the child would not reach the parent, so the result travels
        // as the exit code. The empty pattern accepts any error output.
        EXPECT_EXIT(
            {
                SetArgs(c.in);
                M_ConvertLooseFiles();
                bool ok = GetArgs() == c.out && loose_files_given == c.given;
                exit(ok ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << "first argument: " << c.in[1];
    }
}

// A FIFO dropped on the program is classified by its name, never opened to
// look for a demo header (which would wait for a writer for ever).
TEST(LooseFiles, DroppedFifoIsClassifiedByItsName)
{
    TempDir dir;
    std::string fifo = dir.File("pipe.lmp");
    // Nothing ever opens the other end, so a blocking open for reading would hang until the
    // child's limit of 10 ends it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    auto r = fixture::RunInChild(
        [&] {
            SetArgs({"prog", fifo});
            M_ConvertLooseFiles();
            std::string text;
            for (const std::string &a : GetArgs())
                text += a + " ";
            return text;
        },
        10);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.text, "prog -merge " + fifo + " ");
}

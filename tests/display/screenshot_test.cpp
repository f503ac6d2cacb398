#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "display/display_fixture.h"
#include "display/frame_workers.h"
#include "display/neighbour_services.h"
#include "display/screenshot.h"
#include "core/file_helpers.h"
#include "game_data/game_folders.h"
#include "core/string_helpers.h"
#include "support/args.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "config/system_variables.h"

namespace {

using fixture::Image;
using fixture::ReadPng;

Image ReadJpeg(const std::string &path)
{
    Image out;
    int comp = 0;
    unsigned char *p = stbi_load(path.c_str(), &out.width, &out.height, &comp, 3);
    if (p == nullptr)
        return Image{};
    out.rgb.assign(p, p + size_t(out.width) * size_t(out.height) * 3);
    stbi_image_free(p);
    return out;
}

bool Near(uint32_t a, uint32_t b, int tolerance)
{
    for (int s = 0; s < 24; s += 8)
        if (abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tolerance)
            return false;
    return true;
}

// Watches a FIFO while the code under test runs: should that code open it
// and block, the other end is opened after a while so that it goes on, and
// Opened() says so. Bounded in time; never waits when nothing blocks.
class FifoWatch
{
  public:
    explicit FifoWatch(std::string path) : path_(std::move(path)), thread_([this] { Run(); }) {}
    ~FifoWatch()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        for (int fd : fds_)
            close(fd);
    }
    bool Opened() const { return opened_.load(); }

  private:
    void Run()
    {
        std::unique_lock<std::mutex> hold(lock_);
        if (wake_.wait_for(hold, std::chrono::seconds(30), [this] { return done_; }))
            return;
        // A blocked reader goes on once a writer opens, a blocked writer
        // once a reader does; the reader is drained so that it never fills.
        for (int tries = 0; tries < 600 && !done_; ++tries)
        {
            hold.unlock();
            for (int flags : {O_WRONLY | O_NONBLOCK, O_RDONLY | O_NONBLOCK})
            {
                const int fd = open(path_.c_str(), flags);
                if (fd >= 0)
                {
                    opened_ = true;
                    fds_.push_back(fd);
                }
            }
            char sink[4096];
            for (int fd : fds_)
                while (read(fd, sink, sizeof(sink)) > 0)
                {
                }
            hold.lock();
            wake_.wait_for(hold, std::chrono::milliseconds(100), [this] { return done_; });
        }
    }
    std::string path_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> opened_{false};
    std::vector<int> fds_;
    std::thread thread_;
};

class Screenshots : public DisplayTest
{
  protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        fixture::SetArgs({"prog"});
        // The folder an earlier test chose is the module's own text.
        free(screenshot_dir);
        screenshot_dir = M_StringJoin(dir_.path().c_str(), "/", nullptr);
        FillQuadrants();
        I_PresentFrame();
    }
    void TearDown() override
    {
        free(screenshot_dir);
        screenshot_dir = nullptr;
        system_variables.screenshots_format = "png";
        DisplayTest::TearDown();
    }
    fixture::TempDir dir_;
};

}  // namespace

// Taken twice, a screenshot writes the first and then the second free name;
// both formats read back as the picture shown, quadrant by quadrant.
TEST_F(Screenshots, TwiceInEachFormat)
{
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(ScreenRenderer, &out_w, &out_h);
    struct Case
    {
        const char *format;
        const char *extension;
        int tolerance;
    };
    for (Case c : {Case{"png", "png", 0}, Case{"JPG", "jpg", 24}})
    {
        system_variables.screenshots_format = c.format;
        V_ScreenShot();
        V_ScreenShot();
        for (const char *number : {"00", "01"})
        {
            const std::string path = dir_.File(std::string("KARN") + number + "." + c.extension);
            ASSERT_TRUE(M_FileExists(path.c_str())) << path;
            Image image = c.tolerance == 0 ? ReadPng(path) : ReadJpeg(path);
            ASSERT_GT(image.width, 0) << path;
            // The aspect-corrected area of the output.
            EXPECT_LE(image.width, out_w);
            EXPECT_LE(image.height, out_h);
            const int w = image.width, h = image.height;
            EXPECT_TRUE(Near(image.At(w / 4, h / 4), 0xFF0000, c.tolerance)) << path;
            EXPECT_TRUE(Near(image.At(3 * w / 4, h / 4), 0x00FF00, c.tolerance)) << path;
            EXPECT_TRUE(Near(image.At(w / 4, 3 * h / 4), 0x0000FF, c.tolerance)) << path;
            EXPECT_TRUE(Near(image.At(3 * w / 4, 3 * h / 4), 0xFFFFFF, c.tolerance)) << path;
        }
        EXPECT_FALSE(M_FileExists(dir_.File(std::string("KARN02.") + c.extension).c_str()));
    }
}

TEST_F(Screenshots, FirstFreeNameFillsGaps)
{
    fixture::WriteTextFile(dir_.File("KARN00.png"), "x");
    fixture::WriteTextFile(dir_.File("KARN02.png"), "x");
    V_ScreenShot();
    EXPECT_GT(ReadPng(dir_.File("KARN01.png")).width, 0);
    for (int i = 3; i < 100; ++i)
    {
        char name[16];
        snprintf(name, sizeof(name), "KARN%02i.png", i);
        fixture::WriteTextFile(dir_.File(name), "x");
    }
    V_ScreenShot();
    EXPECT_GT(ReadPng(dir_.File("KARN100.png")).width, 0);
    // Another format starts at its own first free number.
    system_variables.screenshots_format = "jpg";
    V_ScreenShot();
    EXPECT_GT(ReadJpeg(dir_.File("KARN00.jpg")).width, 0);
}

// A FIFO (or anything else) of a screenshot's name takes that name: it is
// never opened, so the shot goes to the next free one.
TEST_F(Screenshots, FifoOfTheNameIsSkipped)
{
    ASSERT_EQ(mkfifo(dir_.File("KARN00.png").c_str(), 0644), 0);
    {
        FifoWatch watch(dir_.File("KARN00.png"));
        V_ScreenShot();
        EXPECT_FALSE(watch.Opened()) << "the screenshot blocked on the FIFO";
    }
    EXPECT_GT(ReadPng(dir_.File("KARN01.png")).width, 0);
    struct stat st;
    ASSERT_EQ(lstat(dir_.File("KARN00.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(Screenshots, WriteCallbackIgnoresNothingToWrite)
{
    const std::string path = dir_.File("out.bin");
    FILE *f = fopen(path.c_str(), "wb");
    V_ScreenShotWrite(f, "abc", 3);
    V_ScreenShotWrite(f, nullptr, 3);
    V_ScreenShotWrite(f, "abc", 0);
    V_ScreenShotWrite(nullptr, "abc", 3);
    fclose(f);
    EXPECT_EQ(fixture::ReadTextFile(path), "abc");
}

// Aspect correction fits the screen's shape into the output: 640 x 480 shown
// on 1920 x 1080 is read as 1440 x 1080 from x = 240.
class WideOutput : public DisplayTest
{
  protected:
    void SetUp() override
    {
        fixture::SetArgs({"prog"});
        DisplayTest::SetUp();
        I_ShutdownGraphics();
        vid_resolution = 2;
        vid_window_width = 1920;
        vid_window_height = 1080;
        I_InitGraphics();
    }
};

TEST_F(WideOutput, AspectCorrectedArea)
{
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(ScreenRenderer, &out_w, &out_h);
    if (out_w != 1920 || out_h != 1080)
        GTEST_SKIP() << "the video driver gave a " << out_w << "x" << out_h << " output";
    ASSERT_EQ(ScreenWidth, 640);
    ASSERT_EQ(ActualHeight, 480);
    FillQuadrants();
    PendingResize = 0;
    I_PresentFrame();
    uint8_t *pixels = nullptr;
    int32_t w = 0, h = 0;
    I_ReadScreenPixels(&pixels, &w, &h);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 1440);
    EXPECT_EQ(h, 1080);
    free(pixels);
}

TEST_F(Screenshots, AllNamesTakenIsFatal)
{
    for (int i = 0; i <= 9999; ++i)
    {
        char name[16];
        snprintf(name, sizeof(name), "KARN%02i.png", i);
        FILE *f = fopen(dir_.File(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fclose(f);
    }
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            V_ScreenShot();
        },
        testing::ExitedWithCode(255), "V_ScreenShot: Couldn't create a screenshot.");
}

namespace {

// The user the screenshot runs as in the tests of existing entries: as root,
// which passes every permission bit, an unprivileged one, so that "this user
// may not read it" holds; as anyone else, that user.
constexpr uid_t kUnprivileged = 65534;

// Takes `count` screenshots with an ordinary user's rights to files and
// returns what they printed on standard error. Only this thread's file
// rights change (and with them root's rights to pass permission bits), so
// the test needs no child process: a child forked from a process with
// worker and window-system threads cannot be relied on to get far.
std::string ShotsAsOrdinaryUser(int count)
{
    const bool root = geteuid() == 0;
    testing::internal::CaptureStderr();
    if (root)
    {
        setfsgid(kUnprivileged);
        setfsuid(kUnprivileged);
        if (setfsuid(uid_t(-1)) != kUnprivileged || setfsgid(gid_t(-1)) != kUnprivileged)
        {
            setfsuid(0);
            setfsgid(0);
            testing::internal::GetCapturedStderr();
            return "cannot take an ordinary user's file rights";
        }
    }
    for (int i = 0; i < count; ++i)
        V_ScreenShot();
    if (root)
    {
        setfsuid(0);
        setfsgid(0);
    }
    return testing::internal::GetCapturedStderr();
}

std::vector<std::string> FolderNames(const std::string &dir)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// Whatever sits under a name takes it, without being opened: the next name is
// used, and the entry is left as it was.
TEST_F(Screenshots, AnyExistingEntryTakesTheName)
{
    struct Case
    {
        const char *what;
        void (*make)(const std::string &path);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string &p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
        {"a write-only file",
         [](const std::string &p) {
             fixture::WriteTextFile(p, "keep");
             ASSERT_EQ(chmod(p.c_str(), 0200), 0);
             if (geteuid() == 0)
             {
                 ASSERT_EQ(chown(p.c_str(), kUnprivileged, kUnprivileged), 0);
             }
         }},
        {"an unreadable file of another user",
         [](const std::string &p) {
             fixture::WriteTextFile(p, "keep");
             // Owned by root and private; a test run as an ordinary user
             // takes away its own rights instead.
             ASSERT_EQ(chmod(p.c_str(), geteuid() == 0 ? 0600 : 0000), 0);
         }},
        {"a dangling symbolic link", [](const std::string &p) { ASSERT_EQ(symlink("nowhere.png", p.c_str()), 0); }},
        {"a folder", [](const std::string &p) { ASSERT_EQ(mkdir(p.c_str(), 0755), 0); }},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_.path());
        ASSERT_EQ(mkdir(dir_.path().c_str(), 0777), 0);
        ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
        const std::string first = dir_.File("KARN00.png");
        c.make(first);
        struct stat before;
        ASSERT_EQ(lstat(first.c_str(), &before), 0);

        {
            std::optional<FifoWatch> watch;
            if (S_ISFIFO(before.st_mode))
                watch.emplace(first);
            EXPECT_EQ(ShotsAsOrdinaryUser(2), "");
            EXPECT_FALSE(watch.has_value() && watch->Opened()) << "the screenshot blocked on the FIFO";
        }
        EXPECT_EQ(FolderNames(dir_.path()), (std::vector<std::string>{"KARN00.png", "KARN01.png", "KARN02.png"}));
        EXPECT_GT(ReadPng(dir_.File("KARN01.png")).width, 0);
        EXPECT_GT(ReadPng(dir_.File("KARN02.png")).width, 0);
        struct stat after;
        ASSERT_EQ(lstat(first.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        if (S_ISREG(before.st_mode))
        {
            EXPECT_TRUE(fixture::ReadTextFile(first) == "keep") << "the file was overwritten";
        }
        chmod(first.c_str(), 0600);
    }
}

// A folder the picture cannot be written into: one line names the file, and
// neither the screenshot nor a temporary file is left behind.
TEST_F(Screenshots, FailureToWriteSaysWhichFile)
{
    for (const char *format : {"png", "jpg"})
    {
        SCOPED_TRACE(format);
        system_variables.screenshots_format = format;
        ASSERT_EQ(chmod(dir_.path().c_str(), 0555), 0);
        const std::string err = ShotsAsOrdinaryUser(1);
        chmod(dir_.path().c_str(), 0700);
        EXPECT_EQ(err, "V_ScreenShot: Couldn't write " + dir_.File(std::string("KARN00.") + format) +
                           ": Permission denied\n");
        EXPECT_TRUE(FolderNames(dir_.path()).empty());
    }
}

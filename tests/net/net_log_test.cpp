/*
 * Checks the network debug log by starting it from a fake command line, logging text and packets
 * under a fake clock, and comparing the whole file. The log and the clock are global state, so the
 * fixture closes the one and unhooks the other after each test. Arguments must be set before the
 * log is started, because that is when the option is read.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "net/net_log.h"
#include "net/packet.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/run_program.h"

namespace {

// Gives an empty string when the file cannot be opened.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class NetLogTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        fixture::UseFakeNetClock(1234);
        path = dir.File("net.log");
    }
    void TearDown() override
    {
        // Also runs when no log was opened, as in the test without a file name.
        NET_CloseDebugLog();
        I_SetCounterSource(nullptr);
    }
    fixture::TempDir dir;
    std::string path;
};

// Builds zero type bytes, then a body counting up from 0xf0, and leaves the read position just
// past the type.
NetPacket *Packet(int type_bytes, int body)
{
    NetPacket *p = NET_NewPacket(10);
    // Only the low eight bits are kept: the seventeenth body byte, 0x100, is stored as 00.
    for (int i = 0; i < type_bytes + body; ++i)
        NET_WriteInt8(p, uint32_t(i < type_bytes ? 0 : i - type_bytes + 0xf0));
    p->pos = uint32_t(type_bytes);
    return p;
}

}  // namespace

// Lines carry the clock; the dump starts at the read position, sixteen
// values to a tab-led line.
TEST_F(NetLogTest, LinesAndDumps)
{
    fixture::SetArgs({"merid_tests", "-netlog", path});
    NET_StartDebugLog();
    NET_Log("client: packet from server, type %d", 4);
    // Nothing lies past the read position here, so the dump adds no line to the file.
    NetPacket *type_only = Packet(2, 0);
    NET_LogPacket(type_only);
    NET_FreePacket(type_only);
    fixture::net_fake_ms = 99999;
    NetPacket *twenty = Packet(2, 20);
    NET_LogPacket(twenty);
    NET_FreePacket(twenty);
    NET_Log("server: done");
    // The log is still open, so its lines must reach the file as they are written. Twenty body
    // bytes split into 16 and 4.
    EXPECT_EQ(ReadAll(path), "    1234: client: packet from server, type 4\n"
                             "\tf0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff\n"
                             "\t00 01 02 03\n"
                             "   99999: server: done\n");
}

TEST_F(NetLogTest, NothingWithoutTheOption)
{
    // The option comes last with no file name after it, which counts as no log.
    fixture::SetArgs({"merid_tests", "-netlog"});
    NET_StartDebugLog();
    NET_Log("client: %s", "nothing");
    NetPacket *p = Packet(0, 3);
    NET_LogPacket(p);
    NET_FreePacket(p);
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0);
}

// A log that cannot be a file is a clear error, never a wait on a FIFO.
TEST_F(NetLogTest, OnlyAPlainFileTakesTheLog)
{
    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a reader, a directory, and a file whose directory does not exist.
    for (const std::string &target : {fifo, dir.path(), dir.File("missing/net.log")})
    {
        // A start that accepted the target would reach _exit(0) and fail the check for code 255.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"merid_tests", "-nogui", "-netlog", target});
                NET_StartDebugLog();
                _exit(0);
            },
            testing::ExitedWithCode(255), "Failed to open " + target + " to write debug log.")
            << target;
    }
}

// The test master server: plain sockets, one datagram at a time.
#include "support/test_master.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace fixture {

namespace {

// The master's packet types (the programs' own names stay theirs).
constexpr uint32_t kRegister = 0;
constexpr uint32_t kRegisterResult = 1;
constexpr uint32_t kListRequest = 2;
constexpr uint32_t kList = 3;
constexpr uint32_t kHolePunch = 10;
constexpr uint32_t kHolePunchAll = 11;
// More registrations than any test makes; more are not kept.
constexpr size_t kMaxServers = 64;

// This text is a server's identity throughout the class: registrations are compared by it, and
// Parse turns it back into an address for sending.
std::string Text(const sockaddr_in &a)
{
    char host[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &a.sin_addr, host, sizeof(host));
    return std::string(host) + ":" + std::to_string(ntohs(a.sin_port));
}

// Takes only a dotted IPv4 address with a port and looks up no host names. False means there was
// no colon or the address did not parse.
bool Parse(const std::string &text, sockaddr_in *a)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    *a = {};
    a->sin_family = AF_INET;
    a->sin_port = htons(uint16_t(atoi(text.c_str() + colon + 1)));
    return inet_pton(AF_INET, text.substr(0, colon).c_str(), &a->sin_addr) == 1;
}

// High byte first, the order in which Handle reads the packet type: 258 becomes 1, 2.
void Put16(std::vector<uint8_t> &bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void PutString(std::vector<uint8_t> &bytes, const std::string &text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    // The zero byte is what separates one address from the next in the list reply.
    bytes.push_back(0);
}

}  // namespace

TestMaster::TestMaster(uint32_t accept) : accept_(accept)
{
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the system picks a free one; getsockname then reads back which.
    bind(fd_, reinterpret_cast<sockaddr *>(&a), sizeof(a));
    socklen_t n = sizeof(a);
    getsockname(fd_, reinterpret_cast<sockaddr *>(&a), &n);
    port_ = ntohs(a.sin_port);
    // Started last, because Serve uses the socket at once.
    thread_ = std::thread([this] { Serve(); });
}

TestMaster::~TestMaster()
{
    stop_ = true;
    // The thread may still be polling the socket, so it is joined before the socket is closed. It
    // sees the stop flag within about 20 ms when idle.
    thread_.join();
    close(fd_);
}

std::string TestMaster::Address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<std::string> TestMaster::Registered()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return registered_;
}

std::vector<std::string> TestMaster::Log()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

std::vector<std::string> TestMaster::Punches()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return punches_;
}

bool TestMaster::WaitForRegistration(int server_port, int seconds)
{
    const std::string wanted = "127.0.0.1:" + std::to_string(server_port);
    // Looks about every 20 ms, 50 times for one second. Registered() holds the lock only while
    // copying, so the serving thread can take packets between looks. With 0 seconds it returns
    // false without looking.
    for (int waited_ms = 0; waited_ms < seconds * 1000; waited_ms += 20)
    {
        for (const std::string &s : Registered())
            if (s == wanted)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void TestMaster::Serve()
{
    // Bounded by the stop flag: each wait lasts at most 20 ms.
    while (!stop_)
    {
        pollfd p = {fd_, POLLIN, 0};
        // A timeout and a poll error both lead back to the check of the stop flag.
        if (poll(&p, 1, 20) <= 0)
            continue;
        uint8_t data[1500];
        sockaddr_in from = {};
        socklen_t n = sizeof(from);
        const ssize_t len = recvfrom(fd_, data, sizeof(data), 0, reinterpret_cast<sockaddr *>(&from), &n);
        if (len >= 0)
            Handle(data, int(len), Text(from));
    }
}

void TestMaster::SendTo(const std::string &to, const std::vector<uint8_t> &bytes)
{
    sockaddr_in a;
    if (Parse(to, &a))
        sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof(a));
}

void TestMaster::Handle(const uint8_t *data, int len, const std::string &from)
{
    if (len < 2)
        return;
    const uint32_t type = (uint32_t(data[0]) << 8) | data[1];
    // Held for the whole packet, replies included. The mutex is not recursive, so nothing called
    // from here may use Registered(), Log() or Punches().
    std::lock_guard<std::mutex> lock(mutex_);
    log_.push_back(std::to_string(type) + " from " + from);
    std::vector<uint8_t> reply;
    switch (type)
    {
    case kRegister:
    {
        // A server that registers again is answered again but listed once.
        bool known = false;
        for (const std::string &s : registered_)
            known = known || s == from;
        if (!known && registered_.size() < kMaxServers)
            registered_.push_back(from);
        Put16(reply, kRegisterResult);
        Put16(reply, accept_);
        SendTo(from, reply);
        break;
    }
    case kListRequest:
        Put16(reply, kList);
        for (const std::string &s : registered_)
            PutString(reply, s);
        SendTo(from, reply);
        break;
    case kHolePunchAll:
        // Every server opens its way to the one who searches.
        Put16(reply, kHolePunch);
        // The message names the searching client and is the same for every server, so it is built
        // once.
        PutString(reply, from);
        for (const std::string &s : registered_)
        {
            SendTo(s, reply);
            punches_.push_back(s + " <- " + from);
        }
        break;
    case kHolePunch:
    {
        // A client asks one server to open its way to it.
        const std::string server(reinterpret_cast<const char *>(data) + 2, strnlen(reinterpret_cast<const char *>(data) + 2, size_t(len - 2)));
        Put16(reply, kHolePunch);
        PutString(reply, from);
        SendTo(server, reply);
        // Noted even if the text was no valid address, in which case SendTo sent nothing.
        punches_.push_back(server + " <- " + from);
        break;
    }
    default:
        break;
    }
}

}  // namespace fixture

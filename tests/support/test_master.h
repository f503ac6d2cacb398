// A small master server for the network tests, on 127.0.0.1 at a port the
// system picks: it lists the servers that registered, accepts (or refuses)
// each registration, and passes hole-punch requests on, all with the
// master-server packets the programs speak. It serves on a thread of its own
// until it is destroyed.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fixture {

class TestMaster
{
  public:
    // `accept`: the registration result it answers (0 refuses).
    explicit TestMaster(uint32_t accept = 1);
    ~TestMaster();
    TestMaster(const TestMaster &) = delete;
    TestMaster &operator=(const TestMaster &) = delete;

    int port() const { return port_; }
    // "127.0.0.1:PORT", the text for MERID_MASTER_SERVER.
    std::string Address() const;

    // Address texts ("127.0.0.1:PORT") of the servers that registered.
    std::vector<std::string> Registered();
    // Waits (at most `seconds`) until the server at that port registered.
    bool WaitForRegistration(int server_port, int seconds);
    // Every packet type taken, with its sender, in order ("2 from 127.0.0.1:4000").
    std::vector<std::string> Log();
    // Hole-punch requests passed on, as "server <- client" texts.
    std::vector<std::string> Punches();

  private:
    void Serve();
    void Handle(const uint8_t *data, int len, const std::string &from);
    void SendTo(const std::string &to, const std::vector<uint8_t> &bytes);

    int fd_ = -1;
    int port_ = 0;
    uint32_t accept_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> registered_;
    std::vector<std::string> log_;
    std::vector<std::string> punches_;
    std::thread thread_;
};

}  // namespace fixture

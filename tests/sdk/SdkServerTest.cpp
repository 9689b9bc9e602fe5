// SdkServerTest.cpp — the SDK server's sockets on 127.0.0.1 with a port of the system's choice:
// the protocol version answered, requests handed on in order, and whatever a client does wrong
// (garbage, a packet cut short, an oversized one, one whose data does not hold what it promises)
// closes that client alone while another goes on; the caps on clients, on requests in the
// program's hands and on replies a client does not read.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "sdk/SdkServer.h"

namespace sdk {
namespace {

using namespace std::chrono_literals;

/// A sink that writes down what arrives and answers each request's kind with an empty packet of
/// the same id, as the program's controller would answer, unless told to hold requests.
class RecordingSink : public SdkRequestSink {
public:
    SdkServer* server = nullptr;
    std::atomic<bool> hold{false};

    void OnRequest(uint32_t client, Request request, size_t cost) override {
        std::lock_guard guard(lock_);
        requests_.push_back({client, request.id, cost});
        if (!hold) {
            server->Send(client, MakePacket(0, request.id, {}));
            server->Handled(client, cost);
        }
        changed_.notify_all();
    }
    void OnClientsChanged() override {}
    void OnClientGone(uint32_t client) override {
        std::lock_guard guard(lock_);
        gone_.push_back(client);
        changed_.notify_all();
    }
    void OnWake() override {
        std::lock_guard guard(lock_);
        ++wakes_;
        changed_.notify_all();
    }

    struct Seen {
        uint32_t client;
        uint32_t id;
        size_t cost;
    };
    std::vector<Seen> Requests() {
        std::lock_guard guard(lock_);
        return requests_;
    }
    /// Waits until `predicate` holds (under the lock) or 5 s passed.
    template <class P>
    bool WaitFor(P predicate) {
        std::unique_lock lock(lock_);
        return changed_.wait_for(lock, 5s, [&] { return predicate(); });
    }
    size_t GoneCount() {
        std::lock_guard guard(lock_);
        return gone_.size();
    }
    int Wakes() {
        std::lock_guard guard(lock_);
        return wakes_;
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Seen> requests_;
    std::vector<uint32_t> gone_;
    int wakes_ = 0;
};

/// A blocking client socket.
class TestClient {
public:
    explicit TestClient(uint16_t port) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~TestClient() { ::close(fd_); }
    bool Connected() const { return connected_; }
    void Send(const std::vector<uint8_t>& bytes) {
        [[maybe_unused]] auto sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    /// Reads one whole packet within `wait`; false when none came or the server closed.
    bool Receive(PacketHeader& header, std::vector<uint8_t>& data,
                 std::chrono::milliseconds wait = 3s) {
        std::vector<uint8_t> head(kHeaderSize);
        if (!ReadExactly(head, wait)) return false;
        if (!ReadHeader(std::span<const uint8_t, 16>(head.data(), 16), header)) return false;
        data.assign(header.size, 0);
        return ReadExactly(data, wait);
    }
    /// True when the server closed the connection within `wait`.
    bool Closed(std::chrono::milliseconds wait = 3s) {
        pollfd p{fd_, POLLIN, 0};
        const auto until = std::chrono::steady_clock::now() + wait;
        while (std::chrono::steady_clock::now() < until) {
            if (poll(&p, 1, 50) > 0) {
                char byte;
                const ssize_t got = ::recv(fd_, &byte, 1, 0);
                if (got <= 0) return true;
            }
        }
        return false;
    }
    int fd() const { return fd_; }

private:
    bool ReadExactly(std::vector<uint8_t>& into, std::chrono::milliseconds wait) {
        size_t have = 0;
        pollfd p{fd_, POLLIN, 0};
        while (have < into.size()) {
            if (poll(&p, 1, int(wait.count())) <= 0) return false;
            const ssize_t got = ::recv(fd_, into.data() + have, into.size() - have, 0);
            if (got <= 0) return false;
            have += size_t(got);
        }
        return true;
    }
    int fd_ = -1;
    bool connected_ = false;
};

std::vector<uint8_t> VersionRequest(uint32_t version) {
    ByteWriter data;
    data.U32(version);
    return MakePacket(0, kRequestProtocolVersion, data.Data());
}

class SdkServerTest : public ::testing::Test {
protected:
    void StartServer(SdkServer::Limits limits = {}) {
        server_ = std::make_unique<SdkServer>(sink_, limits);
        sink_.server = server_.get();
        std::string error;
        ASSERT_TRUE(server_->Start({"127.0.0.1", 0}, error)) << error;
        port_ = server_->Port();
        ASSERT_NE(port_, 0);
    }
    /// The client talks: its version request is answered with the server's newest.
    static bool Talks(TestClient& client) {
        client.Send(VersionRequest(5));
        PacketHeader header;
        std::vector<uint8_t> data;
        if (!client.Receive(header, data)) return false;
        ByteReader reader(data);
        uint32_t version = 0;
        return header.id == kRequestProtocolVersion && reader.U32(version) &&
               version == kNewestVersion;
    }

    RecordingSink sink_;
    std::unique_ptr<SdkServer> server_;
    uint16_t port_ = 0;
};

TEST_F(SdkServerTest, AnswersTheVersionAndHandsRequestsOnInOrder) {
    StartServer();
    TestClient client(port_);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(Talks(client));
    client.Send(MakePacket(0, kSetClientName, std::vector<uint8_t>{'O', 'p', 'e', 'n', 0}));
    client.Send(MakePacket(0, kRequestControllerCount, {}));
    client.Send(MakePacket(0, kSetCustomMode, {}));
    ASSERT_TRUE(sink_.WaitFor([&] { return sink_.requests_.size() == 2; }));
    EXPECT_EQ(sink_.Requests()[0].id, kRequestControllerCount);
    EXPECT_EQ(sink_.Requests()[1].id, kSetCustomMode);
    EXPECT_EQ(sink_.Requests()[0].cost, kHeaderSize);
    const std::vector<SdkClientInfo> clients = server_->Clients();
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients[0].name, "Open");
    EXPECT_EQ(clients[0].version, 5u);
}

TEST_F(SdkServerTest, AClientThatDoesWrongIsClosedAloneWhileAnotherGoesOn) {
    SdkServer::Limits limits;
    limits.partialPacket = 300ms;
    StartServer(limits);
    ByteWriter oversized;
    oversized.Bytes({reinterpret_cast<const uint8_t*>(kMagic), 4});
    oversized.U32(0);
    oversized.U32(kUpdateLeds);
    oversized.U32(0x7FFFFFFF);
    ByteWriter countPastTheEnd;
    countPastTheEnd.U32(10);
    countPastTheEnd.U16(500);  // 500 colours announced, none sent
    const std::vector<uint8_t> whole = MakePacket(0, kUpdateSingleLed, std::vector<uint8_t>(8, 0));
    // Every row: what the client sends, and whether it then closes its side (a packet cut short
    // by leaving) or stays silent (a packet cut short by stalling).
    const std::pair<std::vector<uint8_t>, bool> wrongs[] = {
        {{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'}, false},
        {oversized.Data(), false},
        {MakePacket(0, kUpdateLeds, countPastTheEnd.Data()), false},
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 20), true},   // cut, then leaves
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 20), false},  // cut, then silence
        {std::vector<uint8_t>(whole.begin(), whole.begin() + 7), false},   // half a header
    };
    TestClient good(port_);
    ASSERT_TRUE(Talks(good));
    size_t gone = 0;
    for (const auto& [bytes, leaves] : wrongs) {
        TestClient bad(port_);
        ASSERT_TRUE(Talks(bad));
        bad.Send(bytes);
        if (leaves) shutdown(bad.fd(), SHUT_WR);
        EXPECT_TRUE(bad.Closed()) << "row " << gone;
        ++gone;
        EXPECT_TRUE(sink_.WaitFor([&] { return sink_.gone_.size() == gone; })) << "row " << gone;
        EXPECT_TRUE(Talks(good)) << "the good client after row " << gone;
    }
    EXPECT_EQ(server_->Clients().size(), 1u);
}

TEST_F(SdkServerTest, ClientsBeyondTheCapAreClosedAtOnce) {
    SdkServer::Limits limits;
    limits.clients = 2;
    StartServer(limits);
    TestClient first(port_), second(port_);
    ASSERT_TRUE(Talks(first));
    ASSERT_TRUE(Talks(second));
    TestClient third(port_);
    EXPECT_TRUE(third.Closed());
    EXPECT_TRUE(Talks(first));
    EXPECT_EQ(server_->Clients().size(), 2u);
}

TEST_F(SdkServerTest, AClientWaitsWhileTheProgramHoldsTooMuchOfIt) {
    SdkServer::Limits limits;
    limits.inFlight = 4096;
    StartServer(limits);
    sink_.hold = true;
    TestClient client(port_);
    ASSERT_TRUE(Talks(client));
    // 1000 LED updates of 28 bytes: far more than the cap.
    ByteWriter leds;
    leds.U32(10);
    leds.U16(1);
    leds.U32(0xFF);
    const std::vector<uint8_t> packet = MakePacket(0, kUpdateLeds, leds.Data());
    std::vector<uint8_t> burst;
    for (int i = 0; i < 1000; ++i) burst.insert(burst.end(), packet.begin(), packet.end());
    client.Send(burst);
    std::this_thread::sleep_for(300ms);
    std::vector<RecordingSink::Seen> seen = sink_.Requests();
    size_t held = 0;
    for (const auto& s : seen) held += s.cost;
    EXPECT_LT(seen.size(), 1000u);
    EXPECT_LE(held, limits.inFlight + 16 * 1024 + packet.size());
    // Once the program has dealt with them, the rest follows.
    sink_.hold = false;
    for (const auto& s : seen) server_->Handled(s.client, s.cost);
    EXPECT_TRUE(sink_.WaitFor([&] {
        for (size_t i = seen.size(); i < sink_.requests_.size(); ++i) {
            server_->Handled(sink_.requests_[i].client, sink_.requests_[i].cost);
            seen.push_back(sink_.requests_[i]);
        }
        return sink_.requests_.size() == 1000;
    }));
}

TEST_F(SdkServerTest, AClientThatReadsNoRepliesIsClosed) {
    SdkServer::Limits limits;
    limits.output = 64 * 1024;
    StartServer(limits);
    TestClient client(port_);
    ASSERT_TRUE(Talks(client));
    const uint32_t id = server_->Clients()[0].id;
    // More than the kernel's buffers and the cap together, never read.
    for (int i = 0; i < 64; ++i) server_->Send(id, std::vector<uint8_t>(256 * 1024, 0));
    EXPECT_TRUE(sink_.WaitFor([&] { return sink_.gone_.size() == 1; }));
}

TEST_F(SdkServerTest, WakesOnceWhenAskedAndStopsCleanly) {
    StartServer();
    TestClient client(port_);
    ASSERT_TRUE(Talks(client));
    server_->WakeAfter(50ms);
    EXPECT_TRUE(sink_.WaitFor([&] { return sink_.wakes_ == 1; }));
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(sink_.Wakes(), 1);
    server_->Stop();
    EXPECT_TRUE(client.Closed());
    EXPECT_FALSE(server_->Running());
    EXPECT_EQ(server_->Port(), 0);
}

TEST_F(SdkServerTest, AddressesAreNumericOnly) {
    for (const char* good : {"127.0.0.1", "0.0.0.0", "::1", "::", "192.168.1.20"})
        EXPECT_TRUE(SdkServer::IsNumericAddress(good)) << good;
    for (const char* bad : {"", "localhost", "127.0.0.1:6742", "1.2.3", "[::1]", "example.org"})
        EXPECT_FALSE(SdkServer::IsNumericAddress(bad)) << bad;
    SdkServer server(sink_);
    std::string error;
    EXPECT_FALSE(server.Start({"localhost", 0}, error));
    EXPECT_NE(error.find("numeric"), std::string::npos);
}

TEST_F(SdkServerTest, APortInUseIsSaid) {
    StartServer();
    SdkServer second(sink_);
    std::string error;
    EXPECT_FALSE(second.Start({"127.0.0.1", port_}, error));
    EXPECT_NE(error.find(std::to_string(port_)), std::string::npos) << error;
}

}  // namespace
}  // namespace sdk

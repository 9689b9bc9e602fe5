// SdkServer.h — the SDK server's sockets: listens on one address and port (127.0.0.1:6742 unless
// the user names others), takes at most Limits::clients connections, cuts each client's bytes
// into packets and reads them (SdkPacketReader, DecodeRequest), answers the protocol version
// itself and hands every other request to its sink, in the order the client sent them. Replies
// and notices go out from the same thread. A client that sends garbage (no magic, an oversized
// packet, data that does not hold what its id promises, half a packet and then nothing for
// Limits::partialPacket) is disconnected alone; so is one that lets more than Limits::output
// bytes of replies pile up. While a client's requests in the sink's hands add up to more than
// Limits::inFlight bytes, its socket is not read: a fast client waits for the program instead of
// filling its memory. With no client and nothing asked of it, the thread sleeps in poll().
//
// Start and Stop: the thread that owns the server. Everything else: any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sdk/SdkProtocol.h"
#include "sdk/SdkRequest.h"

namespace sdk {

/// Where the server listens: a numeric IPv4 or IPv6 address (no host names) and a port.
struct SdkListen {
    std::string address = "127.0.0.1";
    uint16_t port = kDefaultPort;
    bool operator==(const SdkListen&) const = default;
};

/// A connected client as the settings show it.
struct SdkClientInfo {
    uint32_t id = 0;
    std::string name;  // as the client named itself (cleaned), empty until it does
    uint32_t version = 0;
};

/// Where the server's requests go. Every call comes from the server's thread, in order; the
/// sink must not block it (it posts to the thread that acts).
class SdkRequestSink {
public:
    virtual ~SdkRequestSink() = default;
    /// A client's request. Once it has been dealt with, the sink calls SdkServer::Handled with
    /// `cost`.
    virtual void OnRequest(uint32_t client, Request request, size_t cost) = 0;
    /// A client connected, named itself or left.
    virtual void OnClientsChanged() = 0;
    /// A client's connection closed (it left, or was disconnected).
    virtual void OnClientGone(uint32_t client) = 0;
    /// The time asked for with WakeAfter came.
    virtual void OnWake() = 0;
};

class SdkServer {
public:
    /// True when `address` is a numeric IPv4 or IPv6 address the server could listen on.
    static bool IsNumericAddress(const std::string& address);

    struct Limits {
        size_t clients = 16;
        size_t inFlight = 64 * 1024;
        size_t output = 1024 * 1024;
        std::chrono::milliseconds partialPacket{10000};
    };

    explicit SdkServer(SdkRequestSink& sink) : SdkServer(sink, Limits{}) {}
    SdkServer(SdkRequestSink& sink, Limits limits);
    ~SdkServer();
    SdkServer(const SdkServer&) = delete;
    SdkServer& operator=(const SdkServer&) = delete;

    /// Binds, listens and starts the thread. False with the reason in `error` (an address that
    /// is no numeric address, a port in use, no permission). A running server is stopped first.
    bool Start(const SdkListen& listen, std::string& error);
    /// Closes every connection and the listening socket and ends the thread.
    void Stop();
    bool Running() const;
    /// The port listened on (the system's choice when 0 was asked for); 0 when not running.
    uint16_t Port() const;

    /// Queues a whole packet for `client` (nothing when it has gone).
    void Send(uint32_t client, std::vector<uint8_t> packet);
    /// Queues a packet for every client that speaks `leastVersion` or newer.
    void SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet);
    /// A request handed to the sink has been dealt with.
    void Handled(uint32_t client, size_t cost);
    /// Calls the sink's OnWake once, `delay` from now (a later call replaces an earlier one).
    void WakeAfter(std::chrono::milliseconds delay);
    /// Closes a client's connection.
    void Disconnect(uint32_t client);
    std::vector<SdkClientInfo> Clients() const;

private:
    struct Client;
    struct Events;
    void Run();
    /// One turn of the loop: waits in poll, then accepts, reads and writes. Holds lock_ only
    /// while it touches the clients.
    void Turn(Events& events);
    void Accept(Events& events);
    void Read(Client& client, Events& events);
    void Write(Client& client);
    /// A packet that arrived whole from `client`.
    void Take(Client& client, const PacketHeader& header, std::vector<uint8_t> data,
              Events& events);
    void Drop(Client& client, const std::string& why);
    void Wake();

    SdkRequestSink& sink_;
    const Limits limits_;

    mutable std::mutex lock_;  // guards everything below but the thread
    int listenFd_ = -1;
    int wakeFd_ = -1;
    uint16_t port_ = 0;
    bool stopping_ = false;
    uint32_t nextId_ = 1;
    std::map<uint32_t, std::unique_ptr<Client>> clients_;
    std::chrono::steady_clock::time_point wakeAt_{};
    bool wakeWanted_ = false;

    std::thread thread_;
};

}  // namespace sdk

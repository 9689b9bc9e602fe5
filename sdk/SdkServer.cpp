// SdkServer.cpp — the listening socket, the connections and the poll loop.
#include "sdk/SdkServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sdk/SdkPacketReader.h"

namespace sdk {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 16 * 1024;

// Closes only a valid descriptor and always resets it to -1, so a second call on the same field
// does nothing.
void CloseFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

/// The listening socket for `listen`; -1 with the reason in `error`.
int OpenListener(const SdkListen& listen, uint16_t& bound, std::string& error) {
    // The numeric flags mean getaddrinfo never looks a name up, so a host name fails here and gets
    // the "not a numeric address" reason; only the first result is used.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string port = std::to_string(listen.port);
    if (listen.address.empty() ||
        getaddrinfo(listen.address.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        error = "'" + listen.address + "' is not a numeric IPv4 or IPv6 address";
        return -1;
    }
    int fd = socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("no socket: ") + std::strerror(errno);
        freeaddrinfo(found);
        return -1;
    }
    const int on = 1;
    // SO_REUSEADDR lets a restarted server bind the port again while old connections still linger
    // in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // An IPv6 address means that address only, not IPv4 as well.
    if (found->ai_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    if (bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 8) != 0) {
        error =
            "cannot listen on " + listen.address + " port " + port + ": " + std::strerror(errno);
        freeaddrinfo(found);
        ::close(fd);
        return -1;
    }
    freeaddrinfo(found);
    // getsockname reads back the port actually bound, which is the system's choice when
    // listen.port was 0.
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    bound = address.ss_family == AF_INET6
                ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    return fd;
}

}  // namespace

// inFlight counts request bytes handed to the sink and not yet passed back through Handled; output
// holds reply bytes not yet sent; closing marks a client whose socket Turn closes and erases at
// the end of its turn.
struct SdkServer::Client {
    uint32_t id = 0;
    int fd = -1;
    SdkPacketReader reader;
    uint32_t version = 0;
    std::string name;
    std::vector<uint8_t> output;
    size_t inFlight = 0;
    Clock::time_point partialSince{};  // when the packet now arriving began; epoch: none
    bool closing = false;
};

/// What a turn found, told to the sink once the lock is released.
struct SdkServer::Events {
    // A decoded request with the cost the sink must hand back to Handled.
    struct Handed {
        uint32_t client;
        Request request;
        size_t cost;
    };
    std::vector<Handed> requests;
    std::vector<uint32_t> gone;
    bool clientsChanged = false;
    bool wake = false;
};

// inet_pton returns 1 only for a complete literal of its family, so names and partial addresses
// are refused.
bool SdkServer::IsNumericAddress(const std::string& address) {
    in6_addr six{};
    in_addr four{};
    return inet_pton(AF_INET, address.c_str(), &four) == 1 ||
           inet_pton(AF_INET6, address.c_str(), &six) == 1;
}

SdkServer::SdkServer(SdkRequestSink& sink, Limits limits) : sink_(sink), limits_(limits) {}

// Stopping here joins the thread, so it never runs on after the object it calls into is gone.
SdkServer::~SdkServer() {
    Stop();
}

// Stop comes first so a running server's thread and sockets are gone before the new listener is
// opened. Run begins by taking lock_, so the new thread waits until this function has set every
// field and released the lock.
bool SdkServer::Start(const SdkListen& listen, std::string& error) {
    Stop();
    uint16_t bound = 0;
    const int fd = OpenListener(listen, bound, error);
    if (fd < 0) return false;
    std::lock_guard guard(lock_);
    listenFd_ = fd;
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    port_ = bound;
    stopping_ = false;
    wakeWanted_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

// Wake and join run outside lock_, because Wake takes lock_ itself and the thread takes it every
// turn. Clients are closed only after the join, without OnClientGone being called for them.
void SdkServer::Stop() {
    {
        std::lock_guard guard(lock_);
        // A thread that is not joinable means the server never started or has already stopped.
        if (!thread_.joinable()) return;
        stopping_ = true;
    }
    Wake();
    thread_.join();
    std::lock_guard guard(lock_);
    for (auto& [id, client] : clients_) CloseFd(client->fd);
    clients_.clear();
    CloseFd(listenFd_);
    CloseFd(wakeFd_);
    port_ = 0;
}

bool SdkServer::Running() const {
    std::lock_guard guard(lock_);
    return listenFd_ >= 0;
}

uint16_t SdkServer::Port() const {
    std::lock_guard guard(lock_);
    return port_;
}

// Adds 1 to the eventfd counter, which makes the poll in Turn return. The descriptor is copied
// under the lock and written without it.
void SdkServer::Wake() {
    int fd;
    {
        std::lock_guard guard(lock_);
        fd = wakeFd_;
    }
    if (fd < 0) return;
    const uint64_t one = 1;
    // The result is ignored: a write that fails with a non-blocking eventfd leaves the counter
    // non-zero, so a wake is still pending.
    [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

// Only appends the bytes to the client's queue; the send itself happens in Write on the server's
// thread, and Wake makes that turn come now.
void SdkServer::Send(uint32_t client, std::vector<uint8_t> packet) {
    {
        std::lock_guard guard(lock_);
        auto found = clients_.find(client);
        if (found == clients_.end() || found->second->closing) return;
        std::vector<uint8_t>& output = found->second->output;
        output.insert(output.end(), packet.begin(), packet.end());
    }
    Wake();
}

void SdkServer::SendToAll(uint32_t leastVersion, const std::vector<uint8_t>& packet) {
    {
        std::lock_guard guard(lock_);
        for (auto& [id, client] : clients_) {
            // A client that never sent its protocol version is still at 0, so it is skipped
            // whenever leastVersion is above 0.
            if (client->closing || client->version < leastVersion) continue;
            client->output.insert(client->output.end(), packet.begin(), packet.end());
        }
    }
    Wake();
}

void SdkServer::Handled(uint32_t client, size_t cost) {
    {
        std::lock_guard guard(lock_);
        auto found = clients_.find(client);
        if (found == clients_.end()) return;
        // The subtraction is clamped, so a repeated or too large cost leaves 0 instead of wrapping
        // the unsigned count.
        found->second->inFlight -= std::min(cost, found->second->inFlight);
    }
    // The wake lets Turn poll for reading again a client that was paused because too many of its
    // bytes were in flight.
    Wake();
}

void SdkServer::WakeAfter(std::chrono::milliseconds delay) {
    {
        std::lock_guard guard(lock_);
        // There is a single deadline, so each call overwrites the one before it.
        wakeAt_ = Clock::now() + delay;
        wakeWanted_ = true;
    }
    Wake();
}

void SdkServer::Disconnect(uint32_t client) {
    {
        std::lock_guard guard(lock_);
        auto found = clients_.find(client);
        if (found == clients_.end()) return;
        // Only marks the client; Turn closes the socket and reports it in gone. Unlike Drop,
        // nothing is logged.
        found->second->closing = true;
    }
    Wake();
}

std::vector<SdkClientInfo> SdkServer::Clients() const {
    std::lock_guard guard(lock_);
    std::vector<SdkClientInfo> list;
    for (const auto& [id, client] : clients_)
        if (!client->closing) list.push_back({id, client->name, client->version});
    return list;
}

// --- the server's thread -----------------------------------------------------------------------

void SdkServer::Run() {
    pthread_setname_np(pthread_self(), "sdk-server");
    for (;;) {
        Events events;
        {
            std::lock_guard guard(lock_);
            // stopping_ is checked at the start of every turn; Stop's Wake makes sure a sleeping
            // poll returns so this check is reached.
            if (stopping_) return;
        }
        Turn(events);
        // The sink hears of a turn's events without the lock held: it may call back at once.
        for (Events::Handed& handed : events.requests)
            sink_.OnRequest(handed.client, std::move(handed.request), handed.cost);
        for (uint32_t client : events.gone) sink_.OnClientGone(client);
        if (events.clientsChanged || !events.gone.empty()) sink_.OnClientsChanged();
        if (events.wake) sink_.OnWake();
    }
}

// Works in three steps: it builds the poll set under lock_, polls without the lock so Send and the
// others can queue and wake it, then handles the results under lock_.
void SdkServer::Turn(Events& events) {
    std::vector<pollfd> polled;
    std::vector<uint32_t> ids;  // the client of each pollfd after the first two
    // -1 means that poll waits until woken; until() lowers it to the nearest deadline.
    int timeout = -1;
    {
        std::lock_guard guard(lock_);
        const Clock::time_point now = Clock::now();
        auto until = [&](Clock::time_point deadline) {
            // ceil keeps poll from returning just before a deadline and spinning. The clamp makes
            // a deadline that has passed poll at once and keeps the value within int. For example,
            // 2.3 ms left gives 3, and a deadline 5 ms in the past gives 0.
            const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
            const int left = int(std::clamp<long long>(ms, 0, 60000));
            timeout = timeout < 0 ? left : std::min(timeout, left);
        };
        polled.push_back({wakeFd_, POLLIN, 0});
        polled.push_back({listenFd_, POLLIN, 0});
        for (auto& [id, client] : clients_) {
            // The limit is inclusive: with 65536 allowed, a client at 65536 bytes is still read,
            // and one at 65537 is not.
            const bool reading = client->inFlight <= limits_.inFlight;
            short wanted = reading ? POLLIN : 0;
            if (!client->output.empty()) wanted |= POLLOUT;
            // A socket not read for now is not polled at all, so a hang-up cannot wake the
            // loop over and over while the program catches up.
            polled.push_back({wanted ? client->fd : -1, wanted, 0});
            ids.push_back(id);
            if (client->reader.Partial()) {
                // The rest of a packet is only awaited while the socket is read.
                if (!reading) client->partialSince = now;
                until(client->partialSince + limits_.partialPacket);
            }
            // A timeout of 0 makes this turn close the marked client at once instead of sleeping
            // first.
            if (client->closing) timeout = 0;
        }
        if (wakeWanted_) until(wakeAt_);
    }

    poll(polled.data(), polled.size(), timeout);

    // The eventfd is non-blocking, so this read drains any pending wakes and simply fails when
    // none was written.
    uint64_t drained = 0;
    [[maybe_unused]] const ssize_t read = ::read(polled[0].fd, &drained, sizeof drained);
    // Accept is called with lock_ released because it takes the lock for each connection it adds.
    if (polled[1].revents & POLLIN) Accept(events);

    std::lock_guard guard(lock_);
    const Clock::time_point now = Clock::now();
    // ids[i] belongs to polled[i + 2]. Clients added by Accept in this turn are not in ids and are
    // polled from the next turn on.
    for (size_t i = 0; i < ids.size(); ++i) {
        auto found = clients_.find(ids[i]);
        if (found == clients_.end()) continue;
        Client& client = *found->second;
        const short got = polled[i + 2].revents;
        // Whether the socket was read is taken from the events that were asked for, not worked out
        // again, because inFlight may have changed during the poll.
        const bool reading = polled[i + 2].events & POLLIN;
        // A hang-up or an error also goes through Read, where recv returns 0 or fails and the
        // client is marked closing.
        if (!client.closing && reading && (got & (POLLIN | POLLHUP | POLLERR)))
            Read(client, events);
        // A POLLERR on a socket that was not polled for reading still closes the client.
        if (!client.closing && (got & POLLERR)) client.closing = true;
        if (!client.closing && (got & POLLOUT)) Write(client);
        // The check comes after Write, so only bytes that could not be sent count toward the
        // output limit.
        if (!client.closing && client.output.size() > limits_.output)
            Drop(client, "it does not read the server's replies");
        if (!client.closing && client.reader.Partial() &&
            now - client.partialSince >= limits_.partialPacket)
            Drop(client, "it sent part of a packet and then nothing");
    }
    // Sockets are closed and entries erased only here, so Read and Write never meet a closed
    // descriptor in the middle of a turn.
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (!it->second->closing) {
            ++it;
            continue;
        }
        CloseFd(it->second->fd);
        events.gone.push_back(it->first);
        it = clients_.erase(it);
    }
    // Clearing wakeWanted_ makes OnWake happen once for each WakeAfter.
    if (wakeWanted_ && now >= wakeAt_) {
        wakeWanted_ = false;
        events.wake = true;
    }
}

void SdkServer::Accept(Events& events) {
    // Accepts until accept4 fails, which on the non-blocking listener includes having no more
    // connections waiting.
    for (;;) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) return;
        std::lock_guard guard(lock_);
        if (clients_.size() >= limits_.clients) {
            ::close(fd);  // full: the client sees its connection closed at once
            continue;
        }
        const int on = 1;
        // TCP_NODELAY sends small replies at once instead of holding them back to be combined.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto client = std::make_unique<Client>();
        client->id = nextId_++;
        client->fd = fd;
        clients_[client->id] = std::move(client);
        events.clientsChanged = true;
    }
}

// Takes at most kReadChunk bytes per turn. The reader keeps a packet's partial bytes between
// calls, and poll reports the socket again when more is waiting.
void SdkServer::Read(Client& client, Events& events) {
    uint8_t buffer[kReadChunk];
    const ssize_t got = ::recv(client.fd, buffer, sizeof buffer, 0);
    // recv returning 0 means the peer closed the connection; any error other than would-block or
    // an interrupt also ends it.
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
        client.closing = true;  // left (a packet cut short ends here too)
        return;
    }
    if (got < 0) return;
    const bool wasPartial = client.reader.Partial();
    client.reader.Feed({buffer, size_t(got)});
    PacketHeader header;
    std::vector<uint8_t> data;
    // Takes every whole packet now buffered, in order, and stops when the reader needs more bytes.
    for (;;) {
        const SdkPacketReader::Result result = client.reader.Next(header, data);
        if (result == SdkPacketReader::Result::NeedMore) break;
        if (result == SdkPacketReader::Result::BadMagic) {
            Drop(client, "it sent something that is no packet of the protocol");
            return;
        }
        if (result == SdkPacketReader::Result::TooLarge) {
            Drop(client, "it announced a packet larger than any the server takes");
            return;
        }
        Take(client, header, std::move(data), events);
        // A request that fails to decode marks the client, and the rest of its bytes are then left
        // unread.
        if (client.closing) return;
    }
    // The timer is cleared once no partial packet is left. It starts when a new partial packet
    // begins or when none was recorded. A packet still arriving from before keeps its original
    // start, so sending it one byte at a time does not stretch the time allowed.
    if (!client.reader.Partial())
        client.partialSince = {};
    else if (!wasPartial || client.partialSince == Clock::time_point{})
        client.partialSince = Clock::now();
}

// Runs with lock_ held (Turn, then Read). Version and name requests are answered here and never
// count toward inFlight; Ignored ids are dropped without a reply.
void SdkServer::Take(Client& client, const PacketHeader& header, std::vector<uint8_t> data,
                     Events& events) {
    Request request;
    std::string error;
    if (!DecodeRequest(header, data, client.version, request, error)) {
        Drop(client, error);
        return;
    }
    switch (request.kind) {
        case RequestKind::Ignored:
            return;
        case RequestKind::ProtocolVersion: {
            // The client keeps the lower of its own version and kNewestVersion, and the reply
            // always states kNewestVersion. The reply is appended to output directly because Send
            // would take lock_ again while it is already held.
            client.version = std::min(request.version, kNewestVersion);
            ByteWriter answer;
            answer.U32(kNewestVersion);
            const std::vector<uint8_t> packet =
                MakePacket(0, kRequestProtocolVersion, answer.Data());
            client.output.insert(client.output.end(), packet.begin(), packet.end());
            return;
        }
        case RequestKind::ClientName:
            client.name = request.name;
            events.clientsChanged = true;
            return;
        case RequestKind::ControllerData:
            request.version = std::min(request.version, kNewestVersion);
            // Only a packet that carries data, and with it a version, changes the client's
            // version; an empty one (version 0) leaves it as it was.
            if (!data.empty()) client.version = request.version;
            break;
        default:
            break;
    }
    // The cost is the bytes the packet took on the wire, header included; the sink hands the same
    // number back to Handled.
    const size_t cost = kHeaderSize + data.size();
    client.inFlight += cost;
    events.requests.push_back({client.id, std::move(request), cost});
}

// Sends until the queue is empty or the socket would block, and erases only the bytes that were
// sent. MSG_NOSIGNAL makes a closed peer fail with an error instead of raising SIGPIPE.
void SdkServer::Write(Client& client) {
    while (!client.output.empty()) {
        const ssize_t sent =
            ::send(client.fd, client.output.data(), client.output.size(), MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
            client.closing = true;
            return;
        }
        client.output.erase(client.output.begin(), client.output.begin() + sent);
    }
}

// The client's name is shown in parentheses only once it has named itself. The socket is closed at
// the end of the turn.
void SdkServer::Drop(Client& client, const std::string& why) {
    std::fprintf(stderr, "Tessarin: SDK client %u%s%s%s disconnected: %s\n", client.id,
                 client.name.empty() ? "" : " (", client.name.c_str(),
                 client.name.empty() ? "" : ")", why.c_str());
    client.closing = true;
}

}  // namespace sdk

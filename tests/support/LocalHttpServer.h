// LocalHttpServer.h — a small HTTP/1.1 server on 127.0.0.1 for the download tests: each request
// is answered by a handler with a status, headers and a body, optionally stalling after part of
// the body, trickling it a byte at a time or hanging up half way; every request is kept (method,
// target, headers) for the test to inspect. With a TlsIdentity it speaks https. One connection at
// a time, closed after each answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpRequest {
    std::string method;
    std::string target;  // "/path", or the whole address when the client came as to a proxy
    std::map<std::string, std::string> headers;  // names in lower case
};

struct HttpResponse {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    long long contentLength = -1;  // -1: the body's size; -2: no Content-Length header
    std::size_t stallAfter = std::string::npos;  // send this many body bytes, then stall
    std::size_t closeAfter = std::string::npos;  // send this many body bytes, then hang up
    std::chrono::milliseconds trickle{0};        // when set: one body byte per this interval
};

/// What a TLS server needs: the SSL context with its certificate (LocalTlsIdentity.h).
struct TlsServerContext {
    SSL_CTX* ssl_ctx = nullptr;
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    /// An http server; with `tls` (kept alive by the caller) an https one.
    explicit LocalHttpServer(Handler handler, const TlsServerContext* tls = nullptr)
        : handler_(std::move(handler)), tls_(tls) {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listen_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listen_, 16);
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }

    ~LocalHttpServer() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        ::shutdown(listen_, SHUT_RDWR);
        ::close(listen_);
        thread_.join();
    }

    /// "http://127.0.0.1:<port>" (https with TLS) followed by `path`.
    std::string Url(const std::string& path = "/") const {
        return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) +
               path;
    }
    int port() const { return port_; }

    std::vector<HttpRequest> Requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

private:
    /// One accepted connection, plain or TLS.
    struct Connection {
        int fd = -1;
        void* ssl = nullptr;  // SSL*
    };

    void Serve() {
        for (;;) {
            Connection connection;
            connection.fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection.fd < 0) return;
            if (!tls_ || StartTls(connection)) Answer(connection);
            EndTls(connection);
            ::close(connection.fd);
        }
    }

    bool StartTls(Connection& connection);
    static void EndTls(Connection& connection);
    static ssize_t Receive(Connection& connection, char* buffer, size_t size);
    static ssize_t SendSome(Connection& connection, const char* data, size_t size);

    void Answer(Connection& connection) {
        std::string received;
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = Receive(connection, buffer, sizeof buffer);
            if (n <= 0) return;
            received.append(buffer, size_t(n));
        }
        HttpRequest request;
        size_t lineEnd = received.find("\r\n");
        const std::string first = received.substr(0, lineEnd);
        const size_t space1 = first.find(' '), space2 = first.rfind(' ');
        request.method = first.substr(0, space1);
        request.target = first.substr(space1 + 1, space2 - space1 - 1);
        for (size_t start = lineEnd + 2; start < received.size();) {
            const size_t end = received.find("\r\n", start);
            if (end == std::string::npos || end == start) break;
            const std::string line = received.substr(start, end - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
                size_t value = colon + 1;
                while (value < line.size() && line[value] == ' ') ++value;
                request.headers[name] = line.substr(value);
            }
            start = end + 2;
        }
        {
            std::lock_guard guard(lock_);
            requests_.push_back(request);
        }

        const HttpResponse response = handler_(request);
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n";
        if (response.contentLength != -2) {
            const long long length = response.contentLength == -1
                                         ? static_cast<long long>(response.body.size())
                                         : response.contentLength;
            head += "Content-Length: " + std::to_string(length) + "\r\n";
        }
        for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
        head += "Connection: close\r\n\r\n";
        Send(connection, head);
        if (response.closeAfter < response.body.size()) {
            Send(connection, response.body.substr(0, response.closeAfter));
            return;
        }
        if (response.stallAfter < response.body.size()) {
            Send(connection, response.body.substr(0, response.stallAfter));
            std::unique_lock guard(lock_);
            wake_.wait_for(guard, std::chrono::seconds(30), [this] { return stopping_; });
            return;
        }
        if (response.trickle.count() > 0) {
            for (char byte : response.body) {
                if (!Send(connection, std::string(1, byte))) return;
                std::unique_lock guard(lock_);
                if (wake_.wait_for(guard, response.trickle, [this] { return stopping_; })) return;
            }
            return;
        }
        Send(connection, response.body);
    }

    static bool Send(Connection& connection, const std::string& data) {
        for (size_t done = 0; done < data.size();) {
            const ssize_t n = SendSome(connection, data.data() + done, data.size() - done);
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }

    Handler handler_;
    const TlsServerContext* tls_ = nullptr;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;  // guards requests_, stopping_
    std::condition_variable wake_;
    std::vector<HttpRequest> requests_;
    bool stopping_ = false;
};

inline bool LocalHttpServer::StartTls(Connection& connection) {
    SSL* ssl = SSL_new(tls_->ssl_ctx);
    if (!ssl) return false;
    connection.ssl = ssl;
    SSL_set_fd(ssl, connection.fd);
    return SSL_accept(ssl) == 1;
}

inline void LocalHttpServer::EndTls(Connection& connection) {
    if (!connection.ssl) return;
    SSL* ssl = static_cast<SSL*>(connection.ssl);
    SSL_shutdown(ssl);
    SSL_free(ssl);
    connection.ssl = nullptr;
}

inline ssize_t LocalHttpServer::Receive(Connection& connection, char* buffer, size_t size) {
    if (connection.ssl) return SSL_read(static_cast<SSL*>(connection.ssl), buffer, int(size));
    return ::recv(connection.fd, buffer, size, 0);
}

inline ssize_t LocalHttpServer::SendSome(Connection& connection, const char* data, size_t size) {
    if (connection.ssl) return SSL_write(static_cast<SSL*>(connection.ssl), data, int(size));
    return ::send(connection.fd, data, size, MSG_NOSIGNAL);
}

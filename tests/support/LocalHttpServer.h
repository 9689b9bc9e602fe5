// LocalHttpServer.h — a small HTTP/1.1 server on 127.0.0.1 for the download tests: each request
// is answered by a handler with a status, headers and a body, optionally stalling after part of
// the body; every request is kept (method, target, headers) for the test to inspect. One
// connection at a time, closed after each answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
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
};

class LocalHttpServer {
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LocalHttpServer(Handler handler) : handler_(std::move(handler)) {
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

    /// "http://127.0.0.1:<port>" followed by `path`.
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int port() const { return port_; }

    std::vector<HttpRequest> Requests() const {
        std::lock_guard guard(lock_);
        return requests_;
    }

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) return;
            Answer(connection);
            ::close(connection);
        }
    }

    void Answer(int connection) {
        std::string received;
        char buffer[4096];
        while (received.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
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
        if (response.stallAfter < response.body.size()) {
            Send(connection, response.body.substr(0, response.stallAfter));
            std::unique_lock guard(lock_);
            wake_.wait_for(guard, std::chrono::seconds(30), [this] { return stopping_; });
            return;
        }
        Send(connection, response.body);
    }

    static void Send(int connection, const std::string& data) {
        for (size_t done = 0; done < data.size();) {
            const ssize_t n =
                ::send(connection, data.data() + done, data.size() - done, MSG_NOSIGNAL);
            if (n <= 0) return;
            done += size_t(n);
        }
    }

    Handler handler_;
    int listen_ = -1;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex lock_;  // guards requests_, stopping_
    std::condition_variable wake_;
    std::vector<HttpRequest> requests_;
    bool stopping_ = false;
};

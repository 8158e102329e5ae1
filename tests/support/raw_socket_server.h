// Loopback sockets that misbehave on purpose: canned broken replies, and a listener that never accepts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace spectra::test {

inline int listenOnLoopback(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd, backlog);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

// Answers every connection with the same bytes, whatever was asked, then hangs up.
class CannedReplyServer {
  public:
    explicit CannedReplyServer(std::string reply) : reply_(std::move(reply)) {
        fd_ = listenOnLoopback(16, port_);
        thread_ = std::thread([this] { serve(); });
    }
    ~CannedReplyServer() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<size_t>(got));
            }
            ::send(client, reply_.data(), reply_.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string reply_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// A listener whose one-place queue is already taken, so a further connection attempt hangs unanswered.
class SilentListener {
  public:
    SilentListener() {
        fd_ = listenOnLoopback(0, port_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port_));
        for (int i = 0; i < 4; ++i) {
            const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
            fillers_.push_back(filler);
        }
    }
    ~SilentListener() {
        for (int filler : fillers_) ::close(filler);
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// Keeps a connection alive after answering the first request on it, then reads the next request on
// that connection and hangs up without a word, as a server restarting under a kept-alive client does.
// With answerFirst false it hangs up on every request. Counts every request that arrived whole.
class FirstRequestOnlyServer {
  public:
    explicit FirstRequestOnlyServer(bool answerFirst = true) : answerFirst_(answerFirst) {
        fd_ = listenOnLoopback(16, port_);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~FirstRequestOnlyServer() {
        stopping_ = true;
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(fd_);
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Request lines ("POST /submit") in the order they arrived.
    std::vector<std::string> received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    std::size_t countOf(const std::string& requestLine) const {
        std::size_t count = 0;
        for (const auto& line : received()) count += line == requestLine ? 1 : 0;
        return count;
    }

  private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client >= 0) connections_.emplace_back([this, client] { serve(client); });
        }
    }
    // One whole request (headers and a body of Content-Length bytes), or false when the peer left.
    bool readRequest(int client, std::string& pending, std::string& requestLine) {
        char buffer[4096];
        for (;;) {
            const auto headEnd = pending.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                std::size_t length = 0;
                const auto at = pending.find("Content-Length:");
                if (at != std::string::npos && at < headEnd)
                    length = std::strtoul(pending.c_str() + at + 15, nullptr, 10);
                if (pending.size() >= headEnd + 4 + length) {
                    const std::string line = pending.substr(0, pending.find("\r\n"));
                    requestLine = line.substr(0, line.rfind(' '));
                    pending.erase(0, headEnd + 4 + length);
                    return true;
                }
            }
            pollfd waiting{client, POLLIN, 0};
            if (stopping_) return false;
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            pending.append(buffer, static_cast<size_t>(got));
        }
    }
    void serve(int client) {
        std::string pending;
        std::string requestLine;
        for (int served = 0; readRequest(client, pending, requestLine); ++served) {
            {
                std::lock_guard lock(mutex_);
                received_.push_back(requestLine);
            }
            if (served > 0 || !answerFirst_) break;
            const std::string reply =
                "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nok";
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(client);
    }

    bool answerFirst_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // only the acceptor thread adds to it
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
};

}  // namespace spectra::test

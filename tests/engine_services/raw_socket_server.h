// Loopback sockets that misbehave on purpose: canned broken replies, and a listener that never accepts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace spectra::engine::testing {

// Provides two loopback endpoints that fail an HTTP client in controlled ways. Both bind to port
// 0, let the system choose a free port and read it back for url(), so no fixed port can clash.
// CannedReplyServer answers from its own thread, one client at a time; SilentListener fills its
// queue with its own connections and leaves them there. Each object owns its sockets and must live
// as long as a client uses its address.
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
        // The order matters: the thread must see the flag and finish before fd_ is closed, or it
        // could poll a closed descriptor.
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  private:
    void serve() {
        while (!stopping_) {
            pollfd waiting{fd_, POLLIN, 0};
            // The 50 ms limit returns control to the loop, so stopping_ is noticed even when
            // nobody connects.
            if (::poll(&waiting, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            // Reads up to the blank line that ends the headers; it can be split across two reads,
            // so the search covers the text gathered so far.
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
            // Non-blocking, because a connect that finds the queue full would otherwise stall this
            // constructor.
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

}  // namespace spectra::engine::testing

// A plain TCP connection to a loopback port that sends exactly the bytes a test gives it: for
// requests no well-behaved client library would send, and for clients that stall on purpose.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace spectra::test {

class RawConnection {
  public:
    explicit RawConnection(int port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<unsigned short>(port));
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawConnection() {
        if (fd_ >= 0) ::close(fd_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open() const { return fd_ >= 0; }

    // False once the peer no longer takes bytes.
    bool send(const std::string& bytes) {
        std::size_t sent = 0;
        while (fd_ >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return fd_ >= 0;
    }

    // One whole response (its head, and a body of its Content-Length), or what came before the
    // peer closed. The guard only keeps a broken server from hanging the test.
    std::string response(std::chrono::seconds guard = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + guard;
        while (!complete() && std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[16384];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            pending_.append(chunk, static_cast<std::size_t>(n));
        }
        const std::size_t size = complete() ? completeSize() : pending_.size();
        std::string one = pending_.substr(0, size);
        pending_.erase(0, size);
        return one;
    }

    // The status of a response, 0 when there is none.
    static int statusOf(const std::string& response) {
        if (response.rfind("HTTP/1.1 ", 0) != 0 || response.size() < 12) return 0;
        return std::stoi(response.substr(9, 3));
    }

    // True when the peer closed the connection (a read gives end of file), within the guard.
    bool closedByPeer(std::chrono::seconds guard = std::chrono::seconds(30)) {
        const auto until = std::chrono::steady_clock::now() + guard;
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0) return true;
        }
        return false;
    }

    int fd() const { return fd_; }

  private:
    std::size_t completeSize() const {
        const std::size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) return std::string::npos;
        std::size_t length = 0;
        const std::string head = pending_.substr(0, end);
        for (const char* name : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
            const std::size_t at = head.find(name);
            if (at != std::string::npos) length = std::stoul(head.substr(at + std::char_traits<char>::length(name)));
        }
        return end + 4 + length;
    }
    bool complete() const {
        const std::size_t size = completeSize();
        return size != std::string::npos && pending_.size() >= size;
    }

    int fd_ = -1;
    std::string pending_;
};

}  // namespace spectra::test

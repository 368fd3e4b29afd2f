#pragma once
// Loopback helpers of the benchmarks and the league-night soak: a free port
// on 127.0.0.1, and plain blocking HTTP GETs over a kept-alive connection,
// usable from any thread (televisions and probes, apart from the Qt event
// loops they measure).
#include <QHostAddress>
#include <QTcpServer>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace velmora::loopback {

// A port free on 127.0.0.1 now (TCP, or UDP for discovery).
inline int freePort(bool udp)
{
    if (udp) {
        QUdpSocket socket;
        socket.bind(QHostAddress::LocalHost, 0);
        return socket.localPort();
    }
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

inline int connectLoopback(int port, int receiveTimeoutSeconds)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<unsigned short>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const timeval wait{receiveTimeoutSeconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    return fd;
}

// The body of one GET of `target`; none on any error (the connection is then
// closed and the next GET opens another).
inline std::optional<std::string> getBody(int& fd, int port, const std::string& target, int receiveTimeoutSeconds = 10)
{
    if (fd < 0)
        fd = connectLoopback(port, receiveTimeoutSeconds);
    if (fd < 0)
        return std::nullopt;
    const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::string buffer;
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
        size_t headerEnd = std::string::npos;
        size_t total = 0;
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            buffer.append(chunk, size_t(n));
            if (headerEnd == std::string::npos) {
                headerEnd = buffer.find("\r\n\r\n");
                if (headerEnd == std::string::npos)
                    continue;
                const size_t at = buffer.find("Content-Length: ");
                if (at == std::string::npos || at > headerEnd)
                    break;
                total = headerEnd + 4 + std::stoul(buffer.substr(at + 16));
            }
            if (buffer.size() >= total) {
                if (buffer.compare(0, 12, "HTTP/1.1 200") != 0)
                    break;
                return buffer.substr(headerEnd + 4, total - headerEnd - 4);
            }
        }
    }
    ::close(fd);
    fd = -1;
    return std::nullopt;
}

} // namespace velmora::loopback

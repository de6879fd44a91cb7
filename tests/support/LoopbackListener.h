#pragma once
// A listening TCP socket on 127.0.0.1 with a free port, for test servers that must speak raw
// HTTP where the library server would not (a body trickled byte by byte, a request line of any
// length).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::test {

// The listening socket's descriptor, its port in port. Throws when no port can be had.
inline int ListenOnLoopback(int &port, int backlog = 4)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), length) != 0 || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("no port of 127.0.0.1 to listen on");
    }
    port = ntohs(address.sin_port);
    return fd;
}

} // namespace qv::test

#pragma once
// A port of 127.0.0.1 held bound but never listening: connections to it are refused, and no
// other server of a busy machine can take it while the test runs (a port merely found free
// could be another test's server by the time it is asked).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace qv::test {

struct HeldClosedPort {
    HeldClosedPort()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            throw std::runtime_error("no port of 127.0.0.1 to hold closed");
        port = ntohs(address.sin_port);
    }
    ~HeldClosedPort() { ::close(fd); }
    HeldClosedPort(const HeldClosedPort &) = delete;
    HeldClosedPort &operator=(const HeldClosedPort &) = delete;
    int fd = -1;
    int port = 0;
};

} // namespace qv::test

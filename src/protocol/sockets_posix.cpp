/*
 * POSIX side of the socket layer: thin wrappers over BSD calls that report errors through errno,
 * and a Waker built on a non-blocking pipe. A waiting thread polls its socket together with the
 * pipe's read end. wake() from any thread writes one byte, which ends that poll as Woken, and
 * drain() empties the pipe so later waits block again. When the pipe could not be made, the read
 * end stays -1, which poll ignores, so waits end only by readiness or timeout.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "protocol/sockets.h"

namespace IoServer::sockets {

namespace {

using Clock = std::chrono::steady_clock;

// Reads the current flags first, so adding O_NONBLOCK keeps the descriptor's other status flags.
bool setNonBlockingDescriptor(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags != -1 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != -1;
}

}  // namespace

bool startLibrary() {
    return true;
}

Socket openTcp() {
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

bool setNonBlocking(Socket socket) {
    return setNonBlockingDescriptor(socket);
}

bool setBufferSizes(Socket socket, int bytes) {
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0 &&
           ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) == 0;
}

void close(Socket socket) {
    ::shutdown(socket, SHUT_RDWR);
    ::close(socket);
}

ConnectStart startConnect(Socket socket, const sockaddr_in& address) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return ConnectStart::Connected;
    }
    // An interrupted connect carries on in the background, so EINTR counts as Pending just like
    // EINPROGRESS; the caller then waits for writability and reads connectError().
    if (errno != EINPROGRESS && errno != EINTR && !isWouldBlock(errno)) {
        return ConnectStart::Refused;
    }
    return ConnectStart::Pending;
}

int connectError(Socket socket) {
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return -1;
    }
    return error;
}

bool isRefusal(int error) {
    return error == ECONNREFUSED;
}

int lastError() {
    return errno;
}

bool isWouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

bool isInterrupted(int error) {
    return error == EINTR;
}

std::ptrdiff_t sendSome(Socket socket, std::span<const std::uint8_t> bytes) {
    return ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::ptrdiff_t receiveSome(Socket socket, std::span<std::uint8_t> buffer) {
    return ::recv(socket, buffer.data(), buffer.size(), 0);
}

// On Linux closing a socket does not wake poll(): a pipe does.
Waker::Waker() {
    // Both ends are non-blocking: wake() never stalls on a full pipe, and drain() stops at an
    // empty pipe instead of blocking.
    int ends[2];
    if (::pipe(ends) == 0) {
        readEnd_ = ends[0];
        writeEnd_ = ends[1];
        setNonBlockingDescriptor(readEnd_);
        setNonBlockingDescriptor(writeEnd_);
    }
}

Waker::~Waker() {
    for (const int fd : {readEnd_, writeEnd_}) {
        if (fd != -1) {
            ::close(fd);
        }
    }
}

void Waker::wake() {
    if (writeEnd_ != -1) {
        const char wake = 1;
        [[maybe_unused]] const auto written = ::write(writeEnd_, &wake, 1);  // full pipe: awake
    }
}

WaitResult Waker::waitForSocket(Socket socket, Direction direction,
                                std::chrono::milliseconds timeout) {
    if (socket == kNoSocket) {
        return WaitResult::Failed;  // closed by the window thread
    }
    const short events = direction == Direction::Readable ? POLLIN : POLLOUT;
    const auto deadline = Clock::now() + timeout;
    while (true) {
        pollfd fds[2] = {{socket, events, 0}, {readEnd_, POLLIN, 0}};
        // Rounded up, so 0.3 ms left waits 1 ms instead of polling with 0 and reporting a timeout
        // before the deadline. After EINTR the loop works out again how much time is left.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        const int count = ::poll(fds, 2, static_cast<int>(std::max<int64_t>(left.count(), 0)));
        if (count == -1 && errno == EINTR) {
            continue;
        }
        if (count == -1) {
            return WaitResult::Failed;
        }
        if (count == 0) {
            return WaitResult::TimedOut;
        }
        // The pipe is checked before the socket, so a wake that arrives together with readiness
        // reports Woken.
        if (fds[1].revents != 0) {
            drain();
            return WaitResult::Woken;
        }
        // A closed or failed socket reads as readable (the read then reports it), as with select.
        return (fds[0].revents & POLLNVAL) != 0 ? WaitResult::Failed : WaitResult::Ready;
    }
}

bool Waker::sleep(std::chrono::milliseconds duration) {
    pollfd wake{readEnd_, POLLIN, 0};
    if (::poll(&wake, 1, static_cast<int>(duration.count())) > 0) {
        drain();
        return true;
    }
    return false;
}

void Waker::drain() {
    char bytes[64];
    // Reads until read fails, which is EAGAIN on an empty pipe, so any number of wake() calls fold
    // into one Woken.
    while (readEnd_ != -1 && ::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
}

}  // namespace IoServer::sockets

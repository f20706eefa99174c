/*
 * Windows side of the socket layer: Winsock wrappers that report errors through WSAGetLastError,
 * and a Waker built on one manual-reset event. A wait ties the socket's network events to a fresh
 * event object and waits on it together with the wake event; whichever fires decides the result.
 * The wake event is reset when it is taken, so one wake ends one wait or sleep. openTcp() starts
 * Winsock on first use.
 */
#include <windows.h>

#include <algorithm>
#include <climits>

#include "protocol/sockets.h"

namespace IoServer::sockets {

namespace {

// Negative durations become 0, and long ones are capped at INFINITE - 1, so a huge timeout stays
// finite instead of turning into an endless wait.
DWORD milliseconds(std::chrono::milliseconds duration) {
    return static_cast<DWORD>(std::clamp<int64_t>(duration.count(), 0, INFINITE - 1));
}

}  // namespace

// Winsock 2.0, as the program asks for at start; the library stays up until the process ends.
bool startLibrary() {
    // A function-local static runs its initializer once, even with concurrent callers. Its result,
    // success or failure, is returned to every later call without retrying.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 0), &data) == 0;
    }();
    return started;
}

Socket openTcp() {
    if (!startLibrary()) {
        return kNoSocket;
    }
    return ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
}

bool setNonBlocking(Socket socket) {
    u_long on = 1;
    return ::ioctlsocket(socket, FIONBIO, &on) == 0;
}

bool setBufferSizes(Socket socket, int bytes) {
    const auto* value = reinterpret_cast<const char*>(&bytes);
    return ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, value, sizeof bytes) == 0 &&
           ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, value, sizeof bytes) == 0;
}

void close(Socket socket) {
    ::shutdown(socket, SD_BOTH);
    ::closesocket(socket);
}

ConnectStart startConnect(Socket socket, const sockaddr_in& address) {
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        return ConnectStart::Connected;
    }
    // Only WSAEWOULDBLOCK, the pending state of a non-blocking connect, counts as Pending; every
    // other error is Refused.
    return isWouldBlock(lastError()) ? ConnectStart::Pending : ConnectStart::Refused;
}

int connectError(Socket socket) {
    int error = 0;
    int length = sizeof error;
    if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        return -1;
    }
    return error;
}

bool isRefusal(int error) {
    return error == WSAECONNREFUSED;
}

int lastError() {
    return ::WSAGetLastError();
}

bool isWouldBlock(int error) {
    return error == WSAEWOULDBLOCK;
}

bool isInterrupted(int error) {
    return error == WSAEINTR;
}

// Windows raises no signal for a broken connection.
std::ptrdiff_t sendSome(Socket socket, std::span<const std::uint8_t> bytes) {
    // send and recv take an int length, so a larger span moves at most INT_MAX bytes per call,
    // which the caller sees as a short count.
    const int size = static_cast<int>(std::min<size_t>(bytes.size(), INT_MAX));
    return ::send(socket, reinterpret_cast<const char*>(bytes.data()), size, 0);
}

std::ptrdiff_t receiveSome(Socket socket, std::span<std::uint8_t> buffer) {
    const int size = static_cast<int>(std::min<size_t>(buffer.size(), INT_MAX));
    return ::recv(socket, reinterpret_cast<char*>(buffer.data()), size, 0);
}

// Manual reset (TRUE) and unsignalled at first (FALSE): a wake stays set until a wait or sleep
// takes it with ResetEvent.
Waker::Waker() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

Waker::~Waker() {
    if (event_ != nullptr) {
        ::CloseHandle(event_);
    }
}

void Waker::wake() {
    if (event_ != nullptr) {
        ::SetEvent(event_);
    }
}

// The socket's network events signal an event object of their own for the time of the wait;
// afterwards the socket is left without one (and stays non-blocking).
WaitResult Waker::waitForSocket(Socket socket, Direction direction,
                                std::chrono::milliseconds timeout) {
    if (socket == kNoSocket) {
        return WaitResult::Failed;  // closed by the window thread
    }
    const WSAEVENT socketEvent = ::WSACreateEvent();
    if (socketEvent == WSA_INVALID_EVENT) {
        return WaitResult::Failed;
    }
    // Readable takes in a pending connection on a listening socket too, as select() does.
    const long events = direction == Direction::Readable ? (FD_READ | FD_ACCEPT | FD_CLOSE)
                                                         : (FD_CONNECT | FD_WRITE | FD_CLOSE);
    // Stays Failed when WSAEventSelect fails or when the wait ends with any code other than the
    // three handled ones.
    WaitResult result = WaitResult::Failed;
    // The association is undone before the event object is closed, so the socket is not left tied
    // to a closed event.
    if (::WSAEventSelect(socket, socketEvent, events) == 0) {
        const HANDLE handles[2] = {socketEvent, event_};
        const DWORD count = event_ != nullptr ? 2 : 1;
        // With bWaitAll FALSE the lowest signalled index is returned, so socket readiness wins
        // over a wake that comes at the same time.
        switch (::WaitForMultipleObjects(count, handles, FALSE, milliseconds(timeout))) {
            case WAIT_OBJECT_0:
                result = WaitResult::Ready;
                break;
            case WAIT_OBJECT_0 + 1:
                ::ResetEvent(event_);
                result = WaitResult::Woken;
                break;
            case WAIT_TIMEOUT:
                result = WaitResult::TimedOut;
                break;
            default:
                break;
        }
        ::WSAEventSelect(socket, nullptr, 0);
    }
    ::WSACloseEvent(socketEvent);
    return result;
}

bool Waker::sleep(std::chrono::milliseconds duration) {
    // Without a wake event nothing can cut the sleep short, so it always reports false.
    if (event_ == nullptr) {
        ::Sleep(milliseconds(duration));
        return false;
    }
    if (::WaitForSingleObject(event_, milliseconds(duration)) == WAIT_OBJECT_0) {
        ::ResetEvent(event_);
        return true;
    }
    return false;
}

}  // namespace IoServer::sockets

#pragma once
// The system's TCP sockets as the socket worker and the host resolver use them: BSD sockets with
// a wake pipe here, Winsock with event objects on Windows (sockets_posix.cpp, sockets_win32.cpp).
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace IoServer::sockets {

#ifdef _WIN32
using Socket = SOCKET;
inline constexpr Socket kNoSocket = INVALID_SOCKET;
#else
using Socket = int;
inline constexpr Socket kNoSocket = -1;
#endif

// Starts the system's socket library once per process (Winsock 2.0 on Windows, kept until the
// process ends); false when it cannot start. Nothing to do elsewhere.
bool startLibrary();

// A TCP socket over IPv4; kNoSocket when none can be created.
Socket openTcp();
bool setNonBlocking(Socket socket);
bool setBufferSizes(Socket socket, int bytes);
// Shuts both directions down and closes the socket.
void close(Socket socket);

enum class ConnectStart { Connected, Pending, Refused };
// Starts a non-blocking connect; Refused when it failed at once.
ConnectStart startConnect(Socket socket, const sockaddr_in& address);
// The outcome of a finished non-blocking connect: 0 when connected, otherwise the error code;
// -1 when it cannot be read.
int connectError(Socket socket);
bool isRefusal(int error);

// The last socket error of this thread (errno, or WSAGetLastError on Windows).
int lastError();
bool isWouldBlock(int error);
bool isInterrupted(int error);

// Sends or receives what the socket takes at once: the byte count, or -1 (see lastError()).
// Sending never raises a broken-pipe signal.
std::ptrdiff_t sendSome(Socket socket, std::span<const std::uint8_t> bytes);
std::ptrdiff_t receiveSome(Socket socket, std::span<std::uint8_t> buffer);

enum class Direction { Readable, Writable };
enum class WaitResult { Ready, TimedOut, Failed, Woken };

// Lets any thread end the waits of the thread that owns the socket at once. Without its system
// object every wait still ends by its timeout or by the socket's closure.
class Waker {
  public:
    Waker();
    ~Waker();
    Waker(const Waker&) = delete;
    Waker& operator=(const Waker&) = delete;

    // Any thread: the current or next wait ends as Woken.
    void wake();
    // Waits until the socket is ready in `direction` (a closed or failed socket counts as ready;
    // the next call reports it), until `timeout`, or until a wake.
    WaitResult waitForSocket(Socket socket, Direction direction, std::chrono::milliseconds timeout);
    // Sleeps for `duration` or until a wake; true when woken.
    bool sleep(std::chrono::milliseconds duration);

  private:
#ifdef _WIN32
    void* event_ = nullptr;  // manual-reset event, set by wake()
#else
    void drain();
    int readEnd_ = -1;
    int writeEnd_ = -1;
#endif
};

}  // namespace IoServer::sockets

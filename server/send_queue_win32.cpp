#include <winsock2.h>

#include <algorithm>
#include <array>

#include "send_queue.h"

namespace chatserver {

// A synchronous gathered WSASend on the socket made non-blocking; the asynchronous writes of the
// same socket go through the completion port and are not touched by the mode.
int SendQueue::sendNow(Socket socket) {
    std::array<WSABUF, kMaxGathered> pieces;
    const size_t count = std::min(queue_.size(), kMaxGathered);
    for (size_t i = 0; i < count; ++i) {
        const size_t skip = i == 0 ? frontWritten_ : 0;
        pieces[i].buf = reinterpret_cast<char*>(const_cast<uint8_t*>(queue_[i]->data())) + skip;
        pieces[i].len = static_cast<ULONG>(queue_[i]->size() - skip);
    }
    u_long nonBlocking = 1;
    ::ioctlsocket(socket, FIONBIO, &nonBlocking);
    DWORD sent = 0;
    if (::WSASend(socket, pieces.data(), static_cast<DWORD>(count), &sent, 0, nullptr, nullptr) !=
        0) {
        const int error = ::WSAGetLastError();
        return error == WSAEWOULDBLOCK ? 0 : error;
    }
    consume(sent);
    return 0;
}

}  // namespace chatserver

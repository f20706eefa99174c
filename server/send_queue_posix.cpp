/*
 * Sends the queue's first 64 packets at most with one non-blocking sendmsg, skipping the part of
 * the first packet already sent. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE. Only the
 * bytes the kernel took go to consume().
 */
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "send_queue.h"

namespace chatserver {

int SendQueue::sendNow(Socket socket) {
    std::array<iovec, kMaxGathered> pieces;
    const size_t count = std::min(queue_.size(), kMaxGathered);
    for (size_t i = 0; i < count; ++i) {
        const size_t skip = i == 0 ? frontWritten_ : 0;
        pieces[i] = {const_cast<uint8_t*>(queue_[i]->data()) + skip, queue_[i]->size() - skip};
    }
    msghdr message{};
    message.msg_iov = pieces.data();
    message.msg_iovlen = count;
    const ssize_t sent = ::sendmsg(socket, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (sent < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : errno;
    consume(static_cast<size_t>(sent));
    return 0;
}

}  // namespace chatserver

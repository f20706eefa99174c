/*
 * Keeps a deque of shared packets, their unsent byte count, and the offset already sent in the
 * first packet, so a write that stops inside a packet resumes there. gathered() and consume()
 * serve an asynchronous write.
 */
#include "send_queue.h"

#include <algorithm>

namespace chatserver {

void SendQueue::push(SharedPacket packet) {
    bytes_ += packet->size();
    queue_.push_back(std::move(packet));
}

void SendQueue::clear() {
    queue_.clear();
    frontWritten_ = 0;
    bytes_ = 0;
}

const std::vector<asio::const_buffer>& SendQueue::gathered() {
    gathered_.clear();
    const size_t count = std::min(queue_.size(), kMaxGathered);
    for (size_t i = 0; i < count; ++i)
        gathered_.push_back(asio::buffer(*queue_[i]) + (i == 0 ? frontWritten_ : 0));
    return gathered_;
}

void SendQueue::consume(size_t n) {
    bytes_ -= n;
    n += frontWritten_;
    // Example: the front packet has 100 bytes with 30 sent, and the next has 50. consume(90) makes
    // n 120, pops the first packet, and leaves frontWritten_ at 20.
    while (!queue_.empty() && n >= queue_.front()->size()) {
        n -= queue_.front()->size();
        queue_.pop_front();
    }
    frontWritten_ = n;
}

}  // namespace chatserver

#pragma once
// The packets waiting for one socket, the first perhaps partly sent. Packets leave in gathered
// writes of up to 64 buffers: at once with a non-blocking gathered send (sendNow), or by an
// asynchronous write of gathered() whose result is passed to consume().
#include <asio.hpp>
#include <cstddef>
#include <deque>
#include <vector>

#include "packets.h"

namespace chatserver {

class SendQueue {
  public:
    bool empty() const { return queue_.empty(); }
    // Bytes queued and not sent yet.
    size_t bytes() const { return bytes_; }
    void push(SharedPacket packet);
    void clear();

    using Socket = asio::ip::tcp::socket::native_handle_type;
    // Sends what the socket takes now without waiting; 0, or the error number. (The system's part
    // is in send_queue_posix.cpp and send_queue_win32.cpp.)
    int sendNow(Socket socket);
    // The buffers of the next gathered write.
    const std::vector<asio::const_buffer>& gathered();
    // Drops `n` sent bytes from the front.
    void consume(size_t n);

  private:
    static constexpr size_t kMaxGathered = 64;

    std::deque<SharedPacket> queue_;
    std::vector<asio::const_buffer> gathered_;
    size_t frontWritten_ = 0;  // bytes of the first packet already sent
    size_t bytes_ = 0;
};

}  // namespace chatserver

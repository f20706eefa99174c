#pragma once
// Compressed bodies inflated on the socket worker's thread instead of the window thread. A body
// that inflates to many megabytes keeps zlib busy for a tenth of a second and more on a loaded
// machine; on the window thread the window would freeze that long. So a packet whose body its
// handler will inflate is held, with the packets behind it, while the worker inflates a copy of
// the body; when the worker asks again, the packet goes on and its decoder takes the inflated body
// (or the exception that inflating raised) instead of inflating again.
//
// Used on the window thread, except the job, which runs on any thread and touches only what it
// owns.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include "protocol/tcp_packet.h"

class BackgroundInflation {
  public:
    // `commands`: those whose handlers inflate a compressed body; `inflate` does the inflating
    // (TcpPacket::inflateBody; tests count calls).
    explicit BackgroundInflation(std::set<uint16_t> commands,
                                 TcpPacket::Inflater inflate = TcpPacket::inflateBody);

    // Whether the complete `packet` must wait: it is of one of the commands, its body is
    // compressed, and that body has not been inflated yet. The first time, a job is prepared.
    bool holds(std::span<const uint8_t> packet);
    // The job holds() prepared, handed out once; empty when there is none. Runs on any thread.
    std::function<void()> takeJob();
    // Inflates for a decoder: the job's result when the job inflated these very bytes (used once),
    // inflating here otherwise.
    std::vector<uint8_t> inflate(std::span<const uint8_t> compressed);
    // inflate() as a decoder's inflater.
    TcpPacket::Inflater inflater();

  private:
    struct Job;

    std::set<uint16_t> commands_;
    TcpPacket::Inflater inflate_;
    std::shared_ptr<Job> current_;  // the body being or having been inflated
    std::shared_ptr<Job> untaken_;  // prepared, not handed out yet
};

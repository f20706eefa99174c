/*
 * Inflates one compressed packet body on another thread ahead of its handler. holds decides
 * whether a packet must still wait, starting a job the first time it sees a body; takeJob hands
 * that job out once, to run elsewhere. The inflater given to packets returns the finished result
 * when it is asked for the same body, and otherwise inflates directly. The job is shared between
 * the running function and current_, and its done flag, stored with release and loaded with
 * acquire, publishes the result or failure.
 */
#include "protocol/background_inflation.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "protocol/packet_header.h"
#include "util/little_endian.h"

struct BackgroundInflation::Job {
    explicit Job(std::span<const uint8_t> body) : compressed(body.begin(), body.end()) {}

    bool isFor(std::span<const uint8_t> body) const { return std::ranges::equal(compressed, body); }

    const std::vector<uint8_t> compressed;
    // Written by the job before `done`, read after it.
    std::vector<uint8_t> inflated;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
};

BackgroundInflation::BackgroundInflation(std::set<uint16_t> commands, TcpPacket::Inflater inflate)
    : commands_(std::move(commands)), inflate_(std::move(inflate)) {}

bool BackgroundInflation::holds(std::span<const uint8_t> packet) {
    // The command is the u16 at byte 4 of the header; only listed commands are inflated here, and
    // all other packets get an empty body and are never held.
    const bool inflatedByHandler = packet.size() >= kPacketHeaderSize &&
                                   commands_.contains(chat::loadLE<uint16_t>(packet.data() + 4));
    const std::span<const uint8_t> body =
        inflatedByHandler ? TcpPacket::compressedBody(packet) : std::span<const uint8_t>{};
    if (current_ && current_->isFor(body)) {
        // A body equal to the running job's is held until the job is done; matching is by content,
        // so an identical later body also matches.
        return !current_->done.load(std::memory_order_acquire);
    }
    if (current_ && current_->done.load(std::memory_order_acquire)) {
        current_.reset();  // a result that its packet did not take: the packet is gone
    }
    if (body.empty()) {
        return false;
    }
    current_ = std::make_shared<Job>(body);
    untaken_ = current_;
    return true;
}

std::function<void()> BackgroundInflation::takeJob() {
    if (!untaken_) {
        return {};
    }
    // Clearing untaken_ hands each job out only once; the lambda's copy of the pointer keeps the
    // job alive even after current_ drops it.
    return [job = std::exchange(untaken_, nullptr), inflate = inflate_] {
        try {
            job->inflated = inflate(job->compressed);
        } catch (...) {
            job->failure = std::current_exception();
        }
        job->done.store(true, std::memory_order_release);
    };
}

std::vector<uint8_t> BackgroundInflation::inflate(std::span<const uint8_t> compressed) {
    if (!current_ || !current_->done.load(std::memory_order_acquire) ||
        !current_->isFor(compressed)) {
        return inflate_(compressed);
    }
    const std::shared_ptr<Job> job = std::exchange(current_, nullptr);
    // An exception from the background run is raised again here, as though the inflation had
    // failed on this thread.
    if (job->failure) {
        std::rethrow_exception(job->failure);
    }
    return std::move(job->inflated);
}

TcpPacket::Inflater BackgroundInflation::inflater() {
    return [this](std::span<const uint8_t> compressed) { return inflate(compressed); };
}

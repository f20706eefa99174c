#include "protocol/io_worker.h"

#include <string>
#include <thread>
#include <utility>

namespace IoServer {

namespace {

using Clock = std::chrono::steady_clock;

void logSocketFailure(tekna::Logger* log, std::string_view call, int error) {
    tekna::logMessage(log, "Worker Thread: " + std::string(call) +
                               "() failed, WSALastError=" + std::to_string(error));
}

}  // namespace

Worker::Worker(std::vector<sockaddr_in> addresses, std::shared_ptr<tekna::EventLoop> loop,
               std::shared_ptr<WorkerEvents> events, WorkerTimeouts timeouts)
    : loop_(std::move(loop)),
      events_(std::move(events)),
      addresses_(std::move(addresses)),
      timeouts_(timeouts) {}

Worker::~Worker() {
    closeSocket();
}

void Worker::requestStop() {
    stop_.store(true);
    waker_.wake();
}

void Worker::stop() {
    requestStop();  // first, so that the wake by the closure finds the flag set
    closeSocket();
}

void Worker::closeSocket() {
    const sockets::Socket socket = socket_.exchange(sockets::kNoSocket);
    if (socket != sockets::kNoSocket) {
        sockets::close(socket);
    }
}

// Not every system wakes a wait on a socket that another thread closes.
void Worker::closeSocketAndWake() {
    closeSocket();
    waker_.wake();
}

// A posted event reaches the window only while its worker still exists and has not been
// stopped: the window thread may have replaced or dropped the worker in the meantime.
void Worker::postToWindow(std::function<void(WorkerEvents&)> call) {
    loop_->post([self = weak_from_this(), events = events_, call = std::move(call)] {
        const auto alive = self.lock();
        if (alive && !static_cast<const Worker&>(*alive).stopRequested()) {
            call(*events);
        }
    });
}

void Worker::postEvent(uint32_t event) {
    postToWindow([event](WorkerEvents& events) { events.onWorkerEvent(event); });
}

void Worker::postSetupFailure(std::string_view text) {
    postToWindow([text](WorkerEvents& events) { events.onSocketSetupFailed(text); });
}

void Worker::run() {
    while (!stopRequested()) {
        switch (connectToServer()) {
            case ConnectResult::Connected:
                break;
            case ConnectResult::NoServer:
                postEvent(WorkerEvent::kNoServerReachable);
                return;
            case ConnectResult::SetupFailed:
            case ConnectResult::Stopped:
                return;
        }
        postEvent(WorkerEvent::kConnected);
        waitForData();
        if (pauseUnlessStopped(timeouts_.reconnectPause)) {
            return;
        }
    }
}

// Each address gets a fresh socket: after a failed or timed-out attempt a POSIX socket is in no
// state to connect again.
Worker::ConnectResult Worker::connectToServer() {
    for (const sockaddr_in& address : addresses_) {
        if (stopRequested()) {
            return ConnectResult::Stopped;
        }
        if (!createSocket()) {
            return ConnectResult::SetupFailed;
        }
        switch (connectTo(address)) {
            case AttemptResult::Connected:
                return ConnectResult::Connected;
            case AttemptResult::Refused:
                break;
            case AttemptResult::Failed:
                if (pauseUnlessStopped(timeouts_.pauseAfterFailedConnect)) {
                    return ConnectResult::Stopped;
                }
                break;
            case AttemptResult::Stopped:
                return ConnectResult::Stopped;
        }
    }
    closeSocket();
    return stopRequested() ? ConnectResult::Stopped : ConnectResult::NoServer;
}

bool Worker::createSocket() {
    closeSocket();
    const sockets::Socket socket = sockets::openTcp();
    if (socket == sockets::kNoSocket) {
        postSetupFailure(kCreateSocketFailed);
        return false;
    }
    socket_.store(socket);
    if (!sockets::setNonBlocking(socket)) {
        postSetupFailure(kNonBlockingFailed);
        return false;
    }
    if (!sockets::setBufferSizes(socket, kSocketBufferSize)) {
        postSetupFailure(kBufferSizeFailed);
        return false;
    }
    return true;
}

Worker::AttemptResult Worker::connectTo(const sockaddr_in& address) {
    // 0.0.0.0 stands for a host name that could not be resolved. Some systems would connect it
    // to this machine; it must fail instead.
    if (address.sin_addr.s_addr == htonl(INADDR_ANY)) {
        return AttemptResult::Refused;
    }
    const sockets::Socket socket = socket_.load();
    switch (sockets::startConnect(socket, address)) {
        case sockets::ConnectStart::Connected:
            return AttemptResult::Connected;
        case sockets::ConnectStart::Refused:
            return AttemptResult::Refused;  // refused or unreachable at once: next address now
        case sockets::ConnectStart::Pending:
            break;
    }
    const sockets::WaitResult waited =
        waker_.waitForSocket(socket, sockets::Direction::Writable, timeouts_.connect);
    if (stopRequested()) {
        return AttemptResult::Stopped;
    }
    if (waited != sockets::WaitResult::Ready) {
        return AttemptResult::Failed;
    }
    const int error = sockets::connectError(socket);
    if (error == 0) {
        return AttemptResult::Connected;
    }
    return sockets::isRefusal(error) ? AttemptResult::Refused : AttemptResult::Failed;
}

void Worker::waitForData() {
    bool packetsWaiting = false;
    while (!stopRequested()) {
        // Packets the window thread left for a later turn come first: the socket may have
        // nothing more to say.
        if (!packetsWaiting) {
            const sockets::WaitResult waited =
                waker_.waitForSocket(socket_.load(), sockets::Direction::Readable, timeouts_.read);
            if (stopRequested()) {
                return;
            }
            if (waited == sockets::WaitResult::Woken) {
                continue;
            }
            if (waited != sockets::WaitResult::Ready) {
                postEvent(WorkerEvent::kConnectionLost);
                return;
            }
        }
        // This thread (and so the worker) waits inside send() until the call has run, so the
        // window thread reads and hands on packets only inside these calls, one at a time.
        std::function<void()> job;
        const bool keepWaiting = loop_->send([this, &packetsWaiting, &job] {
            const bool keep =
                !stopRequested() && events_->onWorkerEvent(WorkerEvent::kDataReadable);
            if (keep) {
                job = events_->takeJob();
            }
            packetsWaiting = keep && (job || events_->packetsWaiting());
            return keep;
        });
        if (!keepWaiting) {
            return;
        }
        if (job) {
            job();
        }
    }
}

bool Worker::pauseUnlessStopped(std::chrono::milliseconds duration) {
    const auto deadline = Clock::now() + duration;
    while (!stopRequested()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        waker_.sleep(left);
    }
    return true;
}

void Worker::send(std::span<const uint8_t> packet, tekna::Logger* log) {
    int wouldBlocks = 0;
    while (!packet.empty()) {
        const std::ptrdiff_t sent = sockets::sendSome(socket_.load(), packet);
        if (sent > 0) {
            packet = packet.subspan(static_cast<size_t>(sent));
            wouldBlocks = 0;
            continue;
        }
        const int error = sockets::lastError();
        if (sockets::isInterrupted(error)) {
            continue;
        }
        if (sockets::isWouldBlock(error) && wouldBlocks < timeouts_.sendRetries) {
            ++wouldBlocks;
            std::this_thread::sleep_for(timeouts_.sendRetryPause);
            continue;
        }
        logSocketFailure(log, "send", error);
        closeSocketAndWake();
        return;
    }
}

Worker::Received Worker::receive(std::span<uint8_t> buffer) {
    const std::ptrdiff_t received = sockets::receiveSome(socket_.load(), buffer);
    if (received > 0) {
        return {static_cast<size_t>(received), 0};
    }
    return {0, received == 0 ? 0 : sockets::lastError()};
}

bool Worker::readFailed(int error, tekna::Logger* log) {
    logSocketFailure(log, "recv", error);
    closeSocketAndWake();
    return false;
}

bool startWorker(std::shared_ptr<Worker>& slot, std::vector<sockaddr_in> addresses,
                 std::shared_ptr<tekna::EventLoop> loop, std::shared_ptr<WorkerEvents> events,
                 WorkerTimeouts timeouts) {
    stopWorker(slot);
    slot = std::make_shared<Worker>(std::move(addresses), std::move(loop), std::move(events),
                                    timeouts);
    return slot->start();
}

bool stopWorker(std::shared_ptr<Worker>& slot) {
    if (!slot) {
        return true;
    }
    slot->requestStop();
    slot->stop();
    const bool ended = slot->wait(slot->timeouts().stopWait);
    slot.reset();
    return ended;
}

}  // namespace IoServer

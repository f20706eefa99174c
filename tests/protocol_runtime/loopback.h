#pragma once
// Test stand-ins for the window thread and for servers on loopback addresses (127.0.0.x only).
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "protocol/io_worker.h"
#include "protocol/sockets.h"

namespace loopback {

using namespace std::chrono_literals;
using IoServer::sockets::kNoSocket;
using IoServer::sockets::Socket;

// Waits at most 10 s until `socket` can be read (or accepted from).
inline bool waitReadable(Socket socket) {
    IoServer::sockets::Waker waker;
    return waker.waitForSocket(socket, IoServer::sockets::Direction::Readable, 10s) ==
           IoServer::sockets::WaitResult::Ready;
}

// Accepts a connection that the test then reads and writes blocking. (On Windows a socket that
// was waited on with an event object is non-blocking, and what it accepts inherits that.)
inline Socket acceptBlocking(Socket listener) {
    const Socket accepted = ::accept(listener, nullptr, nullptr);
#ifdef _WIN32
    u_long blocking = 0;
    ::ioctlsocket(accepted, FIONBIO, &blocking);
#endif
    return accepted;
}

// The window thread: runs posted and sent calls in order on a thread of its own.
class TestLoop : public tekna::EventLoop {
  public:
    TestLoop() : thread_([this] { runCalls(); }) {}
    ~TestLoop() override {
        {
            const std::lock_guard guard(lock_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void post(std::function<void()> call) override {
        {
            const std::lock_guard guard(lock_);
            if (quit_) {
                return;
            }
            calls_.push_back(std::move(call));
        }
        wake_.notify_all();
    }

    bool send(std::function<bool()> call) override {
        auto task = std::make_shared<std::packaged_task<bool()>>(std::move(call));
        auto result = task->get_future();
        {
            const std::lock_guard guard(lock_);
            if (quit_) {
                return false;
            }
            calls_.push_back([task] { (*task)(); });
        }
        wake_.notify_all();
        return result.get();
    }

    std::thread::id threadId() const { return thread_.get_id(); }

  private:
    void runCalls() {
        std::unique_lock guard(lock_);
        while (true) {
            wake_.wait(guard, [this] { return quit_ || !calls_.empty(); });
            if (calls_.empty()) {
                return;
            }
            auto call = std::move(calls_.front());
            calls_.pop_front();
            guard.unlock();
            call();
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> calls_;
    bool quit_ = false;
    std::thread thread_;
};

// The main window's side: records every event; the data-readable answer is up to the test.
class RecordingEvents : public IoServer::WorkerEvents {
  public:
    std::function<bool()> onDataReadable = [] { return true; };
    // Asked on the window thread after each data-readable answer that kept the worker waiting.
    std::function<bool()> onPacketsWaiting = [] { return false; };
    // Asked on the window thread right after each data-readable answer.
    std::function<std::function<void()>()> onTakeJob = [] { return std::function<void()>{}; };

    bool onWorkerEvent(uint32_t event) override {
        const bool result = event == IoServer::WorkerEvent::kDataReadable ? onDataReadable() : true;
        record(event);
        return result;
    }
    bool packetsWaiting() const override { return onPacketsWaiting(); }
    std::function<void()> takeJob() override { return onTakeJob(); }
    void onSocketSetupFailed(std::string_view text) override {
        const std::lock_guard guard(lock_);
        setupFailures_.emplace_back(text);
        changed_.notify_all();
    }

    // Waits (at most 10 s, a hang guard) until `count` events of `event` have arrived.
    bool waitFor(uint32_t event, size_t count = 1) {
        std::unique_lock guard(lock_);
        return changed_.wait_for(guard, 10s, [&] { return countOf(event) >= count; });
    }
    std::vector<uint32_t> events() const {
        const std::lock_guard guard(lock_);
        return events_;
    }

  private:
    void record(uint32_t event) {
        const std::lock_guard guard(lock_);
        events_.push_back(event);
        changed_.notify_all();
    }
    size_t countOf(uint32_t event) const {
        size_t count = 0;
        for (const uint32_t e : events_) {
            count += e == event;
        }
        return count;
    }

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<uint32_t> events_;
    std::vector<std::string> setupFailures_;
};

inline sockaddr_in address(const char* ip, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, ip, &a.sin_addr);
    return a;
}

// A TCP socket bound to `ip` on a free port: listening (accepting, or silent with a full
// backlog) or not listening at all (connections are refused).
class Peer {
  public:
    enum class Mode { Refusing, Listening, FullBacklog };

    Peer(const char* ip, Mode mode) : ip_(ip) {
        fd_ = IoServer::sockets::openTcp();
        sockaddr_in a = loopback::address(ip, 0);
        if (fd_ == kNoSocket || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            throw std::runtime_error("cannot bind a test socket to " + std::string(ip));
        }
        socklen_t length = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &length);
        port_ = ntohs(a.sin_port);
        if (mode == Mode::Refusing) {
            return;
        }
        ::listen(fd_, 0);
        if (mode == Mode::FullBacklog) {
            // Fill the accept queue; the kernel then drops further connection requests.
            for (int i = 0; i < 4; ++i) {
                const Socket client = IoServer::sockets::openTcp();
                IoServer::sockets::setNonBlocking(client);
                const sockaddr_in target = loopback::address(ip, port_);
                ::connect(client, reinterpret_cast<const sockaddr*>(&target), sizeof target);
                fillers_.push_back(client);
            }
            std::this_thread::sleep_for(50ms);
        }
    }
    ~Peer() {
        closeAccepted();
        for (const Socket fd : fillers_) {
            IoServer::sockets::close(fd);
        }
        IoServer::sockets::close(fd_);
    }

    sockaddr_in address() const { return loopback::address(ip_, port_); }

    // Accepts one connection (waiting at most 10 s); false when none came.
    bool accept() {
        if (!waitReadable(fd_)) {
            return false;
        }
        accepted_ = acceptBlocking(fd_);
        return accepted_ != kNoSocket;
    }
    Socket accepted() const { return accepted_; }
    void closeAccepted() {
        if (accepted_ != kNoSocket) {
            IoServer::sockets::close(accepted_);
            accepted_ = kNoSocket;
        }
    }

  private:
    const char* ip_;
    Socket fd_ = kNoSocket;
    uint16_t port_ = 0;
    Socket accepted_ = kNoSocket;
    std::vector<Socket> fillers_;
};

// Short timeouts so that the tests run fast; each test lengthens what it must not hit.
inline IoServer::WorkerTimeouts fastTimeouts() {
    IoServer::WorkerTimeouts t;
    t.connect = 300ms;
    t.pauseAfterFailedConnect = 50ms;
    t.read = 10s;
    t.reconnectPause = 10s;
    t.sendRetryPause = 10ms;
    return t;
}

}  // namespace loopback

/*
 * Drives IoServer's worker thread against loopback peers, with TestLoop as the window thread and
 * RecordingEvents recording each event it hands over. The tests cover walking the address list
 * (refused, unusable and silent addresses), timeouts, and stopping during the connect wait, the
 * read wait or the reconnection pause. They also check the data-readable request, which runs on
 * the window thread and whose answer decides whether the worker keeps waiting, together with the
 * later asks for waiting packets and jobs. Send and read failures must be logged and must close
 * the socket, which then shows up as kConnectionLost.
 */
#include "protocol/io_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "loopback.h"

namespace {

using namespace loopback;
using IoServer::Worker;
namespace Event = IoServer::WorkerEvent;

// The mutex lets lines arrive from any thread while the test reads them after the call returns.
struct RecordingLog : tekna::Logger {
    std::mutex lock;
    std::vector<std::string> lines;
    void write(const std::string& line) override {
        const std::lock_guard guard(lock);
        lines.push_back(line);
    }
};

class WorkerTest : public ::testing::Test {
  protected:
    // Stops a worker that a test left running; stopWorker also sets worker_ to null, as one test
    // checks.
    ~WorkerTest() override { IoServer::stopWorker(worker_); }

    void start(std::vector<sockaddr_in> addresses,
               IoServer::WorkerTimeouts timeouts = fastTimeouts()) {
        // An ASSERT here only leaves this helper, so callers wrap start and startConnected in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(IoServer::startWorker(worker_, std::move(addresses), loop_, events_, timeouts));
    }

    // Starts the worker on `addresses` and waits until `server` has accepted it and the window
    // thread has heard of the connection.
    void startConnected(Peer& server, std::vector<sockaddr_in> addresses,
                        IoServer::WorkerTimeouts timeouts = fastTimeouts()) {
        start(std::move(addresses), timeouts);
        ASSERT_TRUE(server.accept());
        ASSERT_TRUE(events_->waitFor(Event::kConnected));
    }

    // The loop and the events are shared_ptrs handed to startWorker, which fills worker_.
    std::shared_ptr<TestLoop> loop_ = std::make_shared<TestLoop>();
    std::shared_ptr<RecordingEvents> events_ = std::make_shared<RecordingEvents>();
    std::shared_ptr<Worker> worker_;
};

// With no addresses, the only event is kNoServerReachable and the thread ends; that event is
// final, while kConnected is not.
TEST_F(WorkerTest, EmptyAddressListReportsNoServerAtOnce) {
    start({});
    ASSERT_TRUE(events_->waitFor(Event::kNoServerReachable));
    EXPECT_TRUE(worker_->wait(1s));
    EXPECT_EQ(events_->events(), (std::vector<uint32_t>{Event::kNoServerReachable}));
    EXPECT_TRUE(Event::isFinal(Event::kNoServerReachable));
    EXPECT_FALSE(Event::isFinal(Event::kConnected));
}

TEST_F(WorkerTest, EveryAddressRefusedReportsNoServer) {
    Peer first("127.0.0.2", Peer::Mode::Refusing);
    Peer second("127.0.0.3", Peer::Mode::Refusing);
    start({first.address(), second.address()});
    ASSERT_TRUE(events_->waitFor(Event::kNoServerReachable));
    EXPECT_TRUE(worker_->wait(1s));
    EXPECT_EQ(events_->events(), (std::vector<uint32_t>{Event::kNoServerReachable}));
}

TEST_F(WorkerTest, RefusedOrUnresolvedAddressIsFollowedByTheNext) {
    Peer refusing("127.0.0.2", Peer::Mode::Refusing);
    Peer server("127.0.0.3", Peer::Mode::Listening);
    // A pause after a refusal would be noticed: it is longer than the hang guard.
    auto timeouts = fastTimeouts();
    timeouts.pauseAfterFailedConnect = 60s;
    // An address the worker must skip; it comes first so that the skip, the refusal and the
    // successful connect all happen in order.
    const sockaddr_in unresolved = address("0.0.0.0", 7088);
    ASSERT_NO_FATAL_FAILURE(
        startConnected(server, {unresolved, refusing.address(), server.address()}, timeouts));
    EXPECT_EQ(events_->events(), (std::vector<uint32_t>{Event::kConnected}));
}

TEST_F(WorkerTest, AddressThatDoesNotAnswerTimesOutAndTheNextIsTried) {
    // A peer whose accept queue is full never completes the handshake, so the 300 ms connect
    // timeout must expire before the next address is tried.
    Peer silent("127.0.0.4", Peer::Mode::FullBacklog);
    Peer server("127.0.0.5", Peer::Mode::Listening);
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {silent.address(), server.address()}));
}

TEST_F(WorkerTest, StopDuringTheConnectWaitEndsWithoutAnEvent) {
    Peer silent("127.0.0.4", Peer::Mode::FullBacklog);
    auto timeouts = fastTimeouts();
    // A 60 s connect timeout makes sure that the stop lands inside the connect wait.
    timeouts.connect = 60s;
    start({silent.address()}, timeouts);
    std::this_thread::sleep_for(100ms);
    // A copy is kept because stopWorker nulls worker_; wait(0ms) returning true shows that the
    // thread had already ended when stopWorker returned.
    const auto kept = worker_;
    EXPECT_TRUE(IoServer::stopWorker(worker_));
    EXPECT_EQ(worker_, nullptr);
    EXPECT_TRUE(kept->wait(0ms));
    EXPECT_TRUE(events_->events().empty());
}

TEST_F(WorkerTest, SilentServerIsReportedAfterTheReadTimeoutAndTheWorkerReconnects) {
    Peer server("127.0.0.6", Peer::Mode::Listening);
    auto timeouts = fastTimeouts();
    // With no data, the 200 ms read timeout reports kConnectionLost, and the 50 ms pause then
    // leads to a fresh connect.
    timeouts.read = 200ms;
    timeouts.reconnectPause = 50ms;
    start({server.address()}, timeouts);
    ASSERT_TRUE(server.accept());
    ASSERT_TRUE(events_->waitFor(Event::kConnectionLost));
    server.closeAccepted();
    ASSERT_TRUE(server.accept());  // a new socket and a new connection after the pause
    ASSERT_TRUE(events_->waitFor(Event::kConnected, 2));
    const auto events = events_->events();
    // Only the first three events are compared, since more may follow before the check.
    EXPECT_EQ(
        std::vector<uint32_t>(events.begin(), events.begin() + 3),
        (std::vector<uint32_t>{Event::kConnected, Event::kConnectionLost, Event::kConnected}));
}

TEST_F(WorkerTest, StopWhileWaitingForDataEndsWithoutFurtherEvents) {
    Peer server("127.0.0.7", Peer::Mode::Listening);
    auto timeouts = fastTimeouts();
    // A read timeout that is never reached, so the 50 ms sleep can only catch an event that the
    // stop itself produced.
    timeouts.read = 60s;
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}, timeouts));
    EXPECT_TRUE(IoServer::stopWorker(worker_));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(events_->events(), (std::vector<uint32_t>{Event::kConnected}));
}

TEST_F(WorkerTest, ReadRequestRunsOnTheWindowThreadAndItsAnswerIsAwaited) {
    Peer server("127.0.0.8", Peer::Mode::Listening);
    std::string received;
    // Starts true and is ANDed on each call, so a single call made off the window thread clears
    // it.
    std::atomic<bool> onWindowThread{true};
    events_->onDataReadable = [&] {
        onWindowThread = onWindowThread && std::this_thread::get_id() == loop_->threadId();
        uint8_t buffer[64];
        const auto result = worker_->receive(buffer);
        received.append(reinterpret_cast<const char*>(buffer), result.count);
        return received != "hello world";  // false: stop waiting for data
    };
    auto timeouts = fastTimeouts();
    // A 60 s pause after the final false answer, which the stop at the end must cut short.
    timeouts.reconnectPause = 60s;
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}, timeouts));
    ASSERT_EQ(::send(server.accepted(), "hello", 5, 0), 5);
    ASSERT_TRUE(events_->waitFor(Event::kDataReadable));
    ASSERT_EQ(::send(server.accepted(), " world", 6, 0), 6);
    // After the second read, the text is "hello world", so the answer is false.
    ASSERT_TRUE(events_->waitFor(Event::kDataReadable, 2));

    // The last answer was false: more data brings no further request.
    ASSERT_EQ(::send(server.accepted(), "!", 1, 0), 1);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events_->events(), (std::vector<uint32_t>{Event::kConnected, Event::kDataReadable,
                                                        Event::kDataReadable}));
    EXPECT_EQ(received, "hello world");
    EXPECT_TRUE(onWindowThread);
    // Stopping interrupts the reconnection pause.
    EXPECT_TRUE(IoServer::stopWorker(worker_));
}

// Packets the window thread leaves for a later turn are not news on the socket: the worker asks
// again at once, for as long as some wait, and only then waits for the socket.
TEST_F(WorkerTest, PacketsLeftForALaterTurnAreAskedForWithoutNewData) {
    Peer server("127.0.0.8", Peer::Mode::Listening);
    int turnsLeft = 3;  // window thread only
    events_->onDataReadable = [&] {
        uint8_t buffer[64];
        worker_->receive(buffer);
        return true;
    };
    // Post-decrement gives true for 3, 2 and 1, then false for 0: one request for the byte plus
    // three re-asks makes four.
    events_->onPacketsWaiting = [&] { return turnsLeft-- > 0; };
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}));
    ASSERT_EQ(::send(server.accepted(), "x", 1, 0), 1);
    ASSERT_TRUE(events_->waitFor(Event::kDataReadable, 4));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(events_->events().size(), 5u) << "connected, then four requests for one read";
}

// A job the window thread hands over runs on the worker's thread, before the worker asks again
// without waiting for new data.
TEST_F(WorkerTest, AJobRunsOnTheWorkerThreadBeforeItAsksAgain) {
    Peer server("127.0.0.8", Peer::Mode::Listening);
    std::thread::id windowThread;
    std::thread::id jobThread;
    int jobsLeft = 1;  // window thread only
    events_->onDataReadable = [&] {
        windowThread = std::this_thread::get_id();
        if (jobsLeft == 0) {
            EXPECT_NE(jobThread, std::thread::id()) << "asked again only after the job ran";
        }
        uint8_t buffer[64];
        worker_->receive(buffer);
        return true;
    };
    // One job, then an empty function, which stands for no job.
    events_->onTakeJob = [&]() -> std::function<void()> {
        if (jobsLeft == 0) {
            return {};
        }
        --jobsLeft;
        return [&] { jobThread = std::this_thread::get_id(); };
    };
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}));
    ASSERT_EQ(::send(server.accepted(), "x", 1, 0), 1);
    ASSERT_TRUE(events_->waitFor(Event::kDataReadable, 2));
    std::this_thread::sleep_for(100ms);
    // Connected, the request for the byte, and the re-ask after the job ran.
    EXPECT_EQ(events_->events().size(), 3u) << "connected, then two requests for one read";
    ASSERT_TRUE(IoServer::stopWorker(worker_));
    EXPECT_NE(jobThread, std::thread::id());
    EXPECT_NE(jobThread, windowThread);
}

// Adding i / 251 shifts every 251-byte block, so the pattern does not repeat every 256 bytes and a
// misplaced chunk would show; for example, byte 251 is (1757 + 1) mod 256 = 222.
std::vector<uint8_t> numberedBytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

TEST_F(WorkerTest, SendThatWouldBlockDeliversEveryByteInOrder) {
    Peer server("127.0.0.9", Peer::Mode::Listening);
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}));

    const auto packet = numberedBytes(8 << 20);  // more than both socket buffers hold
    std::vector<uint8_t> arrived;
    std::thread reader([&] {
        std::this_thread::sleep_for(30ms);  // let the sender meet a full buffer first
        std::vector<uint8_t> buffer(1 << 16);
        while (arrived.size() < packet.size()) {
            const auto n = IoServer::sockets::receiveSome(server.accepted(), buffer);
            if (n <= 0) {
                break;
            }
            arrived.insert(arrived.end(), buffer.begin(), buffer.begin() + n);
        }
    });
    RecordingLog log;
    // Returns only once every byte has gone out, with retries spaced by sendRetryPause; the empty
    // log shows that no failure was reported.
    worker_->send(packet, &log);
    reader.join();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(arrived, packet);
}

TEST_F(WorkerTest, SendThatKeepsBlockingIsLoggedAndClosesTheSocket) {
    Peer server("127.0.0.10", Peer::Mode::Listening);
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}));

    RecordingLog log;
    worker_->send(numberedBytes(64 << 20), &log);  // the server never reads
    // Exactly one line: the socket is closed after the first failure, so there are no repeated
    // reports.
    ASSERT_EQ(log.lines.size(), 1u);
#ifdef _WIN32
    const int wouldBlock = WSAEWOULDBLOCK;
#else
    const int wouldBlock = EAGAIN;
#endif
    // The line carries the platform's would-block code as its error number.
    EXPECT_NE(log.lines[0].find("\tWorker Thread: send() failed, WSALastError=" +
                                std::to_string(wouldBlock) + "\r\n"),
              std::string::npos);
    // The closed socket shows up as the thread's next event.
    ASSERT_TRUE(events_->waitFor(Event::kConnectionLost));
}

TEST_F(WorkerTest, ReadFailureIsLoggedAndClosesTheSocket) {
    Peer server("127.0.0.11", Peer::Mode::Listening);
    ASSERT_NO_FATAL_FAILURE(startConnected(server, {server.address()}));

    RecordingLog log;
    // readFailed returns false, writes the code it was given into the log, and closes the socket.
    EXPECT_FALSE(worker_->readFailed(104, &log));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\tWorker Thread: recv() failed, WSALastError=104\r\n"),
              std::string::npos);
    uint8_t buffer[8];
    // Once the socket is closed, a receive reports an error instead of data.
    EXPECT_NE(worker_->receive(buffer).error, 0);
    ASSERT_TRUE(events_->waitFor(Event::kConnectionLost));
}

}  // namespace

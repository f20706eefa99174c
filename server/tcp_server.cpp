/*
 * Runs the chat service over TCP with asio. The acceptor makes a Connection for each socket; it
 * opens a session in the service, reads into a fixed buffer, passes the bytes to the session and
 * writes that session's packets through a send queue. Sends made during one turn of the event loop
 * are collected by flushSoon() and written together afterwards, and a timer on each connection
 * closes it when nothing has arrived for the idle time. Two server timers drive the service's
 * heartbeat and its scheduled work; the scheduled-work timer is re-armed whenever the service
 * reports a new schedule. Closing a connection closes its session and removes it from
 * connections_, whose shared pointers, together with those held by pending handlers, keep it
 * alive.
 */
#include "tcp_server.h"

#include <cstring>
#include <ctime>
#include <iostream>

#include "send_queue.h"
#include "util/little_endian.h"
#include "util/local_time.h"

namespace chatserver {

using asio::ip::tcp;

// Prefixes the line with the local date and time to the second, in year-month-day order.
void logToStderr(const std::string& message) {
    const std::tm local = tekna::localTime(std::time(nullptr));
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::cerr << stamp << ' ' << message << std::endl;
}

// Shared ownership by the server's set and by every pending handler; handlers check closed_ first
// because they can still run after close().
class TcpServer::Connection : public PacketSink, public std::enable_shared_from_this<Connection> {
  public:
    Connection(TcpServer& server, tcp::socket socket)
        : server_(server), socket_(std::move(socket)), idle_(server.io_) {
        asio::error_code ignored;
        const auto remote = socket_.remote_endpoint(ignored);
        peer_ = remote.address().to_string() + ":" + std::to_string(remote.port());
        // The address bytes read as little-endian give the wire u32 with the first octet lowest;
        // an IPv6 peer gets 0.
        uint32_t ip = 0;
        if (remote.address().is_v4()) {
            ip = chat::loadLE<uint32_t>(remote.address().to_v4().to_bytes().data());
        }
        // Small chat packets go out at once instead of waiting for Nagle's algorithm to merge
        // them.
        socket_.set_option(tcp::no_delay(true), ignored);
        // The session lives in the service; close() nulls this pointer after the service has
        // closed it.
        session_ = &server_.service_.open(*this, ip);
    }

    void start() {
        log("connected");
        // The idle clock starts at connection, so a client that never sends is closed after one
        // idle time.
        lastReceived_ = std::chrono::steady_clock::now();
        watchIdle();
        read();
    }

    // Queues the packet; the socket is written once the handlers that are ready now have run
    // (flush()), so that packets that meet in one turn of the event loop leave in one system call.
    void send(SharedPacket packet) override {
        if (closed_ || failed_)
            return;
        // A client that stops reading makes the queue grow; past the limit the connection is
        // closed instead of buffering without end.
        if (queue_.bytes() + packet->size() > server_.options_.sendQueueLimit) {
            return closeLater("send queue above " +
                              std::to_string(server_.options_.sendQueueLimit) +
                              " bytes: the client does not read");
        }
        queue_.push(std::move(packet));
        // Only the first send of a turn asks for a flush; while an asynchronous write runs, its
        // handler writes whatever was queued in the meantime.
        if (!writing_ && !flushDue_) {
            flushDue_ = true;
            server_.flushSoon(shared_from_this());
        }
    }

    // Writes what the socket takes now, without an asynchronous operation (nearly always all of
    // it); an asynchronous write takes the rest.
    void flush() {
        flushDue_ = false;
        if (closed_ || failed_ || writing_ || queue_.empty())
            return;
        // A nonzero result is an error number, turned into text for the close reason.
        if (const int error = queue_.sendNow(socket_.native_handle()))
            return close(std::strerror(error));
        if (!queue_.empty())
            write();
    }

    void close(const std::string& reason) {
        if (closed_)
            return;
        closed_ = true;
        // The last answers (a refused login, say) still go out when the socket takes them.
        if (!writing_ && !queue_.empty())
            queue_.sendNow(socket_.native_handle());
        // The service is told before the socket goes, and session_ is nulled so that late handlers
        // reach no closed session.
        server_.service_.close(*session_, reason);
        session_ = nullptr;
        idle_.cancel();
        asio::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        // On Windows a pending asynchronous write reads its buffers until its handler has run.
        if (!writing_)
            queue_.clear();
        // The temporary from shared_from_this() keeps the object alive until erase returns, which
        // may drop the last owner; nothing runs after it.
        server_.connections_.erase(shared_from_this());
    }

  private:
    // Closing here could change the room that the caller of send() is walking: close afterwards.
    void closeLater(std::string reason) {
        // failed_ stops further sends and flushes at once, while the close itself waits for the
        // posted handler.
        failed_ = true;
        asio::post(server_.io_, [self = shared_from_this(), reason = std::move(reason)] {
            self->close(reason);
        });
    }

    void log(const std::string& text) const {
        if (server_.log_)
            server_.log_(peer_ + " " + text);
    }

    void read() {
        socket_.async_read_some(asio::buffer(buffer_), [self = shared_from_this()](
                                                           asio::error_code error, size_t n) {
            // After close() the session is gone, so a read that completes late must not touch it.
            if (self->closed_)
                return;
            if (error) {
                // eof is the client's orderly close; other errors give their message as the
                // reason.
                return self->close(error == asio::error::eof ? "by the client" : error.message());
            }
            self->lastReceived_ = std::chrono::steady_clock::now();
            // On false the session has set closeReason(), for example when a handler called
            // fail().
            if (!self->session_->receive(std::span<const uint8_t>(self->buffer_.data(), n))) {
                return self->close(self->session_->closeReason());
            }
            self->read();
        });
    }

    // Wakes when the connection would have been silent for the idle time; reading does not touch
    // the timer, so a busy connection costs one wake-up per idle time.
    void watchIdle() {
        // The deadline is measured from the last data received. Example: with an idle time of 60 s
        // and data last received at 50 s, the wake-up at 60 s finds 10 s of silence and re-arms
        // for 110 s.
        idle_.expires_at(lastReceived_ + server_.options_.idleTimeout);
        idle_.async_wait([self = shared_from_this()](asio::error_code error) {
            // close() cancels the timer, which ends the wait with an error, so no further
            // re-arming happens.
            if (error || self->closed_)
                return;
            const auto timeout = self->server_.options_.idleTimeout;
            if (std::chrono::steady_clock::now() - self->lastReceived_ >= timeout) {
                return self->close("nothing received for " + std::to_string(timeout.count()) +
                                   " ms");
            }
            self->watchIdle();
        });
    }

    // Gathers the queued packets into one asynchronous write.
    void write() {
        writing_ = true;
        // The queued packets go out as one gathered buffer sequence; writing_ keeps flush() and
        // close() from writing to the socket meanwhile.
        asio::async_write(socket_, queue_.gathered(),
                          [self = shared_from_this()](asio::error_code error, size_t n) {
                              // writing_ is cleared even after a close, since close() left the
                              // queue alone while the write was pending.
                              self->writing_ = false;
                              if (self->closed_)
                                  return;
                              if (error)
                                  return self->close(error.message());
                              // Drops the n written bytes from the front of the queue; packets
                              // pushed during the write get another write.
                              self->queue_.consume(n);
                              if (!self->queue_.empty())
                                  self->write();
                          });
    }

    TcpServer& server_;
    tcp::socket socket_;
    std::string peer_;
    Session* session_ = nullptr;
    asio::steady_timer idle_;
    std::chrono::steady_clock::time_point lastReceived_;
    // Each read takes at most 64 KiB; the framer keeps partial packets between reads.
    std::array<uint8_t, 65536> buffer_{};
    SendQueue queue_;
    bool writing_ = false;
    bool flushDue_ = false;
    bool failed_ = false;  // a close is on its way
    bool closed_ = false;
};

TcpServer::TcpServer(asio::io_context& io, ChatService& service, Options options,
                     ChatService::LogFunction log)
    : io_(io),
      service_(service),
      options_(std::move(options)),
      log_(std::move(log)),
      acceptor_(io),
      heartbeat_(io),
      serviceWork_(io) {
    const tcp::endpoint endpoint(asio::ip::make_address(options_.address), options_.port);
    acceptor_.open(endpoint.protocol());
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    acceptor_.set_option(tcp::acceptor::reuse_address(true));
    acceptor_.bind(endpoint);
    acceptor_.listen(asio::socket_base::max_listen_connections);
    // port() reads the bound endpoint, so an option port of 0 logs the port the system chose.
    if (log_)
        log_("listening on " + options_.address + ":" + std::to_string(port()));
    accept();
    scheduleHeartbeat();
    // When the service's next due time changes, the timer is moved to it.
    service_.onScheduleChanged([this] { scheduleServiceWork(); });
    scheduleServiceWork();
}

TcpServer::~TcpServer() {
    stop();
}

uint16_t TcpServer::port() const {
    return acceptor_.local_endpoint().port();
}

void TcpServer::stop() {
    if (stopped_)
        return;
    stopped_ = true;
    asio::error_code ignored;
    acceptor_.close(ignored);
    heartbeat_.cancel();
    serviceWork_.cancel();
    // Cleared so the service no longer calls into a stopped server.
    service_.onScheduleChanged(nullptr);
    // Each close() erases its connection from the set, so the loop ends once all are closed.
    while (!connections_.empty()) {
        (*connections_.begin())->close("server stopping");
    }
}

void TcpServer::flushSoon(std::shared_ptr<Connection> connection) {
    // Only the first entry added to an empty list posts the handler; later ones join the list it
    // will take.
    toFlush_.push_back(std::move(connection));
    if (toFlush_.size() > 1)
        return;
    // Runs after the handlers that are already queued: the reads of this turn of the loop.
    asio::post(io_, [this] {
        std::vector<std::shared_ptr<Connection>> connections;
        // Swapped out before flushing, so sends made during these flushes start a new batch and
        // post again.
        connections.swap(toFlush_);
        for (const auto& due : connections)
            due->flush();
    });
}

void TcpServer::accept() {
    acceptor_.async_accept([this](asio::error_code error, tcp::socket socket) {
        // After stop() the acceptor is closed and no new accept is started.
        if (stopped_)
            return;
        if (!error) {
            auto connection = std::make_shared<Connection>(*this, std::move(socket));
            connections_.insert(connection);
            connection->start();
        } else if (log_) {
            log_("accept failed: " + error.message());
        }
        // Accepting resumes after errors too, so one failed accept does not stop the listener.
        accept();
    });
}

void TcpServer::scheduleServiceWork() {
    const auto next = service_.nextScheduled();
    // With nothing scheduled the timer waits for onScheduleChanged to arm it again.
    if (!next) {
        serviceWork_.cancel();
        return;
    }
    serviceWork_.expires_at(*next);
    serviceWork_.async_wait([this](asio::error_code error) {
        if (error || stopped_)
            return;
        // The service runs whatever is due by now; the timer is then set to its next time.
        service_.runScheduled(std::chrono::steady_clock::now());
        scheduleServiceWork();
    });
}

void TcpServer::scheduleHeartbeat() {
    heartbeat_.expires_after(options_.heartbeatInterval);
    heartbeat_.async_wait([this](asio::error_code error) {
        if (error || stopped_)
            return;
        service_.heartbeat();
        scheduleHeartbeat();
    });
}

}  // namespace chatserver

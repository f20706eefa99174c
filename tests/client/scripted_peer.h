#pragma once
// A chat server stand-in for the integration tests: listens on a loopback address of its own on
// port 7088, accepts the client and exchanges whole packets with it as the test scripts.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../protocol_runtime/loopback.h"
#include "protocol/packet_header.h"
#include "util/little_endian.h"

namespace peer {

using loopback::kNoSocket;
using loopback::Socket;

class ScriptedPeer {
  public:
    ScriptedPeer(const char* ip, uint16_t port) {
        listener_ = IoServer::sockets::openTcp();
        const int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes),
                     sizeof yes);
        sockaddr_in address = loopback::address(ip, port);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0) {
            throw std::runtime_error("cannot listen on " + std::string(ip));
        }
    }
    ~ScriptedPeer() {
        closeConnection();
        IoServer::sockets::close(listener_);
    }

    // Waits at most 10 s for the client.
    bool accept() {
        if (!loopback::waitReadable(listener_)) {
            return false;
        }
        connection_ = loopback::acceptBlocking(listener_);
        return connection_ != kNoSocket;
    }

    // The next whole packet from the client; none when nothing came within 10 s.
    std::optional<std::vector<uint8_t>> receive() {
        std::vector<uint8_t> packet(::kPacketHeaderSize);
        if (!readExactly(packet.data(), ::kPacketHeaderSize)) {
            return std::nullopt;
        }
        const uint32_t size = chat::loadLE<uint32_t>(packet.data());
        if (size < ::kPacketHeaderSize || size > ::kMaxPacketSize) {
            return std::nullopt;
        }
        packet.resize(size);
        if (!readExactly(packet.data() + ::kPacketHeaderSize, size - ::kPacketHeaderSize)) {
            return std::nullopt;
        }
        return packet;
    }
    // The command of the next packet, 0 when none came.
    uint16_t receiveCommand() {
        const auto packet = receive();
        return packet ? chat::loadLE<uint16_t>(packet->data() + 4) : 0;
    }

    void send(const std::vector<uint8_t>& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const auto n = IoServer::sockets::sendSome(
                connection_, std::span<const uint8_t>(bytes).subspan(sent));
            if (n <= 0) {
                return;
            }
            sent += static_cast<size_t>(n);
        }
    }

    void closeConnection() {
        if (connection_ != kNoSocket) {
            IoServer::sockets::close(connection_);
            connection_ = kNoSocket;
        }
    }

  private:
    bool readExactly(uint8_t* data, size_t size) {
        size_t got = 0;
        while (got < size) {
            if (!loopback::waitReadable(connection_)) {
                return false;
            }
            const auto n = IoServer::sockets::receiveSome(
                connection_, std::span<uint8_t>(data + got, size - got));
            if (n <= 0) {
                return false;
            }
            got += static_cast<size_t>(n);
        }
        return true;
    }

    Socket listener_ = kNoSocket;
    Socket connection_ = kNoSocket;
};

}  // namespace peer

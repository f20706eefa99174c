#pragma once
// The server's packets: built once and shared by every recipient, handed to a connection's
// PacketSink; and reading a request, where a packet that does not hold its command ends the
// connection.
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/commands/commands.h"

namespace chatserver {

using SharedPacket = std::shared_ptr<const std::vector<uint8_t>>;

// Where the packets of one connection go.
class PacketSink {
  public:
    virtual ~PacketSink() = default;
    virtual void send(SharedPacket packet) = 0;
};

template <class Command>
SharedPacket packet(const Command& command) {
    return std::make_shared<const std::vector<uint8_t>>(chat::buildPacket(command));
}

// Builds a packet of a compressible command, compressing its body when it is large.
SharedPacket compressedWhenLarge(std::vector<uint8_t> packet);

// The request in `packet`; throws std::runtime_error ("malformed command N") when the packet
// cannot hold it.
template <class Command>
Command readRequest(std::span<const uint8_t> packet) {
    auto result = chat::readPacket<Command>(packet);
    if (!result) {
        throw std::runtime_error("malformed command " +
                                 std::to_string(static_cast<int>(Command::kId)));
    }
    return *std::move(result);
}

}  // namespace chatserver

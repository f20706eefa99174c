/*
 * Feeds a connection's bytes to its packet framer, which calls the handler once for each whole
 * packet, and records why the connection must end. Once a reason is set, every later receive()
 * returns false without reading.
 */
#include "session.h"

#include "util/text_codec.h"

namespace chatserver {

Session::Session(PacketHandler handler, PacketSink& sink, uint32_t peerIp)
    : handler_(std::move(handler)),
      sink_(sink),
      framer_([this](std::span<const uint8_t> packet) { return handler_(*this, packet); }, nullptr),
      peerIp_(peerIp) {}

bool Session::receive(std::span<const uint8_t> bytes) {
    if (!closeReason_.empty()) {
        return false;
    }
    bool ok = false;
    try {
        ok = framer_.feed(bytes);
    } catch (const std::exception& e) {
        closeReason_ = std::string("internal error: ") + e.what();
        return false;
    }
    // A handler that called fail() has already set its reason; any other false from the framer is
    // reported as a size error.
    if (!ok && closeReason_.empty()) {
        closeReason_ = "packet size out of range";
    }
    return ok;
}

bool Session::fail(std::string reason) {
    closeReason_ = std::move(reason);
    return false;
}

void Session::refuse(int32_t roomId, const std::string& utf8Text) {
    send(packet(chat::cmd::FailWithMessage{roomId, chat::utf8ToUtf16(utf8Text)}));
}

}  // namespace chatserver

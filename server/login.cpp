/*
 * Drives a connection through hello and login until it is Ready. A hello must carry the protocol
 * version to move the session to AwaitingLogin. A login must name a known account, match its
 * password digest and not already be online. On success the session gets the account, level, MAC
 * and a new chatter id, becomes Ready, and is sent the acceptance, every list packet, its own
 * rights and any configured system message; logEnd names the account only for Ready sessions.
 */
#include "login.h"

#include "util/little_endian.h"
#include "util/text_codec.h"

namespace chatserver {

namespace cmd = chat::cmd;

namespace {

// "127.0.0.1" from an address in network byte order, as the wire's chatter records hold it.
std::string dottedAddress(uint32_t ip) {
    // storeLE puts the lowest byte of ip first, so that byte becomes the first number of the
    // dotted text.
    uint8_t bytes[4];
    chat::storeLE(bytes, ip);
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." +
           std::to_string(bytes[2]) + "." + std::to_string(bytes[3]);
}

}  // namespace

bool Login::handle(Session& s, std::span<const uint8_t> p) {
    const uint16_t command = PacketHeader::read(p.data()).command;
    // Heartbeats are accepted before login and leave the stage unchanged.
    if (command == static_cast<uint16_t>(chat::CommandId::Heartbeat))
        return true;
    // Any stage other than AwaitingHello reaches here only before Ready, so the packet is read as
    // a login.
    return s.stage() == Session::Stage::AwaitingHello ? hello(s, p) : logIn(s, p);
}

bool Login::hello(Session& s, std::span<const uint8_t> p) {
    auto hello = chat::readPacket<cmd::Hello>(p);
    if (!hello) {
        return s.fail("expected hello, got command " +
                      std::to_string(PacketHeader::read(p.data()).command));
    }
    // The client is told of a wrong version with ClientVersionRefused before the session fails.
    if (hello->version != cmd::kProtocolVersion) {
        s.send(packet(cmd::ClientVersionRefused{}));
        return s.fail("client version " + std::to_string(hello->version) + " refused");
    }
    s.setStage(Session::Stage::AwaitingLogin);
    s.send(packet(cmd::Welcome{}));
    return true;
}

bool Login::logIn(Session& s, std::span<const uint8_t> p) {
    auto login = chat::readPacket<cmd::Login>(p);
    if (!login) {
        return s.fail("expected login, got command " +
                      std::to_string(PacketHeader::read(p.data()).command));
    }
    // Each refusal sends LoginRefused with its code and text, then fails the session with a log
    // text that names the account converted from GBK to UTF-8.
    auto refuse = [&](int32_t code, const std::string& reason) {
        s.send(packet(cmd::LoginRefused{code, chat::utf8ToUtf16(reason)}));
        return s.fail("login of \"" + chat::gbkToUtf8(login->account) + "\" refused: " + reason);
    };
    const AccountConfig* account = model_.config.findAccount(login->account);
    if (!account)
        return refuse(4, "帐号不存在");
    if (account->passwordDigest != login->passwordDigest)
        return refuse(1, "密码错误");
    // Checked after the password, so the already-logged-in refusal is only given for a correct
    // password.
    if (model_.findOnline(account->account))
        return refuse(2, "该帐号已经登录");
    Session::User& user = s.user();
    user.account = account->account;
    user.level = account->level;
    user.mac = login->mac;
    // Every login takes a fresh chatter id from the model's shared counter.
    user.chatterId = model_.newChatterId();
    // Ready is set before anything is sent, so the session's next packet goes to the room and
    // administration handlers instead of Login.
    s.setStage(Session::Stage::Ready);
    model_.logAccount(s, "logged in as chatter " + std::to_string(user.chatterId) + " from " +
                             dottedAddress(s.peerIp()));
    s.send(packet(cmd::LoginAccepted{user.chatterId, user.level}));
    for (const SharedPacket& list : model_.listPackets())
        s.send(list);
    s.send(packet(cmd::SelfRights{model_.rightsStream(user.account, std::nullopt)}));
    const ServerConfig& config = model_.config;
    // An empty system message is not sent at all.
    if (!config.systemMessage.empty()) {
        s.send(
            packet(cmd::SystemMessage{config.systemMessageIntervalSeconds, config.systemMessage}));
    }
    return true;
}

void Login::logEnd(const Session& s, const std::string& reason) const {
    if (s.stage() == Session::Stage::Ready) {
        model_.logAccount(s, "disconnected: " + reason);
    } else {
        model_.log("connection from " + dottedAddress(s.peerIp()) +
                   " closed before login: " + reason);
    }
}

}  // namespace chatserver

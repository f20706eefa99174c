/*
 * Builds the table that maps each server command number to a processor that decodes the packet and
 * calls the matching ChatClient handler. A processor's true keeps the connection and its false
 * ends it. The login refusal and kick-out processors, and commands 20 and 34, always return false.
 * The room list returns whatever onRoomList answers, and every other processor returns true. A
 * packet that cannot be decoded never reaches a handler: read throws "无效数据" instead.
 */
#include "client/client_processors.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "client/chat_client.h"
#include "protocol/commands/commands.h"
#include "protocol/tcp_packet.h"
#include "util/little_endian.h"

namespace chat {

namespace {

using Processor = TcpPacketProcessor::Processor<ChatClient>;

// The command of a packet, or "无效数据" when the packet cannot hold it.
template <class Command>
Command read(std::span<const uint8_t> packet) {
    // readPacket's result tests false when the packet cannot hold Command. The runtime_error then
    // leaves process and goes to whoever called it. A decoded command is moved out, so its strings
    // and vectors are not copied.
    ReadResult<Command> command = readPacket<Command>(packet);
    if (!command) {
        throw std::runtime_error("无效数据");
    }
    return *std::move(command);
}

// Commands whose arrival needs nothing done.
class NothingToDoProcessor : public Processor {
  public:
    // Keeps the connection without touching the client; used for commands 15 and 47.
    bool process(ChatClient&, std::span<const uint8_t>) override { return true; }
};

// Commands that end the connection without a word of their own.
class RefusalProcessor : public Processor {
  public:
    // Ends the connection without reading the packet or calling the client; used for commands 20
    // and 34.
    bool process(ChatClient&, std::span<const uint8_t>) override { return false; }
};

class CmdHeartbeatProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t>) override {
        client.onHeartbeat();
        return true;
    }
};

class CmdSuccessProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // Commands 2 and 3 both go to onServerText with their GBK text, and the prefix passed with
        // it tells which of the two arrived. Both keep the connection.
        client.onServerText("收到服务器应答：", read<cmd::Success>(packet).text);
        return true;
    }
};

class CmdFailProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onServerText("服务器返回Fail信息：", read<cmd::Fail>(packet).text);
        return true;
    }
};

class CmdFail2Processor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // Command 54, unlike 3, carries a room id and a UTF-16 text, so it has a handler of its
        // own.
        const auto c = read<cmd::FailWithMessage>(packet);
        client.onFailWithMessage(c.roomId, c.text);
        return true;
    }
};

class CmdWelcomeProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t>) override {
        client.onWelcome();
        return true;
    }
};

class CmdLoginOkProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::LoginAccepted>(packet);
        // The command's accountLevel is handed on as the roleFlags argument.
        client.onLoginAccepted(c.chatterId, c.accountLevel);
        return true;
    }
};

class CmdChatterEnterRoomS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::ChatterEntered>(packet);
        // This cast, like those in the processors below, turns the decoded room id into the
        // int32_t that ChatClient's handlers take; values above 0x7FFFFFFF would become negative.
        client.onChatterEntered(static_cast<int32_t>(c.roomId), c.record);
        return true;
    }
};

class CmdChatterExitRoomS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::ChatterLeft>(packet);
        client.onChatterLeft(static_cast<int32_t>(c.roomId), static_cast<int32_t>(c.chatterId));
        return true;
    }
};

class CmdResponseRoomChatterListS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // The body of command 12 is decoded with the client's bodyInflater, which uses a body the
        // socket worker already inflated when one is ready. The room id is the head's first four
        // bytes, read little-endian. Every record is decoded into a ChatterRecord, and the whole
        // list reaches onRoomChatterList in one call.
        const TcpPacket::HeadAndRecords list =
            TcpPacket::decodeHeadAndRecords(packet, client.bodyInflater());
        std::vector<ChatterRecord> chatters;
        chatters.reserve(list.records.size());
        for (const auto& record : list.records) {
            chatters.push_back(ChatterRecord::decode(record));
        }
        client.onRoomChatterList(loadLE<int32_t>(list.head.data()), chatters);
        return true;
    }
};

class CmdChatProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // The raw packet is passed on undecoded. onChatMessage checks its length itself and either
        // shows the packet or holds it for a paused room.
        client.onChatMessage(packet);
        return true;
    }
};

// The server's reply to the user's own chat message needs no action.
class CmdChatResponseToSpeakerProcessor : public NothingToDoProcessor {};

class CmdChatterPropChange2Processor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::ChatterRecordChanged>(packet);
        client.onChatterRecordChanged(c.record, static_cast<int32_t>(c.roomId));
        return true;
    }
};

class CmdKeywordFilterListS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // The raw packet is passed on, and the client decodes the keyword list itself; command 50
        // below does the same for nicknames.
        client.onKeywordList(packet);
        return true;
    }
};

class CmdInvalidNickNameListS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onInvalidNicknameList(packet);
        return true;
    }
};

class CmdRoomListS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // This processor's verdict comes from the client: when onRoomList returns false, the
        // connection ends.
        return client.onRoomList(packet);
    }
};

class CmdLoginFailS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::LoginRefused>(packet);
        client.onLoginRefused(c.code, c.reason);
        // The handler runs first, so the client gets the code and reason before false ends the
        // connection.
        return false;
    }
};

// Command 20 ends the connection without its packet being read.
class CmdInvalidClientVersionS2CProcessor : public RefusalProcessor {};

class CmdUpdateAfficheS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        auto c = read<cmd::AnnouncementUpdated>(packet);
        // The decoded text is moved into the handler instead of being copied; command 40 below
        // does the same.
        client.onAnnouncementUpdated(static_cast<int32_t>(c.roomId), std::move(c.text));
        return true;
    }
};

class CmdPrivateRoomCreatedS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::PrivateRoomCreated>(packet);
        client.onPrivateRoomCreated(static_cast<int32_t>(c.roomId), c.first, c.second);
        return true;
    }
};

class CmdPrivateRoomServer2CallerProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::PrivateChatRefused>(packet);
        client.onPrivateChatRefused(c.result, c.text);
        return true;
    }
};

class CmdChatRoomDestroyS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // Command 13 takes the same leaveRoom path as the user closing the room's tab.
        client.leaveRoom(static_cast<int32_t>(read<cmd::RoomClosed>(packet).roomId));
        return true;
    }
};

class CmdResponseEnterRoomS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::EnterRoomAnswer>(packet);
        client.onEnterRoomAnswer(static_cast<int32_t>(c.roomId), c.result, c.reason);
        return true;
    }
};

// Command 34 ends the connection without its packet being read.
class CmdNotifyChatterDisabledS2CProcessor : public RefusalProcessor {};

class CmdKickoutS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::KickedOut>(packet);
        client.onKickedOut(c.code, c.reason);
        // As with the login refusal, the handler runs with the code and reason before false ends
        // the connection.
        return false;
    }
};

class CmdRoomPeriodInfoS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::RollingMessage>(packet);
        client.onRollingMessage(static_cast<int32_t>(c.roomId), c.intervalSeconds, c.text);
        return true;
    }
};

// Command 47 is accepted and otherwise ignored.
class CmdRoomPeriodInfoRetListS2CProcessor : public NothingToDoProcessor {};

class CmdSysNotifyS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        auto c = read<cmd::SystemMessage>(packet);
        client.onSystemMessage(c.intervalSeconds, std::move(c.text));
        return true;
    }
};

class CmdSetAccountLevelS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::SetAccountLevelResult>(packet);
        client.onSetAccountLevelResult(c.result, c.text);
        return true;
    }
};

class CmdSetUsersVipTimeS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::VipGiven>(packet);
        // The room id and hours come from the command's gift part, and the affected accounts are
        // passed along with them.
        client.onVipGiven(static_cast<int32_t>(c.gift.roomId), c.gift.hours, c.accounts);
        return true;
    }
};

class CmdAutoAddUsersVipTimeResponseS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onRandomVipSettings(read<cmd::RandomVipSettings>(packet));
        return true;
    }
};

class CmdAutoAddUsersVipTimeSetS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::SetRandomVipResult>(packet);
        client.onSetRandomVipResult(c.result, c.text);
        return true;
    }
};

class CmdAllRoomChatterCountS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // The decoded counts vector is copied into the handler's by-value parameter.
        client.onRoomChatterCounts(read<cmd::RoomChatterCounts>(packet).counts);
        return true;
    }
};

class CmdRoomSettingS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onRoomSettings(read<cmd::RoomSettings>(packet).settings);
        return true;
    }
};

class CmdResponseRoomLimitS2AProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // Only the raw limit stream is passed on; decoding it is left to the client.
        client.onRoomLimits(read<cmd::RoomLimits>(packet).limitStream);
        return true;
    }
};

class CmdUserRightsS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::UserRights>(packet);
        // The user-rights block is decoded here, while the rights that follow it stay a raw stream
        // for the client to read.
        client.onUserRights(c.block, c.rightsStream);
        return true;
    }
};

class CmdSelfRightsS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        // Only the raw rights stream of the local user is passed on.
        client.onSelfRights(read<cmd::SelfRights>(packet).rightsStream);
        return true;
    }
};

class CmdSysAdminQueryRoomSettingS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        const auto c = read<cmd::RoomOwners>(packet);
        client.onRoomOwners(c.room, c.owners);
        return true;
    }
};

class CmdResponseRoomAdminsS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onRoomAdmins(read<cmd::RoomAdmins>(packet).admins);
        return true;
    }
};

class CmdRoomAllowLevelResponseS2CProcessor : public Processor {
  public:
    bool process(ChatClient& client, std::span<const uint8_t> packet) override {
        client.onAllowedRoles(read<cmd::AllowedRoles>(packet).allowLevel);
        return true;
    }
};

template <class P>
void add(ProcessorRegistry<ChatClient>::ProcessorMap& processors, uint16_t command) {
    // emplace leaves an existing entry in place, so a second registration of the same number would
    // be discarded and the first processor kept. Each number must therefore appear only once
    // below.
    processors.emplace(command, std::make_unique<P>());
}

}  // namespace

// The numbers are the server's command codes; listing order does not matter because the map keys
// processors by number. Every processor type is registered under exactly one number.
ProcessorRegistry<ChatClient>::ProcessorMap makeChatClientProcessors() {
    ProcessorRegistry<ChatClient>::ProcessorMap processors;
    add<CmdHeartbeatProcessor>(processors, 1);
    add<CmdSuccessProcessor>(processors, 2);
    add<CmdFailProcessor>(processors, 3);
    add<CmdFail2Processor>(processors, 54);
    add<CmdWelcomeProcessor>(processors, 5);
    add<CmdLoginOkProcessor>(processors, 7);
    add<CmdChatterEnterRoomS2CProcessor>(processors, 9);
    add<CmdChatterExitRoomS2CProcessor>(processors, 10);
    add<CmdResponseRoomChatterListS2CProcessor>(processors, 12);
    add<CmdChatProcessor>(processors, 14);
    add<CmdChatResponseToSpeakerProcessor>(processors, 15);
    add<CmdChatterPropChange2Processor>(processors, 52);
    add<CmdKeywordFilterListS2CProcessor>(processors, 17);
    add<CmdInvalidNickNameListS2CProcessor>(processors, 50);
    add<CmdRoomListS2CProcessor>(processors, 18);
    add<CmdLoginFailS2CProcessor>(processors, 19);
    add<CmdInvalidClientVersionS2CProcessor>(processors, 20);
    add<CmdUpdateAfficheS2CProcessor>(processors, 23);
    add<CmdPrivateRoomCreatedS2CProcessor>(processors, 27);
    add<CmdPrivateRoomServer2CallerProcessor>(processors, 26);
    add<CmdChatRoomDestroyS2CProcessor>(processors, 13);
    add<CmdResponseEnterRoomS2CProcessor>(processors, 33);
    add<CmdNotifyChatterDisabledS2CProcessor>(processors, 34);
    add<CmdKickoutS2CProcessor>(processors, 38);
    add<CmdRoomPeriodInfoS2CProcessor>(processors, 42);
    add<CmdRoomPeriodInfoRetListS2CProcessor>(processors, 47);
    add<CmdSysNotifyS2CProcessor>(processors, 40);
    add<CmdSetAccountLevelS2CProcessor>(processors, 49);
    add<CmdSetUsersVipTimeS2CProcessor>(processors, 60);
    add<CmdAutoAddUsersVipTimeResponseS2CProcessor>(processors, 62);
    add<CmdAutoAddUsersVipTimeSetS2CProcessor>(processors, 64);
    add<CmdAllRoomChatterCountS2CProcessor>(processors, 66);
    add<CmdRoomSettingS2CProcessor>(processors, 68);
    add<CmdResponseRoomLimitS2AProcessor>(processors, 73);
    add<CmdUserRightsS2CProcessor>(processors, 77);
    add<CmdSelfRightsS2CProcessor>(processors, 87);
    add<CmdSysAdminQueryRoomSettingS2CProcessor>(processors, 82);
    add<CmdResponseRoomAdminsS2CProcessor>(processors, 79);
    add<CmdRoomAllowLevelResponseS2CProcessor>(processors, 89);
    return processors;
}

}  // namespace chat

/*
 * Builds the byte packets a test server sends to a chat client to stress it: a weighted random mix
 * of ordinary, malformed, oversized and out-of-place server packets; endings that stop a session,
 * with the messages paired to them; and a fixed cycle of error packets, each paired with a text.
 * HostileMix holds a Scene (room, own chatter, crowd ids) and a seeded generator. next() draws a
 * kind against cumulative weights, and packetOf hands it to one builder. The builders share the
 * generator, the message sequence, the private-room toggle and the turn counters, so output
 * depends on the seed and the order of calls. The slow largest list and near-bound packets are
 * built on first use and cached.
 */
#include "hostile_mix.h"

#include <zlib.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "admin/rights_list.h"
#include "admin/room_limit.h"
#include "content/chat_message.h"
#include "protocol/commands/commands.h"
#include "protocol/tcp_packet.h"
#include "util/byte_stream.h"
#include "util/little_endian.h"
#include "util/text_codec.h"

namespace hostile {

namespace cmd = chat::cmd;
using chat::buildPacket;

namespace {

// A kind's chance is its weight divided by the sum of every weight in kKinds; the constructor
// accumulates that sum in table order, and next() indexes this table by the same order.
struct KindInfo {
    MixKind kind;
    std::string_view name;
    uint32_t weight;  // per 100,000 packets
};

// At 10,000 packets a second the rare kinds come about once a second (the largest chatter list),
// every two seconds (bodies near the bound) or every few seconds (rooms reopened).
constexpr std::array<KindInfo, kMixKinds> kKinds = {{
    {MixKind::Chat, "chat", 26000},
    {MixKind::DamagedChat, "damaged-chat", 20000},
    {MixKind::IgnoredChat, "ignored-chat", 5000},
    {MixKind::LongChat, "long-chat", 20},
    {MixKind::Churn, "churn", 8000},
    {MixKind::RecordChange, "record-change", 4000},
    {MixKind::Heartbeat, "heartbeat", 5000},
    {MixKind::ServerText, "server-text", 6000},
    {MixKind::UnknownCommand, "unknown-command", 8000},
    {MixKind::UnaskedReply, "unasked-reply", 8000},
    {MixKind::Notice, "notice", 2000},
    {MixKind::RoomSettings, "room-settings", 1000},
    {MixKind::Answer, "answer", 1000},
    {MixKind::RoomList, "room-list", 500},
    {MixKind::WordList, "word-list", 500},
    {MixKind::LargestChatterList, "largest-chatter-list", 10},
    {MixKind::NearBound, "near-bound", 5},
    {MixKind::RoomReopened, "room-reopened", 3},
    {MixKind::PrivateRoom, "private-room", 5},
}};

// Picked uniformly by chatFrom, longChat and notice; the set mixes Chinese, Latin and link-like
// texts.
constexpr std::array<std::u16string_view, 12> kPhrases = {
    u"大家好",
    u"今天的活动几点开始",
    u"有没有一起组队的",
    u"客服在吗",
    u"充值没有到账",
    u"周末双倍经验",
    u"http://www.morvex.com/news",
    u"GG",
    u"www.morvex.com",
    u"see you later",
    u"装备强化失败了",
    u"谢谢",
};

// Room id used only by privateRoom, for both the creation and the closing packet.
constexpr uint16_t kPrivateRoom = 50001;
// ignoredChat uses this id as a speaker outside the room.
constexpr uint32_t kStranger = 7;
// Used by ignoredChat and by the error packets as a room id for which the client has no page.
constexpr uint32_t kNoSuchRoom = 77777;

// Ids that no processor of the client takes: free ids and the client's own requests.
constexpr std::array<uint16_t, 24> kUnknownIds = {0,  4,  6,  8,  11, 16,  21,   22,
                                                  24, 25, 28, 35, 39, 41,  48,   53,
                                                  59, 63, 65, 67, 90, 999, 4096, 65535};

void appendUnits(Packet& packet, std::u16string_view text) {
    chat::appendWide(packet, text);
}

// Rewrites the header's size field after a builder has grown or cut a packet; every builder here
// that resizes an already built packet calls this afterwards.
void seal(Packet& packet) {
    chat::sealPacketSize(packet);
}

// Joins whole packets, each with its own header, into one buffer so they go out back to back as a
// single drawn item.
Packet concat(std::initializer_list<Packet> packets) {
    Packet all;
    for (const Packet& packet : packets) {
        all.insert(all.end(), packet.begin(), packet.end());
    }
    return all;
}

// A small valid BMP (16 x 12, 24 bits) and bytes that no picture reader takes.
Packet smallBitmap() {
    constexpr int32_t width = 16;
    constexpr int32_t height = 12;
    constexpr uint32_t rowBytes = width * 3;
    constexpr uint32_t pixelBytes = rowBytes * height;
    Packet bmp(54 + pixelBytes, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    // File size at byte 2, pixel data offset at 10, info header size at 14, then width, height,
    // one plane and 24 bits per pixel. The compression field at 30 stays 0, meaning uncompressed.
    chat::storeLE<uint32_t>(bmp.data() + 2, static_cast<uint32_t>(bmp.size()));
    chat::storeLE<uint32_t>(bmp.data() + 10, 54);
    chat::storeLE<uint32_t>(bmp.data() + 14, 40);
    chat::storeLE<int32_t>(bmp.data() + 18, width);
    chat::storeLE<int32_t>(bmp.data() + 22, height);
    chat::storeLE<uint16_t>(bmp.data() + 26, 1);
    chat::storeLE<uint16_t>(bmp.data() + 28, 24);
    chat::storeLE<uint32_t>(bmp.data() + 34, pixelBytes);
    for (uint32_t i = 0; i < pixelBytes; ++i) {
        // Fills the pixels with a repeating byte pattern; i * 7 wraps at 256 through the cast.
        bmp[54 + i] = static_cast<uint8_t>(i * 7);
    }
    return bmp;
}

const Packet& pictureBytes(uint32_t which) {
    // Built once, on the first call.
    static const std::array<Packet, 3> pictures = {
        smallBitmap(),
        Packet{'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0},  // cut GIF
        Packet(600, 0xA5),                                                      // no picture
    };
    // Any index is reduced modulo 3: 0 is the valid bitmap, 1 the cut GIF and 2 bytes that are no
    // picture.
    return pictures[which % pictures.size()];
}

// A section of `kind` with `payload`; its size field says `sizeField` (the real size when none).
void appendSection(Packet& packet, uint8_t kind, const Packet& payload,
                   std::optional<uint32_t> sizeField = std::nullopt) {
    // The size field sits in the first four bytes of the head and the kind byte at offset 4; any
    // further head bytes stay zero from the resize. The packet's own size field is not updated, so
    // callers must seal afterwards.
    const size_t at = packet.size();
    packet.resize(at + chat::ChatSection::kHeadSize);
    chat::storeLE<uint32_t>(
        packet.data() + at,
        sizeField.value_or(static_cast<uint32_t>(chat::ChatSection::kHeadSize + payload.size())));
    packet[at + 4] = kind;
    packet.insert(packet.end(), payload.begin(), payload.end());
}

// Encodes the text as UTF-16 units; terminated adds one zero unit (two bytes) after them.
Packet wideBytes(std::u16string_view text, bool terminated) {
    Packet bytes;
    appendUnits(bytes, text);
    if (terminated) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

// A near-bound body: `unit` repeated up to just under the inflate bound.
Packet repeatedBody(uint16_t command, const Packet& unit) {
    const size_t limit = TcpPacket::kMaxInflatedBody - 1024;
    Packet packet = makePacket(command, 0);
    packet.reserve(kPacketHeaderSize + limit);
    // Adds whole units while the body stays within the limit, so it ends at most kMaxInflatedBody
    // - 1024 bytes long. A unit longer than the limit leaves the body empty. The header keeps what
    // makePacket wrote, and each caller passes the result through compressBody or uses only its
    // body.
    while (packet.size() - kPacketHeaderSize + unit.size() <= limit) {
        packet.insert(packet.end(), unit.begin(), unit.end());
    }
    return packet;
}

// A compressed packet whose body is made before compressing, so its size field may pass the
// receive buffer before compression but not after.
Packet compressedBody(uint16_t command, const Packet& body) {
    Packet plain = makePacket(command, 0);
    plain.insert(plain.end(), body.begin(), body.end());
    return compressBody(plain);
}

// The body of a chatter list before its records: the room id, then zeros.
Packet chatterListHead(uint32_t room) {
    // The head is ChatterList::kHeadSize bytes, with the room id little-endian in its first four.
    Packet head(chat::cmd::RoomChatterList::kHeadSize, 0);
    chat::storeLE<uint32_t>(head.data(), room);
    return head;
}

void appendRecord(Packet& body, const chat::ChatterRecord& record) {
    const auto bytes = record.encode();
    body.insert(body.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::string_view mixKindName(MixKind kind) {
    // Linear scan of kKinds; a kind not in the table gives "?".
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            return info.name;
        }
    }
    return "?";
}

// The packet must hold at least a full header, since the body size is found by subtraction.
Packet compressBody(const Packet& packet) {
    const size_t bodySize = packet.size() - kPacketHeaderSize;
    // compressBound gives zlib's worst-case output size for the buffer; compress2 then overwrites
    // compressedSize with the actual length, and the resize below trims to it.
    uLongf compressedSize = compressBound(bodySize);
    Packet compressed(kPacketHeaderSize + compressedSize);
    if (compress2(compressed.data() + kPacketHeaderSize, &compressedSize,
                  packet.data() + kPacketHeaderSize, bodySize, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("compress2 failed");
    }
    compressed.resize(kPacketHeaderSize + compressedSize);
    // Keeps the original header's other fields and replaces only the total size (header plus
    // compressed body) and the compressed flag.
    PacketHeader header = PacketHeader::read(packet.data());
    header.size = static_cast<uint32_t>(compressed.size());
    header.compressed = 1;
    header.write(compressed.data());
    // The check runs after the packet is built, so an oversized result is never returned; callers
    // such as largestList depend on their data compressing below kMaxPacketSize.
    if (compressed.size() > kMaxPacketSize) {
        throw std::length_error("a compressed body past the receive buffer");
    }
    return compressed;
}

// --- Endings ---

namespace {

struct EndingInfo {
    Ending ending;
    std::string_view name;
};
// Maps each Ending to the name that endingByName and endingName look up; the two functions scan
// this same table.
constexpr std::array<EndingInfo, 10> kEndings = {{
    {Ending::None, "none"},
    {Ending::Kick, "kick"},
    {Ending::SizeTooSmall, "size-too-small"},
    {Ending::SizeTooLarge, "size-too-large"},
    {Ending::InflateBound, "inflate-bound"},
    {Ending::Version, "version"},
    {Ending::Disabled, "disabled"},
    {Ending::LoginRefused, "login-refused"},
    {Ending::EmptyRoomList, "empty-room-list"},
    {Ending::Close, "close"},
}};

constexpr const char* kCommunicationFailed = "与聊天服务服务器通讯失败！";
// The kick code and both reasons are shared by endingPacket and endingMessages, so each expected
// message carries exactly the values its packet sends.
constexpr int32_t kKickCode = 7;
constexpr std::u16string_view kKickReason = u"恶意刷屏";
constexpr std::u16string_view kRefusalReason = u"账号已在别处登录";

// A header-only chat-message packet whose size field is overwritten with any value, even one the
// header cannot have.
Packet headerWithSize(uint32_t size) {
    Packet packet = makePacket(static_cast<uint16_t>(chat::CommandId::ChatMessage), 0);
    chat::storeLE<uint32_t>(packet.data(), size);
    return packet;
}

}  // namespace

// Exact, case-sensitive match against kEndings; an unknown name gives nullopt.
std::optional<Ending> endingByName(std::string_view name) {
    for (const EndingInfo& info : kEndings) {
        if (info.name == name) {
            return info.ending;
        }
    }
    return std::nullopt;
}

std::string_view endingName(Ending ending) {
    for (const EndingInfo& info : kEndings) {
        if (info.ending == ending) {
            return info.name;
        }
    }
    return "?";
}

Packet endingPacket(Ending ending) {
    switch (ending) {
        case Ending::None:
        // These two endings produce no bytes.
        case Ending::Close:
            return {};
        case Ending::Kick:
            return buildPacket(cmd::KickedOut{kKickCode, std::u16string(kKickReason)});
        case Ending::SizeTooSmall:
            // One byte less than a header.
            return headerWithSize(kPacketHeaderSize - 1);
        case Ending::SizeTooLarge:
            // One byte past the receive buffer.
            return headerWithSize(kMaxPacketSize + 1);
        case Ending::InflateBound:
            // The zeros inflate to two bytes past the inflate bound, but compress to far less, so
            // the packet itself still fits the receive buffer; otherwise compressBody would throw.
            return compressedBody(static_cast<uint16_t>(chat::CommandId::KeywordList),
                                  Packet(TcpPacket::kMaxInflatedBody + 2, 0));
        case Ending::Version:
            return buildPacket(cmd::ClientVersionRefused{});
        case Ending::Disabled:
            return buildPacket(cmd::ChatterDisabled{});
        case Ending::LoginRefused:
            return buildPacket(cmd::LoginRefused{1, std::u16string(kRefusalReason)});
        case Ending::EmptyRoomList:
            return buildPacket(cmd::RoomList{});
    }
    // Reached only for a value outside the enumerators.
    return {};
}

// Gives the messages expected, in order, for each ending; every ending except None ends with
// kCommunicationFailed.
std::vector<std::string> endingMessages(Ending ending) {
    switch (ending) {
        case Ending::None:
            return {};
        case Ending::Kick:
            // Built from the same code and reason the Kick packet sends, with the reason converted
            // from UTF-16 to UTF-8.
            return {"服务器已断开与您的连接！\r\n代码：" + std::to_string(kKickCode) +
                        "\r\n原因：" + chat::utf16ToUtf8(kKickReason),
                    kCommunicationFailed};
        case Ending::LoginRefused:
            return {"登录失败：" + chat::utf16ToUtf8(kRefusalReason), kCommunicationFailed};
        case Ending::EmptyRoomList:
            return {"收到服务器发来的房间列表为空！", kCommunicationFailed};
        case Ending::Close:
            return {"从服务器取数据失败，错误代码 0", kCommunicationFailed};
        case Ending::SizeTooSmall:
        case Ending::SizeTooLarge:
        case Ending::InflateBound:
        case Ending::Version:
        case Ending::Disabled:
            return {kCommunicationFailed};
    }
    return {};
}

// --- The mix ---

HostileMix::HostileMix(Scene scene, uint32_t seed) : scene_(std::move(scene)), random_(seed) {
    // Running sums of the weights in kKinds order: the first three are 26000, 46000 and 51000, and
    // the last is the total that next() draws below.
    uint32_t sum = 0;
    for (size_t i = 0; i < kKinds.size(); ++i) {
        sum += kKinds[i].weight;
        cumulativeWeights_[i] = sum;
    }
}

// The largest list and the near-bound bodies take seconds to make, so a run without them (the
// crash trials' records) does not make them.
const Packet& HostileMix::largestList() {
    // An empty cache means not yet built; later calls return the same packet.
    if (!largestList_.empty()) {
        return largestList_;
    }
    // Uncompressed, the largest list is far past the receive buffer.
    Packet largest = chatterListHead(scene_.room);
    // The client's own record comes first, then kLargestRoom - 1 crowd records, making
    // kLargestRoom chatters in all. The ids run on from firstCrowdId even past the scene's crowd
    // size.
    appendRecord(largest, crowdRecord(scene_.ownChatterId));
    for (uint32_t i = 0; i + 1 < kLargestRoom; ++i) {
        appendRecord(largest, crowdRecord(scene_.firstCrowdId + i));
    }
    // Made through compressedBody; compressBody throws if even the compressed list passes
    // kMaxPacketSize.
    largestList_ = compressedBody(static_cast<uint16_t>(chat::CommandId::RoomChatterList), largest);
    return largestList_;
}

const std::vector<Packet>& HostileMix::nearBoundPackets() {
    if (!nearBoundPackets_.empty()) {
        return nearBoundPackets_;
    }
    // Words: mostly empty strings (NUL units), which the reader skips, and a few words.
    Packet words = wideBytes(u"外挂", true);
    words.resize(words.size() + 4096, 0);
    chat::RoomRecord room;
    // An entry of the full record size, for the room list body.
    room.entryLength = chat::RoomRecord::kSize;
    room.roomId = scene_.room;
    room.name = u"压力测试";
    room.rollingMessage = u"欢迎";
    const auto entry = room.encode();
    Packet chatterList = chatterListHead(scene_.room);
    const auto record = crowdRecord(scene_.firstCrowdId).encode();
    // Command 0 is a placeholder: only the repeated records are kept, cut from after the header
    // and placed behind the chatter-list head.
    Packet repeatedRecords = repeatedBody(0, Packet(record.begin(), record.end()));
    chatterList.insert(chatterList.end(), repeatedRecords.begin() + kPacketHeaderSize,
                       repeatedRecords.end());
    // Four packets, handed out in turn by nearBound: keyword list, invalid-nickname list, room
    // list and chatter list, each with a body just under the inflate bound.
    nearBoundPackets_ = {
        compressBody(repeatedBody(static_cast<uint16_t>(chat::CommandId::KeywordList), words)),
        compressBody(
            repeatedBody(static_cast<uint16_t>(chat::CommandId::InvalidNicknameList), words)),
        compressBody(repeatedBody(static_cast<uint16_t>(chat::CommandId::RoomList),
                                  Packet(entry.begin(), entry.end()))),
        compressedBody(static_cast<uint16_t>(chat::CommandId::RoomChatterList), chatterList),
    };
    return nearBoundPackets_;
}

uint32_t HostileMix::pick(uint32_t below) {
    // Uniform in [0, below - 1]; below must be at least 1, since 0 would wrap the upper bound.
    // pick(20) == 0 holds one time in twenty.
    return std::uniform_int_distribution<uint32_t>(0, below - 1)(random_);
}

uint32_t HostileMix::crowdMember() {
    // A crowd id in [firstCrowdId, firstCrowdId + crowdSize - 1]; crowdSize must not be zero.
    return scene_.firstCrowdId + pick(scene_.crowdSize);
}

// The record depends only on the id, so the same id always gives the same record; churn, crowdList
// and the error packets rely on that.
chat::ChatterRecord HostileMix::crowdRecord(uint32_t id) const {
    chat::ChatterRecord record;
    record.chatterId = id;
    if (id == scene_.ownChatterId) {
        record.account = scene_.ownAccount;
        record.nickname = chat::gbkToUtf16(scene_.ownAccount);
    } else {
        record.account = "user" + std::to_string(id);
        record.nickname = u"玩家" + chat::utf8ToUtf16(std::to_string(id));
    }
    record.reserved92 = 255;
    // The sex cycles M, F, U by id modulo 3.
    record.sex = "MFU"[id % 3];
    // The middle three MAC bytes hold the id's low 24 bits, so MACs differ for ids below 2^24.
    record.mac = {0x00,
                  0x1A,
                  static_cast<uint8_t>(id >> 16),
                  static_cast<uint8_t>(id >> 8),
                  static_cast<uint8_t>(id),
                  0x01};
    // The id is added from the second byte up, so the low byte stays 0x7F.
    record.ip = 0x0100007F + (id << 8);
    // A few staff, owners and administrators among them, for the colours of their lines.
    constexpr std::array<uint32_t, 8> kRoles = {0, 0, 0, 0, 0x02, 0x20, 0x40, 0x10};
    // The role is picked by id modulo 8: id 1004 gives index 4, role 0x02. The client's own record
    // always gets 0.
    record.roleFlags = id == scene_.ownChatterId ? 0 : kRoles[id % kRoles.size()];
    return record;
}

Packet HostileMix::crowdList() const {
    cmd::RoomChatterList list;
    list.roomId = scene_.room;
    list.chatters.push_back(crowdRecord(scene_.ownChatterId));
    // Every crowd member in order, behind the client's own record.
    for (uint32_t i = 0; i < scene_.crowdSize; ++i) {
        list.chatters.push_back(crowdRecord(scene_.firstCrowdId + i));
    }
    Packet packet = buildPacket(list);
    // Lists over 8192 bytes go out compressed.
    return packet.size() > 8192 ? compressBody(packet) : packet;
}

HostileMix::Drawn HostileMix::next() {
    // upper_bound finds the first running sum above the draw: a draw of 25999 selects Chat and
    // 26000 selects DamagedChat.
    const uint32_t draw = pick(cumulativeWeights_.back());
    const auto found = std::upper_bound(cumulativeWeights_.begin(), cumulativeWeights_.end(), draw);
    const MixKind kind = kKinds[static_cast<size_t>(found - cumulativeWeights_.begin())].kind;
    return {kind, packetOf(kind)};
}

Packet HostileMix::packetOf(MixKind kind) {
    switch (kind) {
        case MixKind::Chat:
            return chat();
        case MixKind::DamagedChat:
            return damagedChat();
        case MixKind::IgnoredChat:
            return ignoredChat();
        case MixKind::LongChat:
            return longChat();
        case MixKind::Churn:
            return churn();
        case MixKind::RecordChange:
            return recordChange();
        case MixKind::Heartbeat:
            return heartbeat();
        case MixKind::ServerText:
            return serverText();
        case MixKind::UnknownCommand:
            return unknownCommand();
        case MixKind::UnaskedReply:
            return unaskedReply();
        case MixKind::Notice:
            return notice();
        case MixKind::RoomSettings:
            return roomSettings();
        case MixKind::Answer:
            return answer();
        case MixKind::RoomList:
            return roomList();
        case MixKind::WordList:
            return wordList();
        case MixKind::LargestChatterList:
            return largestList();
        case MixKind::NearBound:
            return nearBound();
        case MixKind::RoomReopened:
            return roomReopened();
        case MixKind::PrivateRoom:
            return privateRoom();
    }
    // Reached only for a kind outside the enumerators.
    return heartbeat();
}

// --- Chat ---

Packet HostileMix::chatFrom(uint32_t speaker, int32_t target, bool damaged) {
    chat::ChatMessageHeader header;
    header.roomId = static_cast<int32_t>(scene_.room);
    // One counter shared with longChat, so every message built here gets a new sequence number.
    header.sequence = ++sequence_;
    header.speakerId = static_cast<int32_t>(speaker);
    header.targetId = target;
    header.sendTime = chat::SystemTime::now();
    header.nickname = u"玩家" + chat::utf8ToUtf16(std::to_string(speaker));
    constexpr std::array<std::u16string_view, 4> kFaces = {u"宋体", u"黑体", u"楷体", u"微软雅黑"};
    header.style.face = kFaces[pick(kFaces.size())];
    header.style.size = static_cast<int32_t>(9 + pick(8));
    // Any 24-bit colour.
    header.style.colour = pick(0x1000000);
    // Bold and italic come one time in five, underline one time in eight.
    header.style.bold = static_cast<uint8_t>(pick(5) == 0);
    header.style.italic = static_cast<uint8_t>(pick(5) == 0);
    header.style.underline = static_cast<uint8_t>(pick(8) == 0);
    if (damaged) {
        // A style no dialog offers: a face of 32 units without terminator, absurd sizes.
        constexpr std::array<int32_t, 5> kSizes = {0, -12, 1, 1000, 0x7FFFFFFF};
        // The damaged message's size is taken from this set, replacing the ordinary size picked
        // above.
        header.style.size = kSizes[pick(kSizes.size())];
    }
    chat::ChatMessageBuilder builder(header);
    // One to four pieces. Each piece is an emoticon 1..40 three times in twenty, a picture one
    // time in twenty, and otherwise a phrase.
    const uint32_t pieces = 1 + pick(4);
    for (uint32_t i = 0; i < pieces; ++i) {
        const uint32_t what = pick(20);
        if (what < 3) {
            builder.appendEmote(static_cast<int32_t>(1 + pick(40)));
        } else if (what == 3) {
            // Only damaged messages may carry the broken picture bytes; ordinary ones always get
            // the valid bitmap.
            builder.appendPicture(pictureBytes(damaged ? pick(3) : 0));
        } else {
            builder.appendText(kPhrases[pick(kPhrases.size())]);
        }
    }
    Packet packet = std::move(builder).finish();
    if (damaged && pick(2) == 0) {
        // Face field without terminator.
        for (size_t i = 0; i < chat::TextStyle::kFaceUnits; ++i) {
            // Writes kFaceUnits copies of a non-zero unit from byte 44, which the code treats as
            // the start of the face field, so no terminator remains. The size is unchanged, so no
            // reseal is needed.
            chat::storeLE<uint16_t>(packet.data() + 44 + 2 * i, u'字');
        }
    }
    return packet;
}

Packet HostileMix::chat() {
    const uint32_t speaker = crowdMember();
    // One message in twenty is a whisper to the client.
    const int32_t target = pick(20) == 0 ? static_cast<int32_t>(scene_.ownChatterId) : 0;
    return chatFrom(speaker, target, false);
}

Packet HostileMix::damagedChat() {
    // Starts from a message with a damaged style, then appends one of the twelve trailing sections
    // below.
    Packet packet = chatFrom(crowdMember(), 0, true);
    // 0..11; 11 falls to the default case.
    const uint32_t variant = pick(12);
    switch (variant) {
        case 0:  // a section of size 0: the walk stops there
            appendSection(packet, 2, wideBytes(u"不该出现", true), 0);
            break;
        case 1:  // a section shorter than its head
            appendSection(packet, 2, wideBytes(u"短", true), 5);
            break;
        case 2:  // a section that claims more than the packet holds
            appendSection(packet, 2, wideBytes(u"超长", true), 1'000'000);
            break;
        case 3:  // a text without terminator
            appendSection(packet, 2, wideBytes(u"没有结尾的文字", false));
            break;
        case 4:  // an odd number of text bytes
            appendSection(packet, 2, Packet{'a', 0, 'b'});
            break;
        case 5:  // an unknown kind, then text
            appendSection(packet, 9, Packet(40, 0x5A));
            appendSection(packet, 2, wideBytes(u"未知之后", true));
            break;
        case 6: {  // emoticons out of every range: none, negative, far past the last file
            constexpr std::array<int32_t, 4> kNumbers = {0, -5, 9999, 0x7FFFFFFF};
            Packet number(4);
            chat::storeLE<int32_t>(number.data(), kNumbers[pick(kNumbers.size())]);
            appendSection(packet, 3, number);
            break;
        }
        case 7:  // an emoticon section of the wrong length
            appendSection(packet, 3, Packet(7, 1));
            break;
        case 8:  // narrow text: bytes that are not GBK, and no terminator
            appendSection(packet, 1, Packet{0x81, 0x30, 0xFF, 0xFE, 0x80, 'x', 0xA1});
            break;
        case 9:  // a picture file path and picture bytes that are no picture
            appendSection(packet, 5, wideBytes(u"C:\\Windows\\win.ini", true));
            appendSection(packet, 4, pictureBytes(2));
            break;
        case 10: {  // texts with NUL inside, lone surrogates, direction marks, control characters
            const std::u16string odd = {u'前',     char16_t{0xD800}, u'\u202E', char16_t{7},
                                        u'\uFFFF', char16_t{0},      u'后'};
            appendSection(packet, 2, wideBytes(odd, true));
            break;
        }
        default:  // a text section without payload
            appendSection(packet, 2, Packet{});
            break;
    }
    // appendSection does not update the size field, so the packet is sealed once all sections are
    // in.
    seal(packet);
    return packet;
}

Packet HostileMix::ignoredChat() {
    // Four equally likely variants.
    switch (pick(4)) {
        case 0: {  // at most 164 bytes: ignored whatever it holds
            Packet packet = chatFrom(crowdMember(), 0, false);
            // Cut to kIgnoredUpToSize bytes and resealed.
            packet.resize(chat::cmd::ChatMessage::kIgnoredUpToSize);
            seal(packet);
            return packet;
        }
        case 1: {  // for a room without a page
            Packet packet = chatFrom(crowdMember(), 0, false);
            // Overwrites the room id at byte 24; the size stays the same, so no reseal is needed.
            chat::storeLE<uint32_t>(packet.data() + 24, kNoSuchRoom);
            return packet;
        }
        case 2:  // from somebody who is not in the room
            return chatFrom(kStranger, 0, false);
        default:  // a whisper between two others
            // The two crowd members are drawn independently and may be the same id.
            return chatFrom(crowdMember(), static_cast<int32_t>(crowdMember()), false);
    }
}

Packet HostileMix::longChat() {
    chat::ChatMessageHeader header;
    header.roomId = static_cast<int32_t>(scene_.room);
    header.sequence = ++sequence_;
    header.speakerId = static_cast<int32_t>(crowdMember());
    header.sendTime = chat::SystemTime::now();
    header.nickname = u"长文";
    chat::ChatMessageBuilder builder(header);
    std::u16string text;
    // Phrases and spaces are added until the text reaches at least 80,000 units; the style keeps
    // the header's defaults.
    while (text.size() < 80'000) {
        text += kPhrases[pick(kPhrases.size())];
        text += u' ';
    }
    builder.appendText(text);
    return std::move(builder).finish();
}

// --- Chatters ---

Packet HostileMix::churn() {
    const uint32_t id = crowdMember();
    // The same id leaves and re-enters with the same record, in one buffer.
    return concat({buildPacket(cmd::ChatterLeft{scene_.room, id}),
                   buildPacket(cmd::ChatterEntered{scene_.room, crowdRecord(id)})});
}

Packet HostileMix::recordChange() {
    chat::ChatterRecord record = crowdRecord(crowdMember());
    // X is outside the M, F, U that crowdRecord uses.
    record.sex = static_cast<uint8_t>("MFUX"[pick(4)]);
    // One time in three the role flags become any value in 0..255.
    record.roleFlags = pick(3) == 0 ? pick(0x100) : record.roleFlags;
    record.nickname = u"新名字" + chat::utf8ToUtf16(std::to_string(pick(1000)));
    Packet packet = buildPacket(cmd::ChatterRecordChanged{record, scene_.room});
    if (pick(2) == 0) {
        // A nickname that fills its 12 units without terminator.
        for (size_t i = 0; i < chat::ChatterRecord::kNicknameUnits; ++i) {
            // Writes from byte 24 + 68, which the code takes as the nickname's place in the
            // packet; the size is unchanged, so no reseal is needed.
            chat::storeLE<uint16_t>(packet.data() + 24 + 68 + 2 * i, u'满');
        }
    }
    return packet;
}

Packet HostileMix::ownNicknameChange(uint32_t n) const {
    // packetOf never calls this; it is const and draws nothing, so the result depends only on n.
    chat::ChatterRecord record = crowdRecord(scene_.ownChatterId);
    record.nickname = u"改名" + chat::utf8ToUtf16(std::to_string(n));
    return buildPacket(cmd::ChatterRecordChanged{record, scene_.room});
}

// --- The rest of the mix ---

Packet HostileMix::heartbeat() {
    Packet packet = buildPacket(cmd::Heartbeat{});
    if (pick(4) == 0) {
        // One heartbeat in four gains 1..100 trailing bytes of 0x11 and is resealed.
        packet.resize(packet.size() + 1 + pick(100), 0x11);
        seal(packet);
    }
    return packet;
}

Packet HostileMix::serverText() {
    const auto command =
        static_cast<uint16_t>(pick(2) == 0 ? chat::CommandId::Success : chat::CommandId::Fail);
    Packet packet = makePacket(command, 0);
    const std::string text = chat::utf8ToGbk("服务器消息，编号 " + std::to_string(pick(100000)));
    packet.insert(packet.end(), text.begin(), text.end());
    // Four equally likely endings for the text; the default adds nothing, so the text has no
    // terminator.
    switch (pick(4)) {
        case 0:  // terminated
            packet.push_back(0);
            break;
        case 1:  // 4 KB of text
            packet.resize(packet.size() + 4096, 'x');
            break;
        case 2:  // bytes that are not GBK
            packet.insert(packet.end(), {0x81, 0xFF, 0x80});
            break;
        default:  // no terminator
            break;
    }
    seal(packet);
    return packet;
}

Packet HostileMix::unknownCommand() {
    // Any id from kUnknownIds, with pick(1500) passed to makePacket for the body.
    Packet packet = makePacket(kUnknownIds[pick(kUnknownIds.size())], pick(1500));
    for (size_t i = kPacketHeaderSize; i < packet.size(); ++i) {
        // Each body byte is the low byte of one generator output.
        packet[i] = static_cast<uint8_t>(random_());
    }
    return packet;
}

Packet HostileMix::unaskedReply() {
    // Eight reply kinds, each equally likely.
    switch (pick(8)) {
        case 0: {
            tekna::OutputByteStream out;
            chat::RoomLimitList().write(out);
            return buildPacket(cmd::RoomLimits{out.take()});
        }
        case 1: {
            chat::RightsList rights;
            rights.grant(10003, static_cast<int32_t>(scene_.room));
            tekna::OutputByteStream out;
            rights.write(out);
            cmd::UserRights reply;
            reply.block.account = "user" + std::to_string(crowdMember());
            reply.block.roomId = scene_.room;
            reply.rightsStream = out.take();
            return buildPacket(reply);
        }
        case 2:
            return buildPacket(
                cmd::RoomAdmins{scene_.room, {{"user1001", 0x40}, {"user1002", 0x20}}});
        case 3: {
            cmd::RoomOwners reply;
            reply.room.roomId = scene_.room;
            reply.room.maxPeople = 500;
            reply.room.roomName = u"压力测试";
            reply.owners = {"user1003", "user1004"};
            return buildPacket(reply);
        }
        case 4:
            return buildPacket(cmd::AllowedRoles{scene_.room, pick(0x100)});
        case 5: {
            cmd::RoomChatterCounts counts;
            // 0..49 entries; each writes a first word of 2..11 and a second word of 0..9999.
            counts.counts.resize(pick(50));
            for (auto& count : counts.counts) {
                chat::storeLE<uint32_t>(count.data(), 2 + pick(10));
                chat::storeLE<uint32_t>(count.data() + 4, pick(10000));
            }
            return buildPacket(counts);
        }
        case 6:
            return buildPacket(cmd::ChatAnswer{});
        default:
            return buildPacket(cmd::RollingMessageList{});
    }
}

Packet HostileMix::notice() {
    std::u16string text;
    // 1..30 phrases; about one separator in six is the string with link-like and script-like text.
    const uint32_t length = 1 + pick(30);
    for (uint32_t i = 0; i < length; ++i) {
        text += kPhrases[pick(kPhrases.size())];
        text += pick(6) == 0 ? u" javascript:alert(1) file:///etc/passwd " : u" ";
    }
    Packet packet;
    const uint32_t choice = pick(5);
    switch (choice) {
        case 0:
            packet = buildPacket(cmd::AnnouncementUpdated{scene_.room, text});
            break;
        case 1: {
            cmd::RollingMessage rolling;
            rolling.roomId = scene_.room;
            // Half the time the interval is 0, otherwise 1..60 seconds.
            rolling.intervalSeconds = pick(2) == 0 ? 0 : 1 + pick(60);
            rolling.text = text.substr(0, 100);
            packet = buildPacket(rolling);
            break;
        }
        case 2:
            packet = buildPacket(cmd::SystemMessage{pick(2) == 0 ? 0 : 1 + pick(600), text});
            break;
        case 3: {
            cmd::VipGiven given;
            given.gift.hours = 1 + pick(72);
            given.gift.roomId = scene_.room;
            for (uint32_t i = pick(20); i > 0; --i) {
                given.accounts.push_back("user" + std::to_string(crowdMember()));
            }
            packet = buildPacket(given);
            break;
        }
        default:
            packet = buildPacket(cmd::FailWithMessage{static_cast<int32_t>(scene_.room), text});
            break;
    }
    // Only the texts that end their packet may lose their terminator: the rolling message's text
    // sits in a field of fixed size and the VIP notice ends in its list, so a shorter one of
    // those is an error packet.
    const bool textEnds = choice == 0 || choice == 2 || choice == 4;
    // Applies to one in three text-ending packets, and only when the last two bytes are zero and
    // the packet is at least two bytes past the header, so only a real wide terminator is removed.
    if (textEnds && pick(3) == 0 && packet.size() >= kPacketHeaderSize + 2 &&
        packet[packet.size() - 1] == 0 && packet[packet.size() - 2] == 0) {
        packet.resize(packet.size() - 2);  // the wide text loses its terminator
        seal(packet);
    }
    return packet;
}

Packet HostileMix::roomSettings() {
    cmd::RoomSettings settings;
    settings.settings.roomId = scene_.room;
    settings.settings.maxPeople = pick(10000);
    // Half the time the interval and the character limit are 0, otherwise any value up to the
    // bound.
    settings.settings.speechIntervalMs = pick(2) == 0 ? 0 : pick(60000);
    settings.settings.maxCharacters = pick(2) == 0 ? 0 : pick(100000);
    settings.settings.maxPictures = pick(10);
    settings.settings.allowCustomTextStyle = pick(2) == 0;
    settings.settings.allowPictures = pick(2) == 0;
    settings.settings.firstSpeechVerification = pick(2) == 0;
    return buildPacket(settings);
}

Packet HostileMix::answer() {
    // Half the time a private-chat refusal with code 0, otherwise a room-entry answer with code 0
    // and no text.
    if (pick(2) == 0) {
        return buildPacket(cmd::PrivateChatRefused{0, chat::utf8ToGbk("没有被拒绝")});
    }
    return buildPacket(cmd::EnterRoomAnswer{scene_.room, 0, ""});
}

Packet HostileMix::roomList() const {
    cmd::RoomList list;
    // The entries are keyed by id, so when scene_.room is 1, 3, 4 or 5 its entry is reused and the
    // list holds four rooms, not five.
    for (const uint32_t id : {1u, scene_.room, 3u, 4u, 5u}) {
        chat::RoomRecord& room = list.rooms[id];
        room.entryLength = chat::RoomRecord::kSize;
        room.roomId = id;
        room.attributes = 0x08;
        room.name = id == 1 ? u"在线客服" : u"房间" + chat::utf8ToUtf16(std::to_string(id));
    }
    return buildPacket(list);
}

Packet HostileMix::wordList() {
    // The set removes duplicate generated words: three fixed words plus up to 49 more.
    std::set<std::u16string> words = {u"外挂", u"代练", u"私服"};
    for (uint32_t i = pick(50); i > 0; --i) {
        words.insert(u"词" + chat::utf8ToUtf16(std::to_string(pick(100000))));
    }
    // Half keyword lists, half invalid-nickname lists, with the same words.
    if (pick(2) == 0) {
        return buildPacket(cmd::KeywordList{words});
    }
    return buildPacket(cmd::InvalidNicknameList{words});
}

Packet HostileMix::nearBound() {
    const std::vector<Packet>& packets = nearBoundPackets();
    // Goes through the four cached packets in turn, independent of the generator, and returns a
    // copy of each.
    return packets[nearBoundTurn_++ % packets.size()];
}

Packet HostileMix::roomReopened() const {
    // Closes the room, answers a fresh entry, re-enters the client and sends the full crowd list,
    // all in one buffer.
    return concat({buildPacket(cmd::RoomClosed{scene_.room}),
                   buildPacket(cmd::EnterRoomAnswer{scene_.room, 0, ""}),
                   buildPacket(cmd::ChatterEntered{scene_.room, crowdRecord(scene_.ownChatterId)}),
                   crowdList()});
}

Packet HostileMix::privateRoom() {
    // Alternates on each call: calls 1, 3, 5 create the private room and calls 2, 4, 6 close it.
    privateRoomOpen_ = !privateRoomOpen_;
    if (!privateRoomOpen_) {
        return buildPacket(cmd::RoomClosed{kPrivateRoom});
    }
    return buildPacket(cmd::PrivateRoomCreated{kPrivateRoom, crowdRecord(scene_.ownChatterId),
                                               crowdRecord(crowdMember())});
}

// --- Error packets ---

ErrorPacket HostileMix::nextError() {
    constexpr const char* kInvalidData = "无效数据";
    constexpr const char* kNoSuchRoomText = "没有这个房间";
    // Cuts a packet to the given size and reseals it, so the header agrees with the shorter body.
    auto truncated = [](Packet packet, size_t size) {
        packet.resize(size);
        seal(packet);
        return packet;
    };
    Packet garbage = makePacket(static_cast<uint16_t>(chat::CommandId::KeywordList), 64);
    // Fills the 64 body bytes with 0x5A.
    std::fill(garbage.begin() + kPacketHeaderSize, garbage.end(), 0x5A);
    // Sets the 16-bit header field at byte 6 to 1; case 6 pairs the packet with an inflate
    // failure. Built on every call, though only case 6 uses it.
    chat::storeLE<uint16_t>(garbage.data() + 6, 1);

    // Goes through the twelve cases in fixed order, independent of the generator; 11 falls to the
    // default.
    switch (errorTurn_++ % 12) {
        case 0:
            return {
                truncated(buildPacket(cmd::ChatterEntered{scene_.room, crowdRecord(1000)}), 100),
                kInvalidData};
        case 1:
            return {
                truncated(buildPacket(cmd::ChatterRecordChanged{crowdRecord(1000), scene_.room}),
                          120),
                kInvalidData};
        case 2:
            return {truncated(buildPacket(cmd::RollingMessage{}), 30), kInvalidData};
        case 3: {
            cmd::RoomChatterList list;
            list.roomId = kNoSuchRoom;
            list.chatters = {crowdRecord(1000)};
            // A well-formed list for a room the client has no page for.
            return {buildPacket(list), kNoSuchRoomText};
        }
        case 4:
            // A chatter list whose body is makePacket's 50-byte body rather than an encoded list.
            return {makePacket(static_cast<uint16_t>(chat::CommandId::RoomChatterList), 50),
                    kInvalidData};
        case 5:
            // The same command with a body length of 0, paired with the invalid-size text.
            return {makePacket(static_cast<uint16_t>(chat::CommandId::RoomChatterList), 0),
                    "File: .\\TcpPacket\nLine: 35\n Err: Invalid Packet Size"};
        case 6:
            return {garbage, "ZLib function \"inflate\" failed, error=-3"};
        case 7:
            return {buildPacket(cmd::FailWithMessage{0, u"服务器拒绝了操作"}), "服务器拒绝了操作"};
        case 8:
            // Carries the missing room's id with a one-unit text; the expected text is the
            // no-such-room message, not the packet's own text.
            return {buildPacket(cmd::FailWithMessage{static_cast<int32_t>(kNoSuchRoom), u"x"}),
                    kNoSuchRoomText};
        case 9:
            return {buildPacket(cmd::EnterRoomAnswer{scene_.room, 5, chat::utf8ToGbk("房间已满")}),
                    "房间已满"};
        case 10:
            return {buildPacket(cmd::PrivateChatRefused{1, chat::utf8ToGbk("对方拒绝了私聊")}),
                    "对方拒绝了私聊"};
        default:
            return {buildPacket(cmd::ChatterLeft{kNoSuchRoom, 1000}), kNoSuchRoomText};
    }
}

}  // namespace hostile

#pragma once
// The packets of the hostile server: what a server that means harm, or a broken one, could send to
// a client that has logged in and entered a room. Three families, so that a run can tell what it
// shows:
// - the survivable mix: packets the client must take without ending and without a window of its
//   own (valid chat and every kind of damaged chat, chatter churn, lists of the largest size,
//   compressed bodies close to the inflate bound, texts without terminators, unknown commands,
//   administration replies nobody asked for, heartbeats, rooms closed and opened again);
// - error packets: each makes the client show one error box and go on (a truncated command, a
//   command for a room without a page, a bad zlib stream, a refusal);
// - endings: one packet (or the closed connection) that ends the client through its fatal path,
//   with its message.
// The same seed gives the same packets, so a run can be repeated.
#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/commands/chatter_record.h"

namespace hostile {

using Packet = std::vector<uint8_t>;

// Who is where: the room the client entered, its chatter id, and the crowd around it.
struct Scene {
    uint32_t room = 2;
    uint32_t ownChatterId = 1;
    std::string ownAccount = "demo";  // GBK
    // The crowd's chatter ids are firstCrowdId .. firstCrowdId + crowdSize - 1.
    uint32_t firstCrowdId = 1000;
    uint32_t crowdSize = 200;
};

// The largest chatter list a room can have: at most 9999 people, the client among them.
inline constexpr uint32_t kLargestRoom = 9999;

// The kinds of the survivable mix, each drawn with its weight (per 100,000 packets).
enum class MixKind {
    Chat,                // valid chat from the crowd: styles, emoticons, links, pictures, whispers
    DamagedChat,         // sections of size 0, below 8, past the end, without terminator, unknown
    IgnoredChat,         // at most 164 bytes, for another room, from a stranger, whisper to others
    LongChat,            // one text section near the packet limit
    Churn,               // a chatter of the crowd leaves and comes back
    RecordChange,        // a chatter of the crowd changes its record (nickname without terminator)
    Heartbeat,           // command 1, sometimes with a body
    ServerText,          // success and fail texts, with and without terminator
    UnknownCommand,      // ids no processor takes, with bodies of any length
    UnaskedReply,        // administration replies and counts nobody asked for
    Notice,              // announcement, rolling and system messages, VIP notices, room notices
    RoomSettings,        // the room's settings
    Answer,              // a refusal with result 0, an entry answer for the open room
    RoomList,            // a small room list
    WordList,            // small keyword and nickname word lists
    LargestChatterList,  // 9999 chatters, compressed
    NearBound,           // compressed bodies that inflate to just under the bound
    RoomReopened,        // the room is closed and entered again at once
    PrivateRoom,         // a private room opens and closes
};

inline constexpr size_t kMixKinds = 19;
std::string_view mixKindName(MixKind kind);

// What ends a run.
enum class Ending {
    None,           // the run ends quietly; the connection stays until the client leaves
    Kick,           // kicked out (38)
    SizeTooSmall,   // a header whose size is 23
    SizeTooLarge,   // a header whose size is one past the receive buffer
    InflateBound,   // a compressed body that inflates past the bound
    Version,        // client version refused (20)
    Disabled,       // chatter disabled (34)
    LoginRefused,   // login refused (19), late
    EmptyRoomList,  // a room list without rooms
    Close,          // the server closes the connection
};

std::optional<Ending> endingByName(std::string_view name);
std::string_view endingName(Ending ending);
// The packet that ends the run; empty for None and Close (which is no packet).
Packet endingPacket(Ending ending);
// What the client shows on this ending, in order (the message boxes' texts, UTF-8).
std::vector<std::string> endingMessages(Ending ending);

// One packet that makes the client show an error box and go on, and the box's text.
struct ErrorPacket {
    Packet packet;
    std::string message;  // UTF-8
};

class HostileMix {
  public:
    HostileMix(Scene scene, uint32_t seed);

    // Makes the largest chatter list and the near-bound bodies now (they take seconds), not when
    // first drawn in the middle of a run.
    void makeLargeBodies() {
        largestList();
        nearBoundPackets();
    }

    // The chatter list that sets the crowd in the room (the answer to the client's request).
    Packet crowdList() const;

    // The next packet of the survivable mix. Some kinds are a few packets that must arrive
    // together (a room closed and entered again): they come as one buffer.
    struct Drawn {
        MixKind kind;
        Packet bytes;
    };
    Drawn next();
    // The next packet of one kind.
    Packet packetOf(MixKind kind);
    // The next error packet; they take turns.
    ErrorPacket nextError();

    // A valid chat message from the crowd, sent now (the records mix of the crash trials).
    Packet chat();
    // The client's own record in the room changed by the server, with a nickname numbered `n`:
    // the client writes it to its settings file.
    Packet ownNicknameChange(uint32_t n) const;

  private:
    uint32_t crowdMember();
    uint32_t pick(uint32_t below);
    Packet chatFrom(uint32_t speaker, int32_t target, bool damaged);
    Packet damagedChat();
    Packet ignoredChat();
    Packet longChat();
    Packet churn();
    Packet recordChange();
    Packet heartbeat();
    Packet serverText();
    Packet unknownCommand();
    Packet unaskedReply();
    Packet notice();
    Packet roomSettings();
    Packet answer();
    Packet roomList() const;
    Packet wordList();
    Packet nearBound();
    Packet roomReopened() const;
    Packet privateRoom();
    chat::ChatterRecord crowdRecord(uint32_t id) const;
    const Packet& largestList();
    const std::vector<Packet>& nearBoundPackets();

    Scene scene_;
    std::mt19937 random_;
    std::array<uint32_t, kMixKinds> cumulativeWeights_{};
    int32_t sequence_ = 0;
    size_t errorTurn_ = 0;
    size_t nearBoundTurn_ = 0;
    bool privateRoomOpen_ = false;
    // Built when first drawn: the largest chatter list and the near-bound bodies.
    Packet largestList_;
    std::vector<Packet> nearBoundPackets_;
};

// `packet` with its body compressed as one zlib stream and the compressed flag set.
Packet compressBody(const Packet& packet);

}  // namespace hostile

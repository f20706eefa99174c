/*
 * Runs the client side of a chat session: a worker started by connect() reports socket events
 * through a WorkerEventSink, received bytes are cut into packets by framer_ and handed to
 * dispatch(), and the processors call the on… handlers below. The handlers keep the shared state:
 * ownRecord_, the open rooms with their chatter maps, the room table, both word filters, the own
 * rights and the administration dialog slots. The session moves in order: connect() wires the
 * windows and log once, kConnected sends Hello, onWelcome sends the login, and the room list
 * triggers a request for chatter counts. Rooms open only after the server answers an EnterRoom or
 * creates a private room. endProgram() ends it all once.
 */
#include "client/chat_client.h"

#include <stdexcept>

#include "admin/account_level.h"
#include "admin/chatter_order.h"
#include "client/client_processors.h"
#include "client/ports/main_window_port.h"
#include "client/ports/prompt_port.h"
#include "client/ports/room_page_port.h"
#include "protocol/commands/commands.h"
#include "protocol/tcp_packet.h"
#include "storage/chat_log.h"
#include "storage/user_config.h"
#include "util/blank_trim.h"
#include "util/text_codec.h"
#include "util/wire_text.h"

namespace chat {

namespace {

// The commands whose handlers inflate their body when it comes compressed.
std::set<uint16_t> commandsWithCompressedBodies() {
    // Handed to inflation_ in the constructor; the pause test in handleReceived asks inflation_
    // whether a packet of these commands is still held.
    return {static_cast<uint16_t>(CommandId::RoomChatterList),
            static_cast<uint16_t>(CommandId::KeywordList),
            static_cast<uint16_t>(CommandId::InvalidNicknameList),
            static_cast<uint16_t>(CommandId::RoomList)};
}

// Limit in UTF-16 characters; cutNickname keeps the prefix whose length utf16PrefixLength gives
// for 11, so a 15-character nickname keeps its first 11.
constexpr size_t kNicknameCharacters = 11;
// onWelcome cuts the login account to the GBK prefix gbkPrefixLength gives for 63 bytes.
constexpr size_t kAccountBytes = 63;

std::u16string cutNickname(std::u16string_view text) {
    return std::u16string(text.substr(0, utf16PrefixLength(text, kNicknameCharacters)));
}

// The account is GBK bytes. It is decoded, then cut like any nickname, and serves as the fallback
// nickname whenever a room nickname is empty or filtered.
std::u16string accountNickname(const std::string& gbkAccount) {
    return cutNickname(gbkToUtf16(gbkAccount));
}

// Staff skip the nickname and keyword checks in applyRoomNickname, onChatterRecordChanged and
// changeOwnNickname.
bool isStaff(uint32_t roleFlags) {
    return (roleFlags & AccountLevel::kStaff) != 0;
}

// Builds the complete packet and goes through ChatClient::send, which drops it when no worker
// exists.
template <class Command>
void sendCommand(ChatClient& client, const Command& command) {
    const std::vector<uint8_t> packet = buildPacket(command);
    client.send(packet);
}

}  // namespace

// Forwards the worker's events to the client for as long as the client lives.
class ChatClient::WorkerEventSink : public IoServer::WorkerEvents {
  public:
    // The sink holds a raw pointer; the worker shares the sink, so the destructor detaches it and
    // later calls find nullptr.
    explicit WorkerEventSink(ChatClient* client) : client_(client) {}
    void detach() { client_ = nullptr; }

    // A detached sink answers false, as a client that has ended would.
    bool onWorkerEvent(uint32_t event) override {
        return client_ != nullptr && client_->onConnectionEvent(event);
    }
    void onSocketSetupFailed(std::string_view text) override {
        if (client_ != nullptr) {
            client_->onSocketSetupFailed(text);
        }
    }
    // Detached, it reports no packets and no job.
    bool packetsWaiting() const override { return client_ != nullptr && client_->packetsWaiting(); }
    std::function<void()> takeJob() override {
        return client_ != nullptr ? client_->takeWorkerJob() : nullptr;
    }

  private:
    ChatClient* client_;
};

// The framer is first built without a log; connect() rebuilds it with the log it opens, and gives
// the registry the same log.
ChatClient::ChatClient(UserConfig& config, tekna::MessageBoxPort& messages,
                       const EthernetAdapters& adapters, const HostResolver& resolver,
                       ChatClientOptions options)
    : config_(config),
      messages_(messages),
      adapters_(adapters),
      resolver_(resolver),
      options_(std::move(options)),
      framer_([this](std::span<const uint8_t> packet) { return dispatch(packet); }, nullptr),
      inflation_(commandsWithCompressedBodies()),
      registry_(makeChatClientProcessors(), messages) {
    // Defaults for the record before login; onLoginAccepted overwrites the id, role flags and
    // nickname, and sets reserved92 to 255.
    ownRecord_.reserved92 = 1;
    ownRecord_.sex = 'U';
    ownRecord_.reserved97 = 1;
}

// The sink is detached before the worker is stopped, so nothing the worker delivers while stopping
// reaches a client being destroyed.
ChatClient::~ChatClient() {
    if (eventSink_) {
        eventSink_->detach();
    }
    if (worker_) {
        IoServer::stopWorker(worker_);
    }
}

// --- Connection lifecycle ---

void ChatClient::connect(const ClientWindows& windows, const LoginIdentity& identity,
                         const std::string& commandLineHost, int32_t roomId) {
    // Only the first call wires the windows, prompts, loop, identity and log; later calls keep
    // what the first one set.
    if (mainWindow_ == nullptr) {
        mainWindow_ = &windows.mainWindow;
        prompts_ = &windows.prompts;
        loop_ = windows.loop;
        identity_ = identity;
        // A caller-supplied openLog replaces the default createChatLog.
        log_ = options_.openLog ? options_.openLog() : createChatLog();
        // Rebuilt so that packets are framed with the log now open; the dispatch target stays this
        // client.
        framer_ = PacketFramer([this](std::span<const uint8_t> packet) { return dispatch(packet); },
                               log_.get());
        registry_.setLog(log_.get());
    }
    // A call with roomId 1 only records the windows, and connectRequested_ lets the worker start
    // at most once.
    if (roomId == 1 || connectRequested_) {
        return;
    }
    connectRequested_ = true;
    // The worker holds this sink in a shared pointer, so it can outlive the client; the
    // destructor's detach covers that.
    eventSink_ = std::make_shared<WorkerEventSink>(this);
    // The address list comes from the command-line host, falling back to the configured default
    // host, with the configured port.
    IoServer::startWorker(
        worker_,
        chatServerAddresses(resolver_, commandLineHost, options_.defaultHost, options_.port), loop_,
        eventSink_, options_.timeouts);
    // Cancelling the connecting prompt asks the main window to quit; the worker is not stopped
    // here.
    if (prompts_->showModalPrompt(client_text::kConnecting, true) == PromptPort::kCancelled) {
        mainWindow_->postQuit();
    }
}

// Returns false once ended_ is set and on each failure path, true otherwise, including for events
// not listed.
bool ChatClient::onConnectionEvent(uint32_t event) {
    if (ended_) {
        return false;
    }
    switch (event) {
        case IoServer::WorkerEvent::kConnected:
            // Framer state left from an earlier connection is dropped before the Hello starts a
            // new exchange.
            framer_.reset();
            sendCommand(*this, cmd::Hello{});
            // Cancelling the logging-in prompt ends the program through endProgram, which also
            // stops the worker.
            if (prompts_->showModalPrompt(client_text::kLoggingIn, true) ==
                PromptPort::kCancelled) {
                endProgram();
            }
            return true;
        case IoServer::WorkerEvent::kDataReadable:
            // A failed read or frame ends the session with the communication-failed message.
            if (!handleReceived()) {
                fail(client_text::kCommunicationFailed);
                return false;
            }
            return true;
        case IoServer::WorkerEvent::kNoServerReachable:
            fail(client_text::kNoServer);
            return false;
        case IoServer::WorkerEvent::kConnectionLost:
            fail(client_text::kConnectionLost);
            return false;
        default:
            return true;
    }
}

// A wait prompt closed by a packet ends its loop at the next turn, and the code after it (the
// room entry after the login) expects every packet of the read that closed it to be handled by
// then: once a prompt is closed, the slice lasts to the end of what has been read.
bool ChatClient::handleReceived() {
    using Clock = std::chrono::steady_clock;
    // The slice bounds how long one readable event keeps handling packets before giving the event
    // loop a turn.
    const Clock::time_point sliceEnd = Clock::now() + options_.handlingSlice;
    promptsClosed_ = false;
    int asked = 0;
    // A packet whose body is being inflated by the worker waits for it, and so do those behind
    // it; after a prompt closed, nothing waits (see above).
    const PacketFramer::PauseTest pause = [this, sliceEnd, &asked](std::span<const uint8_t> next) {
        if (promptsClosed_) {
            return false;
        }
        // The first packet asked about never pauses for time because asked starts at 0, so each
        // call handles at least one packet unless inflation_ holds it. With a zero slice, exactly
        // one packet is handled and the second pauses.
        return inflation_.holds(next) || (asked++ > 0 && Clock::now() >= sliceEnd);
    };
    // Packets left paused by an earlier call are resumed without reading more bytes.
    if (framer_.packetWaiting()) {
        return framer_.commit(0, pause);
    }
    return readAndFrame(pause);
}

bool ChatClient::readAndFrame(const PacketFramer::PauseTest& pause) {
    // With no worker there is nothing to read, and the caller treats it as a failure.
    if (!worker_) {
        return false;
    }
    // freeSpace is the framer's own buffer, so bytes are received straight into it and commit only
    // records how many arrived.
    const std::span<uint8_t> space = framer_.freeSpace();
    if (space.empty()) {
        return true;  // the packets being handled fill the buffer: read after they are done
    }
    const IoServer::Worker::Received received = worker_->receive(space);
    // A zero count is treated as failure. The worker logs its error and the code is shown; the
    // false return then makes onConnectionEvent show the communication-failed message and end the
    // program.
    if (received.count == 0) {
        worker_->readFailed(received.error, log_.get());
        messages_.showMessage("从服务器取数据失败，错误代码 " + std::to_string(received.error),
                              tekna::MessageCaption::None, tekna::MessageIcon::Error);
        return false;
    }
    return framer_.commit(received.count, pause);
}

// Reported by the worker when its socket could not be set up; ignored after the session has ended.
void ChatClient::onSocketSetupFailed(std::string_view text) {
    if (ended_) {
        return;
    }
    messages_.showMessage(text, tekna::MessageCaption::None, tekna::MessageIcon::Error);
    endProgram();
}

// Calls stop() on the worker while worker_ itself stays set.
void ChatClient::stopWorkerFlag() {
    if (worker_) {
        worker_->stop();
    }
}

// The worker is stopped before the error box appears, then endProgram runs.
void ChatClient::fail(std::string_view text) {
    stopWorkerFlag();
    messages_.showMessage(text, tekna::MessageCaption::None, tekna::MessageIcon::Error);
    endProgram();
}

// ended_ makes this run once, and before connect() has wired a main window it does nothing.
void ChatClient::endProgram() {
    if (ended_ || mainWindow_ == nullptr) {
        return;
    }
    ended_ = true;
    stopWorkerFlag();
    mainWindow_->postQuit();
    // Only with the window still there are prompts closed, every open room left (sending LeaveRoom
    // for each), and the window destroyed.
    if (mainWindow_->exists()) {
        prompts_->closeAllPrompts();
        leaveRoom(-1);
        mainWindow_->destroy();
    }
}

// Without a worker the packet is silently dropped.
void ChatClient::send(std::span<const uint8_t> packet) {
    if (worker_) {
        worker_->send(packet, log_.get());
    }
}

void ChatClient::closeAllPrompts() {
    // Setting promptsClosed_ makes the pause test in handleReceived stop pausing, so the rest of
    // the current read is handled before the closed prompt's loop returns.
    promptsClosed_ = true;
    if (prompts_ != nullptr) {
        prompts_->closeAllPrompts();
    }
}

void ChatClient::onHeartbeat() {
    sendCommand(*this, cmd::Heartbeat{});
}

// Server text arrives in GBK and is logged as UTF-8 after the prefix.
void ChatClient::onServerText(std::string_view prefix, const std::string& gbkText) {
    tekna::logMessage(log_.get(), std::string(prefix) + gbkToUtf8(gbkText));
}

// A positive room id puts the text on that room's page, and room() throws if the room is not open;
// any other id shows a message box.
void ChatClient::onFailWithMessage(int32_t roomId, const std::u16string& text) {
    if (roomId > 0) {
        room(roomId).page->appendNotice(text);
        return;
    }
    messages_.showMessage(utf16ToUtf8(text), tekna::MessageCaption::None,
                          tekna::MessageIcon::Error);
}

void ChatClient::onWelcome() {
    // The cut account becomes the own account for the rest of the session and is sent with the
    // login.
    ownRecord_.account =
        identity_.account.substr(0, gbkPrefixLength(identity_.account, kAccountBytes));
    cmd::Login login;
    // The MAC sent is picked by chooseLoginMac from the adapters' addresses.
    login.mac = chooseLoginMac(adapters_.addresses());
    login.account = ownRecord_.account;
    login.passwordDigest = identity_.passwordDigest;
    sendCommand(*this, login);
}

// Closes the logging-in prompt, takes the server's id and role flags, sets the nickname from the
// account, and loads the quick replies stored for that account.
void ChatClient::onLoginAccepted(uint32_t chatterId, uint32_t roleFlags) {
    closeAllPrompts();
    ownRecord_.chatterId = chatterId;
    ownRecord_.roleFlags = roleFlags;
    ownRecord_.nickname = accountNickname(ownRecord_.account);
    ownRecord_.reserved92 = 255;
    ownRecord_.sex = 'U';
    config_.loadQuickReplies(ownRecord_.account, quickReplies_);
}

void ChatClient::onLoginRefused(int32_t code, const std::u16string& reason) {
    IoServer::stopWorker(worker_);
    // Code 4 gets a fixed text; any other code shows the server's reason. The text is logged and
    // shown, and only the worker is stopped, not the program.
    const std::string text =
        std::string("登录失败：") + (code == 4 ? "无法连接聊天服务器" : utf16ToUtf8(reason));
    tekna::logMessage(log_.get(), text);
    messages_.showMessage(text, tekna::MessageCaption::None, tekna::MessageIcon::Error);
}

// Only shown; the connection's end arrives separately as a worker event.
void ChatClient::onKickedOut(int32_t code, const std::u16string& reason) {
    messages_.showMessage("服务器已断开与您的连接！\r\n代码：" + std::to_string(code) +
                              "\r\n原因：" + utf16ToUtf8(reason),
                          tekna::MessageCaption::None, tekna::MessageIcon::Error);
}

// --- Rooms ---

ChatClient::OpenRoom* ChatClient::findRoom(int32_t roomId) {
    // findRoom returns nullptr for a room that is not open, while room() throws kNoSuchRoom
    // instead.
    const auto found = openRooms_.find(roomId);
    return found == openRooms_.end() ? nullptr : &found->second;
}

const RoomPagePort* ChatClient::roomPage(int32_t roomId) const {
    const auto found = openRooms_.find(roomId);
    return found == openRooms_.end() ? nullptr : found->second.page;
}

ChatClient::OpenRoom& ChatClient::room(int32_t roomId) {
    if (OpenRoom* open = findRoom(roomId)) {
        return *open;
    }
    throw std::runtime_error(client_text::kNoSuchRoom);
}

const ChatClient::OpenRoom& ChatClient::room(int32_t roomId) const {
    const auto found = openRooms_.find(roomId);
    if (found == openRooms_.end()) {
        throw std::runtime_error(client_text::kNoSuchRoom);
    }
    return found->second;
}

const std::map<uint32_t, ChatterRecord>& ChatClient::chattersOf(int32_t roomId) const {
    return room(roomId).chatters;
}

// Filled by onChatterEntered with the server's record of this user in that room.
const ChatterRecord* ChatClient::ownRecordInRoom(int32_t roomId) const {
    const auto found = ownRecordsPerRoom_.find(roomId);
    return found == ownRecordsPerRoom_.end() ? nullptr : &found->second;
}

// Combines the account-wide role flags with this user's flags in the room, which count as 0 while
// no in-room record exists, plus the own rights list.
RoomRoleFacts ChatClient::roleFactsIn(int32_t roomId) const {
    const ChatterRecord* inRoom = ownRecordInRoom(roomId);
    return RoomRoleFacts::of(ownRecord_.roleFlags, inRoom != nullptr ? inRoom->roleFlags : 0,
                             rights_, roomId);
}

const RoomRecord* ChatClient::roomRecord(int32_t roomId) const {
    const auto found = roomTable_.find(static_cast<uint32_t>(roomId));
    return found == roomTable_.end() ? nullptr : &found->second;
}

bool ChatClient::isBlocked(const std::string& account) const {
    return config_.isBlackListed(account);
}

bool ChatClient::caughtByKeywords(std::u16string_view text) const {
    return keywordFilter_.isRestricted(text);
}

// Nicknames are checked against both the invalid-nickname list and the keyword list.
bool ChatClient::caughtByNicknameFilters(std::u16string_view text) const {
    return nicknameFilter_.isRestricted(text) || keywordFilter_.isRestricted(text);
}

bool ChatClient::userIsStaff() const {
    return isStaff(ownRecord_.roleFlags);
}

ChatClient::OpenRoom& ChatClient::openRoomPage(int32_t roomId, const std::u16string& title,
                                               uint32_t attributes, bool privateRoom) {
    // An already open room is only brought to the front; the new title, attributes and private
    // flag are ignored.
    if (OpenRoom* open = findRoom(roomId)) {
        mainWindow_->bringRoomPageToFront(roomId);
        return *open;
    }
    OpenRoom& open = openRooms_[roomId];
    open.privateRoom = privateRoom;
    open.page = &mainWindow_->openRoomPage(roomId, title, attributes, privateRoom);
    return open;
}

void ChatClient::addChatter(OpenRoom& open, const ChatterRecord& chatter) {
    // The page's flag is false for accounts on the user's blacklist.
    open.page->addChatter(chatter, !isBlocked(chatter.account));
    open.chatters.emplace(chatter.chatterId, chatter);
}

void ChatClient::applyRoomNickname(ChatterRecord& record, int32_t roomId) const {
    const RoomNickname stored = config_.readRoomNickname(ownRecord_.account, roomId);
    // The stored sex is kept only when it is 'F' or 'M'; anything else becomes 'U'.
    record.nickname = cutNickname(stored.nickname);
    record.sex = stored.sex == 'F' || stored.sex == 'M' ? static_cast<uint8_t>(stored.sex) : 'U';
    // An empty stored nickname, or a filtered one when the record is not staff, falls back to the
    // account: with nothing stored, the account's first 11 characters are used.
    if (record.nickname.empty() ||
        (!isStaff(record.roleFlags) && caughtByNicknameFilters(record.nickname))) {
        record.nickname = accountNickname(ownRecord_.account);
    }
}

ChatterRecord ChatClient::prepareOwnRecord(int32_t roomId) const {
    ChatterRecord record = ownRecord_;
    applyRoomNickname(record, roomId);
    return record;
}

// An open room is only brought to the front. A room missing from the room table is refused;
// otherwise EnterRoom carries the own record with this room's nickname.
void ChatClient::enterRoom(int32_t roomId) {
    if (isRoomOpen(roomId)) {
        mainWindow_->bringRoomPageToFront(roomId);
        return;
    }
    if (roomRecord(roomId) == nullptr) {
        messages_.showMessage(client_text::kRoomNotKnownYet, tekna::MessageCaption::None,
                              tekna::MessageIcon::Error);
        return;
    }
    sendCommand(*this, cmd::EnterRoom{static_cast<uint32_t>(roomId), prepareOwnRecord(roomId)});
    // The prompt's result is ignored; onEnterRoomAnswer closes it.
    prompts_->showModalPrompt(client_text::kEnteringRoom, false);
}

void ChatClient::leaveRoom(int32_t roomId) {
    // -1 means every open room; taking begin() each time works because each call erases the room
    // it left.
    if (roomId == -1) {
        while (!openRooms_.empty()) {
            leaveRoom(openRooms_.begin()->first);
        }
        return;
    }
    // LeaveRoom is sent even for a room that is not open; only an open room also loses its pending
    // messages and page.
    sendCommand(*this, cmd::LeaveRoom{static_cast<uint32_t>(roomId)});
    if (openRooms_.erase(roomId) == 0) {
        return;
    }
    // The room's pending messages could never be shown any more.
    pending_.erase(roomId);
    mainWindow_->closeRoomPage(roomId);
}

// Any nonzero result only shows the server's reason, or a default text when the reason is empty.
void ChatClient::onEnterRoomAnswer(int32_t roomId, int32_t result, const std::string& gbkReason) {
    closeAllPrompts();
    if (result != 0) {
        messages_.showMessage(gbkReason.empty() ? "无法进入房间" : gbkToUtf8(gbkReason),
                              tekna::MessageCaption::None, tekna::MessageIcon::Error);
        return;
    }
    const RoomRecord* record = roomRecord(roomId);
    // A room missing from the table opens with an empty name, zero attributes and no rolling
    // message.
    const RoomRecord none{};
    const RoomRecord& described = record != nullptr ? *record : none;
    OpenRoom& open = openRoomPage(roomId, described.name, described.attributes, false);
    if (!described.rollingMessage.empty()) {
        open.page->appendNotice(described.rollingMessage);
    }
    if (described.rollingIntervalSeconds != 0) {
        // Seconds become milliseconds, so 30 gives a 30000 timer.
        open.page->setRollingTimer(described.rollingIntervalSeconds * 1000);
    }
}

// Another chatter is added to the room's list. For this user, the full chatter list is requested
// instead.
void ChatClient::onChatterEntered(int32_t roomId, const ChatterRecord& record) {
    if (record.chatterId != ownRecord_.chatterId) {
        addChatter(room(roomId), record);
        return;
    }
    sendCommand(*this, cmd::RequestRoomChatterList{static_cast<uint32_t>(roomId)});
    // Without a stored nickname the account stands in, as when the room was entered, so no
    // message is ever sent with an empty nickname.
    applyRoomNickname(ownRecord_, roomId);
    // Both the global own record and this room's copy of the server record get the room nickname,
    // so ownRecord_ carries the nickname of the room entered last.
    applyRoomNickname(ownRecordsPerRoom_[roomId] = record, roomId);
}

void ChatClient::onChatterLeft(int32_t roomId, int32_t chatterId) {
    // Ids of zero or less and this user's own id are ignored, as are chatters this room does not
    // list.
    if (chatterId <= 0 || static_cast<uint32_t>(chatterId) == ownRecord_.chatterId) {
        return;
    }
    OpenRoom& open = room(roomId);
    const uint32_t id = static_cast<uint32_t>(chatterId);
    if (!open.chatters.contains(id)) {
        return;
    }
    open.page->removeChatter(id);
    open.page->removeAddressee(chatterId);
    open.chatters.erase(id);
}

// Replaces the whole list; checked runs parallel to chatters and is false for blacklisted
// accounts.
void ChatClient::onRoomChatterList(int32_t roomId, const std::vector<ChatterRecord>& chatters) {
    OpenRoom& open = room(roomId);
    open.chatters.clear();
    std::vector<bool> checked;
    checked.reserve(chatters.size());
    for (const ChatterRecord& chatter : chatters) {
        open.chatters.emplace(chatter.chatterId, chatter);
        checked.push_back(!isBlocked(chatter.account));
    }
    open.page->replaceChatters(chatters, checked);
}

// An empty nickname, a room not open, or a chatter not listed in that room is ignored.
void ChatClient::onChatterRecordChanged(const ChatterRecord& record, int32_t roomId) {
    OpenRoom* open = findRoom(roomId);
    if (record.nickname.empty() || open == nullptr) {
        return;
    }
    const auto held = open->chatters.find(record.chatterId);
    if (held == open->chatters.end()) {
        return;
    }
    // The staff check uses the role flags already held for the chatter, not those in the new
    // record.
    if (!isStaff(held->second.roleFlags) && caughtByNicknameFilters(record.nickname)) {
        return;
    }
    // This user's nickname and sex are saved for the room, except in private rooms.
    if (record.chatterId == ownRecord_.chatterId && !open->privateRoom) {
        config_.writeRoomNickname(ownRecord_.account, roomId,
                                  RoomNickname{record.nickname, static_cast<char>(record.sex)});
    }
    const std::u16string oldNickname = held->second.nickname;
    held->second = record;
    open->page->updateChatter(record);
    // A notice is posted only when the nickname changed. Staff also see the account, dotted IP and
    // hex MAC.
    if (record.nickname == oldNickname) {
        return;
    }
    std::u16string notice = oldNickname + u"已改名为：" + record.nickname;
    if (userIsStaff()) {
        notice += utf8ToUtf16(" (" + gbkToUtf8(record.account) + " " + dottedIp(record.ip) + " " +
                              hexMac(record.mac) + ")");
    }
    open->page->appendNotice(notice);
}

bool ChatClient::changeOwnNickname(const ChatterRecord& record, int32_t roomId) {
    // A nickname of blanks only is refused, and the filters are applied to the trimmed text. The
    // record itself is sent as given.
    const std::u16string_view trimmed = trimmedBlanks(record.nickname);
    const char* refusal = nullptr;
    if (trimmed.empty()) {
        refusal = "昵称不能空";
    } else if (!userIsStaff() && caughtByNicknameFilters(trimmed)) {
        refusal = "抱歉，您指定的昵称含有不雅或敏感词，请重新选择";
    }
    if (refusal != nullptr) {
        messages_.showMessage(refusal, tekna::MessageCaption::None, tekna::MessageIcon::Error);
        return false;
    }
    sendCommand(*this, cmd::ChangeOwnChatterRecord{record, static_cast<uint32_t>(roomId)});
    // True only when the change was sent.
    return true;
}

void ChatClient::onKeywordList(std::span<const uint8_t> packet) {
    // bodyInflater() inflates the body when it comes compressed.
    keywordFilter_.replaceKeywords(TcpPacket::decodeWideStringList(packet, bodyInflater()));
}

void ChatClient::onInvalidNicknameList(std::span<const uint8_t> packet) {
    nicknameFilter_.replaceKeywords(TcpPacket::decodeWideStringList(packet, bodyInflater()));
}

// An empty room table is logged, shown and answered with false. Otherwise the window's room
// selection is refreshed and chatter counts are requested.
bool ChatClient::onRoomList(std::span<const uint8_t> packet) {
    roomTable_ = cmd::RoomListEntries::read(TcpPacket::decodeRawBytes(packet, bodyInflater()));
    if (roomTable_.empty()) {
        tekna::logMessage(log_.get(), client_text::kEmptyRoomList);
        messages_.showMessage(client_text::kEmptyRoomList, tekna::MessageCaption::None,
                              tekna::MessageIcon::Error);
        return false;
    }
    if (mainWindow_ != nullptr) {
        mainWindow_->setRoomSelection(roomTable_);
    }
    sendCommand(*this, cmd::RequestRoomChatterCounts{});
    return true;
}

void ChatClient::onRoomChatterCounts(std::vector<cmd::ChatterCountRecord> counts) {
    // Closes the prompts still open and stores the counts before the main window is told they
    // arrived.
    closeAllPrompts();
    counts_ = std::move(counts);
    if (mainWindow_ != nullptr) {
        mainWindow_->roomChatterCountsArrived();
    }
}

void ChatClient::requestPrivateChat(uint32_t chatterId, int32_t roomId) {
    sendCommand(*this, cmd::PrivateChatRequest{chatterId, {}, static_cast<uint32_t>(roomId)});
}

// A zero result shows nothing.
void ChatClient::onPrivateChatRefused(int32_t result, const std::string& gbkText) {
    if (result != 0) {
        messages_.showMessage(gbkToUtf8(gbkText), tekna::MessageCaption::Error,
                              tekna::MessageIcon::Information);
    }
}

void ChatClient::onPrivateRoomCreated(int32_t roomId, const ChatterRecord& first,
                                      const ChatterRecord& second) {
    // The title passes through the system code page, as the tab shows it.
    const std::u16string title =
        gbkToUtf16(utf16ToGbk(first.nickname) + "-" + utf16ToGbk(second.nickname));
    OpenRoom& open = openRoomPage(roomId, title, 0, true);
    addChatter(open, first);
    addChatter(open, second);
}

// --- Room notices and administration replies ---

void ChatClient::onAnnouncementUpdated(int32_t roomId, std::u16string text) {
    // An announcement of a room without a window is not shown anywhere; it is no error.
    if (OpenRoom* open = findRoom(roomId)) {
        open->page->setAnnouncement(std::move(text));
    }
}

void ChatClient::onRollingMessage(int32_t roomId, uint32_t intervalSeconds,
                                  const std::u16string& text) {
    // A room missing from the table is ignored. For a known room that is not open, room() throws
    // after the table has been updated.
    const auto described = roomTable_.find(static_cast<uint32_t>(roomId));
    if (described == roomTable_.end()) {
        return;
    }
    // Kept to the prefix utf16PrefixLength gives for kRollingMessageUnits - 1 units.
    described->second.rollingMessage =
        text.substr(0, utf16PrefixLength(text, RoomRecord::kRollingMessageUnits - 1));
    described->second.rollingIntervalSeconds = intervalSeconds;
    RoomPagePort& page = *room(roomId).page;
    // The timer is stopped first, so an empty message or a zero interval leaves it off.
    page.setRollingTimer(0);
    if (described->second.rollingMessage.empty()) {
        return;
    }
    page.appendRuns(layoutSystemLine(described->second.rollingMessage));
    if (intervalSeconds != 0) {
        page.setRollingTimer(intervalSeconds * 1000);
    }
}

void ChatClient::onSystemMessage(uint32_t intervalSeconds, std::u16string text) {
    if (mainWindow_ != nullptr) {
        mainWindow_->setSystemNotice(std::move(text), intervalSeconds);
    }
}

void ChatClient::onSetAccountLevelResult(int32_t result, const std::string& gbkText) {
    if (mainWindow_ == nullptr) {
        return;
    }
    // Result 0 reports success; otherwise the server's GBK text is shown as the error.
    if (result == 0) {
        mainWindow_->showCaptionedMessage("设置用户权限成功！", "OK",
                                          tekna::MessageIcon::Information);
    } else {
        mainWindow_->showCaptionedMessage(gbkToUtf8(gbkText), "设置用户权限失败",
                                          tekna::MessageIcon::Error);
    }
}

void ChatClient::onVipGiven(int32_t roomId, uint32_t hours,
                            const std::vector<std::string>& accounts) {
    OpenRoom* open = findRoom(roomId);
    if (accounts.empty() || open == nullptr) {
        return;
    }
    // Accounts are quoted and joined with 、, so a and b become 恭喜用户 "a"、"b" followed by the hours
    // text.
    std::string notice = "恭喜用户 ";
    for (size_t i = 0; i < accounts.size(); ++i) {
        notice += (i == 0 ? "\"" : "、\"") + gbkToUtf8(accounts[i]) + "\"";
    }
    notice += " 获得Morvex赠送的体验VIP（时间" + std::to_string(hours) +
              "小时），请退出Morvex重新登录。祝游戏愉快，我们期待您的认同。";
    open->page->startRepeatedSystemLine(utf8ToUtf16(notice));
}

void ChatClient::onRandomVipSettings(const cmd::RandomVipSettings& settings) {
    closeAllPrompts();
    if (mainWindow_ != nullptr) {
        mainWindow_->openRandomVipDialog(settings);
    }
}

void ChatClient::onSetRandomVipResult(uint32_t result, const std::u16string& text) {
    if (mainWindow_ == nullptr) {
        return;
    }
    if (result != 0) {
        mainWindow_->showCaptionedMessage(utf16ToUtf8(text), "错误！", tekna::MessageIcon::Error);
    } else {
        mainWindow_->showCaptionedMessage(utf16ToUtf8(text), "提示！",
                                          tekna::MessageIcon::Information);
    }
}

void ChatClient::onRoomSettings(const RoomSettingBlock& settings) {
    const int32_t roomId = static_cast<int32_t>(settings.roomId);
    RoomPagePort& page = *room(roomId).page;
    const ChatterRecord* inRoom = ownRecordInRoom(roomId);
    // Only the room owner and room admin bits of this user's in-room flags count here.
    const uint32_t roomRoles =
        inRoom != nullptr
            ? inRoom->roleFlags & (AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin)
            : 0;
    // The page is restricted only for a user who is neither staff nor an owner or admin in this
    // room. The maximum is re-shown only when it differs from the one displayed.
    page.applyRoomSettings(settings, !userIsStaff() && roomRoles == 0);
    if (settings.maxPeople != page.shownMaxPeople()) {
        page.showMaxPeople(settings.maxPeople);
    }
}

void ChatClient::onRoomLimits(std::span<const uint8_t> stream) {
    // Prompts are closed even when no dialog holds the slot, and then the reply is dropped unread.
    closeAllPrompts();
    if (!adminDialogs_.roomLimits) {
        return;
    }
    RoomLimitList limits;
    tekna::InputByteStream in(stream);
    limits.read(in);
    adminDialogs_.roomLimits->showRoomLimits(limits);
}

void ChatClient::onUserRights(const UserRightsBlock& block, std::span<const uint8_t> stream) {
    // A reply is dropped before the prompts are closed when no dialog is open or when it concerns
    // another account than the open dialog's.
    if (!adminDialogs_.rightsGrant || adminDialogs_.rightsGrant->account() != block.account) {
        return;
    }
    closeAllPrompts();
    RightsList rights;
    tekna::InputByteStream in(stream);
    rights.read(in);
    adminDialogs_.rightsGrant->showUserRights(block, rights);
}

// Stores the user's own rights, which roleFactsIn passes on.
void ChatClient::onSelfRights(std::span<const uint8_t> stream) {
    tekna::InputByteStream in(stream);
    rights_.read(in);
}

void ChatClient::onRoomOwners(const RoomOwnerBlock& room, const std::vector<std::string>& owners) {
    closeAllPrompts();
    if (adminDialogs_.roomOwners) {
        adminDialogs_.roomOwners->showRoomOwners(room, owners);
    }
}

void ChatClient::onRoomAdmins(const std::map<std::string, uint32_t>& admins) {
    closeAllPrompts();
    if (adminDialogs_.roomAdmins) {
        adminDialogs_.roomAdmins->showRoomAdmins(admins);
    }
}

void ChatClient::onAllowedRoles(uint32_t allowLevel) {
    closeAllPrompts();
    if (adminDialogs_.allowedRoles) {
        adminDialogs_.allowedRoles->showAllowedRoles(allowLevel);
    }
}

}  // namespace chat

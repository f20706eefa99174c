/*
 * Records what a ChatClient asks of its windows, and scripts what the user answers, so tests can
 * check both. FakeMessageBoxes, FakePrompts and FakeMainWindow share one Transcript, which keeps
 * their user-visible events in a single order that tests can read or wait on. Scripted answers are
 * queued with scriptAnswer or script and used first in, first out, one per question or prompt.
 * Transcript, FakeMessageBoxes, FakePrompts and RecordingLog guard their state with a mutex;
 * FakeRoomPage and FakeMainWindow use plain public fields, except the atomic `quits`. ClientRig
 * owns one of each fake and builds the client on them.
 */
#pragma once
// Stand-ins for the windows of the chat client: each records what it was asked, so tests can check
// what the user would have seen. They are thread-safe where the integration tests read them while
// the window thread of the test writes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "client/chat_client.h"
#include "client/ports/main_window_port.h"
#include "client/ports/prompt_port.h"
#include "client/ports/room_page_port.h"
#include "null_windows.h"
#include "storage/system_font.h"
#include "storage/user_config.h"
#include "util/logger.h"
#include "util/message_box_port.h"

namespace fakes {

using namespace chat;

// The things a user saw and the program did, in order: message boxes, prompts, the end.
class Transcript {
  public:
    // Every waiter is notified after the append, so a waitFor blocked on this exact line wakes and
    // finds it.
    void add(std::string line) {
        const std::lock_guard guard(lock_);
        lines_.push_back(std::move(line));
        changed_.notify_all();
    }
    // Returns a copy, so the caller can read it after the lock is released.
    std::vector<std::string> lines() const {
        const std::lock_guard guard(lock_);
        return lines_;
    }
    // Waits (at most 10 s, a hang guard) until `line` was added.
    bool waitFor(const std::string& line) {
        std::unique_lock guard(lock_);
        // The predicate searches the whole history, so a line added before the call succeeds at
        // once. Returns false if the 10 s pass without the line.
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] {
            return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
        });
    }

  private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

struct ShownMessage {
    std::string text;
    tekna::MessageCaption caption;
    tekna::MessageIcon icon;
};

class FakeMessageBoxes : public tekna::MessageBoxPort {
  public:
    explicit FakeMessageBoxes(Transcript& transcript) : transcript_(transcript) {}
    // The lock is released before the transcript is written, so this lock and the transcript's
    // lock are never held at the same time.
    void showMessage(std::string_view text, tekna::MessageCaption caption,
                     tekna::MessageIcon icon) override {
        {
            const std::lock_guard guard(lock_);
            shown_.push_back({std::string(text), caption, icon});
        }
        transcript_.add("box: " + std::string(text));
    }
    // A question is recorded like a message; the answer is the next scripted one, else OK.
    bool confirm(std::string_view text, tekna::MessageCaption caption,
                 tekna::MessageIcon icon) override {
        // With no answer scripted, the question counts as confirmed.
        bool answer = true;
        {
            const std::lock_guard guard(lock_);
            asked_.push_back({std::string(text), caption, icon});
            if (!answers_.empty()) {
                answer = answers_.front();
                answers_.pop_front();
            }
        }
        transcript_.add("question: " + std::string(text));
        return answer;
    }
    // Each queued answer is used by exactly one later confirm call, oldest first.
    void scriptAnswer(bool ok) {
        const std::lock_guard guard(lock_);
        answers_.push_back(ok);
    }
    std::vector<ShownMessage> shown() const {
        const std::lock_guard guard(lock_);
        return shown_;
    }
    std::vector<ShownMessage> asked() const {
        const std::lock_guard guard(lock_);
        return asked_;
    }

  private:
    Transcript& transcript_;
    mutable std::mutex lock_;
    std::vector<ShownMessage> shown_;
    std::vector<ShownMessage> asked_;
    std::deque<bool> answers_;
};

// Modal prompts return at once: with the next scripted result, else as closed by an answer (8).
class FakePrompts : public PromptPort {
  public:
    explicit FakePrompts(Transcript& transcript) : transcript_(transcript) {}
    int showModalPrompt(const std::string& text, bool cancellable) override {
        // A cancellable prompt is recorded as, for example, "prompt: Retry? [cancel]".
        transcript_.add("prompt: " + text + (cancellable ? " [cancel]" : ""));
        const std::lock_guard guard(lock_);
        if (results_.empty()) {
            // An empty script means the prompt reports that it was closed by closeAllPrompts, even
            // though nothing closed it.
            return kClosedByCloseAll;
        }
        const int result = results_.front();
        results_.pop_front();
        return result;
    }
    // Counts calls and clears `open`, so a test that set `open` sees it reset when the client
    // closes all prompts.
    void closeAllPrompts() override {
        const std::lock_guard guard(lock_);
        ++closeAllCount_;
        open = false;
    }
    // The fake's prompts return at once; a test sets this to stand for one that still waits.
    bool promptOpen() const override { return open; }
    void script(int result) {
        const std::lock_guard guard(lock_);
        results_.push_back(result);
    }
    int closeAllCount() const {
        const std::lock_guard guard(lock_);
        return closeAllCount_;
    }

    // Atomic and public, so a test can set it from its own thread while the client reads it
    // through promptOpen.
    std::atomic<bool> open = false;

  private:
    Transcript& transcript_;
    mutable std::mutex lock_;
    std::deque<int> results_;
    int closeAllCount_ = 0;
};

// What a page keeps of a shown message, copied out of the packet it refers to.
struct KeptCopy {
    // This is the only constructor and it sets every field, including whisperToUser, which has no
    // default value.
    explicit KeptCopy(const KeptChatMessage& kept)
        : account(kept.account),
          nickname(kept.nickname),
          whisperToUser(kept.whisperToUser),
          sections(kept.sections.begin(), kept.sections.end()),
          style(kept.style) {}

    std::string account;
    std::u16string nickname;
    bool whisperToUser;
    std::vector<uint8_t> sections;
    TextStyle style;
};

class FakeRoomPage : public RoomPagePort {
  public:
    void appendChatMessage(uint32_t speakerId, const ChatMessageLayout& layout,
                           const KeptChatMessage& kept) override {
        // speakers, messages and kept_ each grow by one per call, so index i in all three
        // describes the same message.
        speakers.push_back(speakerId);
        messages.push_back(layout);
        kept_.emplace_back(kept);
    }
    void appendRuns(const ChatBoxRuns& runs) override { systemLines.push_back(runs); }
    void appendNotice(std::u16string_view text) override { notices.emplace_back(text); }
    void startRepeatedSystemLine(std::u16string text) override {
        repeatedLines.push_back(std::move(text));
    }
    void scrollToEnd() override { ++scrolls; }
    bool displaying() const override { return display; }
    bool showsSenderStyles() const override { return senderStyles; }
    void addChatter(const ChatterRecord& chatter, bool checked) override {
        // Keyed by chatterId: adding an id that is already listed overwrites its checked flag.
        list[chatter.chatterId] = checked;
    }
    void removeChatter(uint32_t chatterId) override { list.erase(chatterId); }
    // `checked` must have at least as many entries as `chatters`, since it is indexed in step with
    // it. emplace keeps the first entry for an id, so if an id appears twice, the first checked
    // value stays.
    void replaceChatters(const std::vector<ChatterRecord>& chatters,
                         const std::vector<bool>& checked) override {
        list.clear();
        for (size_t i = 0; i < chatters.size(); ++i) {
            list.emplace(chatters[i].chatterId, checked[i]);
        }
    }
    // Updates are only recorded; `list` is not changed.
    void updateChatter(const ChatterRecord& chatter) override { updated.push_back(chatter); }
    std::optional<int32_t> selectedAddressee() const override { return addressee; }
    void removeAddressee(int32_t chatterId) override { removedAddressees.push_back(chatterId); }
    void setAnnouncement(std::u16string text) override { announcement = std::move(text); }
    void applyRoomSettings(const RoomSettingBlock& block, bool limitInput) override {
        settings = block;
        inputLimited = limitInput;
    }
    uint32_t shownMaxPeople() const override { return maxPeople; }
    void showMaxPeople(uint32_t value) override { maxPeople = value; }
    void setRollingTimer(uint32_t milliseconds) override { rollingTimers.push_back(milliseconds); }

    // What the page was asked. `list` is the chatter list view: id -> checked.
    std::vector<ChatMessageLayout> messages;
    std::vector<uint32_t> speakers;
    std::vector<KeptCopy> kept_;
    std::vector<ChatBoxRuns> systemLines;
    std::vector<std::u16string> notices;
    std::vector<std::u16string> repeatedLines;
    int scrolls = 0;
    // Defaults: the page counts as displayed and does not show sender styles. Tests change these
    // fields to steer the client.
    bool display = true;
    bool senderStyles = false;
    std::map<uint32_t, bool> list;
    std::vector<ChatterRecord> updated;
    std::optional<int32_t> addressee;
    std::vector<int32_t> removedAddressees;
    std::u16string announcement;
    std::optional<RoomSettingBlock> settings;
    bool inputLimited = false;
    // Starts at 200; showMaxPeople overwrites it, so shownMaxPeople returns the last value shown.
    uint32_t maxPeople = 200;
    std::vector<uint32_t> rollingTimers;
};

class FakeMainWindow : public MainWindowPort {
  public:
    explicit FakeMainWindow(Transcript& transcript) : transcript_(transcript) {}

    RoomPagePort& openRoomPage(int32_t roomId, const std::u16string& title, uint32_t attributes,
                               bool privateRoom) override {
        // Opening an id that is already open replaces its page and tab. The old FakeRoomPage is
        // destroyed, so a reference returned earlier for that id no longer refers to a live page.
        auto& page = pages[roomId] = std::make_unique<FakeRoomPage>();
        tabs[roomId] = {title, attributes, privateRoom};
        transcript_.add("open room " + std::to_string(roomId));
        return *page;
    }
    // Erasing the page destroys it, and page() then returns nullptr. `closed` keeps every closed
    // id, in order.
    void closeRoomPage(int32_t roomId) override {
        pages.erase(roomId);
        tabs.erase(roomId);
        closed.push_back(roomId);
    }
    void bringRoomPageToFront(int32_t roomId) override { fronted.push_back(roomId); }
    int32_t selectedRoom() const override { return selected; }
    void markRoomNews(int32_t roomId) override { news.push_back(roomId); }
    bool isActiveWindow() const override { return active; }
    void flashTaskbarButton() override { ++flashes; }
    void setSystemNotice(std::u16string text, uint32_t interval) override {
        systemNotice = {std::move(text), interval};
    }
    void setRoomSelection(const std::map<uint32_t, RoomRecord>& rooms) override {
        // Only the number of rooms is kept, not their records.
        selectionRooms = rooms.size();
    }
    void roomChatterCountsArrived() override { ++countNotices; }
    void showCaptionedMessage(std::string_view text, std::string_view caption,
                              tekna::MessageIcon icon) override {
        captioned.push_back({std::string(text), std::string(caption), icon});
    }
    void openRandomVipDialog(const cmd::RandomVipSettings& settings) override {
        randomVip = settings;
    }
    void postQuit() override {
        // Counted in an atomic, unlike the other counters of this window.
        ++quits;
        transcript_.add("quit");
    }
    bool exists() const override { return !destroyed; }
    // Once destroyed, exists() stays false; nothing sets `destroyed` back.
    void destroy() override {
        destroyed = true;
        transcript_.add("destroyed");
    }

    // Returns nullptr for a room never opened or already closed.
    FakeRoomPage* page(int32_t roomId) {
        const auto found = pages.find(roomId);
        return found == pages.end() ? nullptr : found->second.get();
    }

    struct Tab {
        std::u16string title;
        uint32_t attributes = 0;
        bool privateRoom = false;
    };
    struct Captioned {
        std::string text;
        std::string caption;
        tekna::MessageIcon icon;
    };
    // Each page lives behind a unique_ptr, so its address stays fixed while other entries are
    // added to or removed from the map.
    std::map<int32_t, std::unique_ptr<FakeRoomPage>> pages;
    std::map<int32_t, Tab> tabs;
    std::vector<int32_t> closed;
    std::vector<int32_t> fronted;
    int32_t selected = 0;
    std::vector<int32_t> news;
    bool active = true;
    int flashes = 0;
    // Holds only the most recent notice and its interval.
    std::pair<std::u16string, uint32_t> systemNotice;
    size_t selectionRooms = 0;
    int countNotices = 0;
    std::vector<Captioned> captioned;
    std::optional<cmd::RandomVipSettings> randomVip;
    std::atomic<int> quits = 0;
    bool destroyed = false;

  private:
    Transcript& transcript_;
};

class FakeAdapters : public EthernetAdapters {
  public:
    std::vector<MacAddress> macs;
    std::vector<MacAddress> addresses() const override { return macs; }
};

// Resolves every name from a table; others fail.
class FakeResolver : public HostResolver {
  public:
    // Maps a host name to dotted IPv4 text, which resolve parses on each lookup.
    std::map<std::string, std::string> table;
    std::optional<in_addr> resolve(const std::string& host) const override;
};

class RecordingLog : public tekna::Logger {
  public:
    // Stores the full line. messages() strips it only when asked.
    void write(const std::string& line) override {
        const std::lock_guard guard(lock_);
        lines_.push_back(line);
    }
    // The messages, without date, time and line end.
    std::vector<std::string> messages() const;

  private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

// A chat client with fake windows, its settings in a fresh temporary folder.
struct ClientRig {
    // Default options give a client with default settings; the constructor replaces openLog in any
    // options given.
    explicit ClientRig(ChatClientOptions options = {});
    ~ClientRig();

    // The first pick of room 1: the client takes the windows and opens the log, no connection.
    void attachWindows(std::shared_ptr<tekna::EventLoop> loop = nullptr);
    // Login accepted for `chatterId` with `roles`, as the server's command 7 does it.
    void logIn(uint32_t chatterId, uint32_t roles = 0);
    // Feeds one packet through the framer; returns the verdict.
    bool receive(const std::vector<uint8_t>& packet) { return client->feed(packet); }

    // Declared first because the constructor's initializer list sets it, and its body then builds
    // the config in this folder.
    std::filesystem::path folder;
    // Declared before the fakes that hold a reference to it, so it is constructed before them and
    // destroyed after them.
    Transcript transcript;
    FakeMessageBoxes messages{transcript};
    FakePrompts prompts{transcript};
    FakeMainWindow mainWindow{transcript};
    FakeAdapters adapters;
    FakeResolver resolver;
    FakeFonts fonts;
    // Stays null until the client calls the openLog hook that the rig installs.
    RecordingLog* log = nullptr;  // owned by the client
    std::unique_ptr<UserConfig> config;
    std::unique_ptr<ChatClient> client;
    // The identity that attachWindows passes to connect.
    LoginIdentity identity{"tester", {}};
};

}  // namespace fakes

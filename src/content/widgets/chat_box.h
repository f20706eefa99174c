#pragma once
// The chat box of a room page: a read-only rich text view that shows chat messages and grey
// system lines, keeps the ledger of the messages it shows, drops whole oldest messages once the
// configured number of characters is reached, traces clicks on nicknames to their speakers, asks
// before it opens an address, and offers copy, select all, clear, save picture as and the
// auto-scroll switch in its context menu.
//
// The rich edit subclass wrapper of the Windows program (`RichCtrl`) has no counterpart: QTextEdit
// already lets us override the events that the wrapper hooked.
//
// Keeping the cost flat: every message is appended at once and the ledger is always current, but
// deleting the oldest messages from the top of the document waits until the event loop turns,
// and successive deletions are at least kTrimSpacing apart. A QTextDocument re-positions every
// block after a deletion near its start (milliseconds for a full box), so a burst of messages (a
// paused room resuming) or a busy room pays that once per turn or spacing instead of once per
// message. The messages that wait for deletion lie above the oldest ones shown once the box is
// full, out of view while the box follows new messages (when it does not, the room holds new
// messages back); anything that works with positions (link clicks, the ledger) deletes them
// first.
//
// Keeping up with a flood: a room's box may be given a pace (a frame and a drawing budget per
// frame). Messages are then drawn at once only while the frame's budget lasts; the rest wait, in
// order, and are drawn in the next frames. A waiting message that the newer waiting ones would
// push out of the box anyway (they hold at least the configured number of characters) is never
// drawn: the box ends exactly as if it had drawn everything, but a flood of messages costs the
// window thread at most the budget per frame. The room's record store and history get every
// message whatever the box draws.
#include <QElapsedTimer>
#include <QPointer>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <deque>
#include <optional>
#include <vector>

#include "content/chat_box_layout.h"
#include "content/chat_box_ledger.h"
#include "content/repeated_system_line.h"
#include "content/widgets/chat_box_renderer.h"
#include "content/widgets/link_prompt.h"
#include "util/widgets/modal_window.h"

class QMimeData;

namespace chat {

class PictureObject;

// How a link in the box was clicked.
enum class LinkClick { LeftPress, LeftDoubleClick, RightPress };

class ChatBox : public QTextEdit {
    Q_OBJECT

  public:
    static constexpr int32_t kDefaultMaxChars = 131072;
    static constexpr int32_t kSmallestMaxChars = 1024;
    static constexpr std::chrono::milliseconds kTrimSpacing{100};

    // How much of each frame the box may spend drawing.
    struct Pace {
        std::chrono::milliseconds frame;
        std::chrono::milliseconds budget;
    };
    // A room's box: about a fifth of the window thread at most.
    static constexpr Pace kRoomPace{std::chrono::milliseconds(40), std::chrono::milliseconds(8)};

    // Context menu commands.
    static constexpr int kCopyCommand = 40029;
    static constexpr int kSelectAllCommand = 40033;
    static constexpr int kClearCommand = 40061;
    static constexpr int kSavePictureCommand = 40049;
    static constexpr int kAutoScrollCommand = 40018;

    // Emoticons come from `emoteFolder`; empty means the "emote" folder beside the program.
    explicit ChatBox(QWidget* parent = nullptr, QString emoteFolder = {});
    ~ChatBox() override;

    // The setting "max_chat_box_chars"; values below 1024 count as 1024.
    void setMaxChars(int32_t maxChars);
    int32_t maxChars() const { return maxChars_; }
    // The room's chat box has a context menu; other boxes (the history view) do not.
    void setContextMenuEnabled(bool enabled) { contextMenuEnabled_ = enabled; }
    void setUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }

    // Without a pace (the default) everything is drawn at once.
    void setPace(std::optional<Pace> pace);
    // Messages and runs that wait to be drawn.
    size_t waitingCount() const { return waiting_.size(); }
    // Draws everything that waits (or drops what the box would not keep), now.
    void drawWaiting();

    // Draws a laid-out chat message and records it (speaker id, its range, its icon flag).
    void showChatMessage(int32_t speakerId, const ChatMessageLayout& layout);
    // "系统消息：" + text; an empty text shows nothing.
    void showSystemLine(std::u16string_view text);
    // The system line now and twice more, 5000 ms apart; an empty text only stops a repetition.
    void showRepeatedSystemLine(std::u16string text);
    bool repeatingSystemLine() const { return repeatTimer_.isActive(); }
    // The repetition timer's tick: the next showing of the repeated line.
    void nextRepetition();
    // Draws runs without recording them as a message (the history view).
    void appendRuns(const ChatBoxRuns& runs);
    // Empties the box and the ledger; the count starts again from 0.
    void clearBox();

    // The room's auto-scroll switch ("是否自动滚屏"); while it is off the client keeps arriving
    // messages back and the box stays where it is. It starts on. This is what the chat dialog
    // answers when asked with message 2033.
    bool autoScroll() const { return autoScroll_; }
    void setAutoScroll(bool on);
    void scrollToBottom();

    // The ledger with every waiting message drawn and every deletion it asked for carried out.
    const ChatBoxLedger& ledger();
    // Carries out the deletions of oldest messages that wait for the event loop.
    void applyPendingTrim();
    bool trimPending() const { return !pendingRemovals_.empty(); }

    // The context menu as it opens at the point of the viewport; its entries carry the commands.
    tekna::ModalWindow<QMenu> makeContextMenu(QPoint viewportPoint);
    // A command of that menu, run once the menu has closed; `picture` is the one under the point
    // where the menu opened (saving needs it).
    void runMenuCommand(int command, PictureObject* picture = nullptr);
    // A click on the link at the document position, as the mouse handlers report it.
    void linkClicked(LinkClick click, int position);
    // The open link prompt, if any.
    LinkPrompt* linkPrompt() const { return linkPrompt_; }

  signals:
    // A nickname at the head of a message was clicked.
    void nicknameClicked(chat::LinkClick click, int32_t speakerId, const QString& nickname);
    // "清屏" was chosen: the room moves the keyboard focus to its input box.
    void clearedByUser();
    void autoScrollChanged(bool on);

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Copies and drags carry the pictures of the selection.
    QMimeData* createMimeDataFromSelection() const override;

  private:
    // Runs waiting to be drawn; a recorded one is a message (a chat message or a system line).
    struct Waiting {
        ChatBoxRuns runs;
        int32_t speakerId = 0;
        int32_t iconFlag = 0;
        bool recorded = false;
        int32_t leastLength = 0;  // characters the runs draw at the least (recorded only)
    };

    int endPosition() const;
    // Draws now, or queues behind what waits when the frame's budget is spent.
    void showRuns(const ChatBoxRuns& runs, int32_t speakerId, int32_t iconFlag, bool recorded);
    void draw(const ChatBoxRuns& runs, int32_t speakerId, int32_t iconFlag, bool recorded);
    bool budgetLeft();
    // A waiting message that the box would trim away once the newer ones (`newerLength` least
    // characters) are drawn.
    bool hopeless(const Waiting& waiting, int64_t newerLength) const;
    // Drops the hopeless waiting messages.
    void dropHopeless();
    // The timer's turn: a new frame, drawing what waits while its budget lasts.
    void drawNextFrame();
    void record(const ChatBoxEntry& entry);
    void openLinkPrompt(const QString& address);
    // The document position of the link under the viewport point, or -1.
    int linkPositionAt(QPoint viewportPoint) const;

    ChatBoxRenderer renderer_;
    ChatBoxLedger ledger_;
    int32_t maxChars_ = kDefaultMaxChars;
    bool contextMenuEnabled_ = true;
    bool autoScroll_ = true;
    UrlOpener urlOpener_;
    QPointer<LinkPrompt> linkPrompt_;

    // Deletions the ledger asked for that the document has not seen yet, in order, and their
    // total length (the document's positions run ahead of the ledger's by that much).
    std::vector<TextRange> pendingRemovals_;
    int32_t pendingRemovedLength_ = 0;
    QTimer trimTimer_;
    QElapsedTimer lastTrim_;
    QTimer scrollTimer_;

    RepeatedSystemLine repeated_;
    QTimer repeatTimer_;

    std::optional<Pace> pace_;
    std::deque<Waiting> waiting_;
    int64_t waitingLength_ = 0;  // the least lengths of the waiting messages
    QElapsedTimer frameClock_;
    int64_t spentInFrame_ = 0;  // nanoseconds
    QTimer drawTimer_;
};

}  // namespace chat

Q_DECLARE_METATYPE(chat::LinkClick)

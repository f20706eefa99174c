/*
 * Builds and runs the page of one open room. The constructor creates the chat area and, outside
 * private rooms, the right panel with the announcement and the chatter list, then wires their
 * signals back to the page's handlers. The client drives the page through the RoomPagePort methods
 * at the end. These forward to the chat box, the input bar, the chatter list or the announcement,
 * and skip the right-panel parts when the page has none. Own room roles are read from the client
 * when the input bar is made, and again when the chatter list is replaced or the user's own record
 * changes.
 */
#include "ui/room/chat_room.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>
#include <limits>

#include "admin/account_level.h"
#include "client/chat_client.h"
#include "content/chat_box_layout.h"
#include "content/widgets/link_prompt.h"
#include "media/widgets/picture_picker.h"
#include "platform/web_addresses.h"
#include "storage/user_config.h"
#include "ui/dialogs/reply_dlg.h"
#include "ui/prompts/qt_prompt_port.h"
#include "ui/room/affiche_and_chatter.h"
#include "ui/room/affiche_dlg.h"
#include "ui/room/chat_and_my_msg.h"
#include "ui/room/chat_dlg.h"
#include "ui/room/chat_msg_and_input.h"
#include "ui/room/chatters/chatter_dlg.h"
#include "ui/room/input/cinput_dlg.h"
#include "ui/room/room_records.h"
#include "ui/settings/dlg_config.h"
#include "ui/ui_look.h"
#include "ui/verify/dlg_verify_code.h"
#include "util/message_box_port.h"

namespace chat {
namespace {

// Warning text for a clicked nickname whose chatter is no longer in the room; the nickname is
// spliced in through QString::toStdString, so it arrives as UTF-8.
std::string chatterGoneText(const QString& nickname) {
    return "聊天者“" + nickname.toStdString() + "”已不在本房间！";
}

// The room menu opens upward from the mouse pointer: its bottom edge at the pointer, its left edge
// at the pointer's x. A pointer that lies on no screen first has its x brought into the available
// width of the nearest screen.
QPoint menuAbovePointer(QPoint pointer, QSize menuSize) {
    // Only a pointer that lies outside every screen is moved. The nearest screen is the one at the
    // smallest squared distance from the pointer, and 64-bit squares keep large offsets from
    // overflowing int. Example: pointer (-50, 300) and one screen spanning x 0..1919 give dx 50
    // and dy 0, so that screen wins and x is clamped to its available left edge, 0.
    if (QGuiApplication::screenAt(pointer) == nullptr) {
        const QScreen* nearest = nullptr;
        int64_t nearestDistance = std::numeric_limits<int64_t>::max();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->geometry();
            const int64_t dx = std::max({area.left() - pointer.x(), 0, pointer.x() - area.right()});
            const int64_t dy = std::max({area.top() - pointer.y(), 0, pointer.y() - area.bottom()});
            if (dx * dx + dy * dy < nearestDistance) {
                nearestDistance = dx * dx + dy * dy;
                nearest = screen;
            }
        }
        if (nearest != nullptr) {
            const QRect work = nearest->availableGeometry();
            pointer.setX(std::clamp(pointer.x(), work.left(), work.right()));
        }
    }
    // Only x is ever clamped. Example: pointer (0, 300) and a menu 120 pixels high give the
    // top-left corner (0, 180), so the menu's bottom edge sits at the pointer.
    return pointer - QPoint(0, menuSize.height());
}

}  // namespace

// Member order matters here. values_ is set before maxPeople_ reads privateRoom, and chatArea_ is
// built through inputContext(), which reads client_, services_ and values_. A private room's
// maximum is kPrivateMaxPeople; other rooms start at kDefaultMaxPeople until showMaxPeople changes
// it.
CChatRoom::CChatRoom(ChatClient& client, RoomPageServices services, RoomPageValues values,
                     QWidget* parent)
    : QWidget(parent),
      client_(client),
      services_(services),
      values_(std::move(values)),
      maxPeople_(values_.privateRoom ? kPrivateMaxPeople : kDefaultMaxPeople),
      chatArea_(new CChatMsgAndInput(inputContext(), this)),
      records_(
          std::make_unique<RoomRecords>(values_.roomId, client.config().folder(), client.log())),
      adminWindows_({services.admin, services.adminMainWindow,
                     [](QWidget* over) { return std::make_unique<QtPromptPort>(over); }},
                    values_.roomId, this) {
    ui::fillBackground(*this, ui::kPageBackground);
    // Only ordinary rooms get the right panel; the other uses of affiche() and chatterDlg() on
    // this page check for null.
    if (!values_.privateRoom) {
        rightPanel_ = new CAfficheAndChatter(chatterContext(), this);
        connect(affiche(), &CAfficheDlg::linkClicked, this, &CChatRoom::openAnnouncementLink);
        // The title band's people count follows the list's row count: it is redrawn on each count
        // change, and once here for the starting state.
        connect(chatterDlg(), &CChatterDlg::countChanged, this, [this] { showPeople(); });
        ChatterListWnd& list = chatterDlg()->list();
        connect(&list, &ChatterListWnd::historyRequested, this, [this](std::string account) {
            historyViewers_.openPersonHistory(records_->file(), std::move(account), window());
        });
        connect(&list, &ChatterListWnd::roomHistoryRequested, this,
                [this] { historyViewers_.openRoomHistory(records_->file(), window()); });
        connect(&list, &ChatterListWnd::adminCommandRequested, this,
                [this](int command, uint32_t chatterId) {
                    // The chatter may have left between the request and this slot, so the command
                    // runs only while the list still holds its record.
                    if (const ChatterRecord* chatter = chatterDlg()->list().chatter(chatterId)) {
                        adminWindows_.runChatterCommand(command, *chatter);
                    }
                });
        showPeople();
    }
    ChatBox* box = chatBox();
    box->setMaxChars(client.config().maxChatBoxChars());
    box->setPace(ChatBox::kRoomPace);
    connect(box, &ChatBox::nicknameClicked, this, &CChatRoom::nicknameClicked);
    connect(box, &ChatBox::clearedByUser, this, [this] { inputDlg()->inputBox()->setFocus(); });
    // When auto-scroll comes back on, the client is told to resume display for this room;
    // displaying() reports the same state to the client.
    connect(box, &ChatBox::autoScrollChanged, this, [this](bool on) {
        if (on) {
            client_.resumeDisplay(values_.roomId);
        }
    });
    connect(&rollingTimer_, &QTimer::timeout, this, &CChatRoom::showRollingMessage);
    connect(inputDlg(), &CInputDlg::pictureRequested, this, &CChatRoom::pickPicture);
    connect(inputDlg(), &CInputDlg::roomMenuRequested, this, &CChatRoom::openRoomMenu);
    connect(inputDlg(), &CInputDlg::settingsRequested, this, &CChatRoom::openSettings);
    connect(inputDlg(), &CInputDlg::quickRepliesRequested, this, &CChatRoom::openQuickReplies);
}

CChatRoom::~CChatRoom() = default;

// The lambdas capture this and call back into the page and the client. The room role bits keep
// only the owner and admin flags of the user's own record in the room. They are left unset when
// the user is not yet listed there; refreshOwnRoles sets them later.
InputDlgContext CChatRoom::inputContext() {
    InputDlgContext context;
    context.roomId = values_.roomId;
    context.privateRoom = values_.privateRoom;
    context.roomAttributes = values_.attributes;
    context.accountLevel = client_.ownRecord().roleFlags;
    if (const ChatterRecord* own = client_.ownRecordInRoom(values_.roomId)) {
        context.roomRoleBits =
            own->roleFlags & (AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin);
    }
    context.config = &client_.config();
    context.send = [this](const InputBoxContent& content) {
        return client_.sendMessage(values_.roomId, content);
    };
    context.styleChanged = [this](const TextStyle& style) { client_.setOwnMessageStyle(style); };
    context.messages = &services_.messages;
    context.verifyFirstSpeech = [this] { return DlgVerifyCode::ask(this, services_.messages); };
    return context;
}

// The list's callbacks all go back through the page: choosing an addressee and taking the focus go
// to the input bar, and system lines go to the chat box.
ChatterListContext CChatRoom::chatterContext() {
    return ChatterListContext{
        client_,
        client_.config(),
        values_.roomId,
        values_.privateRoom,
        [this](int32_t chatterId, const QString& nickname) {
            inputDlg()->chooseAddressee(chatterId, nickname);
        },
        [this] { inputDlg()->inputBox()->setFocus(); },
        [this](std::u16string text) { chatBox()->showSystemLine(text); },
    };
}

ChatBox* CChatRoom::chatBox() const {
    return chatArea_->messageArea()->chatDlg()->chatBox();
}

CInputDlg* CChatRoom::inputDlg() const {
    return chatArea_->inputDlg();
}

CAfficheDlg* CChatRoom::affiche() const {
    return rightPanel_ != nullptr ? rightPanel_->affiche() : nullptr;
}

CChatterDlg* CChatRoom::chatterDlg() const {
    return rightPanel_ != nullptr ? rightPanel_->chatterDlg() : nullptr;
}

// Example: a page 800 wide gives the chat area x 0 to 595 (width 595), then a 5-pixel gap, then
// the right panel at x 600 with width 200. A private room gives the chat area the whole page.
void CChatRoom::resizeEvent(QResizeEvent* event) {
    const int w = event->size().width();
    const int h = event->size().height();
    if (rightPanel_ == nullptr) {
        chatArea_->setGeometry(0, 0, w, h);
        return;
    }
    chatArea_->setGeometry(0, 0, w - kRightPanelWidth - kRightPanelGap, h);
    rightPanel_->setGeometry(w - kRightPanelWidth, 0, kRightPanelWidth, h);
}

void CChatRoom::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    inputDlg()->inputBox()->setFocus();
}

void CChatRoom::nicknameClicked(LinkClick click, int32_t chatterId, const QString& nickname) {
    if (click == LinkClick::LeftDoubleClick) {
        return;  // its first press was the click
    }
    // In a private room a left press does nothing; other kinds of click go on to the checks below.
    if (values_.privateRoom && click == LinkClick::LeftPress) {
        return;
    }
    // The click is checked against the client's chatters of the room, not against the list, so the
    // nickname of someone who has left gets a warning.
    const auto& chatters = client_.chattersOf(values_.roomId);
    const auto id = static_cast<uint32_t>(chatterId);
    if (!chatters.contains(id)) {
        services_.messages.showMessage(chatterGoneText(nickname), tekna::MessageCaption::None,
                                       tekna::MessageIcon::Warning);
        return;
    }
    ChatterListWnd* list = chatterDlg() != nullptr ? &chatterDlg()->list() : nullptr;
    if (list != nullptr) {
        list->selectChatter(id);
    }
    // A greeting takes precedence over choosing an addressee and over the menu. It happens when
    // the user's roles allow greeting and secondClick returns true for this id, the current time
    // in milliseconds and the system double-click interval.
    const auto now = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
    const auto doubleClickMs = static_cast<uint32_t>(QApplication::doubleClickInterval());
    if (NicknameClicks::greets(client_.ownRecord().roleFlags) &&
        nicknameClicks_.secondClick(id, now, doubleClickMs)) {
        inputDlg()->greet(nickname);
        return;
    }
    // A private room has no list, so it stops here. In an ordinary room a left press makes the
    // chatter the addressee, and any other click opens the chatter's menu at the cursor.
    if (list == nullptr) {
        return;
    }
    if (click == LinkClick::LeftPress) {
        list->chooseAsAddressee(id);
    } else {
        list->openMenuFor(id, QCursor::pos());
    }
}

void CChatRoom::showRollingMessage() {
    // The room record is looked up again on each tick, so a changed message shows from the next
    // tick, and an empty one shows nothing.
    const RoomRecord* room = client_.roomRecord(values_.roomId);
    if (room != nullptr && !room->rollingMessage.empty()) {
        chatBox()->showSystemLine(room->rollingMessage);
    }
}

void CChatRoom::pickPicture() {
    // The page can be destroyed while the picker runs, so the input box gets the focus back only
    // while the QPointer still points at the page.
    const QPointer<CChatRoom> alive(this);
    QtPicturePickPrompts prompts(this);
    chat::pickPicture(this, *inputDlg()->inputBox(), prompts);
    if (alive) {
        inputDlg()->inputBox()->setFocus();
    }
}

tekna::ModalWindow<QMenu> CChatRoom::makeRoomMenu() {
    // NoRights shows an error and returns no menu; any other outcome but Shown returns no menu
    // without a message.
    const RoomSettingsMenu rules = roomSettingsMenu(client_.roleFactsIn(values_.roomId));
    if (rules.outcome == RoomSettingsMenu::Outcome::NoRights) {
        services_.messages.showMessage(kNoRoomRightsMessage, tekna::MessageCaption::None,
                                       tekna::MessageIcon::Error);
    }
    if (rules.outcome != RoomSettingsMenu::Outcome::Shown) {
        return {};
    }
    // Each item's id goes into the action data, which openRoomMenu reads back with toInt; greyed
    // items stay visible but disabled.
    tekna::ModalWindow<QMenu> menu(new QMenu(this));
    for (const MenuItem& item : rules.items) {
        if (item.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(
            QString::fromUtf8(item.text.data(), static_cast<qsizetype>(item.text.size())));
        action->setData(item.id);
        action->setEnabled(!item.greyed);
    }
    return menu;
}

void CChatRoom::openRoomMenu(QPoint pointer) {
    // A dismissed menu returns no action, so nothing runs.
    if (tekna::ModalWindow<QMenu> menu = makeRoomMenu()) {
        if (const QAction* chosen = menu.exec(menuAbovePointer(pointer, menu->sizeHint()), this)) {
            runRoomCommand(chosen->data().toInt());
        }
    }
}

void CChatRoom::runRoomCommand(int command) {
    adminWindows_.runRoomCommand(command);
}

void CChatRoom::openSettings() {
    tekna::ModalWindow<DlgConfig> sheet(
        new DlgConfig(settingsContextOf(client_, values_.roomId, services_.screenCaptureHotKey,
                                        services_.messages),
                      this));
    // A rejected dialog changes nothing on the page; an accepted one makes the chat box read its
    // limit from the configuration again.
    if (!sheet.exec(this)) {
        return;
    }
    chatBox()->setMaxChars(client_.config().maxChatBoxChars());
    inputDlg()->inputBox()->setFocus();
}

void CChatRoom::openQuickReplies(QPoint bottomRightAt) {
    // The pop-up is made once, as a child of the page, and then reused. Each call passes a fresh
    // callback that inserts the chosen reply as plain text.
    if (quickReplies_ == nullptr) {
        quickReplies_ = new CReplyDlg(client_.quickReplies(), client_.config(),
                                      client_.ownRecord().account, this);
    }
    quickReplies_->showFor(bottomRightAt, [this](const QString& reply) {
        InputBox* box = inputDlg()->inputBox();
        box->insertPlainText(reply);
        box->setFocus();
    });
}

void CChatRoom::openAnnouncementLink(const std::u16string& target) {
    // The clicked target and the user's account are turned into an address; an empty result opens
    // nothing.
    const std::u16string address = announcementLinkTarget(target, client_.ownRecord().account);
    if (!address.empty()) {
        systemUrlOpener()(QUrl(QString::fromStdU16String(address)));
    }
}

void CChatRoom::refreshOwnRoles() {
    const ChatterRecord* own = client_.ownRecordInRoom(values_.roomId);
    // Keeps only the owner and admin bits, as inputContext does; a user not listed in the room
    // gets 0.
    inputDlg()->setRoomRoles(
        own != nullptr ? own->roleFlags & (AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin)
                       : 0);
    if (CChatterDlg* list = chatterDlg()) {
        // The list checks again whether it may show addresses, which depends on these roles.
        list->list().refreshRoles();
    }
}

void CChatRoom::showPeople() {
    if (rightPanel_ != nullptr) {
        // The count is the list's rows, not the client's chatter map, shown against the current
        // maximum.
        affiche()->setPeople(chatterDlg()->list().rowCount(), maxPeople_);
    }
}

// --- RoomPagePort ---

void CChatRoom::appendChatMessage(uint32_t speakerId, const ChatMessageLayout& layout,
                                  const KeptChatMessage& kept) {
    // The message is shown first and then added to the room's records, which the history viewers
    // open.
    chatBox()->showChatMessage(static_cast<int32_t>(speakerId), layout);
    records_->add(kept);
}

void CChatRoom::appendRuns(const ChatBoxRuns& runs) {
    chatBox()->appendRuns(runs);
}

void CChatRoom::appendNotice(std::u16string_view text) {
    chatBox()->showSystemLine(text);
}

void CChatRoom::startRepeatedSystemLine(std::u16string text) {
    chatBox()->showRepeatedSystemLine(std::move(text));
}

void CChatRoom::scrollToEnd() {
    chatBox()->scrollToBottom();
}

bool CChatRoom::displaying() const {
    return chatBox()->autoScroll();
}

void CChatRoom::addChatter(const ChatterRecord& chatter, bool checked) {
    if (CChatterDlg* list = chatterDlg()) {
        list->list().addChatter(chatter, checked);
    }
}

void CChatRoom::removeChatter(uint32_t chatterId) {
    if (CChatterDlg* list = chatterDlg()) {
        list->list().removeChatter(chatterId);
    }
}

void CChatRoom::replaceChatters(const std::vector<ChatterRecord>& chatters,
                                const std::vector<bool>& checked) {
    if (CChatterDlg* list = chatterDlg()) {
        list->list().replaceChatters(chatters, checked);
    }
    // This runs even in a private room, where there is no list, so the input bar's roles still
    // update.
    refreshOwnRoles();
}

void CChatRoom::updateChatter(const ChatterRecord& chatter) {
    if (CChatterDlg* list = chatterDlg()) {
        list->list().updateChatter(chatter);
    }
    // Only a change to the user's own record can change the roles, so updates for other chatters
    // skip the refresh.
    if (chatter.chatterId == client_.ownRecord().chatterId) {
        refreshOwnRoles();
    }
}

std::optional<int32_t> CChatRoom::selectedAddressee() const {
    return inputDlg()->selectedAddressee();
}

void CChatRoom::removeAddressee(int32_t chatterId) {
    inputDlg()->removeAddressee(chatterId);
}

void CChatRoom::setAnnouncement(std::u16string text) {
    if (CAfficheDlg* board = affiche()) {
        board->setAnnouncement(text);
    }
}

std::u16string CChatRoom::announcement() const {
    const CAfficheDlg* board = affiche();
    return board != nullptr ? board->receivedAnnouncement() : std::u16string();
}

void CChatRoom::applyRoomSettings(const RoomSettingBlock& settings, bool limitInputLength) {
    inputDlg()->applyRoomSettings(settings, limitInputLength);
}

RoomSettingBlock CChatRoom::roomSettings() const {
    return inputDlg()->speakingRules().settings();
}

void CChatRoom::showMaxPeople(uint32_t maxPeople) {
    // The value is stored even in a private room, which has no title band; shownMaxPeople returns
    // it.
    maxPeople_ = maxPeople;
    showPeople();
}

void CChatRoom::setRollingTimer(uint32_t milliseconds) {
    // A new period restarts the timer, and 0 leaves it stopped. QTimer takes an int, so larger
    // values are clamped: 5000 fires every 5 seconds, while 4294967295 becomes 2147483647.
    rollingTimer_.stop();
    if (milliseconds != 0) {
        rollingTimer_.start(
            static_cast<int>(std::min<uint32_t>(milliseconds, std::numeric_limits<int>::max())));
    }
}

}  // namespace chat

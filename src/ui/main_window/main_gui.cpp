/*
 * Runs the main window: a tab bar over a client area that holds the room-selection hall and one
 * page per opened room. Pages are kept in rooms_ by room id. activation_ orders ids so its last
 * entry is the room most recently added or shown (private rooms only when added); closing returns
 * there, or to the hall. The chat client drives the window through openRoomPage, closeRoomPage and
 * the notice, flash and admin calls, and work that may run inside a nested loop or a reply handler
 * is posted queued. Closing the window closes every room, marks it destroyed and quits the
 * application.
 */
#include "ui/main_window/main_gui.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>

#include "admin/account_level.h"
#include "admin/dialogs/grant_vip.h"
#include "admin/dialogs/random_vip.h"
#include "client/settings_rules.h"
#include "content/chat_box_layout.h"
#include "platform/web_addresses.h"
#include "ui/main_window/my_tab_ctrl.h"
#include "ui/pages/sel_room.h"
#include "ui/pages/web_service.h"
#include "ui/paint_pace.h"
#include "ui/prompts/qt_message_box_port.h"
#include "ui/room/chat_room.h"
#include "ui/room/room_records.h"
#include "util/widgets/modal_window.h"

namespace chat {
namespace {

constexpr int32_t kServiceRoom = 1;
constexpr QSize kFallbackSize{800, 600};
constexpr QSize kSmallestStartup{640, 480};
const QColor kBackground{237, 241, 246};

}  // namespace

// A startup rectangle is kept only if its top is not 0 and it is at least 640×480. Otherwise an
// 800×600 rectangle is centred on the screen: on a 1920×1080 screen it lands at (560, 240).
QRect mainWindowPlacement(const QRect& startup, const QRect& screen) {
    if (startup.top() != 0 && startup.width() >= kSmallestStartup.width() &&
        startup.height() >= kSmallestStartup.height()) {
        return startup;
    }
    QRect placed({0, 0}, kFallbackSize);
    placed.moveCenter(screen.center());
    return placed;
}

// A public room is always switched to. A private room is switched to only if the user holds none
// of the four roles, e.g. a room admin gets it as a background tab.
bool switchesToNewRoom(bool privateRoom, uint32_t roleFlags) {
    constexpr uint32_t kOpensInBackground = AccountLevel::kSystemAdmin |
                                            AccountLevel::kCustomerService |
                                            AccountLevel::kRoomOwner | AccountLevel::kRoomAdmin;
    return !privateRoom || (roleFlags & kOpensInBackground) == 0;
}

MainGUI::MainGUI(ChatClient& client, std::shared_ptr<tekna::EventLoop> loop, Launch launch,
                 QWidget* parent)
    : CDialogX(parent, FrameStyle{.cutCorners = true}),
      client_(client),
      loop_(std::move(loop)),
      launch_(std::move(launch)),
      prompts_(this),
      adminLink_(client_, *this, prompts_),
      admin_(adminLink_),
      clientArea_(new QWidget(this)),
      tabs_(new MyTabCtrl(clientArea_)),
      hall_(new CSelRoom([this](int32_t room) { enterRoom(room); }, clientArea_)) {
    const QString caption = QString::fromStdString(mainWindowCaption(launch_.special));
    setCaption(caption);
    setWindowTitle(caption);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    QPalette background = clientArea_->palette();
    background.setColor(QPalette::Window, kBackground);
    clientArea_->setPalette(background);
    clientArea_->setAutoFillBackground(true);

    tabs_->addRoomTab(MyTabCtrl::kHallRoom, QString::fromUtf8(kHallTitle));
    // Selecting a tab shows the page of the room under it.
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int index) { showPage(tabs_->roomAt(index)); });
    connect(tabs_, &MyTabCtrl::closeRequested, this, [this](int32_t room) { closeRoom(room); });

    flashTimer_.setInterval(kFlashIntervalMs);
    // Each tick repaints the tab bar; which tabs flash is kept by MyTabCtrl.
    connect(&flashTimer_, &QTimer::timeout, tabs_, qOverload<>(&QWidget::update));
    connect(&noticeTimer_, &QTimer::timeout, this, &MainGUI::showSystemNotice);
    // Queued: the key arrives inside the native event filter, and the capture runs a loop.
    connect(&screenCaptureHotKey_, &X11HotKey::activated, this,
            &MainGUI::screenCaptureHotKeyPressed, Qt::QueuedConnection);
    showPage(MyTabCtrl::kHallRoom);
    placeChildren();
    // Parented to the window, so it is deleted with it.
    new PaintPace(this);
}

MainGUI::~MainGUI() = default;

void MainGUI::start(const QRect& startup) {
    // The primary screen may be null; the fallback area is then 800×600 at the origin.
    const QScreen* screen = QGuiApplication::primaryScreen();
    setGeometry(mainWindowPlacement(
        startup, screen != nullptr ? screen->availableGeometry() : QRect({0, 0}, kFallbackSize)));
    show();
    // The key is taken for the program as long as it runs.
    registerScreenCaptureHotKey(screenCaptureHotKey_, client_.config().screenCaptureHotKey());
    hall_->navigate(
        roomSelectionPageAddress(roomSelectionPageBase(launch_.programFolder), launch_.args));
}

void MainGUI::enterRoom(int32_t roomId) {
    const LoginIdentity identity{launch_.args.account, decodePasswordDigest(launch_.args.password)};
    client_.connect(ClientWindows{*this, prompts_, loop_}, identity, launch_.args.server, roomId);
    // Checked after connect returns; if the client has ended or the window is destroyed, no room
    // is entered.
    if (client_.ended() || destroyed_) {
        return;
    }
    // Room 1 is a local web page, opened here instead of being entered through the client.
    if (roomId == kServiceRoom) {
        openServiceRoom();
    } else {
        client_.enterRoom(roomId);
    }
}

void MainGUI::openServiceRoom() {
    if (rooms_.contains(kServiceRoom)) {
        showPage(kServiceRoom);
        return;
    }
    auto* page = new CWebService(launch_.args, readSharedUserText(), clientArea_);
    addRoomTab(kServiceRoom, QString::fromUtf8(CWebService::kTabTitle), page, nullptr, false);
    showPage(kServiceRoom);
}

RoomPagePort& MainGUI::openRoomPage(int32_t roomId, const std::u16string& title,
                                    uint32_t attributes, bool privateRoom) {
    // An open chat room is shown again instead of being built twice.
    if (CChatRoom* open = findRoomPage(roomId)) {
        showPage(roomId);
        return *open;
    }
    removeRoomTab(roomId);  // a web page under the same id gives way to the chat room
    const QString name = QString::fromStdU16String(title);
    auto* page =
        new CChatRoom(client_, {client_.messageBoxes(), screenCaptureHotKey_, admin_, *this},
                      RoomPageValues{roomId, name, privateRoom, attributes}, clientArea_);
    addRoomTab(roomId, name, page, page, privateRoom);
    const ChatterRecord* own = client_.ownRecordInRoom(roomId);
    // Uses the user's record in this room if there is one; otherwise the account-wide record.
    if (switchesToNewRoom(privateRoom,
                          own != nullptr ? own->roleFlags : client_.ownRecord().roleFlags)) {
        showPage(roomId);
    }
    return *page;
}

void MainGUI::addRoomTab(int32_t roomId, const QString& title, QWidget* page, CChatRoom* chatRoom,
                         bool privateRoom) {
    // Placed below the tab bar and hidden until showPage selects it.
    page->setGeometry(0, kPageTop, clientArea_->width(), clientArea_->height() - kPageTop);
    page->hide();
    rooms_[roomId] = RoomTab{page, chatRoom, privateRoom};
    {
        // Adding the first room tab would otherwise select it at once.
        const QSignalBlocker blocker(tabs_);
        tabs_->addRoomTab(roomId, title);
    }
    // Appended even for a background tab, so closing another room may lead to this one.
    activation_.push_back(roomId);
}

void MainGUI::showPage(int32_t roomId) {
    if (roomId == MyTabCtrl::kHallRoom) {
        hall_->show();
    } else {
        hall_->hide();
        stopFlashing(roomId);
    }
    // Exactly one room page stays visible; for the hall, every room page hides.
    for (const auto& [id, tab] : rooms_) {
        tab.page->setVisible(id == roomId);
    }
    const auto shown = rooms_.find(roomId);
    // Moves the shown public room to the end of activation_; private rooms keep their place.
    if (shown != rooms_.end() && !shown->second.privateRoom) {
        std::erase(activation_, roomId);
        activation_.push_back(roomId);
    }
    const int index = tabs_->indexOfRoom(roomId);
    // setCurrentIndex fires currentChanged, which calls showPage again for the same room; this
    // index check ends that second round.
    if (index >= 0 && index != tabs_->currentIndex()) {
        tabs_->setCurrentIndex(index);
    }
}

void MainGUI::closeRoom(int32_t roomId) {
    // Guards re-entry. While closing_ is set, closeRoomPage calls from the client only remove
    // tabs, and the next page is chosen once at the end.
    if (closing_) {
        return;
    }
    closing_ = true;
    std::vector<int32_t> closing;
    // -1 closes every open room. Ids are collected first because removeRoomTab erases from rooms_.
    if (roomId == -1) {
        for (const auto& entry : rooms_) {
            closing.push_back(entry.first);
        }
    } else if (rooms_.contains(roomId)) {
        closing.push_back(roomId);
    }
    for (const int32_t room : closing) {
        // The chat client sends the leave command and closes the tabs of the rooms it entered;
        // the customer-service tab is closed here.
        client_.leaveRoom(room);
        // Returns at once if the client's leave already removed this tab.
        removeRoomTab(room);
    }
    closing_ = false;
    showLastActiveRoom();
}

void MainGUI::closeRoomPage(int32_t roomId) {
    removeRoomTab(roomId);
    if (!closing_) {
        showLastActiveRoom();
    }
}

void MainGUI::removeRoomTab(int32_t roomId) {
    const auto found = rooms_.find(roomId);
    if (found == rooms_.end()) {
        return;
    }
    QWidget* page = found->second.page;
    // Web pages have no records; a chat room's records are closed before the page is queued for
    // deletion.
    if (CChatRoom* room = found->second.chatRoom) {
        // Written now: the page goes later, and the room may be entered again before that.
        room->records().close();
    }
    rooms_.erase(found);
    // Dropped from activation_ and from flashing, so neither can name a removed room.
    std::erase(activation_, roomId);
    stopFlashing(roomId);
    {
        const QSignalBlocker blocker(tabs_);
        // Blocked so the tab bar's reselection does not show a neighbour; the caller decides what
        // is shown next.
        tabs_->removeTab(tabs_->indexOfRoom(roomId));
    }
    // The page may be under one of its own modal loops (or a loop of its dialogs): it goes when
    // control is back in the event loop, and its loops then end with it.
    page->hide();
    page->deleteLater();
}

void MainGUI::showLastActiveRoom() {
    // With no room left, the hall is shown.
    showPage(activation_.empty() ? MyTabCtrl::kHallRoom : activation_.back());
}

int32_t MainGUI::selectedRoom() const {
    const int32_t room = tabs_->selectedRoom();
    // The hall is reported as room 0.
    return room == MyTabCtrl::kHallRoom ? 0 : room;
}

CChatRoom* MainGUI::findRoomPage(int32_t roomId) const {
    const auto found = rooms_.find(roomId);
    return found != rooms_.end() ? found->second.chatRoom : nullptr;
}

QWidget* MainGUI::pageOf(int32_t roomId) const {
    if (roomId == MyTabCtrl::kHallRoom) {
        return hall_;
    }
    const auto found = rooms_.find(roomId);
    return found != rooms_.end() ? found->second.page : nullptr;
}

void MainGUI::screenCaptureHotKeyPressed() {
    const int32_t room = selectedRoom();
    // Only chat rooms take screenshots; the hall (0) and the web page give no page.
    CChatRoom* page = room > 0 ? findRoomPage(room) : nullptr;
    if (page != nullptr) {
        page->inputDlg()->takeScreenshot();
    }
}

void MainGUI::startFlashing(int32_t roomId) {
    tabs_->startFlashing(roomId);
    if (!flashTimer_.isActive()) {
        flashTimer_.start();
    }
}

void MainGUI::stopFlashing(int32_t roomId) {
    if (tabs_->stopFlashing(roomId)) {
        // The shared timer stops only when MyTabCtrl::stopFlashing returns true.
        flashTimer_.stop();
    }
}

void MainGUI::flashTaskbarButton() {
    QApplication::alert(this, kTaskbarAlertMs);
}

void MainGUI::setSystemNotice(std::u16string text, uint32_t intervalSeconds) {
    // Any running repetition is stopped first; an empty text then leaves the notice off.
    noticeTimer_.stop();
    notice_ = {std::move(text), intervalSeconds};
    if (notice_.text.empty()) {
        return;
    }
    // The first showing is posted to the event loop instead of run during this call.
    QTimer::singleShot(0, this, &MainGUI::showSystemNotice);
    if (intervalSeconds != 0) {
        // Seconds become milliseconds in 64 bits, capped at INT_MAX: 3,000,000 s is 3e9 ms,
        // clamped to 2,147,483,647. An interval of 0 shows the notice once.
        noticeTimer_.start(static_cast<int>(
            std::min<uint64_t>(intervalSeconds * 1000ULL, std::numeric_limits<int>::max())));
    }
}

void MainGUI::showSystemNotice() {
    if (notice_.text.empty()) {
        return;
    }
    const ChatBoxRuns line = layoutSystemLine(notice_.text);
    // Only chat rooms get the line; the web page is skipped.
    for (const auto& entry : rooms_) {
        if (entry.second.chatRoom != nullptr) {
            entry.second.chatRoom->appendRuns(line);
        }
    }
}

void MainGUI::setRoomSelection(const std::map<uint32_t, RoomRecord>& rooms) {
    hall_->setRooms(rooms);
}

void MainGUI::showCaptionedMessage(std::string_view text, std::string_view caption,
                                   tekna::MessageIcon icon) {
    showMessageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                   {QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                    messageBoxIcon(icon)});
}

void MainGUI::openRandomVipDialog(const cmd::RandomVipSettings& settings) {
    // Once the reply's processor and the prompt it closed are done.
    QMetaObject::invokeMethod(
        this,
        [this, draw = settings.draw] {
            tekna::ModalWindow<CRandomVIP> dialog(new CRandomVIP(admin_, draw, this));
            dialog.exec(this);
        },
        Qt::QueuedConnection);
}

void MainGUI::postVipGift(int32_t roomId, const ChatterRecord& chatter) {
    QMetaObject::invokeMethod(
        this, [this, roomId, chatter] { openVipGift(roomId, chatter); }, Qt::QueuedConnection);
}

void MainGUI::postRandomVipDraw(int32_t roomId) {
    QMetaObject::invokeMethod(
        this, [this, roomId] { startRandomVipDraw(roomId); }, Qt::QueuedConnection);
}

void MainGUI::openVipGift(int32_t roomId, const ChatterRecord& chatter) {
    tekna::ModalWindow<CGrantVIP> dialog(new CGrantVIP(admin_, roomId, chatter, this));
    dialog.exec(this);
}

void MainGUI::startRandomVipDraw(int32_t roomId) {
    admin_.queryRandomVip(roomId);
}

void MainGUI::postQuit() {
    // Queued, so that it also ends a nested loop of a prompt or message box that is open now.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainGUI::destroy() {
    // Hides and stops the timers without deleting. destroyed_ makes enterRoom and closeEvent stop
    // early from then on.
    destroyed_ = true;
    flashTimer_.stop();
    noticeTimer_.stop();
    hide();
}

void MainGUI::closeEvent(QCloseEvent* event) {
    // Accepted before the destroyed_ check, so a second close does nothing more.
    event->accept();
    if (destroyed_) {
        return;
    }
    // Rooms close while the window still counts as live; the window is destroyed after that, and
    // the quit is posted last.
    closeRoom(-1);
    destroy();
    postQuit();
}

void MainGUI::resizeEvent(QResizeEvent* event) {
    CDialogX::resizeEvent(event);
    placeChildren();
}

void MainGUI::placeChildren() {
    // Runs on every resize: tabs sit at kTabTop, and the hall and every room page fill the area
    // from kPageTop down.
    clientArea_->setGeometry(contentsRect());
    const int width = clientArea_->width();
    const int pageHeight = clientArea_->height() - kPageTop;
    tabs_->setGeometry(0, kTabTop, width, MyTabCtrl::kHeight);
    hall_->setGeometry(0, kPageTop, width, pageHeight);
    for (const auto& entry : rooms_) {
        entry.second.page->setGeometry(0, kPageTop, width, pageHeight);
    }
}

}  // namespace chat

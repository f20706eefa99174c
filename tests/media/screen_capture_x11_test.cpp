// The screen capture on a real X server (Xvfb, see tests/support/on_virtual_screen.sh): the screen
// is grabbed through X11, the capture window covers it, synthetic mouse events cut a rectangle out
// of a window of a known colour, and the picture goes to the clipboard and the room's input box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "media/capture_test_support.h"
#include "media/widgets/screen_capture_window.h"
#include "program/main_gui_harness.h"
#include "ui/main_window/my_tab_ctrl.h"
#include "ui/room/chat_room.h"

namespace {

constexpr QRgb kTargetColour = qRgb(200, 40, 120);
constexpr QRect kTargetArea{200, 150, 240, 160};
constexpr int32_t kRoom = 9;

// A window of one colour at a known place of the screen, for the capture to cut out.
class Target : public QWidget {
  public:
    Target() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setGeometry(kTargetArea);
    }

  protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kTargetColour); }
};

// Spans the selection from `from` to `to`, then double-clicks inside it.
void selectAndFinish(QWidget& window, QPoint from, QPoint to) {
    test::drag(window, from, to);
    test::doubleClick(window, (from + to) / 2);
}

class ScreenCaptureOnX11 : public ::testing::Test, protected test::MainGuiHarness {
  protected:
    void SetUp() override {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_TRUE(temporary.isValid());
        savedTmpDir = qgetenv("TMPDIR");
        qputenv("TMPDIR", temporary.path().toLocal8Bit());
        window->setGeometry(700, 300, 800, 480);
        window->show();
        window->openRoomPage(kRoom, u"房间", 0, false);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        QTest::qWait(100);
    }
    void TearDown() override { qputenv("TMPDIR", savedTmpDir); }

    QStringList screenshotFiles() const {
        return QDir(temporary.path()).entryList({QStringLiteral("xy*")}, QDir::Files);
    }
    // The room's page goes when the events deleting it have run.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Runs `drive` on the capture window once it is open; records whether one opened.
    void whenCaptureOpens(std::function<void(chat::ScreenCaptureWindow&)> drive) {
        test::whenCaptureOpens(
            [this, drive = std::move(drive)](chat::ScreenCaptureWindow* capture) {
                captureOpened = capture != nullptr;
                if (capture != nullptr) {
                    drive(*capture);
                }
            });
    }

    QTemporaryDir temporary;
    QByteArray savedTmpDir;
    Target target;
    bool captureOpened = false;
};

TEST_F(ScreenCaptureOnX11, HotKeyCutsAPictureIntoTheRoomsInputBoxUntilTheRoomCloses) {
    QApplication::clipboard()->clear();
    whenCaptureOpens([](chat::ScreenCaptureWindow& capture) {
        EXPECT_EQ(capture.geometry(), QGuiApplication::primaryScreen()->geometry());
        EXPECT_TRUE(capture.isVisible());
        selectAndFinish(capture, {320, 250}, {220, 170});
    });
    window->screenCaptureHotKeyPressed();
    ASSERT_TRUE(captureOpened);

    const QImage picture = QApplication::clipboard()->image();
    ASSERT_EQ(picture.size(), QSize(100, 80));
    for (const QPoint p :
         {QPoint(0, 0), QPoint(99, 0), QPoint(50, 40), QPoint(0, 79), QPoint(99, 79)}) {
        EXPECT_EQ(picture.pixel(p), kTargetColour) << p.x() << "," << p.y();
    }
    chat::CChatRoom* room = window->findRoomPage(kRoom);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->inputDlg()->inputBox()->pictureCount(), 1u);
    EXPECT_EQ(screenshotFiles().size(), 1);

    window->closeRoom(kRoom);
    settle();
    EXPECT_EQ(window->findRoomPage(kRoom), nullptr);
    EXPECT_TRUE(screenshotFiles().isEmpty());
}

TEST_F(ScreenCaptureOnX11, RoomThatClosesDuringTheCaptureTakesNoPicture) {
    const QPointer<chat::CInputDlg> bar = window->findRoomPage(kRoom)->inputDlg();
    whenCaptureOpens([this, &bar](chat::ScreenCaptureWindow& capture) {
        window->closeRoom(kRoom);  // as when the server sends the user out of the room
        // The capture's loop runs on, and the page goes in it; then the user finishes.
        QTimer::singleShot(0, &capture, [&bar, &capture] {
            EXPECT_TRUE(bar.isNull());
            selectAndFinish(capture, {220, 170}, {300, 230});
        });
    });
    window->screenCaptureHotKeyPressed();
    ASSERT_TRUE(captureOpened);
    EXPECT_TRUE(screenshotFiles().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(80, 60));
    settle();
    EXPECT_EQ(window->findRoomPage(kRoom), nullptr);
}

TEST_F(ScreenCaptureOnX11, HotKeyWithTheHallSelectedDoesNothing) {
    window->showPage(chat::MyTabCtrl::kHallRoom);
    whenCaptureOpens([](chat::ScreenCaptureWindow& capture) { capture.reject(); });
    window->screenCaptureHotKeyPressed();
    QApplication::processEvents();
    EXPECT_FALSE(captureOpened);
}

}  // namespace

/*
 * Tests the capture window on a frozen QImage in place of the real screen, driving it with the
 * synthetic mouse helpers from capture_test_support.h. A drag spans the selection, a double click
 * inside it accepts, and the right button, Esc or a bare click cancels. captureScreen takes a grab
 * callback, runs the window modally and returns the chosen part. Scheduled timers inspect the
 * window or message box that opens during that modal loop. The last test covers saveScreenshot and
 * its error texts.
 */
#include "media/widgets/screen_capture_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>

#include "media/capture_test_support.h"
#include "media/screenshot_files.h"
#include "media/widgets/screenshot_file.h"

namespace chat {
namespace {

// A frozen screen in which every pixel differs from its neighbours.
QImage patternScreen(int width = 1200, int height = 700) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Every channel changes with x or y, so an off-by-one copy or outline is seen; e.g.
            // (300, 400) gives qRgb(44, 144, 40 + 80 = 120).
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 40 + (y / 256) * 80));
        }
    }
    return image;
}

QRgb inverted(QRgb pixel) {
    // Alpha is ignored and the result is opaque, which matches the RGB32 grab it is compared with.
    return qRgb(255 - qRed(pixel), 255 - qGreen(pixel), 255 - qBlue(pixel));
}

using test::doubleClick;
using test::drag;
using test::move;
using test::press;

TEST(ScreenCaptureWindow, FinishesWithThePartOfTheFrozenScreenOnTheClipboard) {
    const QImage screen = patternScreen();
    ScreenCaptureWindow window(screen);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.size(), screen.size());
    window.show();
    // Dragging backwards must still give the normalised selection at (350, 300), 100 by 80 pixels.
    drag(window, {450, 380}, {350, 300});  // bottom-right to top-left
    // A finished drag alone does not accept; only the double click inside the selection does.
    EXPECT_EQ(window.result(), QDialog::Rejected);
    doubleClick(window, {400, 340});

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    const QImage expected = screen.copy(350, 300, 100, 80);
    EXPECT_EQ(window.picture(), expected);
    // The clipboard may hand back another pixel format, so it is converted before comparing.
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), expected);
}

TEST(ScreenCaptureWindow, PaintsTheHelpBoxAndTheInvertedOutlineOverTheFrozenScreen) {
    const QImage screen = patternScreen();
    ScreenCaptureWindow window(screen);
    window.show();
    move(window, {300, 400}, false);
    press(window, {300, 400});
    move(window, {500, 520}, true);  // the selection (300, 400, 500, 520), mouse in the left half
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), screen.size());

    // The outline is inverted, its inside and outside are the frozen screen.
    for (const QPoint outline : {QPoint(300, 400), QPoint(499, 400), QPoint(300, 519),
                                 QPoint(499, 519), QPoint(400, 400), QPoint(300, 460)}) {
        // Right and bottom are exclusive: the outline lies on columns 300 and 499 and rows 400 and
        // 519, while column 500 and row 520 stay untouched.
        EXPECT_EQ(shown.pixel(outline), inverted(screen.pixel(outline)))
            << outline.x() << "," << outline.y();
    }
    for (const QPoint untouched : {QPoint(301, 401), QPoint(400, 460), QPoint(498, 518),
                                   QPoint(500, 460), QPoint(400, 520), QPoint(299, 399)}) {
        EXPECT_EQ(shown.pixel(untouched), screen.pixel(untouched))
            << untouched.x() << "," << untouched.y();
    }

    // The help box sits at the right edge: border, fill, and its shadow below and to the right.
    const int right = screen.width() - kHelpMargin;  // the box's exclusive right
    // Going inward from the exclusive right: the border colour, then the fill. Just outside lies
    // grey shadow, and a little further the frozen screen shows again.
    EXPECT_EQ(shown.pixel(right - 1, 30), qRgb(80, 80, 128));
    EXPECT_EQ(shown.pixel(right - 2, 30), qRgb(214, 238, 255));
    EXPECT_EQ(shown.pixel(right + 2, 30), qRgb(128, 128, 128));
    EXPECT_EQ(shown.pixel(right + 4, 30), screen.pixel(right + 4, 30));
    // The left side, where the mouse is, stays free of the help box.
    EXPECT_EQ(shown.pixel(100, 30), screen.pixel(100, 30));
}

TEST(ScreenCaptureWindow, ShowsTheCursorOfWhatTheMouseIsOver) {
    ScreenCaptureWindow window(patternScreen());
    window.show();
    EXPECT_EQ(window.cursor().shape(), Qt::BitmapCursor);  // the capturer's own cross
    drag(window, {100, 100}, {300, 200});
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {{200, 150}, Qt::SizeAllCursor},   {{100, 150}, Qt::SizeHorCursor},
        {{200, 200}, Qt::SizeVerCursor},   {{100, 100}, Qt::SizeFDiagCursor},
        {{300, 100}, Qt::SizeBDiagCursor}, {{600, 600}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        move(window, c.at, false);
        EXPECT_EQ(window.cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST(ScreenCaptureWindow, RightButtonEscOrAClickCancelWithoutTouchingTheClipboard) {
    const std::vector<std::pair<const char*, std::function<void(ScreenCaptureWindow&)>>> cases = {
        {"right button before a selection",
         [](ScreenCaptureWindow& w) {
             press(w, {50, 50}, Qt::RightButton);
         }},
        {"right button on a selection",
         [](ScreenCaptureWindow& w) {
             drag(w, {50, 50}, {150, 150});
             press(w, {100, 100}, Qt::RightButton);
         }},
        {"Esc on a selection",
         [](ScreenCaptureWindow& w) {
             drag(w, {50, 50}, {150, 150});
             QTest::keyClick(&w, Qt::Key_Escape);
         }},
        {"a click without dragging",
         [](ScreenCaptureWindow& w) {
             // A drag of only 2 by 3 pixels counts as a click, not as a selection.
             drag(w, {50, 50}, {52, 53});
         }},
    };
    for (const auto& [name, act] : cases) {
        // Each case starts with known clipboard text and a fresh window, so a cancel that touched
        // the clipboard would change this text.
        QApplication::clipboard()->setText(QStringLiteral("kept"));
        ScreenCaptureWindow window(patternScreen(400, 300));
        window.show();
        act(window);
        EXPECT_EQ(window.capturer().end(), CaptureEnd::Cancelled) << name;
        EXPECT_EQ(window.result(), QDialog::Rejected) << name;
        EXPECT_FALSE(window.isVisible()) << name;
        EXPECT_TRUE(window.picture().isNull()) << name;
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept")) << name;
    }
}

TEST(ScreenCapture, RunsModallyAndOneCaptureAtATime) {
    const QImage screen = patternScreen(640, 480);
    QImage nested(1, 1, QImage::Format_RGB32);
    bool nestedGrabbed = false;
    test::whenCaptureOpens([&](ScreenCaptureWindow* window) {
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->parent(), nullptr);
        // This runs inside the first capture's modal loop, so the nested call must return a null
        // picture without calling its grab callback.
        nested = captureScreen(nullptr, [&] {
            nestedGrabbed = true;
            return screen;
        });
        drag(*window, {10, 20}, {74, 68});
        doubleClick(*window, {30, 30});
    });
    const QImage picture = captureScreen(nullptr, [&] { return screen; });
    // The drag from (10, 20) to (74, 68) selects 64 by 48 pixels.
    EXPECT_EQ(picture, screen.copy(10, 20, 64, 48));
    EXPECT_TRUE(nested.isNull());
    EXPECT_FALSE(nestedGrabbed);
}

TEST(ScreenCapture, NoPictureOfTheScreenCountsAsCancelled) {
    bool opened = false;
    test::whenCaptureOpens([&](ScreenCaptureWindow* window) { opened = window != nullptr; });
    // A null grab must return at once, without opening a window.
    EXPECT_TRUE(captureScreen(nullptr, [] { return QImage(); }).isNull());
    // Runs the pending timer, so the flag shows whether any capture window was opened.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST(ScreenCapture, ShowsAnExceptionAsAnErrorAndCancels) {
    QWidget owner;
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        EXPECT_EQ(box->parentWidget(), &owner);
        shown = box->text();
        // Closing the box lets captureScreen return; the exception's message must be the box's
        // text.
        box->reject();
    });
    const QImage picture =
        captureScreen(&owner, []() -> QImage { throw std::runtime_error("截屏出错"); });
    EXPECT_TRUE(picture.isNull());
    EXPECT_EQ(shown, QStringLiteral("截屏出错"));
}

TEST(ScreenshotFile, WritesAJpegIntoANewXyFileOrSaysWhyNot) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // An encoder that gives no value, so saving fails after the temporary file exists.
    const JpegEncoder failing = [](const QImage&) { return std::optional<QByteArray>(); };
    // This subfolder is never created, so no temporary file can be made inside it.
    const QString missing = QDir(folder.path()).filePath(QStringLiteral("missing"));
    const struct {
        const char* name;
        JpegEncoder encoder;
        QString folder;
        std::string_view error;
    } cases[] = {
        {"no encoder", JpegEncoder(), folder.path(), kNoJpegEncoderText},
        {"no temporary file", findJpegEncoder(), missing, kTemporaryFileFailedText},
        {"encoding fails", failing, folder.path(), kScreenshotSaveFailedText},
    };
    for (const auto& c : cases) {
        const SavedScreenshot saved = saveScreenshot(picture, c.encoder, c.folder);
        EXPECT_EQ(saved.error, c.error) << c.name;
        EXPECT_TRUE(saved.path.isEmpty()) << c.name;
        // Every failure must leave no file behind in the folder.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty()) << c.name;
    }

    const SavedScreenshot first = saveScreenshot(picture, findJpegEncoder(), folder.path());
    const SavedScreenshot second = saveScreenshot(picture, findJpegEncoder(), folder.path());
    ASSERT_TRUE(first.error.empty());
    // Two saves of the same picture must go into two different new files.
    EXPECT_NE(first.path, second.path);
    const QFileInfo file(first.path);
    EXPECT_EQ(file.absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("xy")));
    QImageReader reader(first.path);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), picture.size());
}

}  // namespace
}  // namespace chat

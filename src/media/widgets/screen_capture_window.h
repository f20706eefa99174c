#pragma once
// The screen capture: the primary screen is frozen into a picture, which a borderless window on
// top of all others shows at full size while the user cuts a rectangle out of it (the capturer's
// states, media/screen_capturer.h). The chosen part is placed on the clipboard and handed back.
#include <QCursor>
#include <QDialog>
#include <QImage>
#include <functional>

#include "media/screen_capturer.h"

class QWidget;

namespace chat {

// The primary screen as it looks now, in device pixels; a null image where the platform gives no
// picture of the screen.
QImage grabPrimaryScreen();

// The capturer's cross: thin black lines edged in white, so that it shows on any picture, with
// the hot spot where they meet.
QCursor captureCrossCursor();

class ScreenCaptureWindow : public QDialog {
    Q_OBJECT

  public:
    // Shows `frozen` (taken before the window is made) at its size from the primary screen's
    // top-left corner, double-buffered with the capturer's overlay. Finishing puts the chosen part
    // on the clipboard and accepts the dialog; cancelling rejects it.
    explicit ScreenCaptureWindow(QImage frozen);

    const ScreenCapturer& capturer() const { return capturer_; }
    // The chosen part of the frozen screen once the user finished; a null image before.
    const QImage& picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Shows the capturer's cursor and redraws, or ends the dialog when the capture has ended.
    void afterInput();
    QRect devicePixels(const CaptureRect& rect) const;

    QImage frozen_;
    QImage backBuffer_;
    ScreenCapturer capturer_;
    QImage picture_;
};

// Where a screen capture comes from: the picture of the screen, or a null image.
using ScreenGrab = std::function<QImage()>;

// Freezes the screen and runs a ScreenCaptureWindow modally (a top-level window without a parent,
// so nothing that closes while it runs takes it along). The chosen picture, or a null image when
// the user cancelled, the platform gave no picture of the screen, or another capture is running. An
// exception is shown in an error box over `owner`, if it still exists, and counts as a cancel.
QImage captureScreen(QWidget* owner, const ScreenGrab& grab = grabPrimaryScreen);

// What the screenshot button runs; tests put their own in its place.
using ScreenCapture = std::function<QImage(QWidget* owner)>;

}  // namespace chat

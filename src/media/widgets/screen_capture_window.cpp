/*
 * Runs a screen capture as a frameless, always-on-top window over the frozen screen image. Qt
 * mouse and key events are turned into ScreenCapturer calls, and after each one afterInput syncs
 * the cursor, repaints, or closes the window. Painting copies the frozen image into a back buffer,
 * lets the capturer draw its overlay there through BackBufferCanvas, then shows the buffer.
 * Capturer coordinates are logical pixels; devicePixels converts the selection when cutting from
 * the frozen image. captureScreen grabs, runs one window at a time and returns the cut picture.
 */
#include "media/widgets/screen_capture_window.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScreen>
#include <cmath>
#include <exception>

#include "util/widgets/modal_window.h"

namespace chat {
namespace {

// The cursor pixmap is 32 x 32 with its hotspot at (15,15).
constexpr int kCrossSize = 32;
constexpr int kCrossCentre = 15;

// Converts an exclusive right and bottom to Qt's width and height, so Qt's inclusive right() is
// right - 1.
QRect toQRect(const CaptureRect& r) {
    return {r.left, r.top, r.width(), r.height()};
}

QColor toQColor(CaptureColour colour) {
    return {colour.red, colour.green, colour.blue};
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QCursor cursorFor(CaptureCursor cursor) {
    switch (cursor) {
        case CaptureCursor::Cross:
            return captureCrossCursor();
        case CaptureCursor::Move:
            return Qt::SizeAllCursor;
        case CaptureCursor::SizeWestEast:
            return Qt::SizeHorCursor;
        case CaptureCursor::SizeNorthSouth:
            return Qt::SizeVerCursor;
        case CaptureCursor::SizeNorthWestSouthEast:
            return Qt::SizeFDiagCursor;
        case CaptureCursor::SizeNorthEastSouthWest:
            return Qt::SizeBDiagCursor;
        case CaptureCursor::Arrow:
            break;
    }
    return Qt::ArrowCursor;
}

CapturePoint capturePoint(const QMouseEvent& event) {
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

// The capturer's overlay painted into the back buffer.
class BackBufferCanvas final : public CaptureCanvas {
  public:
    BackBufferCanvas(QImage& buffer, const QFont& font) : painter_(&buffer) {
        painter_.setFont(font);
    }

    CaptureSize measureText(std::string_view text) override {
        // Flags 0 leave out Qt::TextShowMnemonic, so "&" is measured as shown, and "\n" still
        // breaks lines.
        const QSize size = painter_.fontMetrics().size(0, fromUtf8(text));
        return {size.width(), size.height()};
    }

    void fillRect(const CaptureRect& rect, CaptureColour colour) override {
        painter_.fillRect(toQRect(rect), toQColor(colour));
    }

    void drawBox(const CaptureRect& rect, CaptureColour border, CaptureColour fill) override {
        const QRect box = toQRect(rect);
        painter_.fillRect(box, toQColor(fill));
        painter_.setPen(toQColor(border));
        painter_.setBrush(Qt::NoBrush);
        // A 1-pixel pen's drawRect covers width + 1 pixels, so shrinking by one keeps the border
        // inside. Box {12,12,336,96} gets its border on x 12 and x 335.
        painter_.drawRect(box.adjusted(0, 0, -1, -1));
    }

    void drawText(const CaptureRect& rect, std::string_view text, CaptureColour colour,
                  TextPlace place) override {
        painter_.setPen(toQColor(colour));
        const int flags = place == TextPlace::TopLeft
                              ? Qt::AlignLeft | Qt::AlignTop
                              : Qt::AlignRight | Qt::AlignBottom | Qt::TextSingleLine;
        painter_.drawText(toQRect(rect), flags, fromUtf8(text));
    }

    void invertOutline(const CaptureRect& rect) override {
        if (rect.width() <= 0 || rect.height() <= 0) {
            return;
        }
        // Four strips that do not overlap, so that no pixel is inverted twice.
        const QRect r = toQRect(rect);
        const QPainter::CompositionMode mode = painter_.compositionMode();
        // NotDestination inverts what is underneath whatever the fill colour, and a second
        // inversion would undo the first. The old mode is restored afterwards.
        painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter_.fillRect(QRect(r.left(), r.top(), r.width(), 1), Qt::black);
        // A 1-pixel-high rectangle gets only its top row, and a 2-pixel-high one only its two
        // rows.
        if (r.height() > 1) {
            painter_.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), Qt::black);
        }
        if (r.height() > 2) {
            painter_.fillRect(QRect(r.left(), r.top() + 1, 1, r.height() - 2), Qt::black);
            if (r.width() > 1) {
                painter_.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 2), Qt::black);
            }
        }
        painter_.setCompositionMode(mode);
    }

  private:
    QPainter painter_;
};

}  // namespace

QImage grabPrimaryScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // An empty image here makes captureScreen return without showing a window.
    if (screen == nullptr) {
        return {};
    }
    return screen->grabWindow(0).toImage();
}

QCursor captureCrossCursor() {
    QPixmap cross(kCrossSize, kCrossSize);
    cross.fill(Qt::transparent);
    {
        QPainter painter(&cross);
        // Each white bar is three pixels wide and one longer than its black line at each end,
        // framing it. For example, the vertical bar spans x 14..16 over y 0..30, and the black
        // line spans x 15 over y 1..29.
        painter.fillRect(kCrossCentre - 1, 0, 3, kCrossSize - 1, Qt::white);
        painter.fillRect(0, kCrossCentre - 1, kCrossSize - 1, 3, Qt::white);
        painter.fillRect(kCrossCentre, 1, 1, kCrossSize - 3, Qt::black);
        painter.fillRect(1, kCrossCentre, kCrossSize - 3, 1, Qt::black);
    }
    return QCursor(cross, kCrossCentre, kCrossCentre);
}

// The frozen image becomes RGB32 so it matches the back buffer for a plain Source copy. The
// capturer gets the logical size, the same units as the mouse events.
ScreenCaptureWindow::ScreenCaptureWindow(QImage frozen)
    : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      frozen_(frozen.convertToFormat(QImage::Format_RGB32)),
      backBuffer_(frozen_.size(), QImage::Format_RGB32),
      capturer_({static_cast<int>(frozen_.deviceIndependentSize().width()),
                 static_cast<int>(frozen_.deviceIndependentSize().height())}) {
    // With the same ratio, the canvas draws in logical coordinates on the device-pixel buffer.
    backBuffer_.setDevicePixelRatio(frozen_.devicePixelRatio());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button must reach the capturer for hover hit-testing and its cursor.
    setMouseTracking(true);
    setCursor(cursorFor(capturer_.cursor()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    setGeometry(QRect(origin, frozen_.deviceIndependentSize().toSize()));
}

// With ratio 1.5, {10,10,101,51} gives left and top 15, right lround(151.5) - 1 = 151 and bottom
// lround(76.5) - 1 = 76. QRect from two points is inclusive, hence the - 1.
QRect ScreenCaptureWindow::devicePixels(const CaptureRect& rect) const {
    const qreal ratio = frozen_.devicePixelRatio();
    const auto scaled = [ratio](int value) { return static_cast<int>(std::lround(value * ratio)); };
    return QRect(QPoint(scaled(rect.left), scaled(rect.top)),
                 QPoint(scaled(rect.right) - 1, scaled(rect.bottom) - 1));
}

void ScreenCaptureWindow::paintEvent(QPaintEvent*) {
    {
        // Every paint first restores the frozen pixels, because the overlay inverts what is under
        // it and a second inversion would cancel the first.
        QPainter copy(&backBuffer_);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, frozen_);
    }
    {
        // Scoped so its painter on the buffer ends before the buffer is drawn to the window.
        BackBufferCanvas canvas(backBuffer_, font());
        capturer_.draw(canvas);
    }
    QPainter window(this);
    window.drawImage(0, 0, backBuffer_);
}

void ScreenCaptureWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        capturer_.cancel();
    } else if (event->button() == Qt::LeftButton) {
        capturer_.leftButtonDown(capturePoint(*event));
    }
    // Called for other buttons too, which only re-sync cursor and paint.
    afterInput();
}

void ScreenCaptureWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        capturer_.leftButtonUp(capturePoint(*event));
        afterInput();
    }
}

void ScreenCaptureWindow::mouseMoveEvent(QMouseEvent* event) {
    capturer_.mouseMove(capturePoint(*event), event->buttons().testFlag(Qt::LeftButton));
    afterInput();
}

void ScreenCaptureWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click comes only as the double click.
    if (event->button() == Qt::RightButton) {
        capturer_.cancel();
    } else if (event->button() == Qt::LeftButton) {
        capturer_.leftDoubleClick(capturePoint(*event));
    }
    afterInput();
}

void ScreenCaptureWindow::keyPressEvent(QKeyEvent* event) {
    // Esc goes through the capturer so the end is read like any other input.
    if (event->key() == Qt::Key_Escape) {
        capturer_.cancel();
        afterInput();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScreenCaptureWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    activateWindow();  // for Esc
}

void ScreenCaptureWindow::afterInput() {
    switch (capturer_.end()) {
        case CaptureEnd::Running:
            setCursor(cursorFor(capturer_.cursor()));
            update();
            return;
        case CaptureEnd::Cancelled:
            reject();
            return;
        case CaptureEnd::Finished:
            // The copy carries the frozen image's ratio; setting it to 1 makes its size read as
            // device pixels.
            picture_ = frozen_.copy(devicePixels(capturer_.selection()));
            picture_.setDevicePixelRatio(1);
            QGuiApplication::clipboard()->setImage(picture_);
            accept();
            return;
    }
}

QImage captureScreen(QWidget* owner, const ScreenGrab& grab) {
    // A nested call while a capture runs gets an empty image; the rollback clears the flag on
    // every exit, including an exception.
    static bool running = false;
    if (running) {
        return {};
    }
    const QScopedValueRollback<bool> guard(running, true);
    // If the owner is destroyed meanwhile, the error box gets no parent.
    const QPointer<QWidget> shownOver(owner);
    try {
        QImage frozen = grab();
        if (frozen.isNull()) {
            return {};
        }
        // A top-level window that only this handle owns: nothing that closes while its loop runs
        // takes it along.
        const tekna::ModalWindow<ScreenCaptureWindow> window(
            new ScreenCaptureWindow(std::move(frozen)));
        if (!window.exec(nullptr)) {
            return {};
        }
        return window->picture();
    } catch (const std::exception& error) {
        tekna::execMessageBox(QMessageBox::Critical, QString(), QString::fromUtf8(error.what()),
                              QMessageBox::Ok, shownOver);
        return {};
    }
}

}  // namespace chat

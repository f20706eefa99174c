/*
 * Shows a pop-up grid of emoticon pictures from a folder and reports which one the user clicks.
 * The grid image is drawn into image_ on the first open that succeeds; paint events then copy it
 * and frame the hovered cell. open places the pop-up above the button that opened it and records
 * the room and the input box. A left click on a filled cell emits emotePicked with that cell's
 * 1-based number and the room, and hiding gives focus back to the input box. shared() makes one
 * instance, which a post routine deletes.
 */
#include "content/widgets/emote_picker.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cerrno>
#include <stdexcept>
#include <string>

#include "content/widgets/emote_folder.h"
#include "util/widgets/modal_window.h"

namespace chat {

namespace {

const QColor kBackground(255, 255, 255);
const QColor kBorder(0, 0, 128);
const QColor kGridLine(225, 225, 225);
const QColor kHotFrame(0, 0, 0);

// One-pixel frame on the edge pixels of the rectangle.
void drawFrame(QPainter& painter, const QRect& rect, const QColor& colour) {
    // Each edge is a one-pixel fill. right() and bottom() are the last pixels inside a QRect, so
    // the frame stays within the rectangle.
    painter.fillRect(rect.left(), rect.top(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.bottom(), rect.width(), 1, colour);
    painter.fillRect(rect.left(), rect.top(), 1, rect.height(), colour);
    painter.fillRect(rect.right(), rect.top(), 1, rect.height(), colour);
}

// Cell (x, y) starts kCellSize pixels per step past kGridOrigin, so its left and top edges lie on
// the grid lines that drawImage draws.
QRect cellRect(QPoint cell) {
    return QRect(EmotePicker::kGridOrigin + EmotePicker::kCellSize * cell.x(),
                 EmotePicker::kGridOrigin + EmotePicker::kCellSize * cell.y(),
                 EmotePicker::kCellSize, EmotePicker::kCellSize);
}

// Appends the current errno value to the message in the form " (error = N)".
std::runtime_error memoryImageError(const char* what) {
    return std::runtime_error(std::string(what) + " (error = " + std::to_string(errno) + ")");
}

// The cell index along one axis, when the coordinate lies inside the grid's inner pixels.
std::optional<int> cellIndex(int coordinate, int cells) {
    // Both outer grid lines are excluded. E.g. with kGridOrigin 10 and kCellSize 20, two cells
    // accept 11 to 49, and an inner line such as 30 still maps to cell 1.
    const int first = EmotePicker::kGridOrigin + 1;
    const int last = EmotePicker::kGridOrigin + EmotePicker::kCellSize * cells - 1;
    if (coordinate < first || coordinate > last) {
        return std::nullopt;
    }
    return (coordinate - EmotePicker::kGridOrigin) / EmotePicker::kCellSize;
}

}  // namespace

EmotePicker::EmotePicker(QString folder) : folder_(std::move(folder)) {
    // A pop-up holds the mouse and keyboard while it is open: a click anywhere outside it, even
    // in another program, reaches it first and closes it, so it never outlives its activation.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    // Mouse tracking lets moves without a pressed button reach mouseMoveEvent, so the hover frame
    // follows the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Made on the first call and kept for the process; the post routine deletes it while the
// application object still exists.
EmotePicker& EmotePicker::shared() {
    static EmotePicker* picker = nullptr;
    if (picker == nullptr) {
        picker = new EmotePicker(defaultEmoteFolder());
        // Widgets must go before the application object does.
        qAddPostRoutine([] {
            delete picker;
            picker = nullptr;
        });
    }
    return *picker;
}

// files_ is assigned before drawing, but prepared_ is set only after drawImage returns, so a throw
// leaves the picker unprepared and the next open lists and draws again.
void EmotePicker::prepare() {
    if (prepared_) {
        return;
    }
    files_ = listEmoticonFiles(folder_);
    drawImage();
    prepared_ = true;
}

void EmotePicker::drawImage() {
    // The image has no alpha channel, so each emoticon is blended onto the white background once,
    // here.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    if (image.isNull()) {
        throw memoryImageError("无法创建内存位图");
    }
    QPainter painter;
    if (!painter.begin(&image)) {
        throw memoryImageError("无法创建内存DC");
    }
    painter.fillRect(image.rect(), kBackground);
    drawFrame(painter, image.rect(), kBorder);
    const int gridRight = kGridOrigin + kColumns * kCellSize;
    const int gridBottom = kGridOrigin + kRows * kCellSize;
    // Using <= draws kColumns + 1 vertical and kRows + 1 horizontal lines, which closes the grid
    // on every side.
    for (int column = 0; column <= kColumns; ++column) {
        painter.fillRect(kGridOrigin + column * kCellSize, kGridOrigin, 1, gridBottom - kGridOrigin,
                         kGridLine);
    }
    for (int row = 0; row <= kRows; ++row) {
        painter.fillRect(kGridOrigin, kGridOrigin + row * kCellSize, gridRight - kGridOrigin, 1,
                         kGridLine);
    }

    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QDir folder(folder_);
    // Only the first kMostEmoticons files get cells. An unreadable file leaves its cell empty but
    // keeps its place, so cell numbers still follow files_.
    const qsizetype shown = std::min<qsizetype>(files_.size(), kMostEmoticons);
    for (qsizetype i = 0; i < shown; ++i) {
        const QImage emoticon = QImageReader(folder.filePath(files_[i])).read();
        if (emoticon.isNull()) {
            continue;
        }
        const QPoint cell(static_cast<int>(i % kColumns), static_cast<int>(i / kColumns));
        const QRect square(cellRect(cell).topLeft() + QPoint(kEmoticonInset, kEmoticonInset),
                           QSize(kEmoticonSize, kEmoticonSize));
        // Scales the picture to fit the inset square while keeping its aspect ratio, enlarging
        // small pictures too, then centres it; e.g. a 40x20 picture in a 20x20 square becomes
        // 20x10.
        QRect target(QPoint(), emoticon.size().scaled(square.size(), Qt::KeepAspectRatio));
        target.moveCenter(square.center());
        painter.drawImage(target, emoticon);
    }
    image_ = std::move(image);
}

bool EmotePicker::open(QWidget* anchorButton, QWidget* inputBox, int roomId) {
    // Focus goes to the input box before preparing, so the box has it even when an error is shown
    // and false returned; the room and hot cell change only after a successful prepare.
    inputBox_ = inputBox;
    if (inputBox != nullptr) {
        inputBox->setFocus();
    }
    try {
        prepare();
    } catch (const std::exception& error) {
        tekna::execMessageBox(QMessageBox::Critical, QString(), QString::fromUtf8(error.what()),
                              QMessageBox::Ok, anchorButton);
        return false;
    }
    roomId_ = roomId;
    hot_.reset();
    if (anchorButton != nullptr) {
        // Puts the pop-up's top-left kHeight above the button's top-left, so it opens just above
        // the button, aligned with its left edge.
        move(anchorButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, kHeight));
        // Owned by the button's window for the window system, not for Qt: the picker outlives
        // the room whose button opened it.
        winId();
        if (QWindow* owner = anchorButton->window()->windowHandle()) {
            // windowHandle() is non-null here because winId() above created the native window.
            windowHandle()->setTransientParent(owner);
        }
    }
    show();
    return true;
}

std::optional<QPoint> EmotePicker::cellAt(QPoint point) const {
    const std::optional<int> column = cellIndex(point.x(), kColumns);
    const std::optional<int> row = cellIndex(point.y(), kRows);
    // A cell counts only if it holds a listed file; e.g. with 7 columns and 10 files, cell (3, 1)
    // is index 10 and is rejected.
    if (!column || !row || *column + kColumns * *row >= files_.size()) {
        return std::nullopt;
    }
    return QPoint(*column, *row);
}

void EmotePicker::setHotCell(std::optional<QPoint> cell) {
    // Repaints only when the hot cell actually changes, so moves within one cell cost nothing.
    if (cell != hot_) {
        hot_ = cell;
        update();
    }
}

void EmotePicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    if (hot_) {
        drawFrame(painter, cellRect(*hot_), kHotFrame);
    }
}

void EmotePicker::mouseMoveEvent(QMouseEvent* event) {
    setHotCell(cellAt(event->position().toPoint()));
}

void EmotePicker::mousePressEvent(QMouseEvent* event) {
    if (!rect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);  // closes the pop-up
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    setHotCell(cellAt(event->position().toPoint()));
    if (!hot_) {
        return;
    }
    // Numbers are 1-based in row-major order; e.g. with 7 columns, cell (2, 1) is 2 + 7 + 1 = 10.
    const int number = hot_->x() + kColumns * hot_->y() + 1;
    // Holding Ctrl while clicking keeps the picker open, so several emoticons can be picked in a
    // row.
    const bool keepOpen = event->modifiers().testFlag(Qt::ControlModifier);
    emit emotePicked(number, roomId_);
    if (!keepOpen) {
        close();
    }
}

void EmotePicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EmotePicker::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Runs however the pop-up hides, whether by a pick, Escape or a press outside it, and returns
    // focus to the input box passed to the last open.
    if (inputBox_ != nullptr) {
        inputBox_->setFocus();
    }
}

}  // namespace chat

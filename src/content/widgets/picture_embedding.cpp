/*
 * Puts pictures into QTextEdit documents from raw bytes, files or QImages, and finds, shows and
 * saves pictures that are already there. Every embedding path ends in the cursor form of
 * embedPictureBytes: files are read whole, and images are first encoded as JPEG. Each QTextEdit
 * overload wraps its cursor form in embedAtCaret, so the control's caret moves past the new
 * picture. Pictures live in the document's DocumentPictures, which pictureAt queries by caret
 * position and rectangle. showPicture and savePictureAs act on a PictureObject that was already
 * found.
 */
#include "content/widgets/picture_embedding.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <exception>
#include <memory>

#include "content/widgets/dialog_name_filters.h"
#include "content/widgets/document_pictures.h"
#include "content/widgets/picture_object.h"
#include "content/widgets/picture_viewer.h"

namespace chat {

namespace {

// The caret-based variants: embed at the control's caret and leave the caret after the picture.
template <typename Embed>
bool embedAtCaret(QTextEdit& edit, Embed embed) {
    // The message box runs its own event loop, and the control can be destroyed during it, so the
    // pointer is checked before the caret is touched.
    const QPointer<QTextEdit> alive(&edit);  // a failure is told in a modal message box
    // The embed inserts through this copy, which moves it past the picture; only on success is it
    // written back as the control's caret.
    QTextCursor cursor = edit.textCursor();
    const bool embedded = embed(cursor);
    if (embedded && alive) {
        edit.setTextCursor(cursor);
    }
    return embedded;
}

constexpr DialogFilter kSaveFilters[] = {
    {"jpg files (.jpg)", "*.jpg;"},
    {"bmp files (.bmp)", "*.bmp;"},
    {"gif files (.gif)", "*.gif;"},
};

}  // namespace

bool embedPictureBytes(QTextCursor& cursor, const QByteArray& bytes, int mode) {
    try {
        std::unique_ptr<PictureObject> picture = PictureObject::load(bytes, mode);
        // Bytes that cannot be decoded insert nothing and leave the cursor where it was.
        if (picture == nullptr) {
            return false;
        }
        // The document's picture store takes over ownership of the picture.
        DocumentPictures::of(*cursor.document()).insert(cursor, std::move(picture));
        return true;
    } catch (const std::exception&) {
        tekna::execMessageBox(QMessageBox::Critical, QString(),
                              QStringLiteral("在添加图片的过程中出现一个错误"), QMessageBox::Ok,
                              QApplication::activeWindow());
        return true;
    }
}

bool embedPictureBytes(QTextEdit& edit, const QByteArray& bytes, int mode) {
    return embedAtCaret(
        edit, [&](QTextCursor& cursor) { return embedPictureBytes(cursor, bytes, mode); });
}

bool embedPictureFile(QTextCursor& cursor, const QString& path) {
    if (!QFileInfo(path).isFile()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const qint64 size = file.size();
    // Empty files are refused, and so are files of 67108864 bytes or more; a file of 67108863
    // bytes is read.
    if (size <= 0 || size >= kPictureFileSizeLimit) {
        return false;
    }
    const QByteArray bytes = file.read(size);
    // A short read is refused rather than embedding a truncated picture.
    if (bytes.size() != size) {
        return false;
    }
    return embedPictureBytes(cursor, bytes, kPictureModeLocal);
}

bool embedPictureFile(QTextEdit& edit, const QString& path) {
    return embedAtCaret(edit, [&](QTextCursor& cursor) { return embedPictureFile(cursor, path); });
}

std::optional<QByteArray> encodeImageAsJpeg(const QImage& image) {
    if (image.isNull()) {
        return std::nullopt;
    }
    QImage opaque = image;
    // JPEG has no alpha channel, so a transparent image is drawn over an opaque white canvas; a
    // fully transparent pixel comes out white.
    if (image.hasAlphaChannel()) {
        opaque = QImage(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, image);
    }
    // With no array given, the buffer keeps its own byte array, and data() returns that array
    // after the write.
    QBuffer encoded;
    if (!encoded.open(QIODevice::WriteOnly)) {
        return std::nullopt;
    }
    QImageWriter writer(&encoded, "jpeg");
    if (!writer.write(opaque)) {
        return std::nullopt;
    }
    return encoded.data();
}

bool embedBitmap(QTextCursor& cursor, const QImage& bitmap, int mode) {
    const std::optional<QByteArray> encoded = encodeImageAsJpeg(bitmap);
    // Because of the short-circuit, nothing is embedded when encoding fails.
    return encoded.has_value() && embedPictureBytes(cursor, *encoded, mode);
}

bool embedBitmap(QTextEdit& edit, const QImage& bitmap, int mode) {
    return embedAtCaret(edit,
                        [&](QTextCursor& cursor) { return embedBitmap(cursor, bitmap, mode); });
}

PictureObject* pictureAt(const QTextEdit& edit, QPoint viewportPoint) {
    const DocumentPictures* pictures = DocumentPictures::find(*edit.document());
    if (pictures == nullptr) {
        return nullptr;
    }
    // Object rectangles are in document coordinates. A point at (10, 20) with the vertical bar at
    // 300 becomes (10, 320).
    const QPointF documentPoint =
        QPointF(viewportPoint) +
        QPointF(edit.horizontalScrollBar()->value(), edit.verticalScrollBar()->value());
    // The nearest caret position lies before or after the character under the point.
    const int caret = edit.cursorForPosition(viewportPoint).position();
    // A picture is one character at position p, and a click on its right half gives caret p+1, so
    // p is found through caret-1. The rectangle test rejects a picture that is only next to the
    // click.
    for (const int position : {caret, caret - 1}) {
        PictureObject* picture = pictures->pictureAt(position);
        if (picture != nullptr && pictures->objectRect(position).contains(documentPoint)) {
            return picture;
        }
    }
    return nullptr;
}

PictureObject* pictureUnderCursor(const QTextEdit& edit) {
    // Maps the global pointer position into the viewport's coordinates.
    return pictureAt(edit, edit.viewport()->mapFromGlobal(QCursor::pos()));
}

QWidget* showPicture(QTextEdit& edit, PictureObject& picture) {
    // The mode is set before the viewer is built.
    picture.setMode(kPictureModeBeforeShow);
    auto* viewer = new PictureViewer(picture, &edit);
    viewer->show();
    // Repaints the control after the mode change.
    edit.viewport()->update();
    return viewer;
}

tekna::ModalWindow<QFileDialog> makeSavePictureDialog(QWidget* owner) {
    tekna::ModalWindow<QFileDialog> dialog(new QFileDialog(owner, QStringLiteral("选择文件名...")));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    setDialogNameFilters(*dialog, kSaveFilters, PatternCase::AsWritten);
    // A name typed without an extension gets this suffix, so "photo" is saved as "photo.jpg".
    dialog->setDefaultSuffix(QStringLiteral("jpg"));
    return dialog;
}

bool savePictureAs(QWidget* owner, PictureObject& picture) {
    // The picture may leave the box (trimmed, or its room closed) while the dialog is open.
    const tekna::ModalWindow<QFileDialog> dialog = makeSavePictureDialog(owner);
    if (dialog.exec(&picture) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return false;
    }
    // Only the first selected file is used.
    const QString path = dialog->selectedFiles().constFirst();
    if (!picture.saveToFile(path)) {
        tekna::execMessageBox(QMessageBox::Critical, QString(),
                              QStringLiteral("图片保存失败：") + path, QMessageBox::Ok, owner);
        return false;
    }
    return true;
}

}  // namespace chat

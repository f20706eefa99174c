/*
 * Builds the picture pick from the outside in. choosePictureFile runs the Qt file dialog with a
 * live preview, and pickPicture chains it with the decision functions of the pick flow. The flow
 * embeds the file or its JPEG re-encoding, or reports an error through the prompts. The QPointer
 * on the target is checked after each modal step.
 */
#include "media/widgets/picture_picker.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMessageBox>
#include <QPixmap>
#include <QTextEdit>

#include "content/widgets/dialog_name_filters.h"
#include "content/widgets/picture_embedding.h"
#include "content/widgets/picture_object.h"

namespace chat {
namespace {

// Each entry pairs a label with its patterns; the first entry becomes the selected filter.
constexpr DialogFilter kPickFilters[] = {
    {"图像文件(*.jpg,*.bmp,*.gif)", "*.jpg;*.bmp;*.gif;"},
    {"jpg files (.jpg)", "*.jpg;"},
    {"bmp files (.bmp)", "*.bmp;"},
    {"gif files (.gif)", "*.gif;"},
};

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The size of the file, or nullopt when it cannot be opened for reading.
std::optional<std::uint64_t> readableFileSize(const QString& path) {
    // Folders and missing paths give nullopt without any open attempt.
    if (!QFileInfo(path).isFile()) {
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(file.size());
}

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QLabel(parent) {
    setFixedHeight(kPreviewHeight);
    setAlignment(Qt::AlignCenter);
}

void PicturePreview::showFile(const QString& path) {
    // Cleared first, so a folder or non-picture leaves the preview empty rather than showing the
    // previous picture.
    clear();
    if (!QFileInfo(path).isFile()) {
        return;
    }
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull() || image.height() <= 0) {
        return;
    }
    setPixmap(QPixmap::fromImage(image.scaledToHeight(kPreviewHeight, Qt::SmoothTransformation)));
}

tekna::ModalWindow<QFileDialog> makePicturePickDialog(QWidget* owner) {
    tekna::ModalWindow<QFileDialog> dialog(
        new QFileDialog(owner, QStringLiteral("选择图像文件...")));
    // The widget-based dialog is the one that exposes a layout to insert the preview into.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = setDialogNameFilters(*dialog, kPickFilters, PatternCase::AlsoUpper);
    dialog->selectNameFilter(filters.constFirst());

    auto* preview = new PicturePreview(dialog.get());
    // If the layout is not a grid, the preview exists as a child but is not placed; otherwise it
    // takes a new bottom row spanning all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        grid->addWidget(preview, grid->rowCount(), 0, 1, grid->columnCount());
    }
    // currentChanged fires for each highlighted entry, so the preview follows the cursor in the
    // file list before anything is accepted.
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview,
                     &PicturePreview::showFile);
    return dialog;
}

QString choosePictureFile(QWidget* owner) {
    const tekna::ModalWindow<QFileDialog> dialog = makePicturePickDialog(owner);
    if (dialog.exec(owner) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return {};
    }
    return dialog->selectedFiles().constFirst();
}

std::optional<QByteArray> encodeFileAsJpeg(const QString& path) {
    QImageReader reader(path);
    return encodeImageAsJpeg(reader.read());
}

void QtPicturePickPrompts::showError(std::string_view text) {
    tekna::execMessageBox(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                          fromUtf8(text), QMessageBox::Ok, owner_);
}

bool QtPicturePickPrompts::askYesNo(std::string_view text, std::string_view caption) {
    return tekna::execMessageBox(QMessageBox::Warning, fromUtf8(caption), fromUtf8(text),
                                 QMessageBox::Yes | QMessageBox::No, owner_) == QMessageBox::Yes;
}

bool pickPicture(QWidget* owner, QTextEdit& target, PicturePickPrompts& prompts,
                 const PictureFileChooser& choose) {
    // The dialog and the question run modal loops, in which the room of `target` may close.
    const QPointer<QTextEdit> alive(&target);
    const QString path = choose(owner);
    // Stops before any size check when the box went away during the dialog.
    if (path.isEmpty() || !alive) {
        return false;
    }
    const QByteArray utf8Path = path.toUtf8();
    PickDecision decision = decideOnPickedFile(
        readableFileSize(path), std::string_view(utf8Path.constData(), utf8Path.size()));
    bool embedded = false;
    if (decision.step == PickStep::EmbedFile) {
        embedded = embedPictureFile(target, path);
    } else if (decision.step == PickStep::AskCompression) {
        // The answer replaces the decision; refusing the compression may itself lead to Refuse.
        decision =
            decideOnCompressionAnswer(prompts.askYesNo(decision.text, kCompressQuestionCaption));
        if (!alive) {
            return false;
        }
        if (decision.step == PickStep::EmbedEncoded) {
            const std::optional<QByteArray> encoded = encodeFileAsJpeg(path);
            // A failed encoding is passed on as nullopt, so the decision, not this code, picks the
            // outcome.
            decision = decideOnEncoded(
                encoded.has_value() ? std::optional<std::uint64_t>(encoded->size()) : std::nullopt);
            if (decision.step == PickStep::EmbedEncoded) {
                embedded = embedPictureBytes(target, *encoded, kPictureModeLocal);
            }
        }
    }
    // Refuse can come from the size check, the answer or the encoded size; each reports its own
    // text.
    if (decision.step == PickStep::Refuse) {
        prompts.showError(decision.text);
    }
    if (alive) {
        target.viewport()->update();
    }
    return embedded;
}

}  // namespace chat

/*
 * Writes a screenshot as a JPEG into a new temporary file, checking each step in turn (encoder,
 * folder, file, encoding, writing), and returns either the file's path or the text for the first
 * step that failed.
 */
#include "media/widgets/screenshot_file.h"

#include <QImageWriter>
#include <QTemporaryFile>

#include "content/widgets/picture_embedding.h"
#include "media/screenshot_files.h"

namespace chat {

JpegEncoder findJpegEncoder() {
    if (!QImageWriter::supportedMimeTypes().contains("image/jpeg")) {
        return {};
    }
    return encodeImageAsJpeg;
}

SavedScreenshot saveScreenshot(const QImage& picture, const JpegEncoder& encoder,
                               const QString& folder) {
    if (!encoder) {
        return {{}, kNoJpegEncoderText};
    }
    // No folder (the temporary folder named by the environment is missing) is not the current one.
    if (folder.isEmpty()) {
        return {{}, kTemporaryFileFailedText};
    }
    QTemporaryFile file(QDir(folder).filePath(
        QString::fromLatin1(kScreenshotFilePrefix.data(), kScreenshotFilePrefix.size()) +
        QStringLiteral("XXXXXX.tmp")));
    // Keeps the file on disk after the QTemporaryFile object is destroyed, so the returned path
    // stays valid for the caller.
    file.setAutoRemove(false);
    if (!file.open()) {
        return {{}, kTemporaryFileFailedText};
    }
    const std::optional<QByteArray> jpeg = encoder(picture);
    // A short write or a failed flush removes the partial file, so the only file left behind is
    // one that was fully written.
    if (!jpeg.has_value() || file.write(*jpeg) != jpeg->size() || !file.flush()) {
        file.remove();
        return {{}, kScreenshotSaveFailedText};
    }
    file.close();
    return {file.fileName(), {}};
}

}  // namespace chat

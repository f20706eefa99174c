#pragma once
// Storing a screenshot for the input box: the picture as a JPEG in a new file of the system's
// temporary folder, named by the system with the prefix "xy" (media/screenshot_files.h).
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string_view>

namespace chat {

// Encodes a picture as JPEG at the encoder's default quality; nothing when encoding fails.
using JpegEncoder = std::function<std::optional<QByteArray>(const QImage&)>;

// The system's JPEG encoder (the image writer of "image/jpeg"), or an empty function when the
// system has none.
JpegEncoder findJpegEncoder();

struct SavedScreenshot {
    QString path;            // the new file, when it was written
    std::string_view error;  // otherwise the text to show
};

// Finds the encoder, makes the file in `folder` and writes the JPEG into it. A file that could not
// be written is removed again; a written one is the caller's to delete.
SavedScreenshot saveScreenshot(const QImage& picture,
                               const JpegEncoder& encoder = findJpegEncoder(),
                               const QString& folder = QDir::tempPath());

}  // namespace chat

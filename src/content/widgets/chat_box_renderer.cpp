/*
 * Turns laid-out chat box runs into document content through a text cursor. Text runs become
 * formatted text, which may be a link. Picture, bitmap, emote and picture-file runs become
 * embedded pictures. Paragraph runs set the indents of the block the cursor is in when they are
 * reached. render always appends at the document's end and draws the runs in order, so each run
 * follows the one before it.
 */
#include "content/widgets/chat_box_renderer.h"

#include <QDir>
#include <QFont>
#include <QTextBlockFormat>
#include <QTextCursor>

#include "content/widgets/chat_box_bitmaps.h"
#include "content/widgets/chat_box_picture_cache.h"
#include "content/widgets/picture_embedding.h"
#include "content/widgets/picture_object.h"

namespace chat {
namespace {

// Paragraph indents come in twips; the box draws at 96 dots per inch (15 twips a pixel).
constexpr double kTwipsPerPixel = 15.0;

// Converts to QString and normalises line breaks. "\r\n" is replaced first, so it becomes one
// newline, and then any lone "\r" is replaced; e.g. "a\r\nb\rc" becomes "a\nb\nc". Replacing lone
// "\r" first would turn each "\r\n" into two newlines.
QString paragraphText(std::u16string_view text) {
    QString converted = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    converted.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return converted;
}

// Copies the vector's bytes into a QByteArray of the same length; an empty vector gives an empty
// array.
QByteArray byteArrayOf(const std::vector<uint8_t>& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

}  // namespace

// The colour is read as 0x00BBGGRR: the low byte is red, the next byte green and the third blue.
// For example, 0x0000FF80 gives red 0x80, green 0xFF and blue 0. A size of zero or less falls back
// to 9 points.
QTextCharFormat charFormatOf(const TextStyle& style) {
    QTextCharFormat format;
    format.setForeground(QColor(static_cast<int>(style.colour & 0xFF),
                                static_cast<int>((style.colour >> 8) & 0xFF),
                                static_cast<int>((style.colour >> 16) & 0xFF)));
    format.setFontFamilies({QString::fromStdU16String(style.face)});
    format.setFontPointSize(style.size > 0 ? style.size : 9);
    format.setFontWeight(style.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style.italic != 0);
    format.setFontUnderline(style.underline != 0);
    format.setFontStrikeOut(style.strikeout != 0);
    return format;
}

// Moving to the end first makes every run append after the existing content, wherever the cursor
// was before.
void ChatBoxRenderer::render(QTextCursor& cursor, const ChatBoxRuns& runs) const {
    cursor.movePosition(QTextCursor::End);
    for (const ChatBoxRun& run : runs) {
        renderRun(cursor, run);
    }
}

// Dispatches on the run's alternative; any alternative not handled below inserts nothing.
void ChatBoxRenderer::renderRun(QTextCursor& cursor, const ChatBoxRun& run) const {
    if (const auto* text = std::get_if<TextRun>(&run)) {
        QTextCharFormat format = charFormatOf(text->style);
        const QString shown = paragraphText(text->text);
        // A link's target is its own shown text, and a link is always underlined whatever its
        // style says.
        if (text->link) {
            format.setAnchor(true);
            format.setAnchorHref(shown);
            format.setFontUnderline(true);
        }
        cursor.insertText(shown, format);
    } else if (const auto* picture = std::get_if<PictureRun>(&run)) {
        // Received pictures are also handed to the picture cache; pictures of other modes are only
        // embedded.
        if (picture->mode == kPictureModeReceived) {
            cacheReceivedPicture(picture->bytes);
        }
        embedPictureBytes(cursor, byteArrayOf(picture->bytes), picture->mode);
    } else if (const auto* bitmap = std::get_if<BitmapRun>(&run)) {
        const QByteArray bytes = chatBoxBitmapBytes(bitmap->resourceId);
        // An empty byte array, as for an unknown resource id, leaves nothing in the box.
        if (!bytes.isEmpty()) {
            embedPictureBytes(cursor, bytes, bitmap->mode);
        }
    } else if (const auto* emote = std::get_if<EmoteRun>(&run)) {
        // Numbers of zero or less draw nothing; the file name is resolved inside the renderer's
        // emote folder.
        if (emote->number > 0) {
            embedPictureFile(
                cursor, QDir(emoteFolder_)
                            .filePath(QString::fromStdString(emoticonFileName(emote->number))));
        }
    } else if (const auto* file = std::get_if<PictureFileRun>(&run)) {
        embedPictureFile(cursor, QString::fromStdU16String(file->path));
    } else if (const auto* paragraph = std::get_if<ParagraphRun>(&run)) {
        // The start indent places the first line; the hanging offset places the lines after it.
        QTextBlockFormat format = cursor.blockFormat();
        // For example, startIndent 300 and hangingOffset 150 twips give a left margin of 450 / 15
        // = 30 px and a text indent of -10 px, so the first line starts at 20 px and later lines
        // at 30 px.
        format.setLeftMargin((paragraph->startIndent + paragraph->hangingOffset) / kTwipsPerPixel);
        format.setTextIndent(-paragraph->hangingOffset / kTwipsPerPixel);
        cursor.setBlockFormat(format);
    }
}

}  // namespace chat

/*
 * Implements the input box: text and embedded pictures in a QTextDocument, kept within a character
 * limit. Text that comes in through typing, input-method commits, pastes and drops is measured
 * against room(), which is the limit minus the characters that stay once the selection is
 * replaced. content() walks the document and cuts it into text runs and objects for the send step.
 * keyPressEvent maps keys through inputKeyAction to send, line break or paste, and the context
 * menu's entries run through runCommand.
 */
#include "ui/room/input/input_box.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "content/widgets/chat_box_renderer.h"
#include "content/widgets/document_pictures.h"
#include "content/widgets/picture_embedding.h"
#include "content/widgets/picture_object.h"
#include "ui/room/input/address_highlighter.h"

namespace chat {

namespace {

// The line breaks of a text as the document takes them: one paragraph break each.
QString withParagraphBreaks(QString text) {
    // "\r\n" is replaced first so it does not become two breaks: "a\r\nb" becomes "a\nb", not
    // "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The text of a document range with its line breaks as the edit control reports them ("\r").
std::u16string rangeText(QTextDocument& document, int from, int to) {
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    // selectedText marks paragraph breaks as U+2029 and soft breaks as U+2028; both become "\r".
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QLatin1Char('\r'));
    return text.toStdU16String();
}

std::vector<uint8_t> bytesOf(const QByteArray& bytes) {
    return {bytes.begin(), bytes.end()};
}

}  // namespace

InputKeyAction inputKeyAction(int key, Qt::KeyboardModifiers modifiers, uint32_t sendKey) {
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    // Enter sends when exactly one of Ctrl and the enter-sends bit is present. With the bit set,
    // Enter sends and Ctrl+Enter breaks the line; without it, the other way round.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const bool enterSends = (sendKey & kSendKeyEnter) != 0;
        return ctrl != enterSends ? InputKeyAction::Send : InputKeyAction::LineBreak;
    }
    if (key == Qt::Key_S && alt && !ctrl && (sendKey & kSendKeyAltS) != 0) {
        return InputKeyAction::Send;
    }
    // Ctrl+V is taken over so that pasting goes through the limited paste path instead of the
    // control's own.
    if (key == Qt::Key_V && ctrl && !alt) {
        return InputKeyAction::Paste;
    }
    return InputKeyAction::Default;
}

InputBox::InputBox(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false);
    // The control's own default: "宋体" 9 points in the system's text colour.
    defaultFormat_ = charFormatOf(defaultTextStyle());
    // With no foreground of its own, the text is drawn in the palette's text colour.
    defaultFormat_.clearForeground();
    document()->setDefaultFont(defaultFormat_.font());
    setCurrentCharFormat(defaultFormat_);
    // The highlighter gets the document as its parent, which owns it.
    new AddressHighlighter(document());
}

void InputBox::setDefaultStyle(const TextStyle& style) {
    defaultFormat_ = charFormatOf(style);
    // Text typed into an emptied box has no format of its own (the control forgets the format of
    // what it held): the document's font and the box's text colour draw it in the style.
    document()->setDefaultFont(defaultFormat_.font());
    QPalette look = palette();
    look.setColor(QPalette::Text, defaultFormat_.foreground().color());
    setPalette(look);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    // Text already in the box takes the new style as well.
    all.mergeCharFormat(defaultFormat_);
    setCurrentCharFormat(defaultFormat_);
}

int InputBox::length() const {
    // characterCount includes the document's closing paragraph separator, hence the minus one; an
    // empty box gives 0.
    return document()->characterCount() - 1;
}

size_t InputBox::pictureCount() const {
    return embeddedObjects(*document()).size();
}

MessageShape InputBox::shape() const {
    const size_t objects = pictureCount();
    // Each picture is one character of the document, so the message has text when it holds more
    // characters than pictures. For example, 3 characters with 1 picture give true, and a lone
    // picture gives false.
    return {static_cast<size_t>(length()) > objects, objects};
}

InputBoxContent InputBox::content() const {
    QTextDocument& doc = *document();
    InputBoxContent pieces;
    int position = 0;
    // Each object is preceded by the text before it, and position then skips the object's one
    // character. For example, "ab", a picture, "c" gives "ab", the object, "c".
    for (const EmbeddedObject& object : embeddedObjects(doc)) {
        if (object.position > position) {
            pieces.emplace_back(rangeText(doc, position, object.position));
        }
        position = object.position + 1;
        InputObject described{object.userTag, {}, {}};
        if (object.picture != nullptr) {
            described.sourceFile = object.picture->sourceFileName().toStdU16String();
            described.pictureBytes = bytesOf(object.picture->pictureBytes());
        }
        pieces.emplace_back(std::move(described));
    }
    if (length() > position) {
        pieces.emplace_back(rangeText(doc, position, length()));
    }
    return pieces;
}

void InputBox::clearBox() {
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    // Removing all the text can lose the format, so the default is set again for new typing.
    setCurrentCharFormat(defaultFormat_);
}

int InputBox::room() const {
    const QTextCursor cursor = textCursor();
    // Typing replaces the selection, so the selected characters count as free. For example, limit
    // 100, 90 characters and 5 selected give 100 - 85 = 15. The result is negative when the box
    // holds more than the limit.
    return limit_ - (length() - (cursor.selectionEnd() - cursor.selectionStart()));
}

void InputBox::insertLimited(const QString& text) {
    const QString paragraphs = withParagraphBreaks(text);
    const int fits = std::max(0, room());
    // A full box ignores non-empty text; empty text goes on and only replaces the selection.
    if (fits == 0 && !paragraphs.isEmpty()) {
        return;
    }
    QTextCursor cursor = textCursor();
    // Text is cut to what fits rather than dropped: with 3 left, "hello" inserts "hel" in place of
    // any selection.
    cursor.insertText(paragraphs.left(fits), currentCharFormat());
    setTextCursor(cursor);
}

bool InputBox::clipboardHasContent() const {
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    return clipboard != nullptr && canInsertFromMimeData(clipboard);
}

void InputBox::pasteFromClipboard() {
    if (const QMimeData* clipboard = QApplication::clipboard()->mimeData()) {
        insertFromMimeData(clipboard);
    }
}

bool InputBox::canInsertFromMimeData(const QMimeData* source) const {
    // Only text and images are accepted; other clipboard or drop content is refused.
    return source->hasText() || source->hasImage();
}

void InputBox::insertFromMimeData(const QMimeData* source) {
    if (source->hasText()) {
        insertLimited(source->text());
    } else if (source->hasImage() && room() > 0) {
        embedBitmap(*this, qvariant_cast<QImage>(source->imageData()), kPictureModeLocal);
    }
    ensureCursorVisible();
}

void InputBox::runCommand(int command) {
    switch (command) {
        case kCutCommand:
            cut();
            break;
        case kCopyCommand:
            copy();
            break;
        case kDeleteCommand:
            // Only the selection is deleted; without one nothing happens.
            textCursor().removeSelectedText();
            break;
        case kPasteCommand:
            pasteFromClipboard();
            break;
        case kSelectAllCommand:
            selectAll();
            break;
        case kFontCommand:
            emit fontRequested();
            break;
        default:
            break;
    }
}

tekna::ModalWindow<QMenu> InputBox::makeContextMenu() {
    tekna::ModalWindow<QMenu> menu(new QMenu(this));
    const bool selection = textCursor().hasSelection();
    const auto add = [&](const char* text, int command, bool enabled) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        action->setData(command);
        action->setEnabled(enabled);
    };
    add("剪切(&T)\tCtrl+X", kCutCommand, selection);
    add("复制(&C)\tCtrl+C", kCopyCommand, selection);
    // Paste is enabled by the same test that insertion uses on the clipboard's current content.
    add("粘贴(&P)\tCtrl+V", kPasteCommand, clipboardHasContent());
    add("删除(&D)\tDelete", kDeleteCommand, selection);
    menu->addSeparator();
    add("全选(&A)\tCtrl+A", kSelectAllCommand, length() > 0);
    menu->addSeparator();
    add("字体(&F)...", kFontCommand, true);
    return menu;
}

void InputBox::contextMenuEvent(QContextMenuEvent* event) {
    // Each action carries its command id as data; closing the menu without a choice does nothing.
    if (const QAction* chosen = makeContextMenu().exec(event->globalPos(), this)) {
        runCommand(chosen->data().toInt());
    }
}

void InputBox::keyPressEvent(QKeyEvent* event) {
    switch (inputKeyAction(event->key(), event->modifiers(), sendKey_())) {
        case InputKeyAction::Send:
            emit sendRequested();
            return;
        case InputKeyAction::LineBreak:
            // The line break also goes through the limit, so a full box takes no new line.
            insertLimited(QStringLiteral("\n"));
            ensureCursorVisible();
            return;
        case InputKeyAction::Paste:
            pasteFromClipboard();
            return;
        case InputKeyAction::Default:
            break;
    }
    const QString typed = event->text();
    // A printable key that would not fit is swallowed, while keys without printable text, such as
    // arrows and deletions, still reach the control. Only the first character is tested for
    // printability.
    if (!typed.isEmpty() && typed.front().isPrint() && room() < typed.size()) {
        event->accept();  // the box is full
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void InputBox::inputMethodEvent(QInputMethodEvent* event) {
    // A commit longer than the room is cut to the room, keeping the preedit, its attributes and
    // the replacement range. For example, with 2 left, a 4-character commit inserts its first 2.
    const int fits = std::max(0, room());
    if (event->commitString().size() <= fits) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent cut(event->preeditString(), event->attributes());
    cut.setCommitString(event->commitString().left(fits), event->replacementStart(),
                        event->replacementLength());
    QTextEdit::inputMethodEvent(&cut);
}

}  // namespace chat

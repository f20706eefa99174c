/*
 * Maps the core's caption and icon choices to QMessageBox captions and icons. It shows boxes modal
 * over whatever window is active, and QtMessageBoxPort turns the core's UTF-8 text into QString
 * for them.
 */
#include "ui/prompts/qt_message_box_port.h"

#include <QApplication>
#include <QGuiApplication>

#include "util/widgets/modal_window.h"

namespace chat {

QMessageBox::Icon messageBoxIcon(tekna::MessageIcon icon) {
    switch (icon) {
        case tekna::MessageIcon::None:
            return QMessageBox::NoIcon;
        case tekna::MessageIcon::Error:
            return QMessageBox::Critical;
        case tekna::MessageIcon::Warning:
            return QMessageBox::Warning;
        case tekna::MessageIcon::Information:
            return QMessageBox::Information;
    }
    // Reached only for a value outside the listed enumerators.
    return QMessageBox::NoIcon;
}

MessageBoxLook messageBoxLook(tekna::MessageCaption caption, tekna::MessageIcon icon) {
    switch (caption) {
        case tekna::MessageCaption::Warning:
            return {QStringLiteral("警告"), messageBoxIcon(icon)};
        case tekna::MessageCaption::Error:
            return {QStringLiteral("错误信息"), messageBoxIcon(icon)};
        case tekna::MessageCaption::Empty:
            // Empty gives a blank caption, while None (below) falls back to the application's
            // display name.
            return {QString(), messageBoxIcon(icon)};
        case tekna::MessageCaption::None:
            break;
    }
    return {QGuiApplication::applicationDisplayName(), messageBoxIcon(icon)};
}

void showMessageBox(const QString& text, const MessageBoxLook& look) {
    // The owner may be null when no window is active; the box is then not tied to any window.
    tekna::execMessageBox(look.icon, look.caption, text, QMessageBox::Ok,
                          QApplication::activeWindow());
}

bool askOkCancel(const QString& text, const MessageBoxLook& look) {
    // A box closed with its owner while it asked answers Cancel: nothing is done.
    tekna::ModalWindow<QMessageBox> box(new QMessageBox(look.icon, look.caption, text,
                                                        QMessageBox::Ok | QMessageBox::Cancel,
                                                        QApplication::activeWindow()));
    // Pressing Enter answers Cancel unless the user moves to OK.
    box->setDefaultButton(QMessageBox::Cancel);
    // Only an explicit OK counts as yes; any other result, the box being closed included, gives
    // false.
    return box.exec(nullptr) == QMessageBox::Ok;
}

void QtMessageBoxPort::showMessage(std::string_view text, tekna::MessageCaption caption,
                                   tekna::MessageIcon icon) {
    // The view is not null-terminated, so its length is passed explicitly.
    showMessageBox(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                   messageBoxLook(caption, icon));
}

bool QtMessageBoxPort::confirm(std::string_view text, tekna::MessageCaption caption,
                               tekna::MessageIcon icon) {
    return askOkCancel(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       messageBoxLook(caption, icon));
}

void QtMessageBoxPort::showError(const std::string& utf8Text) {
    // Uses the None caption, so the caption is the application's display name, with the Critical
    // icon.
    showMessage(utf8Text, tekna::MessageCaption::None, tekna::MessageIcon::Error);
}

}  // namespace chat

/*
 * Checks which clicked chat addresses may be opened and builds the frameless prompt that offers to
 * open, copy or cancel one. The constructor lays out a label and three link choices at fixed
 * positions and connects their clicks to openAddress, copyAddress and reject. Each of those ends
 * in accept or reject, and because the dialog is marked delete-on-close, the prompt deletes itself
 * afterwards. openAddress passes the stored text through openableAddress and hands only a passing
 * URL to the injected opener. Losing activation also rejects the prompt, and paintEvent draws its
 * own background, frame and warning icon.
 */
#include "content/widgets/link_prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPalette>
#include <QStyle>

#include "util/widgets/hyper_link_ctrl.h"

namespace chat {
namespace {

const QColor kBackground(255, 255, 224);
const QColor kFrame(128, 128, 128);
constexpr QPoint kIconPosition(8, 12);
constexpr int kIconSize = 16;

}  // namespace

UrlOpener systemUrlOpener() {
    return [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

std::optional<QUrl> openableAddress(const QString& linkText) {
    QString text = linkText.trimmed();
    if (text.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        text.prepend(QStringLiteral("http://"));
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
        scheme == QStringLiteral("ftp")) {
        return url.host().isEmpty() ? std::nullopt : std::optional<QUrl>(url);
    }
    if (scheme == QStringLiteral("mailto")) {
        return url;
    }
    return std::nullopt;
}

LinkPrompt::LinkPrompt(QString address, UrlOpener opener, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      address_(std::move(address)),
      opener_(std::move(opener)) {
    // Both accept and reject close the dialog, so every choice ends with the prompt deleted.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(228, 64);
    // The links fill their backgrounds in the prompt's colour.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    auto* question = new QLabel(QStringLiteral("您是否确认要打开这个网址？"), this);
    question->setGeometry(30, 10, 190, 18);

    tekna::HyperLinkCtrl* open = addChoice(kOpenId, QStringLiteral("直接打开"));
    tekna::HyperLinkCtrl* copy = addChoice(kCopyId, QStringLiteral("复制网址"));
    tekna::HyperLinkCtrl* cancel = addChoice(kCancelId, QStringLiteral("取消"));
    open->setGeometry(30, 38, 60, 18);
    copy->setGeometry(100, 38, 60, 18);
    cancel->setGeometry(170, 38, 40, 18);
    connect(open, &tekna::HyperLinkCtrl::clicked, this, &LinkPrompt::openAddress);
    connect(copy, &tekna::HyperLinkCtrl::clicked, this, &LinkPrompt::copyAddress);
    connect(cancel, &tekna::HyperLinkCtrl::clicked, this, &LinkPrompt::reject);
}

tekna::HyperLinkCtrl* LinkPrompt::addChoice(int id, const QString& text) {
    auto* link = new tekna::HyperLinkCtrl(text, id, this);
    // The id as object name is what choice() looks up, so the ids must stay distinct.
    link->setObjectName(QString::number(id));
    return link;
}

tekna::HyperLinkCtrl* LinkPrompt::choice(int id) const {
    return findChild<tekna::HyperLinkCtrl*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void LinkPrompt::openAddress() {
    if (const auto url = openableAddress(address_)) {
        opener_(*url);
    }
    // The prompt closes even when the address is refused and nothing is opened.
    accept();
}

void LinkPrompt::copyAddress() {
    QApplication::clipboard()->setText(address_);
    accept();
}

bool LinkPrompt::event(QEvent* event) {
    // The isVisible test keeps a deactivation that arrives after the prompt has already hidden
    // from rejecting it again.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        reject();
    }
    return QDialog::event(event);
}

void LinkPrompt::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(kFrame);
    // Shrinking by one pixel keeps the right and bottom edges of the one-pixel pen inside the
    // widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // The 16-pixel icon at x 8 ends before the question label, which starts at x 30.
    painter.drawPixmap(kIconPosition, warning.pixmap(kIconSize, kIconSize));
}

}  // namespace chat

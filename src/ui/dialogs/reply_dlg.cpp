/*
 * Implements the quick-reply pop-up. The constructor loads the account's list into the shared
 * QuickReplyList and fills the table. showFor binds an insert callback and places the pop-up.
 * Double clicks and hot keys go through insert, which hides the pop-up before calling the
 * callback. The three links go through run to handlers that ask editor_ for a reply, change
 * replies_, then save and refill. editing_ keeps the pop-up from hiding on deactivation while the
 * editor holds the focus.
 */
#include "ui/dialogs/reply_dlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "storage/user_config.h"
#include "ui/dialogs/edit_reply.h"
#include "util/widgets/modal_window.h"

namespace chat {

namespace {

constexpr QSize kSize{440, 220};
constexpr int kMargin = 4;
constexpr int kLinkSpacing = 12;
constexpr int kRowHeight = 20;

// Runs CEditReply modally over owner. Any result other than Accepted gives nothing; Accepted gives
// the hot key and text the dialog holds.
std::optional<QuickReply> editWithDialog(const QuickReplyList& replies, const QuickReply& editing,
                                         QWidget* owner) {
    const tekna::ModalWindow<CEditReply> dialog(new CEditReply(replies, editing, owner));
    if (dialog.exec(owner) != QDialog::Accepted) {
        return std::nullopt;
    }
    return QuickReply{dialog->hotKey(), dialog->text()};
}

// The hot key that a key of the keyboard stands for: its letter or digit (the keypad's digits
// too), or 0 for any other key.
char hotKeyOfKey(int qtKey) {
    // Qt's key codes for digits and for letters are consecutive, so the offset gives the
    // character: Key_7 → '7', Key_C → 'C'.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<char>('0' + (qtKey - Qt::Key_0));
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<char>('A' + (qtKey - Qt::Key_A));
    }
    return 0;
}

}  // namespace

CReplyDlg::CReplyDlg(QuickReplyList& replies, UserConfig& config, std::string gbkAccount,
                     QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      replies_(replies),
      config_(config),
      account_(std::move(gbkAccount)),
      list_(new QTableWidget(0, 2, this)),
      addLink_(new tekna::HyperLinkCtrl(QStringLiteral("添加"), int(Command::Add), this)),
      editLink_(new tekna::HyperLinkCtrl(QStringLiteral("编辑"), int(Command::Edit), this)),
      deleteLink_(new tekna::HyperLinkCtrl(QStringLiteral("删除"), int(Command::Delete), this)) {
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor::fromRgb(kBackground));
    setPalette(look);

    // Column 0 holds the hot key and column 1 the text. Rows follow the order of
    // replies_.replies(), which replyAt relies on.
    list_->setHorizontalHeaderLabels({QStringLiteral("快捷键"), QStringLiteral("回答内容")});
    list_->setColumnWidth(0, kHotKeyColumnWidth);
    list_->setColumnWidth(1, kTextColumnWidth);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    list_->setShowGrid(true);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // No in-place editing: changes go only through the links, so the table mirrors replies_.
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Routes the table's key presses through eventFilter before the table handles them.
    list_->installEventFilter(this);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (const std::optional<QuickReply> reply = replyAt(row)) {
            insert(reply->text);
        }
    });

    auto* links = new QHBoxLayout;
    links->setSpacing(kLinkSpacing);
    links->addStretch();
    // Each link reports the id it was built with, which is cast back to Command; so the ids given
    // in the initializer list must be Command values.
    for (tekna::HyperLinkCtrl* link : {addLink_, editLink_, deleteLink_}) {
        connect(link, &tekna::HyperLinkCtrl::clicked, this,
                [this](int commandId) { run(static_cast<Command>(commandId)); });
        links->addWidget(link);
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->addWidget(list_, 1);
    column->addLayout(links);
    resize(kSize);

    // Parents the editor dialog to this pop-up; setReplyEditor can replace the whole function.
    editor_ = [this](const QuickReplyList& all, const QuickReply& editing) {
        return editWithDialog(all, editing, this);
    };
    // Loaded before the first fill, so the table starts with the stored replies.
    config_.loadQuickReplies(account_, replies_);
    fill();
}

CReplyDlg::~CReplyDlg() {
    save();
}

// Delete falls out of the switch to the final return, so any value other than Add and Edit yields
// the delete link.
tekna::HyperLinkCtrl& CReplyDlg::link(Command command) const {
    switch (command) {
        case Command::Add:
            return *addLink_;
        case Command::Edit:
            return *editLink_;
        case Command::Delete:
            break;
    }
    return *deleteLink_;
}

void CReplyDlg::showFor(QPoint bottomRightAt, InsertReply insert) {
    insert_ = std::move(insert);
    // An empty callback hides the pop-up instead of showing one that could not insert.
    if (!insert_) {
        hide();
        return;
    }
    // replies_ is a list held elsewhere, so the table is rebuilt on every showing.
    fill();
    // Offsets by the pop-up's size: for a corner at (1000, 800) and a size of 440×220, the top
    // left lands at (560, 580).
    move(bottomRightAt - QPoint(width(), height()));
    show();
    raise();
    activateWindow();
    // Focus goes to the table so that hot keys reach eventFilter at once.
    list_->setFocus();
}

void CReplyDlg::run(Command command) {
    switch (command) {
        case Command::Add:
            addReply();
            break;
        case Command::Edit:
            editReply();
            break;
        case Command::Delete:
            deleteReply();
            break;
    }
}

void CReplyDlg::fill() {
    // Updates are off while the rows are rebuilt. Setting the row count to 0 drops every old item,
    // then one row is made per reply.
    list_->setUpdatesEnabled(false);
    list_->setRowCount(0);
    const auto& all = replies_.replies();
    list_->setRowCount(static_cast<int>(all.size()));
    for (size_t i = 0; i < all.size(); ++i) {
        const int row = static_cast<int>(i);
        list_->setItem(row, 0, new QTableWidgetItem(QString(QChar::fromLatin1(all[i].hotKey))));
        list_->setItem(row, 1, new QTableWidgetItem(QString::fromStdU16String(all[i].text)));
    }
    list_->setUpdatesEnabled(true);
}

void CReplyDlg::save() {
    config_.saveQuickReplies(account_, replies_);
}

void CReplyDlg::insert(const std::u16string& text) {
    // Hides even when no callback is bound.
    hide();
    if (insert_) {
        insert_(QString::fromStdU16String(text));
    }
}

std::optional<QuickReply> CReplyDlg::replyAt(int row) const {
    const auto& all = replies_.replies();
    // Rejects negative rows and rows past the end, e.g. row 5 of a 5-reply list.
    if (row < 0 || static_cast<size_t>(row) >= all.size()) {
        return std::nullopt;
    }
    return all[static_cast<size_t>(row)];
}

std::optional<QuickReply> CReplyDlg::selectedReply() const {
    const QList<QTableWidgetItem*> selected = list_->selectedItems();
    // Single selection of whole rows, so the first selected item's row is the selected row.
    return selected.isEmpty() ? std::nullopt : replyAt(selected.front()->row());
}

std::optional<QuickReply> CReplyDlg::askForReply(const QuickReply& editing) {
    // Set first so that the editor taking the activation does not hide the pop-up.
    editing_ = true;
    // The room, and this pop-up with it, may close while the editor is open.
    const QPointer<CReplyDlg> alive(this);
    // A local copy, so the function being run stays alive even if this object and its editor_ go
    // while it runs.
    const ReplyEditor editor = editor_;
    std::optional<QuickReply> reply = editor(replies_, editing);
    // If the pop-up was deleted during the editor, no member may be touched: return at once
    // without resetting editing_.
    if (!alive) {
        return std::nullopt;
    }
    editing_ = false;
    // Takes the activation back from the closed editor, but only when still shown.
    if (isVisible()) {
        activateWindow();
    }
    return reply;
}

void CReplyDlg::addReply() {
    const std::optional<QuickReply> reply = askForReply({});
    // Saved and refilled only when add accepts the reply.
    if (reply && replies_.add(reply->text, reply->hotKey)) {
        save();
        fill();
    }
}

void CReplyDlg::editReply() {
    const std::optional<QuickReply> old = selectedReply();
    if (!old) {
        return;
    }
    const std::optional<QuickReply> reply = askForReply(*old);
    if (!reply) {
        return;
    }
    // Replaced by removing the old text and adding the new one, then saved and refilled once.
    replies_.removeByText(old->text);
    replies_.add(reply->text, reply->hotKey);
    save();
    fill();
}

void CReplyDlg::deleteReply() {
    if (const std::optional<QuickReply> old = selectedReply()) {
        replies_.removeByText(old->text);
        save();
        fill();
    }
}

bool CReplyDlg::event(QEvent* event) {
    // The event still goes on to QWidget whether or not the pop-up hid.
    if (event->type() == QEvent::WindowDeactivate && !editing_) {
        hide();
    }
    return QWidget::event(event);
}

bool CReplyDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        // Escape hides the pop-up and is consumed.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            hide();
            return true;
        }
        const char hotKey = hotKeyOfKey(static_cast<QKeyEvent*>(event)->key());
        // A letter or digit is consumed even when no reply has that hot key, so it never reaches
        // the table's own keyboard search.
        if (hotKey != 0) {
            if (const std::optional<std::u16string> text = replies_.findByHotKey(hotKey)) {
                insert(*text);
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The window is frameless, so it paints its own background and a one-pixel border. The -1
// adjustment keeps the right and bottom edges inside the widget.
void CReplyDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(kBackground));
    painter.setPen(QColor::fromRgb(kFrame));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace chat

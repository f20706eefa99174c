/*
 * Edits a room's owner and administrator list. When the window shows, query asks the server for
 * the list. showRoomAdmins fills the tree and keeps the answer in received_ as the baseline. Each
 * row carries its account level under kLevelRole on the account column: received rows have their
 * server level, and rows added here have 0. deleteRow and grantRights check that level before
 * acting. confirm collects every row's account text and sends only the differences from received_.
 * grantRights opens a modal CGrantRight for the selected administrator.
 */
#include "admin/dialogs/grant_room_admin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

#include "admin/account_level.h"
#include "admin/account_rules.h"
#include "admin/admin_requests.h"
#include "admin/dialogs/dialog_fields.h"
#include "admin/dialogs/grant_right.h"
#include "util/text_codec.h"
#include "util/widgets/modal_window.h"

namespace chat {

namespace {

// Column 0 also carries the row's level as item data.
enum Column { kAccountColumn = 0, kRoleColumn = 1 };

// Only the account is renamed in place; the role column offers no editor.
class NoEditor : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Rows are flagged editable as a whole, so returning no editor is what keeps the role column
    // from being edited.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return nullptr;
    }
};

QString roleText(uint32_t level) {
    if (level == AccountLevel::kRoomOwner) {
        return QStringLiteral("房主");
    }
    if (level == AccountLevel::kRoomAdmin) {
        return QStringLiteral("管理员");
    }
    // Any other level shows an empty role, including 0 for rows added with "添加".
    return {};
}

QString qtText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QTreeWidgetItem* newRow(const QString& account, uint32_t level) {
    auto* row = new QTreeWidgetItem({account, roleText(level)});
    // levelOf reads the level back from here, so the level must stay on the account column.
    row->setData(kAccountColumn, CGrantRoomAdmin::kLevelRole, level);
    // ItemIsEditable is added to the existing flags so the row stays selectable and enabled.
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    return row;
}

uint32_t levelOf(const QTreeWidgetItem& row) {
    return row.data(kAccountColumn, CGrantRoomAdmin::kLevelRole).toUInt();
}

}  // namespace

CGrantRoomAdmin::CGrantRoomAdmin(AdminRequests& requests, PromptsOver promptsOver, int32_t roomId,
                                 std::u16string roomName, QWidget* parent)
    : ServerBackedDialog(requests.dialogSlots().roomAdmins, std::move(promptsOver), parent),
      requests_(requests),
      roomId_(roomId),
      roomName_(new QLineEdit(QString::fromStdU16String(roomName), this)),
      list_(new QTreeWidget(this)),
      add_(new QPushButton(QStringLiteral("添加"), this)),
      delete_(new QPushButton(QStringLiteral("删除"), this)),
      rights_(new QPushButton(QStringLiteral("权限"), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("授与房间管理员"));
    roomName_->setEnabled(false);

    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A row is renamed by clicking it again once it is selected, or with the platform's edit key.
    // A first click only selects.
    list_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    list_->setItemDelegateForColumn(kRoleColumn, new NoEditor(list_));
    list_->setHeaderLabels({QStringLiteral("账号"), QStringLiteral("角色")});
    // With stretching off, the two columns keep the fixed widths of 120 and 50.
    list_->header()->setStretchLastSection(false);
    list_->header()->resizeSection(kAccountColumn, 120);
    list_->header()->resizeSection(kRoleColumn, 50);
    list_->setMinimumSize(200, 180);

    auto* form = new QGridLayout;
    addFieldRow(*form, "房间名称:", roomName_);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add_, delete_, rights_}) {
        // The side buttons do not become the default when focused, and ok_ is the default, so
        // Enter in the dialog presses "确定".
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    buttons->addWidget(ok_);
    ok_->setDefault(true);
    auto* body = new QHBoxLayout;
    body->addWidget(list_);
    body->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(body);

    connect(add_, &QPushButton::clicked, this, &CGrantRoomAdmin::addRow);
    connect(delete_, &QPushButton::clicked, this, &CGrantRoomAdmin::deleteRow);
    connect(rights_, &QPushButton::clicked, this, &CGrantRoomAdmin::grantRights);
    connect(ok_, &QPushButton::clicked, this, &CGrantRoomAdmin::confirm);
    list_->setFocus();
}

void CGrantRoomAdmin::query(PromptPort& prompts) {
    requests_.queryRoomAdmins(roomId_, prompts);
}

void CGrantRoomAdmin::showRoomAdmins(const std::map<std::string, uint32_t>& admins) {
    // received_ is the baseline confirm compares against. clear() also drops any rows added before
    // the answer came.
    received_ = admins;
    list_->clear();
    for (const auto& [account, level] : admins) {
        list_->addTopLevelItem(newRow(QString::fromStdU16String(gbkToUtf16(account)), level));
    }
}

QTreeWidgetItem* CGrantRoomAdmin::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    // Single selection allows at most one item, so the front is the selected row.
    return selected.isEmpty() ? nullptr : selected.front();
}

void CGrantRoomAdmin::refuse(std::string_view text) {
    requests_.link().messages().showMessage(text, tekna::MessageCaption::None,
                                            tekna::MessageIcon::Error);
}

void CGrantRoomAdmin::addRow() {
    // Level 0 makes the row neither owner nor administrator. deleteRow accepts it, and grantRights
    // refuses it until a new answer replaces it.
    QTreeWidgetItem* row = newRow(qtText(kNewAdminRow), 0);
    list_->insertTopLevelItem(0, row);
    list_->setCurrentItem(row, kAccountColumn);
    list_->setFocus();
    list_->editItem(row, kAccountColumn);
}

void CGrantRoomAdmin::deleteRow() {
    QTreeWidgetItem* row = selectedRow();
    if (row == nullptr) {
        return;
    }
    // Owner rows never leave the list here, so confirm always sees them again.
    if (levelOf(*row) == AccountLevel::kRoomOwner) {
        refuse(kOwnerNotDeleted);
        return;
    }
    // The next row is not selected in its place: a second "删除" deletes nothing.
    list_->clearSelection();
    // Deleting a QTreeWidgetItem also takes it out of its tree.
    delete row;
}

void CGrantRoomAdmin::grantRights() {
    const QTreeWidgetItem* row = selectedRow();
    if (row == nullptr) {
        return;
    }
    // Owner rows and rows added in this window both fail this check.
    if (levelOf(*row) != AccountLevel::kRoomAdmin) {
        refuse(kNotAnAdmin);
        return;
    }
    // The account goes back to GBK because CGrantRight expects the account as the server lists it.
    const std::string account = utf16ToGbk(row->text(kAccountColumn).toStdU16String());
    tekna::ModalWindow<CGrantRight> grant(
        new CGrantRight(requests_, promptsOver(), roomId_, account, this));
    // Nothing after exec touches this object, because it may have been destroyed meanwhile.
    grant.exec(this);
    // This window may be gone by now, with its room.
}

void CGrantRoomAdmin::confirm() {
    std::vector<std::u16string> texts;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        // Every row is included, owners and renamed rows alike. adminListChanges works out which
        // of these texts differ from received_.
        texts.push_back(list_->topLevelItem(i)->text(kAccountColumn).toStdU16String());
    }
    requests_.changeRoomAdmins(roomId_, adminListChanges(received_, texts));
    accept();
}

}  // namespace chat

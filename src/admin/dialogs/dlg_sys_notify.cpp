/*
 * Edits the repeating system notice. The constructor seeds the text, the interval and the delete
 * box from the current notice through systemMessageStart, and confirm builds notice_ back from
 * them through systemMessageOf before accepting. While the delete box is checked, the text and
 * interval fields are disabled. Nothing in this dialog sends the notice; the caller reads notice()
 * after the dialog is accepted.
 */
#include "admin/dialogs/dlg_sys_notify.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/dialogs/interval_up_down.h"
#include "admin/dialogs/ok_cancel_row.h"

namespace chat {

DlgSysNotify::DlgSysNotify(const SystemNotice& current, QWidget* parent)
    : QDialog(parent),
      text_(new QLineEdit(this)),
      interval_(new IntervalUpDown(this)),
      delete_(new QCheckBox(QStringLiteral("删除所有全服系统消息"), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("设置全服发送的系统消息"));
    const SystemMessageStart start = systemMessageStart(current);
    // QLineEdit takes its limit as an int, so kMessageEditCharacters is cast.
    text_->setMaxLength(static_cast<int>(kMessageEditCharacters));
    text_->setMinimumWidth(400);
    text_->setText(QString::fromStdU16String(start.text));
    interval_->setText(QString::fromStdU16String(start.interval));
    delete_->setChecked(start.deleteAll);
    // setChecked ran before this connection, so no toggled signal reached the slot. The direct
    // call below makes the fields match start.deleteAll from the start.
    connect(delete_, &QCheckBox::toggled, this, &DlgSysNotify::enableFields);
    enableFields();

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("消息内容:"), text_);
    fields->addRow(QStringLiteral("循环间隔(秒)"), interval_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(delete_);
    layout->addLayout(okCancelRow(this, ok_, &DlgSysNotify::confirm));
    // The size is fixed from the finished layout, so every row above counts toward it.
    setFixedSize(sizeHint());
}

void DlgSysNotify::enableFields() {
    const bool editable = !delete_->isChecked();
    text_->setEnabled(editable);
    interval_->setEnabled(editable);
}

void DlgSysNotify::confirm() {
    // Both fields are read even while they are disabled; the checked flag travels with them.
    notice_ = systemMessageOf(delete_->isChecked(), text_->text().toStdU16String(),
                              interval_->text().toStdU16String());
    accept();
}

}  // namespace chat

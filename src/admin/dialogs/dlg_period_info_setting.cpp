/*
 * Builds the rolling message window around a text edit and an IntervalUpDown, both filled from the
 * room's current values. confirm turns what was typed into a RollingMessageInput through
 * rollingMessageOf, writes the trimmed text back to the edit and accepts. The caller reads input()
 * afterwards. The message list and its buttons are created disabled and take no part.
 */
#include "admin/dialogs/dlg_period_info_setting.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "admin/dialog_numbers.h"
#include "admin/dialogs/interval_up_down.h"
#include "admin/dialogs/ok_cancel_row.h"

namespace chat {

DlgPeriodInfoSetting::DlgPeriodInfoSetting(const std::u16string& text, uint32_t intervalSeconds,
                                           QWidget* parent)
    : QDialog(parent),
      text_(new QLineEdit(QString::fromStdU16String(text), this)),
      interval_(new IntervalUpDown(this)),
      list_(new QTreeWidget(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("设置本房间定时播放的系统消息"));
    // The edit holds 128 characters, and rollingMessageOf reads one less, so the text that is sent
    // has at most 127.
    text_->setMaxLength(static_cast<int>(kMessageEditCharacters));
    text_->setMinimumWidth(400);
    // The stored interval is shown as decimal text; what is typed there is read back only by
    // confirm.
    interval_->setText(QString::fromStdU16String(decimalText(intervalSeconds)));

    list_->setHeaderLabels({QStringLiteral("滚动消息"), QStringLiteral("循环间隔")});
    list_->header()->resizeSection(0, 440);
    list_->header()->resizeSection(1, 70);
    list_->setRootIsDecorated(false);
    list_->setEnabled(false);
    auto* listButtons = new QHBoxLayout;
    listButtons->addStretch();
    for (const char* caption : {"添加", "删除", "应用"}) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setEnabled(false);
        listButtons->addWidget(button);
    }

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("消息内容:"), text_);
    fields->addRow(QStringLiteral("循环时间间隔(秒)"), interval_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(list_);
    layout->addLayout(listButtons);
    // This okCancelRow takes the confirm member, so clicking ok runs confirm instead of accepting
    // directly.
    layout->addLayout(okCancelRow(this, ok_, &DlgPeriodInfoSetting::confirm));
    text_->setFocus();
}

void DlgPeriodInfoSetting::confirm() {
    input_ = rollingMessageOf(text_->text().toStdU16String(), interval_->text().toStdU16String());
    // The edit shows the trimmed text before the window closes, the same text the caller will
    // send.
    text_->setText(QString::fromStdU16String(input_.text));
    accept();
}

}  // namespace chat

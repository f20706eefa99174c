/*
 * Shows the server's random VIP draw and sends it back changed. randomVipFieldsOf takes minutes,
 * winners and hours from the reply, and the four pickers are built from the reply's start and end.
 * confirm requires a password, reads the edits and pickers into RandomVipFields, and merges them
 * with the stored copy of the reply through randomVipDrawOf, so the rest of the reply goes out
 * unchanged. The password is sent converted to GBK.
 */
#include "admin/dialogs/random_vip.h"

#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "admin/admin_requests.h"
#include "admin/dialogs/dialog_fields.h"
#include "admin/dialogs/picker_time.h"
#include "admin/random_vip_form.h"
#include "util/text_codec.h"

namespace chat {

namespace {

// A picker keeps the moment it was made with (now) when the answer holds no date or time there.
QDateEdit* newDatePicker(const SystemTime& time, QWidget* parent) {
    // The picker starts at today and keeps it when the reply's date is not valid.
    auto* picker = new QDateEdit(QDate::currentDate(), parent);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    if (const QDate date = pickerDateOf(time); date.isValid()) {
        picker->setDate(date);
    }
    return picker;
}

QTimeEdit* newTimePicker(const SystemTime& time, QWidget* parent) {
    auto* picker = new QTimeEdit(QTime::currentTime(), parent);
    // Unlike the kick dialog's picker, this one shows seconds.
    picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    if (const QTime clock = pickerTimeOf(time); clock.isValid()) {
        picker->setTime(clock);
    }
    return picker;
}

// Plain decimal, with no grouping or padding.
QString decimal(uint32_t value) {
    return QString::number(value);
}

}  // namespace

CRandomVIP::CRandomVIP(AdminRequests& requests, const RandomVipDraw& reply, QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      reply_(reply),
      minutes_(newNumberEdit(this)),
      winners_(newNumberEdit(this)),
      hours_(newNumberEdit(this)),
      startDate_(newDatePicker(reply.start, this)),
      startTime_(newTimePicker(reply.start, this)),
      endDate_(newDatePicker(reply.end, this)),
      endTime_(newTimePicker(reply.end, this)),
      password_(newPasswordEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("服务端随机抽取VIP"));
    const RandomVipFields fields = randomVipFieldsOf(reply);
    minutes_->setText(decimal(fields.minutes));
    winners_->setText(decimal(fields.winners));
    hours_->setText(decimal(fields.hours));

    auto* form = new QGridLayout;
    addFieldRow(*form, "间隔时间:", minutes_, "分钟");
    addFieldRow(*form, "抽取人数:", winners_);
    addFieldRow(*form, "赠与时间:", hours_, "小时");
    addFieldRow(*form, "开始时间:", startDate_, startTime_);
    addFieldRow(*form, "结束时间:", endDate_, endTime_);
    addFieldRow(*form, "操作密码:", password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(okCancelRow(*this, ok_));
    connect(ok_, &QPushButton::clicked, this, &CRandomVIP::confirm);
    // The dialog is not resizable.
    setFixedSize(sizeHint());
    minutes_->setFocus();
}

void CRandomVIP::confirm() {
    const QString password = password_->text();
    // An empty password sends nothing and keeps the dialog open with the focus on the password
    // edit.
    if (password.isEmpty()) {
        password_->setFocus();
        return;
    }
    RandomVipFields fields;
    fields.minutes = unsignedValueOf(*minutes_);
    fields.winners = unsignedValueOf(*winners_);
    fields.hours = unsignedValueOf(*hours_);
    // Each date and time goes out as its own SystemTime, as the picker converters produce them.
    fields.startDate = systemDateOf(startDate_->date());
    fields.startTime = systemTimeOf(startTime_->time());
    fields.endDate = systemDateOf(endDate_->date());
    fields.endTime = systemTimeOf(endTime_->time());
    requests_.setRandomVip(utf16ToGbk(password.toStdU16String()), randomVipDrawOf(reply_, fields));
    // The password is cleared before closing so the edit no longer holds it.
    password_->clear();
    accept();
}

}  // namespace chat

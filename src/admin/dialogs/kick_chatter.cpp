/*
 * Builds the kick dialog and turns what the user typed into a room limit request. The constructor
 * gets its starting values once from kickChatterStart, using the mode, the chatter record and the
 * current time: the end moment, the account, MAC, IP and mask, which fields are enabled and which
 * one takes the focus. confirm collects the fields through input and passes them to
 * kickChatterRequest. The result is either a refusal that names a field, which keeps the dialog
 * open, or an AddRoomLimit command that goes to requests_ before the dialog accepts.
 */
#include "admin/dialogs/kick_chatter.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QValidator>

#include <variant>

#include "admin/admin_requests.h"
#include "admin/dialogs/ip_address_edit.h"
#include "admin/dialogs/picker_time.h"
#include "util/text_codec.h"

namespace chat {

namespace {

// Cap on the MAC edit's length, set through setMaxLength below.
constexpr int kMacCharacters = 12;
// Cap on the account edit's length in characters, counted before the text is converted to GBK.
constexpr int kAccountCharacters = 63;

// The MAC edit takes upper case only: typed letters are raised.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;
    // Rejects nothing: every typed or pasted text is raised to upper case and accepted, so the
    // only limit left on the MAC edit is its length.
    State validate(QString& input, int& /*pos*/) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

CKickChatter::CKickChatter(AdminRequests& requests, int32_t roomId, const ChatterRecord& chatter,
                           KickChatterMode mode, QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      roomId_(roomId),
      date_(new QDateEdit(this)),
      time_(new QTimeEdit(this)),
      account_(new QLineEdit(this)),
      mac_(new QLineEdit(this)),
      ip_(new IpAddressEdit(this)),
      mask_(new IpAddressEdit(this)),
      mute_(new QRadioButton(QStringLiteral("禁言"), this)),
      forbidLogin_(new QRadioButton(QStringLiteral("禁止登录"), this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("踢出聊天者"));
    // Taken once, at construction, so the suggested end time does not move while the dialog stays
    // open.
    const KickChatterStart start = kickChatterStart(mode, chatter, SystemTime::now());

    date_->setCalendarPopup(true);
    date_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date_->setDate(pickerDateOf(start.end));
    time_->setDisplayFormat(QStringLiteral("HH:mm"));
    // Seconds are dropped because the picker shows only hours and minutes.
    time_->setTime(QTime(start.end.hour, start.end.minute));
    account_->setMaxLength(kAccountCharacters);
    // The account arrives GBK encoded and is shown as UTF-16; input converts it back to GBK.
    account_->setText(QString::fromStdU16String(gbkToUtf16(start.account)));
    account_->setEnabled(start.accountEnabled);
    mac_->setMaxLength(kMacCharacters);
    // Parented to mac_, so the validator is destroyed along with the edit.
    mac_->setValidator(new UpperCaseValidator(mac_));
    mac_->setText(QString::fromStdU16String(start.macText));
    mac_->setEnabled(start.macEnabled);
    ip_->setWireIp(start.ip);
    mask_->setWireIp(start.mask);
    ip_->setEnabled(start.ipEnabled);
    // The mask is enabled together with the IP, because both follow the single ipEnabled flag.
    mask_->setEnabled(start.ipEnabled);
    // Mute is the default, so forbidLogin stays false unless the user switches radios; both radios
    // share this parent and are mutually exclusive.
    mute_->setChecked(true);

    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &CKickChatter::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    // Appends a row with the label in column 0. A lone widget spans columns 1 and 2; a pair puts
    // the second widget in column 2. For example, the date and time share one row, while the
    // account edit fills both columns.
    const auto addRow = [&](const char* label, QWidget* first, QWidget* second = nullptr) {
        const int row = fields->rowCount();
        fields->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        fields->addWidget(first, row, 1, 1, second != nullptr ? 1 : 2);
        if (second != nullptr) {
            fields->addWidget(second, row, 2);
        }
    };
    addRow("解禁时间:", date_, time_);
    addRow("账号:", account_);
    addRow("MAC地址:", mac_);
    addRow("IP:", ip_);
    addRow("掩码:", mask_);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(mute_);
    kinds->addWidget(forbidLogin_);
    kinds->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(kinds);
    layout->addLayout(buttons);
    // The dialog is not resizable; its size is the layout's natural size.
    setFixedSize(sizeHint());
    focus(start.focus);
}

KickChatterInput CKickChatter::input() const {
    KickChatterInput input;
    input.date = systemDateOf(date_->date());
    input.time = systemTimeOf(time_->time());
    input.account = utf16ToGbk(account_->text().toStdU16String());
    input.macText = mac_->text().toStdU16String();
    input.ip = ip_->wireIp();
    input.mask = mask_->wireIp();
    input.forbidLogin = forbidLogin_->isChecked();
    return input;
}

// A field not named in the switch leaves the focus where it is. For the IP, the focus goes to the
// first part of the IP edit.
void CKickChatter::focus(KickChatterField field) {
    switch (field) {
        case KickChatterField::Account:
            account_->setFocus();
            break;
        case KickChatterField::Mac:
            mac_->setFocus();
            break;
        case KickChatterField::Ip:
            ip_->focusFirstField();
            break;
    }
}

void CKickChatter::confirm() {
    const auto result = kickChatterRequest(static_cast<uint32_t>(roomId_), input());
    if (const auto* refusal = std::get_if<KickChatterRefusal>(&result)) {
        // Focus is set before the message so the faulty field is marked while the message shows,
        // and set again after it because the message takes the focus.
        focus(refusal->field);
        // Checked after the message, so the second focus call is skipped if the dialog was deleted
        // while the message was up.
        const QPointer<CKickChatter> alive(this);
        requests_.link().messages().showMessage(refusal->text, refusal->caption, refusal->icon);
        if (alive) {
            focus(refusal->field);
        }
        return;
    }
    // Reached only when the result is not a refusal; if the variant held any other alternative,
    // std::get would throw bad_variant_access.
    requests_.addRoomLimit(std::get<cmd::AddRoomLimit>(result));
    // Closes with Accepted, which is the result CRoomLimit::add waits for before it queries again.
    accept();
}

}  // namespace chat

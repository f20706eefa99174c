/*
 * Gives a chatter temporary VIP for a number of hours. confirm requires a non-empty operation
 * password, converts it to GBK, and sends it with the hours and the account stored in the chatter
 * record. The account shown in id_ is never read back.
 */
#include "admin/dialogs/grant_vip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/admin_requests.h"
#include "admin/dialogs/dialog_fields.h"
#include "util/text_codec.h"

namespace chat {

CGrantVIP::CGrantVIP(AdminRequests& requests, int32_t roomId, const ChatterRecord& chatter,
                     QWidget* parent)
    : QDialog(parent),
      requests_(requests),
      roomId_(roomId),
      chatter_(chatter),
      id_(new QLineEdit(QString::fromStdU16String(gbkToUtf16(chatter.account)), this)),
      hours_(newNumberEdit(this)),
      password_(newPasswordEdit(this)),
      ok_(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("赠与临时VIP"));
    auto* fields = new QGridLayout;
    addFieldRow(*fields, "赠与用户ID:", id_);
    addFieldRow(*fields, "赠与时间:", hours_, "小时");
    addFieldRow(*fields, "操作密码:", password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(okCancelRow(*this, ok_));
    connect(ok_, &QPushButton::clicked, this, &CGrantVIP::confirm);
    setFixedSize(sizeHint());
    hours_->setFocus();
}

void CGrantVIP::confirm() {
    const QString password = password_->text();
    // With no password, the dialog stays open and nothing is sent.
    if (password.isEmpty()) {
        password_->setFocus();
        return;
    }
    // unsignedValueOf reads the hours field, and the account comes from the record copied at
    // construction.
    requests_.giveVip(roomId_, unsignedValueOf(*hours_), utf16ToGbk(password.toStdU16String()),
                      chatter_.account);
    // The password is cleared from the widget before the dialog closes.
    password_->clear();
    accept();
}

}  // namespace chat

/*
 * Builds the room settings dialog from a copy of the room's block. roomSetFields gives the texts
 * and checks it opens with. confirm reads them back into RoomSetFields, merges them into that copy
 * with editedRoomSettings, and sends the result through AdminRequests before closing. Max people
 * is shown but disabled and never read, so the value sent is the block's own. Each of the three
 * editable numbers gets a digits-only validator and a length cap from numberField.
 */
#include "admin/dialogs/room_set.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

#include "admin/admin_requests.h"
#include "admin/dialogs/ok_cancel_row.h"
#include "admin/room_settings_form.h"

namespace chat {

namespace {

// A number field that takes digits only, at most `digits` of them typed. A longer number that the
// room's block already holds is shown whole, so that "确定" does not cut it.
QLineEdit* numberField(const std::u16string& text, int digits, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), field));
    const QString shown = QString::fromStdU16String(text);
    // The cap is the larger of the typing limit and the shown text. With 4 digits for the interval
    // and a block holding 12000, the cap is 5, so the stored value stays whole instead of being
    // cut to 1200.
    field->setMaxLength(std::max(digits, static_cast<int>(shown.size())));
    field->setText(shown);
    return field;
}

}  // namespace

CRoomSet::CRoomSet(AdminRequests& requests, const RoomSettingBlock& settings, QWidget* parent)
    : QDialog(parent), requests_(requests), settings_(settings) {
    setWindowTitle(QStringLiteral("房间设置"));
    const RoomSetFields fields = roomSetFields(settings);
    maxPeople_ = new QLineEdit(QString::fromStdU16String(fields.maxPeople), this);
    maxPeople_->setEnabled(false);
    speechInterval_ = numberField(fields.speechInterval, kSpeechIntervalDigits, this);
    maxCharacters_ = numberField(fields.maxCharacters, kMaxCharactersDigits, this);
    maxPictures_ = numberField(fields.maxPictures, kMaxPicturesDigits, this);
    allowPictures_ = new QCheckBox(QStringLiteral("允许发图片"), this);
    allowTextStyle_ = new QCheckBox(QStringLiteral("允许自定义文本风格"), this);
    verification_ = new QCheckBox(QStringLiteral("首次发言是否需要验证"), this);
    allowPictures_->setChecked(fields.allowPictures);
    allowTextStyle_->setChecked(fields.allowCustomTextStyle);
    verification_->setChecked(fields.firstSpeechVerification);

    auto* numbers = new QGridLayout;
    // Each call adds a row at the grid's current row count: the label in column 0, the field in
    // column 1 and, when one is given, the unit label in column 2.
    const auto addRow = [&](const char* label, QLineEdit* field, const char* unit) {
        const int row = numbers->rowCount();
        numbers->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        numbers->addWidget(field, row, 1);
        if (unit != nullptr) {
            numbers->addWidget(new QLabel(QString::fromUtf8(unit), this), row, 2);
        }
    };
    addRow("房间人数上限:", maxPeople_, nullptr);
    addRow("发言时间间隔:", speechInterval_, "(毫秒)");
    addRow("发言字数上限:", maxCharacters_, "(字符)");
    addRow("单次图片上限:", maxPictures_, nullptr);

    ok_ = new QPushButton(QStringLiteral("确定"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(numbers);
    layout->addWidget(allowPictures_);
    layout->addWidget(allowTextStyle_);
    layout->addWidget(verification_);
    layout->addLayout(okCancelRow(this, ok_, &CRoomSet::confirm));
    // The size is fixed at the layout's size hint, so the dialog cannot be resized.
    setFixedSize(sizeHint());
    // Focus starts on the interval with its text selected, so typing replaces the old value.
    speechInterval_->setFocus();
    speechInterval_->selectAll();
}

void CRoomSet::confirm() {
    RoomSetFields typed;
    typed.speechInterval = speechInterval_->text().toStdU16String();
    typed.maxCharacters = maxCharacters_->text().toStdU16String();
    typed.maxPictures = maxPictures_->text().toStdU16String();
    typed.allowPictures = allowPictures_->isChecked();
    typed.allowCustomTextStyle = allowTextStyle_->isChecked();
    typed.firstSpeechVerification = verification_->isChecked();
    // settings_ is passed by value, so the kept copy does not change. The request goes out before
    // accept closes the dialog.
    requests_.setRoomSettings(editedRoomSettings(settings_, typed));
    accept();
}

}  // namespace chat

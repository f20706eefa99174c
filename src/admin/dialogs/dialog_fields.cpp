/*
 * Builds the form pieces that the administration windows share: digit-only and password line
 * edits, a lenient unsigned read of an edit, grid rows that label one or two fields, and the
 * confirm/cancel button row. Labels are parented to the field's parent and buttons to the dialog,
 * so Qt deletes them with those widgets.
 */
#include "admin/dialogs/dialog_fields.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace chat {

QLineEdit* newNumberEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    // The validator accepts only digits, and an empty text also matches. It is parented to the
    // edit, so it goes with the edit.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QLineEdit* newPasswordEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

uint32_t unsignedValueOf(const QLineEdit& edit) {
    bool number = false;
    // toUInt fails on an empty text or on a value beyond uint, and both read as 0. For example,
    // "4294967296" gives 0.
    const uint value = edit.text().trimmed().toUInt(&number);
    return number ? value : 0;
}

void addFieldRow(QGridLayout& form, const char* label, QWidget* field, const char* unit) {
    const int row = form.rowCount();
    form.addWidget(new QLabel(QString::fromUtf8(label), field->parentWidget()), row, 0);
    if (unit == nullptr) {
        // Without a unit, the field spans columns 1 and 2.
        form.addWidget(field, row, 1, 1, 2);
        return;
    }
    form.addWidget(field, row, 1);
    form.addWidget(new QLabel(QString::fromUtf8(unit), field->parentWidget()), row, 2);
}

void addFieldRow(QGridLayout& form, const char* label, QWidget* first, QWidget* second) {
    const int row = form.rowCount();
    form.addWidget(new QLabel(QString::fromUtf8(label), first->parentWidget()), row, 0);
    form.addWidget(first, row, 1);
    form.addWidget(second, row, 2);
}

QHBoxLayout* okCancelRow(QDialog& dialog, QPushButton* ok) {
    auto* cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    ok->setDefault(true);
    // Only cancel is connected here, so the caller must connect ok to its own confirm step. The
    // returned layout has no parent until the caller adds it.
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace chat

#pragma once
// Pieces shared by the forms of the administration windows: labelled rows, number and password
// edits, and the "确定" / "取消" row.
#include <QString>

#include <cstdint>

class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace chat {

// An edit that takes decimal digits only.
QLineEdit* newNumberEdit(QWidget* parent);
// An edit whose text shows as dots.
QLineEdit* newPasswordEdit(QWidget* parent);

// The edit's value as an unsigned decimal; 0 when it holds no number (or one too large).
uint32_t unsignedValueOf(const QLineEdit& edit);

// Appends a row to a form: its label, the field (over both field columns unless a unit such as
// "小时" follows it, or a second field such as a time picker beside a date picker).
void addFieldRow(QGridLayout& form, const char* label, QWidget* field, const char* unit = nullptr);
void addFieldRow(QGridLayout& form, const char* label, QWidget* first, QWidget* second);

// The row of "确定" (`ok`, the default button) and "取消" (rejects `dialog`), to the right.
QHBoxLayout* okCancelRow(QDialog& dialog, QPushButton* ok);

}  // namespace chat

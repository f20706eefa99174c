/*
 * A spin box over plain digit text whose arrows step the value through dialogUnsigned and clamp it
 * to 0..kIntervalUpDownMaximum. validate accepts digits only.
 */
#include "admin/dialogs/interval_up_down.h"

#include <QLineEdit>

#include <algorithm>

#include "admin/broadcast_texts.h"
#include "admin/dialog_numbers.h"

namespace chat {

IntervalUpDown::IntervalUpDown(QWidget* parent) : QAbstractSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void IntervalUpDown::setText(const QString& digits) {
    lineEdit()->setText(digits);
}

// A single non-digit rejects the whole input; an empty text is Acceptable.
QValidator::State IntervalUpDown::validate(QString& input, int& /*pos*/) const {
    for (const QChar c : input) {
        if (c < u'0' || c > u'9') {
            return QValidator::Invalid;
        }
    }
    return QValidator::Acceptable;
}

int64_t IntervalUpDown::value() const {
    return dialogUnsigned(text().toStdU16String());
}

void IntervalUpDown::stepBy(int steps) {
    // Stepping clamps the result. For example, 32767 + 1 stays 32767, 5 - 10 becomes 0, and a
    // typed 40000 stepped up becomes 32767.
    const int64_t stepped = std::clamp<int64_t>(value() + steps, 0, kIntervalUpDownMaximum);
    setText(QString::number(stepped));
    // The whole text is selected after each step, so typing replaces it.
    lineEdit()->selectAll();
}

QAbstractSpinBox::StepEnabled IntervalUpDown::stepEnabled() const {
    StepEnabled enabled = StepNone;
    if (value() < kIntervalUpDownMaximum) {
        enabled |= StepUpEnabled;
    }
    if (value() > 0) {
        enabled |= StepDownEnabled;
    }
    return enabled;
}

}  // namespace chat

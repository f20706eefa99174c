/*
 * A four-field IPv4 editor inside one framed box. Each QLineEdit holds up to three digits, checked
 * by OctetValidator. An event filter installed on every field handles the dot, Backspace, Left and
 * Right keys to move focus between neighbouring fields, and textEdited moves on after a third
 * digit. octets() and setOctets convert between the fields and Ipv4Octets, and an empty field
 * reads as 0.
 */
#include "admin/dialogs/ip_address_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace chat {

namespace {

constexpr int kFieldDigits = 3;

// Up to three digits of a number from 0 to 255.
class OctetValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        // "256" and "1a" are Invalid, while "25" and "" are Acceptable, so a field never holds a
        // value above 255.
        if (input.size() > kFieldDigits || !std::all_of(input.begin(), input.end(), [](QChar c) {
                return c >= u'0' && c <= u'9';
            })) {
            return Invalid;
        }
        return input.isEmpty() || input.toInt() <= 255 ? Acceptable : Invalid;
    }
};

}  // namespace

IpAddressEdit::IpAddressEdit(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(0);
    // Each field is sized to four zeros so three digits fit with some room.
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i != 0) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setBackgroundRole(QPalette::Base);
            layout->addWidget(dot);
        }
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kFieldDigits);
        field->setValidator(new OctetValidator(field));
        field->setFixedWidth(fieldWidth);
        // The frame filters each field's events so it sees key presses before the field does.
        field->installEventFilter(this);
        connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
            // textEdited fires only on user edits, so setOctets never moves the focus. A third
            // digit in the last field stays there.
            if (text.size() == kFieldDigits && i + 1 < fields_.size()) {
                focusField(static_cast<int>(i) + 1, false);
            }
        });
        layout->addWidget(field);
        fields_[i] = field;
    }
    // Focus given to the frame goes to the first field.
    setFocusProxy(fields_[0]);
    // The control starts as 0.0.0.0.
    setOctets({});
}

Ipv4Octets IpAddressEdit::octets() const {
    Ipv4Octets octets{};
    for (size_t i = 0; i < fields_.size(); ++i) {
        // An empty field gives toInt 0. min keeps the uint8_t cast in range.
        octets[i] = static_cast<uint8_t>(std::min(fields_[i]->text().toInt(), 255));
    }
    return octets;
}

void IpAddressEdit::setOctets(const Ipv4Octets& octets) {
    for (size_t i = 0; i < fields_.size(); ++i) {
        fields_[i]->setText(QString::number(octets[i]));
    }
}

void IpAddressEdit::focusFirstField() {
    focusField(0, false);
}

int IpAddressEdit::indexOf(const QObject* field) const {
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == field) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void IpAddressEdit::focusField(int index, bool atEnd) {
    QLineEdit* field = fields_[static_cast<size_t>(index)];
    field->setFocus();
    if (atEnd) {
        // When moving backwards, the caret goes to the end without a selection. Moving forwards
        // selects the field, so typing replaces its digits.
        field->end(false);
    } else {
        field->selectAll();
    }
}

bool IpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    // Events from objects other than the four fields go straight to the base filter.
    const int index = indexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress) {
        return QFrame::eventFilter(watched, event);
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QLineEdit* field = fields_[static_cast<size_t>(index)];
    // atStart needs no selection, so Backspace on selected text deletes it instead of changing
    // fields.
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    const bool atEnd = field->cursorPosition() == field->text().size();
    const bool last = index + 1 == static_cast<int>(fields_.size());
    switch (key->key()) {
        case Qt::Key_Period:
            // A dot in an empty or selected field, or in the last one, is swallowed without
            // moving.
            if (!field->text().isEmpty() && !field->hasSelectedText() && !last) {
                focusField(index + 1, false);
            }
            return true;  // a dot never goes into a field
        case Qt::Key_Backspace:
        case Qt::Key_Left:
            if (atStart && index > 0) {
                focusField(index - 1, true);
                // Left is consumed. Backspace is passed on to the field it was pressed in, where
                // at caret 0 it removes nothing.
                return key->key() == Qt::Key_Left;
            }
            break;
        case Qt::Key_Right:
            // Right at a field's end enters the next field with its text selected.
            if (atEnd && !last) {
                focusField(index + 1, false);
                return true;
            }
            break;
        default:
            break;
    }
    return QFrame::eventFilter(watched, event);
}

}  // namespace chat

#pragma once
// The administration windows' date and time pickers hold Qt dates and times; the requests carry
// the wire's SystemTime. A date picker gives year, month, day of week and day, a time picker hour,
// minute, second and milliseconds.
#include <QDate>
#include <QTime>

#include "protocol/commands/system_time.h"

namespace chat {

// Invalid (a null QDate or QTime) when the fields are not a date or a time of day.
QDate pickerDateOf(const SystemTime& time);
QTime pickerTimeOf(const SystemTime& time);

SystemTime systemDateOf(const QDate& date);
SystemTime systemTimeOf(const QTime& clock);

}  // namespace chat

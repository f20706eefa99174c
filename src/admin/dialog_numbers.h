#pragma once
// The number fields of the administration dialogs, read as the system's dialogs read them.
#include <cstdint>
#include <string>
#include <string_view>

namespace chat {

// A number field of a dialog, read as the system's dialogs read it: blanks before it are skipped,
// then an optional sign and the decimal digits up to the first other character. No digit, or a
// value beyond the type's range, reads as 0.
int32_t dialogInteger(std::u16string_view text);
uint32_t dialogUnsigned(std::u16string_view text);
// A number as such a field shows it.
std::u16string decimalText(int64_t value);

}  // namespace chat

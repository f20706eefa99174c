/*
 * Reads the number fields of the dialogs and writes numbers back as text. Only spaces and tabs are
 * stripped from the front. A sign is taken only for signed values. leadingDigits accumulates
 * digits with a range check and returns no value when there is no digit or the value overflows;
 * both callers turn that into 0. decimalText goes the other way through std::to_string and widens
 * each ASCII character to char16_t.
 */
#include "admin/dialog_numbers.h"

#include <limits>
#include <optional>

namespace chat {

namespace {

// The magnitude of the digits at the start of `text`, none when there is no digit or it passes
// `limit`.
std::optional<uint64_t> leadingDigits(std::u16string_view text, uint64_t limit) {
    uint64_t value = 0;
    size_t digits = 0;
    for (const char16_t unit : text) {
        if (unit < u'0' || unit > u'9') {
            break;
        }
        value = value * 10 + (unit - u'0');
        // The check runs after each digit, so the 64-bit value stays below limit*10+10 and cannot
        // wrap. For example, with limit 2147483647 the text "2147483648" fails on its last digit.
        if (value > limit) {
            return std::nullopt;
        }
        ++digits;
    }
    if (digits == 0) {
        return std::nullopt;
    }
    return value;
}

std::u16string_view withoutLeadingBlanks(std::u16string_view text) {
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

int32_t dialogInteger(std::u16string_view text) {
    text = withoutLeadingBlanks(text);
    const bool negative = !text.empty() && text.front() == u'-';
    if (!text.empty() && (text.front() == u'-' || text.front() == u'+')) {
        text.remove_prefix(1);
    }
    // The negative limit is one larger. "-2147483648" gives magnitude 2147483648, which fits
    // int32_t exactly once it is negated in 64 bits.
    const uint64_t limit = negative ? uint64_t{1} << 31 : std::numeric_limits<int32_t>::max();
    const std::optional<uint64_t> magnitude = leadingDigits(text, limit);
    if (!magnitude) {
        return 0;
    }
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(*magnitude))
                    : static_cast<int32_t>(*magnitude);
}

uint32_t dialogUnsigned(std::u16string_view text) {
    // No sign is accepted here, so "-5" has no leading digit and reads as 0.
    const std::optional<uint64_t> value =
        leadingDigits(withoutLeadingBlanks(text), std::numeric_limits<uint32_t>::max());
    return static_cast<uint32_t>(value.value_or(0));
}

std::u16string decimalText(int64_t value) {
    const std::string digits = std::to_string(value);
    return {digits.begin(), digits.end()};
}

}  // namespace chat

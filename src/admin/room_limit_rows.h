#pragma once
// The rows of the room limits window's three lists, made from the server's RoomLimitList: which
// restrictions a room shows, the texts of their columns and when a row counts as expired.
#include <cstdint>
#include <string>
#include <vector>

#include "admin/room_limit.h"
#include "protocol/commands/admin_limit_commands.h"

namespace chat {

struct LimitRow {
    // UTF-8 column texts: the account, or IP and mask in dotted form, or the MAC as 12 digits;
    // then the end time as "2009-03-07 18:05:00" (empty when the server's date is not a date).
    std::vector<std::string> texts;
    // The end in seconds since 1970; from then on the row is drawn as expired.
    int64_t endSeconds = 0;
    // What deleting the row names: only its account, or its MAC, or its IP and mask.
    cmd::LimitTarget target;

    bool expiredAt(int64_t nowSeconds) const { return nowSeconds >= endSeconds; }
};

struct LimitRows {
    std::vector<LimitRow> accounts;
    std::vector<LimitRow> ipRanges;
    std::vector<LimitRow> macs;
};

// The rows shown in room `roomId`: the restrictions of room 0 (they hold in every room) and of the
// room itself, in ascending room id and, within a room, in the order of its maps. Other rooms'
// restrictions in the same reply are not shown.
LimitRows limitRowsFor(const RoomLimitList& limits, int32_t roomId);

}  // namespace chat

/*
 * Builds the limits window's rows from a reply. Each restriction becomes its identifier columns
 * plus an end-time column, together with the target that a delete request names.
 */
#include "admin/room_limit_rows.h"

#include "admin/address_text.h"
#include "admin/admin_time.h"
#include "util/text_codec.h"

namespace chat {

namespace {

LimitRow rowOf(std::vector<std::string> texts, double endTime, cmd::LimitTarget target) {
    LimitRow row;
    row.texts = std::move(texts);
    row.target = std::move(target);
    // When the server's time is not a date, the end column is empty and endSeconds stays 0.
    // expiredAt then reports the row as expired for any time from 1970 on.
    if (const std::optional<SystemTime> end = calendarOf(endTime)) {
        row.texts.push_back(limitTimeText(*end));
        row.endSeconds = static_cast<int64_t>(end->toEpochSeconds());
    } else {
        row.texts.emplace_back();
    }
    return row;
}

}  // namespace

LimitRows limitRowsFor(const RoomLimitList& limits, int32_t roomId) {
    LimitRows rows;
    for (const auto& [id, limit] : limits.entries()) {
        // Room 0's restrictions hold in every room, so they are kept along with the room's own.
        if (id != 0 && id != roomId) {
            continue;
        }
        for (const auto& [account, end] : limit->accounts()) {
            rows.accounts.push_back(rowOf({gbkToUtf8(account)}, end, {account, {}, 0, 0}));
        }
        for (const auto& [range, end] : limit->ipRanges()) {
            rows.ipRanges.push_back(rowOf({dottedIp(range.ip), dottedIp(range.mask)}, end,
                                          {{}, {}, range.ip, range.mask}));
        }
        for (const auto& [mac, end] : limit->macs()) {
            rows.macs.push_back(rowOf({hexMac(mac)}, end, {{}, mac, 0, 0}));
        }
    }
    return rows;
}

}  // namespace chat

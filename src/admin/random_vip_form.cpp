/*
 * Converts between the server's random VIP draw and the dialog's fields. A round trip keeps the
 * reply's room id but rebuilds the interval and both times from the fields.
 */
#include "admin/random_vip_form.h"

#include "admin/admin_time.h"

namespace chat {

RandomVipFields randomVipFieldsOf(const RandomVipDraw& reply) {
    RandomVipFields fields;
    fields.minutes = minutesOfInterval(reply.drawIntervalMs);
    fields.winners = reply.winners;
    fields.hours = reply.vipHours;
    fields.startDate = fields.startTime = reply.start;
    fields.endDate = fields.endTime = reply.end;
    return fields;
}

RandomVipDraw randomVipDrawOf(const RandomVipDraw& reply, const RandomVipFields& fields) {
    RandomVipDraw draw;
    draw.roomId = reply.roomId;
    // Left unchanged, a 90,000 ms interval shows as 1 minute and is sent back as 60,000.
    draw.drawIntervalMs = intervalOfMinutes(fields.minutes);
    draw.winners = fields.winners;
    draw.vipHours = fields.hours;
    draw.start = joinDateAndTime(fields.startDate, fields.startTime);
    draw.end = joinDateAndTime(fields.endDate, fields.endTime);
    return draw;
}

}  // namespace chat

/*
 * Asks the system time zone for its UTC bias at a moment and a label for standard or daylight
 * time; an invalid zone leaves the answer not Ok, and a missing label becomes "Local Time".
 */
#include "document/TimeZoneQuery.h"

#include <QTimeZone>

TimeZoneAnswer QueryTimeZone(const QDateTime& at)
{
    TimeZoneAnswer answer;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (!zone.isValid())
        return answer;

    answer.Ok = true;
    // Minutes west of UTC, with the opposite sign to Qt's offset: a zone one hour east (3600
    // seconds) gives -60.
    answer.BiasMinutes = -zone.offsetFromUtc(at) / 60;
    if (!zone.hasDaylightTime()) {
        answer.Label = QStringLiteral("Local Time");
        return answer;
    }
    const auto kind = zone.isDaylightTime(at) ? QTimeZone::DaylightTime : QTimeZone::StandardTime;
    answer.Label = zone.displayName(kind, QTimeZone::LongName);
    if (answer.Label.isEmpty())
        answer.Label = QStringLiteral("Local Time");
    return answer;
}

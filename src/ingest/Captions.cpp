/*
 * Builds window captions: a fixed title with the version and folder, or with one file name, each
 * followed by the latest record time and the zone label.
 */
#include "ingest/Captions.h"

#include "core/DateTime.h"

namespace {

QString UpTo(double latestTime, const QString& zoneLabel)
{
    return QStringLiteral("  up to: ") + FormatDateTime(latestTime, QStringLiteral("yyyy-mmm-dd hh:nn ")) + zoneLabel;
}

} // namespace

QString ListCaption(const QString& version, const QString& folder, double latestTime, const QString& zoneLabel)
{
    return QStringLiteral("Tallimer V") + version + QStringLiteral(" - ") + folder + UpTo(latestTime, zoneLabel);
}

QString SingleFileCaption(const QString& fileName, double latestTime, const QString& zoneLabel)
{
    return QStringLiteral("Tallimer:  ") + fileName + UpTo(latestTime, zoneLabel);
}

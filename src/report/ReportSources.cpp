/*
 * Turns what was read into the page's source lines: which daemon wrote the loop statistics, the
 * time spans of the loop and peer charts with a note on each, and the files read as the page lists
 * them. DescribeSpans formats both spans through SpanText and its counts through Count, while
 * ListedFiles works on paths alone.
 */
#include "report/ReportSources.h"

#include "core/DateTime.h"
#include "document/StatisticsDocument.h"
#include "ingest/StatisticsReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>

// True as soon as one loop file's name is claimed by the tracking reader; an empty list, or names
// it does not claim, gives false, so ntpd is the default.
bool StatisticsAreChrony(const ReadingResult& files)
{
    // The reader that claims a name knows its program; a file read by its text alone
    // ("loopstats" renamed) is ntpd's unless chrony's tracking reader claims it.
    for (const QString& name : files.LoopFilesRead)
        if (ChronyTracking().ExamineName(name).Outcome == NameClaim::Verdict::Claimed)
            return true;
    return false;
}

QString SpanText(double first, double last, const QString& zoneLabel)
{
    // The negated test also catches NaN: a NaN bound, like first > last, gives an empty text.
    if (!(first <= last))
        return QString();
    const QString pattern = QStringLiteral("yyyy-mm-dd hh:nn");
    return QStringLiteral("%1 to %2 %3")
        .arg(FormatDateTime(first, pattern, TimeRounding::Second), FormatDateTime(last, pattern, TimeRounding::Second),
            zoneLabel);
}

namespace {

QString Count(qsizetype n, const char* one, const char* many)
{
    // English locale, so counts read alike on every system: 2701 gives "2,701 samples"; only 1
    // takes the singular, and 0 gives "0 samples".
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::English).toString(n), QLatin1String(n == 1 ? one : many));
}

} // namespace

ReportSpans DescribeSpans(const StatisticsDocument& document, int plotHours)
{
    ReportSpans spans;
    const LoopWindowSamples& loop = document.LoopWindow();
    if (!loop.Empty()) {
        // minmax_element does not rely on the loop times being in order; the Empty check above
        // keeps both iterators valid.
        const auto [first, last] = std::minmax_element(loop.Times.begin(), loop.Times.end());
        spans.Loop = SpanText(*first, *last, document.ZoneLabel());
        spans.LoopNote = QStringLiteral("the last %1 hours of data (\"Data hours\") of the newest data set, %2")
                             .arg(plotHours)
                             .arg(Count(qsizetype(loop.Times.size()), "sample", "samples"));
    }
    double first = std::numeric_limits<double>::infinity();
    double last = -first;
    qsizetype samples = 0;
    for (const PeerSamples& peer : document.PeerChartSamples()) {
        if (peer.OffsetTimes.empty())
            continue;
        // Front and back are taken as each peer's first and last time, so this relies on every
        // peer's offset times being ascending.
        first = std::min(first, peer.OffsetTimes.front());
        last = std::max(last, peer.OffsetTimes.back());
        samples += qsizetype(peer.OffsetTimes.size());
    }
    if (samples > 0) {
        spans.Peer = SpanText(first, last, document.ZoneLabel());
        const int days = document.PeerDays();
        // PeerDays 2 with 5400 samples over 3 entries gives "the last 2 days read, 5,400 samples
        // of 3 peers"; the peer count includes peers that had no offset times.
        spans.PeerNote = (days > 0 ? QStringLiteral("the last %1 read").arg(Count(days, "day", "days"))
                                   : QStringLiteral("every day read"))
            + QStringLiteral(", %1 of %2")
                  .arg(Count(samples, "sample", "samples"),
                      Count(qsizetype(document.PeerChartSamples().size()), "peer", "peers"));
    }
    return spans;
}

QStringList ListedFiles(const QStringList& files, const QString& given, bool full)
{
    QStringList absolute;
    for (const QString& file : files)
        absolute.append(QDir::cleanPath(QFileInfo(file).absoluteFilePath()));
    if (full)
        return absolute;
    QString base;
    if (!given.isEmpty() && QFileInfo(given).isDir()) {
        base = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    } else if (!absolute.isEmpty()) {
        // The folder every file lies in.
        base = QFileInfo(absolute.front()).absolutePath();
        // Climb from the first file's folder until each file lies below it; base only gets
        // shorter, so files already checked stay inside. /a/b/x and /a/c/y stop at /a; size() > 1
        // stops the climb at "/".
        for (const QString& file : absolute)
            while (!file.startsWith(base + QLatin1Char('/')) && base.size() > 1)
                base = QFileInfo(base).absolutePath();
    }
    QStringList listed;
    const QDir folder(base);
    for (const QString& file : absolute) {
        const QString relative = base.isEmpty() ? QFileInfo(file).fileName() : folder.relativeFilePath(file);
        // A file outside the folder given (a link followed, or none given) keeps its name only.
        listed.append(relative.startsWith(QStringLiteral("..")) ? QFileInfo(file).fileName() : relative);
    }
    return listed;
}

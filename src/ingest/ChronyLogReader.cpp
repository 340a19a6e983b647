/*
 * Reads one chrony log, chosen at construction, and the switch on that choice steers every method.
 * It claims the log's file name and its rotations, and recognises a file when its first lines,
 * with banners skipped, parse as records of this log. It hands each file's lines to the reading's
 * shared ChronyLogSet. Only tracking lines reach the loop store while a file is read; the other
 * logs wait in the set until it finishes. Times for ordering and recognition come from parsing the
 * whole line, so a line counts only if every field parses.
 */
#include "ingest/ChronyLogReader.h"

#include "ingest/ChronyLogLines.h"
#include "ingest/ChronyLogSet.h"
#include "ingest/FileNames.h"
#include "ingest/TextRecognition.h"

namespace {

bool IsDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// What may follow the log's name: nothing (the current log), ".N" (logrotate's numbered
// rotation) or "-YYYYMMDD" (its dateext), then ".gz" for a compressed one.
bool IsRotationSuffix(QStringView suffix)
{
    // The ".gz" is stripped first: "tracking.log.3.gz" leaves ".3", and "tracking.log.gz" leaves
    // nothing, which counts as the current log compressed.
    if (suffix.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
        suffix.chop(3);
    if (suffix.isEmpty())
        return true;
    // A dot and at most nine digits: ".1" and ".123456789" pass, ".a" and a lone "." do not.
    if (suffix.front() == QLatin1Char('.'))
        return suffix.size() <= 10 && IsDigits(suffix.mid(1));
    // A dash and exactly eight digits; the digits are not checked as a date, so "-99999999"
    // passes.
    if (suffix.front() == QLatin1Char('-'))
        return suffix.size() == 9 && IsDigits(suffix.mid(1));
    return false;
}

} // namespace

ChronyLogReader::ChronyLogReader(Log log)
    : log_(log)
{
    switch (log_) {
    case Log::Tracking:
        base_ = QStringLiteral("tracking.log");
        break;
    case Log::Measurements:
        base_ = QStringLiteral("measurements.log");
        break;
    case Log::Statistics:
        base_ = QStringLiteral("statistics.log");
        break;
    case Log::Refclocks:
        base_ = QStringLiteral("refclocks.log");
        break;
    }
}

QString ChronyLogReader::FormatName() const
{
    return QStringLiteral("chrony ") + base_;
}

StatisticsKind ChronyLogReader::Kind() const
{
    switch (log_) {
    case Log::Tracking:
        return StatisticsKind::Loop;
    case Log::Measurements:
    case Log::Refclocks:
        return StatisticsKind::Peer;
    case Log::Statistics:
        break;
    }
    return StatisticsKind::Supporting;
}

QStringList ChronyLogReader::DirectoryPatterns() const
{
    return { base_ + QLatin1Char('*') };
}

NameClaim ChronyLogReader::ExamineName(const QString& path) const
{
    const QString name = FileNamePart(path);
    // All of the log's rotations in one folder get the same order key, folder plus base name, so
    // the key alone does not separate them.
    if (name.startsWith(base_, Qt::CaseInsensitive) && IsRotationSuffix(QStringView(name).mid(base_.size())))
        return NameClaim { NameClaim::Verdict::Claimed, FileOrder { FolderPart(path) + base_ } };
    // "tracking.log.zip", "tracking.log.old", "tracking.txt": this log by name, read when
    // given alone and its text is this log's.
    const QString stem = base_.left(base_.size() - 4); // without ".log"
    // The stem is the base without its last four characters, e.g. "tracking", so any name starting
    // with it, such as "trackingold", lands here.
    if (name.startsWith(stem, Qt::CaseInsensitive))
        return NameClaim { NameClaim::Verdict::Family, {} };
    return {};
}

bool ChronyLogReader::MarksSinglePath(const QString& path) const
{
    return FileNamePart(path).contains(base_, Qt::CaseInsensitive);
}

bool ChronyLogReader::IsBannerLine(std::string_view line)
{
    // A line that is empty or only blanks is not a banner, so it goes on to the record parser and
    // fails there.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return false;
    if (line[first] == '=')
        return line.find_first_not_of("= \t\r", first) == std::string_view::npos;
    return line.substr(first).starts_with("Date (UTC)");
}

bool ChronyLogReader::ParseTime(std::string_view line, double& time) const
{
    switch (log_) {
    case Log::Tracking: {
        ChronyTrackingLine r;
        if (!ParseChronyTrackingLine(line, r))
            return false;
        time = r.Time;
        return true;
    }
    case Log::Measurements: {
        ChronyMeasurementLine r;
        if (!ParseChronyMeasurementLine(line, r))
            return false;
        time = r.Time;
        return true;
    }
    case Log::Statistics: {
        ChronyStatisticsLine r;
        if (!ParseChronyStatisticsLine(line, r))
            return false;
        time = r.Time;
        return true;
    }
    case Log::Refclocks: {
        ChronyRefclockLine r;
        if (!ParseChronyRefclockLine(line, r))
            return false;
        time = r.Time;
        return true;
    }
    }
    // Reached only for a value outside the enum.
    return false;
}

bool ChronyLogReader::Recognises(const LineList& lines) const
{
    // The banner at the top of every file says nothing about which log it is: the
    // records after it do.
    LineList records;
    // At most twice RecognitionLineCount lines are kept, so a file of banners alone leaves no
    // records to judge.
    for (std::size_t i = 0; i < lines.size() && records.size() < 2 * RecognitionLineCount; ++i)
        if (!IsBannerLine(lines[i]))
            records.AppendLine(lines[i]);
    return FirstLinesAreRecords(records, [this](std::string_view line) {
        double time = 0;
        return ParseTime(line, time);
    });
}

std::optional<double> ChronyLogReader::RecordTime(std::string_view line) const
{
    double time = 0;
    if (!ParseTime(line, time))
        return std::nullopt;
    return time;
}

std::unique_ptr<ReadingState> ChronyLogReader::NewReading() const
{
    return std::make_unique<ChronyLogSet>();
}

void ChronyLogReader::Read(const LineList& lines, StatisticsSink& sink) const
{
    // A reading state that is not a ChronyLogSet means nothing of this file is read.
    auto* logs = dynamic_cast<ChronyLogSet*>(sink.Reading);
    if (!logs)
        return;
    switch (log_) {
    case Log::Tracking:
        // Only tracking stores at once and moves LatestTime; the other logs are held in the set
        // until Finish connects them.
        logs->AddTracking(lines, sink.Loop, sink.LatestTime);
        break;
    case Log::Measurements:
        logs->AddMeasurements(lines);
        break;
    case Log::Statistics:
        logs->AddStatistics(lines);
        break;
    case Log::Refclocks:
        logs->AddRefclocks(lines);
        break;
    }
}

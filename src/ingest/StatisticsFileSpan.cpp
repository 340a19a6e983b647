// A reading limited to a span: which of a list's or a folder's files it reads.
#include "ingest/StatisticsFiles.h"

#include "ingest/FileReading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

void StatisticsFiles::KeepSpan(std::vector<PendingFile>& files) const
{
    if (options_.SpanHours <= 0)
        return;
    const auto readable = [](const PendingFile& file) { return file.Reader && IsRegularFile(file.Name); };

    // Each reader's files are one series in time (of a program that writes several logs,
    // each log's files). The newest record of the reading is the last of one series' last
    // file, which is read whole to find it (its last lines may be anything but records).
    std::map<const StatisticsReader*, std::size_t> lastOfReader;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (readable(files[i]))
            lastOfReader[files[i].Reader] = i;
    std::optional<double> newest;
    for (const auto& [reader, last] : lastOfReader) {
        const PendingFile& file = files[last];
        const LoadedStatisticsFile text = file.Text ? *file.Text : LoadStatisticsText(file.Name);
        if (const std::optional<double> time = reader->LastTime(text.Lines); time && std::isfinite(*time))
            newest = newest ? std::max(*newest, *time) : *time;
    }
    if (!newest)
        return; // no time to count back from: every file is read
    const double start = *newest - options_.SpanHours / 24.0;

    // Of each series, from its newest file back, the files up to the first that begins
    // at or before the start: it holds the records just before the span, which the
    // records in it may take their values from (a poll, a jitter). A file whose first
    // time is not known is read and covers nothing. The files before it are not read.
    std::vector<bool> keep(files.size(), true);
    std::set<const StatisticsReader*> covered;
    for (std::size_t i = files.size(); i > 0; --i) {
        const PendingFile& file = files[i - 1];
        if (!file.Reader)
            continue; // read by no reader: it stays in the list and adds nothing
        if (covered.contains(file.Reader)) {
            keep[i - 1] = false;
            continue;
        }
        if (!readable(file))
            continue;
        std::optional<double> first;
        if (file.Reader->OrdersByText())
            first = std::isfinite(file.Order.Time) ? std::optional<double>(file.Order.Time) : std::nullopt;
        else
            first = file.Reader->FirstTime(file.Text ? file.Text->Lines : LoadStatisticsTextStart(file.Name));
        if (first && *first <= start)
            covered.insert(file.Reader);
    }
    std::vector<PendingFile> kept;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (keep[i])
            kept.push_back(std::move(files[i]));
    files = std::move(kept);
}

// A reading limited to a span: which of a list's or a folder's files it reads.
#include "StatisticsFiles.h"

#include "FileReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

void StatisticsFiles::KeepSpan(std::vector<PendingFile>& files) const
{
    if (options_.SpanHours <= 0)
        return;
    constexpr std::size_t kinds = 3;
    const auto kindOf = [](const PendingFile& file) { return static_cast<std::size_t>(file.reader->Kind()); };
    const auto readable = [](const PendingFile& file) { return file.reader && IsRegularFile(file.name); };

    // The newest record of the reading: the last of each kind's last file, which is read
    // whole to find it (its last lines may be anything but records).
    std::array<std::optional<std::size_t>, kinds> lastOfKind;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (readable(files[i]))
            lastOfKind[kindOf(files[i])] = i;
    std::optional<double> newest;
    for (const std::optional<std::size_t>& last : lastOfKind) {
        if (!last)
            continue;
        const PendingFile& file = files[*last];
        const LoadedStatisticsFile text = file.text ? *file.text : LoadStatisticsText(file.name);
        if (const std::optional<double> time = file.reader->LastTime(text.lines); time && std::isfinite(*time))
            newest = newest ? std::max(*newest, *time) : *time;
    }
    if (!newest)
        return; // no time to count back from: every file is read
    const double start = *newest - options_.SpanHours / 24.0;

    // Of each kind, from its newest file back, the files up to the first that begins at
    // or before the start: it holds the records just before the span, which the records
    // in it may take their values from (a poll, a jitter). A file whose first time is not
    // known is read and covers nothing. The files before it are not read.
    std::vector<bool> keep(files.size(), true);
    std::array<bool, kinds> covered {};
    for (std::size_t i = files.size(); i > 0; --i) {
        const PendingFile& file = files[i - 1];
        if (!file.reader)
            continue; // read by no reader: it stays in the list and adds nothing
        const std::size_t kind = kindOf(file);
        if (covered[kind]) {
            keep[i - 1] = false;
            continue;
        }
        if (!readable(file))
            continue;
        std::optional<double> first;
        if (file.reader->OrdersByText())
            first = std::isfinite(file.order.time) ? std::optional<double>(file.order.time) : std::nullopt;
        else
            first = file.reader->FirstTime(file.text ? file.text->lines : LoadStatisticsTextStart(file.name));
        covered[kind] = first && *first <= start;
    }
    std::vector<PendingFile> kept;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (keep[i])
            kept.push_back(std::move(files[i]));
    files = std::move(kept);
}

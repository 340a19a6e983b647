#include "ingest/LoopLinesReader.h"

#include <cstdint>
#include <limits>

void LoopLinesReader::Read(const LineList& lines, StatisticsSink& sink) const
{
    if (sink.Loop.DataSetCount == 0)
        return; // nothing to append to: the caller starts the store first
    StoreParsed(*Parse(lines), sink);
}

std::optional<double> LoopLinesReader::RecordTime(std::string_view line) const
{
    LoopRecord record;
    if (!ParseRecord(line, record))
        return std::nullopt;
    return record.Time;
}

std::shared_ptr<const ParsedStatistics> LoopLinesReader::Parse(const LineList& lines) const
{
    auto parsed = std::make_shared<ParsedLoopLines>();
    parsed->LineCount = lines.size();
    parsed->Records.reserve(lines.size());
    LoopRecord record;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!ParseRecord(lines[i], record))
            continue;
        parsed->Records.push_back(record);
        parsed->LastLineIsRecord = i + 1 == lines.size();
    }
    return parsed;
}

void LoopLinesReader::StoreParsed(const ParsedStatistics& what, StatisticsSink& sink) const
{
    const auto& parsed = static_cast<const ParsedLoopLines&>(what);
    LoopStore& loop = sink.Loop;
    if (loop.DataSetCount == 0)
        return; // nothing to append to: the caller starts the store first
    const std::int32_t stored = loop.PointCounts[0];
    if (parsed.LineCount > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - stored))
        return; // more records than the store can count
    loop.Lengthen(parsed.LineCount);

    const auto at = static_cast<std::size_t>(stored);
    double* times = loop.LoopTimes[0].data() + at;
    double* offsets = loop.LoopOffsets[0].data() + at;
    double* frequencies = loop.LoopFrequencies[0].data() + at;
    double* jitters = loop.LoopJitters[0].data() + at;
    std::int32_t* polls = loop.LoopPollExponents[0].data() + at;
    for (std::size_t i = 0; i < parsed.Records.size(); ++i) {
        const LoopRecord& record = parsed.Records[i];
        times[i] = record.Time;
        offsets[i] = record.Offset;
        frequencies[i] = record.Frequency;
        jitters[i] = record.Jitter;
        polls[i] = record.pollExponent;
    }
    if (parsed.LastLineIsRecord)
        sink.LatestTime = parsed.Records.back().Time;
    loop.PointCounts[0] = stored + static_cast<std::int32_t>(parsed.Records.size());
}

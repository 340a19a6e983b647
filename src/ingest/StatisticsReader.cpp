#include "ingest/StatisticsReader.h"

std::optional<double> StatisticsReader::FirstTime(const LineList& lines) const
{
    for (const std::string_view line : lines)
        if (const std::optional<double> time = RecordTime(line))
            return time;
    return std::nullopt;
}

std::optional<double> StatisticsReader::LastTime(const LineList& lines) const
{
    for (std::size_t i = lines.size(); i > 0; --i)
        if (const std::optional<double> time = RecordTime(lines[i - 1]))
            return time;
    return std::nullopt;
}

#include "ingest/NtpPeerstatsReader.h"

#include "core/DateTime.h"
#include "ingest/StatisticsFields.h"
#include "ingest/TextRecognition.h"

#include <array>
#include <cstdint>

namespace {

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

bool IsHexStatus(std::string_view field)
{
    if (field.empty() || field.size() > 4)
        return false;
    for (const char c : field)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

} // namespace

bool NtpPeerstatsReader::IsRecord(std::string_view line)
{
    std::array<std::string_view, 8> fields;
    std::size_t count = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        if (i == line.size())
            break;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (count == fields.size())
            return false; // a ninth field
        fields[count++] = line.substr(start, i - start);
    }
    if (count != fields.size())
        return false;
    std::int32_t day = 0;
    double number = 0;
    if (!ParseStatisticsInteger(fields[0], day) || !ParseStatisticsNumber(fields[1], number) || !IsHexStatus(fields[3]))
        return false;
    for (std::size_t f = 4; f < fields.size(); ++f)
        if (!ParseStatisticsNumber(fields[f], number))
            return false;
    return true;
}

bool NtpPeerstatsReader::Recognises(const LineList& lines) const
{
    return FirstLinesAreRecords(lines, IsRecord);
}

std::optional<double> NtpPeerstatsReader::RecordTime(std::string_view line) const
{
    if (!IsRecord(line))
        return std::nullopt;
    // A record's first two fields are its day and its seconds.
    const auto field = [&](std::size_t& i) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        return line.substr(start, i - start);
    };
    std::size_t i = 0;
    std::int32_t day = 0;
    double seconds = 0;
    ParseStatisticsInteger(field(i), day);
    ParseStatisticsNumber(field(i), seconds);
    return DateTimeFromMjd(day, seconds);
}

void NtpPeerstatsReader::Read(const LineList& lines, StatisticsSink& sink) const
{
    sink.PeerRecords.AppendLines(lines);
}

namespace {
struct ParsedPeerLines final : ParsedStatistics
{
    PeerRecordStore records;
};
} // namespace

// The time stamps are UTC: the zone is applied when the statistics are built.
std::shared_ptr<const ParsedStatistics> NtpPeerstatsReader::Parse(const LineList& lines) const
{
    auto parsed = std::make_shared<ParsedPeerLines>();
    parsed->records.AppendLines(lines);
    return parsed;
}

void NtpPeerstatsReader::StoreParsed(const ParsedStatistics& parsed, StatisticsSink& sink) const
{
    sink.PeerRecords.append(static_cast<const ParsedPeerLines&>(parsed).records);
}

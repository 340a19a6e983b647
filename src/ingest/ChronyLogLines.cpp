#include "ingest/ChronyLogLines.h"

#include "core/DateTime.h"
#include "ingest/StatisticsFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace {

constexpr std::size_t TrackingFields = 14;
constexpr std::size_t MeasurementFields = 20;
constexpr std::size_t StatisticsFieldCount = 13;
constexpr std::size_t RefclockFields = 9;
constexpr std::size_t MostFields = MeasurementFields;

using Fields = std::array<std::string_view, MostFields>;

bool IsBlank(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

// Splits at runs of blanks and control characters (a CR of a CR LF line end included).
// Returns the number of fields, but stops counting one past `wanted`, so a line with too
// many fields is told apart without walking all of it.
std::size_t SplitFields(std::string_view line, Fields& fields, std::size_t wanted)
{
    std::size_t count = 0;
    const char* p = line.data();
    const char* const end = p + line.size();
    while (count <= wanted) {
        while (p < end && IsBlank(*p))
            ++p;
        if (p == end)
            break;
        const char* const start = p;
        while (p < end && !IsBlank(*p))
            ++p;
        if (count < fields.size())
            fields[count] = std::string_view(start, static_cast<std::size_t>(p - start));
        ++count;
    }
    return count;
}

bool Digits(std::string_view text, std::size_t from, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days from 1970-01-01 of a proleptic Gregorian date (the civil calendar counted in
// 400-year cycles of March-based years).
std::int32_t DaysFromEpoch(int year, int month, int day)
{
    const int y = year - (month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yearOfEra = y - era * 400;
    const int monthFromMarch = month > 2 ? month - 3 : month + 9;
    const int dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DD" and "HH:MM:SS", the seconds with an optional fraction; a day number, and
// the same time as a Modified Julian Day and the seconds of that day.
bool ParseDateTime(
    std::string_view date, std::string_view time, double& dayNumber, std::int32_t& mjdOut, double& secondsOfDay)
{
    int year = 0, month = 0, day = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !Digits(date, 0, 4, year) || !Digits(date, 5, 2, month)
        || !Digits(date, 8, 2, day))
        return false;
    static constexpr int MonthDays[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (month < 1 || month > 12 || day < 1)
        return false;
    if (day > MonthDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0))
        return false;

    int hour = 0, minute = 0, second = 0;
    if (time.size() < 8 || time[2] != ':' || time[5] != ':' || !Digits(time, 0, 2, hour) || !Digits(time, 3, 2, minute)
        || !Digits(time, 6, 2, second))
        return false;
    // 60 lets a leap second through; the clock never shows more.
    if (hour > 23 || minute > 59 || second > 60)
        return false;
    double seconds = second;
    if (time.size() > 8) {
        // A fraction: a point and at least one digit, nothing else.
        const std::string_view fraction = time.substr(8);
        if (fraction.size() < 2 || fraction[0] != '.'
            || !std::all_of(fraction.begin() + 1, fraction.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        if (!ParseStatisticsNumber(time.substr(6), seconds))
            return false;
    }
    const std::int32_t mjd = DaysFromEpoch(year, month, day) + 40587;
    secondsOfDay = hour * 3600.0 + minute * 60.0 + seconds;
    mjdOut = mjd;
    dayNumber = DateTimeFromMjd(mjd, secondsOfDay);
    return true;
}

bool ParseDateTime(std::string_view date, std::string_view time, double& dayNumber)
{
    std::int32_t mjd = 0;
    double seconds = 0;
    return ParseDateTime(date, time, dayNumber, mjd, seconds);
}

bool ParseLeap(std::string_view field, char& leap)
{
    if (field.size() != 1 || (field[0] != 'N' && field[0] != '+' && field[0] != '-' && field[0] != '?'))
        return false;
    leap = field[0];
    return true;
}

bool Number(std::string_view field, double& value)
{
    return ParseStatisticsNumber(field, value);
}

bool Integer(std::string_view field, std::int32_t& value)
{
    return ParseStatisticsInteger(field, value);
}

} // namespace

bool ParseChronyTrackingLine(std::string_view line, ChronyTrackingLine& out)
{
    Fields f;
    if (SplitFields(line, f, TrackingFields) != TrackingFields)
        return false;
    ChronyTrackingLine r;
    r.Reference = f[2];
    const bool ok = ParseDateTime(f[0], f[1], r.Time) && Integer(f[3], r.Stratum) && Number(f[4], r.Frequency)
        && Number(f[5], r.FrequencyError) && Number(f[6], r.Offset) && ParseLeap(f[7], r.Leap)
        && Integer(f[8], r.CombinedSources) && Number(f[9], r.OffsetDeviation) && Number(f[10], r.RemainingCorrection)
        && Number(f[11], r.RootDelay) && Number(f[12], r.RootDispersion) && Number(f[13], r.MaxError);
    if (!ok)
        return false;
    out = r;
    return true;
}

bool ParseChronyMeasurementLine(std::string_view line, ChronyMeasurementLine& out)
{
    Fields f;
    if (SplitFields(line, f, MeasurementFields) != MeasurementFields)
        return false;
    ChronyMeasurementLine r;
    r.Source = f[2];
    // The test results (fields 6 to 8), the reference id, the mode and the time stamp
    // sources (17 to 20) are not used: they only have to be there, as their layout has
    // changed between versions of chronyd.
    const bool ok = ParseDateTime(f[0], f[1], r.Time, r.Mjd, r.SecondsOfDay) && ParseLeap(f[3], r.Leap)
        && Integer(f[4], r.Stratum) && Integer(f[8], r.LocalPoll) && Integer(f[9], r.RemotePoll)
        && Number(f[10], r.Score) && Number(f[11], r.Offset) && Number(f[12], r.PeerDelay)
        && Number(f[13], r.PeerDispersion) && Number(f[14], r.RootDelay) && Number(f[15], r.RootDispersion);
    if (!ok)
        return false;
    out = r;
    return true;
}

bool ParseChronyStatisticsLine(std::string_view line, ChronyStatisticsLine& out)
{
    Fields f;
    if (SplitFields(line, f, StatisticsFieldCount) != StatisticsFieldCount)
        return false;
    ChronyStatisticsLine r;
    r.Source = f[2];
    const bool ok = ParseDateTime(f[0], f[1], r.Time) && Number(f[3], r.StandardDeviation)
        && Number(f[4], r.EstimatedOffset) && Number(f[5], r.OffsetDeviation) && Number(f[6], r.Rate)
        && Number(f[7], r.RateError) && Number(f[8], r.Ratio) && Integer(f[9], r.Samples)
        && Integer(f[10], r.StartIndex) && Integer(f[11], r.Runs) && Number(f[12], r.Asymmetry);
    if (!ok)
        return false;
    out = r;
    return true;
}

bool ParseChronyRefclockLine(std::string_view line, ChronyRefclockLine& out)
{
    Fields f;
    if (SplitFields(line, f, RefclockFields) != RefclockFields)
        return false;
    ChronyRefclockLine r;
    r.RefId = f[2];
    if (!ParseDateTime(f[0], f[1], r.Time, r.Mjd, r.SecondsOfDay) || !ParseLeap(f[4], r.Leap))
        return false;
    r.Filtered = f[3] == "-";
    if (r.Filtered) {
        // A filtered sample has no sequence number, PPS flag or raw error.
        if (f[5] != "-" || f[6] != "-")
            return false;
    } else {
        double rawError = 0;
        if (!Integer(f[3], r.Sequence) || r.Sequence < 0 || !Integer(f[5], r.PpsFlag)
            || (r.PpsFlag != 0 && r.PpsFlag != 1) || !Number(f[6], rawError))
            return false;
        r.RawError = rawError;
    }
    if (!Number(f[7], r.CookedError) || !Number(f[8], r.Dispersion))
        return false;
    out = r;
    return true;
}

void ChronySourceHistory::Add(std::string_view source, double time, double value)
{
    auto found = series_.find(source);
    if (found == series_.end())
        found = series_.emplace(std::string(source), Series {}).first;
    Series& series = found->second;
    if (!series.Points.empty() && time < series.Points.back().first)
        series.Sorted = false;
    series.Points.emplace_back(time, value);
}

void ChronySourceHistory::Sort()
{
    for (auto& [source, series] : series_) {
        if (series.Sorted)
            continue;
        // Stable, so that of equal times the value added last stays last and wins.
        std::stable_sort(
            series.Points.begin(), series.Points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        series.Sorted = true;
    }
}

std::optional<double> ChronySourceHistory::LatestAtOrBefore(std::string_view source, double time) const
{
    const auto found = series_.find(source);
    if (found == series_.end())
        return std::nullopt;
    const auto& points = found->second.Points;
    if (!found->second.Sorted) {
        // Not sorted yet: the latest time at or before `time`, the last added of equals.
        const std::pair<double, double>* best = nullptr;
        for (const auto& point : points)
            if (point.first <= time && (!best || point.first >= best->first))
                best = &point;
        return best ? std::optional<double>(best->second) : std::nullopt;
    }
    const auto after = std::upper_bound(
        points.begin(), points.end(), time, [](double t, const auto& point) { return t < point.first; });
    if (after == points.begin())
        return std::nullopt;
    return std::prev(after)->second;
}

void AddPollOf(ChronySourceHistory& polls, const ChronyMeasurementLine& line)
{
    polls.Add(line.Source, line.Time, line.LocalPoll);
}

void AddJitterOf(ChronySourceHistory& jitters, const ChronyStatisticsLine& line)
{
    jitters.Add(line.Source, line.Time, line.StandardDeviation);
}

bool ChronyTrackingToLoop(const ChronyTrackingLine& line, const ChronySourceHistory& polls, ChronyLoopRecord& out)
{
    // Written while there was nothing to synchronise to: no clock update to show.
    if (line.Leap == '?')
        return false;
    // chronyd logs the clock's error (positive: fast); loopstats holds the correction
    // (positive: the clock is behind), and a frequency that speeds a slow clock up.
    const double offsetMs = -line.Offset * 1000.0;
    const double jitterMs = line.OffsetDeviation * 1000.0;
    if (!std::isfinite(offsetMs) || !std::isfinite(jitterMs) || !std::isfinite(line.Time))
        return false;
    ChronyLoopRecord r;
    r.Time = line.Time;
    r.Offset = offsetMs;
    r.Frequency = -line.Frequency;
    r.Jitter = jitterMs;
    if (const auto poll = polls.LatestAtOrBefore(line.Reference, line.Time))
        r.PollExponent = static_cast<std::int32_t>(*poll);
    out = r;
    return true;
}

ChronyPeerRecord ChronyMeasurementToPeer(const ChronyMeasurementLine& line, const ChronySourceHistory& jitters)
{
    // θ already has ntpd's sign: positive when the local clock is behind the source.
    ChronyPeerRecord r;
    r.Time = line.Time;
    r.Mjd = line.Mjd;
    r.SecondsOfDay = line.SecondsOfDay;
    r.Address = line.Source;
    r.Offset = line.Offset;
    r.Delay = line.PeerDelay;
    r.Dispersion = line.PeerDispersion;
    r.Jitter = jitters.LatestAtOrBefore(line.Source, line.Time);
    return r;
}

bool ChronyRefclockToPeer(const ChronyRefclockLine& line, const ChronySourceHistory& jitters, ChronyPeerRecord& out)
{
    if (!line.Filtered)
        return false;
    ChronyPeerRecord r;
    r.Time = line.Time;
    r.Mjd = line.Mjd;
    r.SecondsOfDay = line.SecondsOfDay;
    r.Address = line.RefId;
    r.Offset = line.CookedError;
    r.Delay = 0;
    r.Dispersion = line.Dispersion;
    r.Jitter = jitters.LatestAtOrBefore(line.RefId, line.Time);
    out = r;
    return true;
}

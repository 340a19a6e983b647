#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One line of each of chronyd's logs (tracking.log, measurements.log, statistics.log,
// refclocks.log) and how it maps onto our loop and peer records.
//
// chronyd writes one record per line: blank-separated fields that begin with the UTC date
// and time "YYYY-MM-DD HH:MM:SS" (refclocks.log adds a fraction of a second). Every so
// often it repeats a banner: a row of '=' signs around a line of column titles. The
// parsers below take a banner line, a title line, a line with the wrong number of fields
// and a line with a field that is not a finite number alike: they return false and the
// line is skipped. Times come out as day numbers (days since 30 December 1899, UTC).
//
// Text fields (addresses, reference ids) are views into the line: they live as long as
// the buffer the line came from.

// tracking.log, 14 fields: one line per update of the system clock.
struct ChronyTrackingLine
{
    double Time = 0; // day number, UTC
    std::string_view Reference; // address or reference id of the source synchronised to
    std::int32_t Stratum = 0;
    double Frequency = 0; // ppm, positive: the local clock runs fast of UTC
    double FrequencyError = 0; // ppm
    double Offset = 0; // seconds, positive: the local clock is fast of UTC
    char Leap = 'N'; // 'N', '+', '-', or '?' when not synchronised
    std::int32_t CombinedSources = 0;
    double OffsetDeviation = 0; // seconds, standard deviation of the combined offset
    double RemainingCorrection = 0; // seconds
    double RootDelay = 0; // seconds
    double RootDispersion = 0; // seconds
    double MaxError = 0; // seconds
};

// measurements.log, 20 fields: one line per valid NTP sample of a source.
struct ChronyMeasurementLine
{
    double Time = 0; // day number, UTC
    std::int32_t Mjd = 0; // the same time as a Modified Julian Day and the seconds of that day
    double SecondsOfDay = 0;
    std::string_view Source; // address of the server or peer
    char Leap = 'N'; // 'N', '+', '-', '?'
    std::int32_t Stratum = 0;
    std::int32_t LocalPoll = 0; // log2 seconds; chronyd allows negative values
    std::int32_t RemotePoll = 0;
    double Score = 0;
    double Offset = 0; // seconds, positive: the local clock is slow of the source
    double PeerDelay = 0; // seconds
    double PeerDispersion = 0; // seconds
    double RootDelay = 0; // seconds
    double RootDispersion = 0; // seconds
};

// statistics.log, 13 fields: one line per regression over a source's samples.
struct ChronyStatisticsLine
{
    double Time = 0; // day number, UTC
    std::string_view Source; // address or reference id
    double StandardDeviation = 0; // seconds, of the source's samples
    double EstimatedOffset = 0; // seconds
    double OffsetDeviation = 0; // seconds
    double Rate = 0; // seconds per second
    double RateError = 0; // seconds per second
    double Ratio = 0;
    std::int32_t Samples = 0;
    std::int32_t StartIndex = 0;
    std::int32_t Runs = 0;
    double Asymmetry = 0;
};

// refclocks.log, 9 fields: raw samples of a reference clock driver, and the filtered
// sample made from them once per poll. A filtered line has '-' for the sequence number,
// the PPS flag and the raw error.
struct ChronyRefclockLine
{
    double Time = 0; // day number, UTC, with the fraction of a second
    std::int32_t Mjd = 0; // the same time as a Modified Julian Day and the seconds of that day
    double SecondsOfDay = 0;
    std::string_view RefId; // "PPS", "GPS", "NMEA", ...
    bool Filtered = false;
    std::int32_t Sequence = -1; // raw samples only
    char Leap = 'N'; // 'N', '+', '-', '?'
    std::int32_t PpsFlag = -1; // raw samples only: 1 from a PPS source, 0 otherwise
    std::optional<double> RawError; // seconds; raw samples only
    double CookedError = 0; // seconds, positive: the local clock is slow
    double Dispersion = 0; // seconds
};

bool ParseChronyTrackingLine(std::string_view line, ChronyTrackingLine& out);
bool ParseChronyMeasurementLine(std::string_view line, ChronyMeasurementLine& out);
bool ParseChronyStatisticsLine(std::string_view line, ChronyStatisticsLine& out);
bool ParseChronyRefclockLine(std::string_view line, ChronyRefclockLine& out);

// Values of each source over time, answering "the latest value of source S at or before
// t" by bisection. Two of them connect chrony's logs: the local poll of a source's
// measurements (for the poll of a loop record) and the standard deviation of its
// statistics lines (for the jitter of a peer record).
//
// chronyd writes statistics and refclock lines slightly out of time order, so a source's
// values are kept sorted by time: adding in order costs nothing, a value added behind the
// last one marks the source for Sort(). Until Sort() runs, a lookup of a marked source
// scans its values, so an answer is never wrong, only slower. Of values with equal
// times, the one added last counts.
class ChronySourceHistory
{
public:
    void Add(std::string_view source, double time, double value);
    void Sort();
    std::optional<double> LatestAtOrBefore(std::string_view source, double time) const;
    std::size_t SourceCount() const { return series_.size(); }

private:
    struct Series
    {
        std::vector<std::pair<double, double>> Points; // (time, value)
        bool Sorted = true;
    };
    std::map<std::string, Series, std::less<>> series_;
};

// The local poll of each measurements line, by source.
void AddPollOf(ChronySourceHistory& polls, const ChronyMeasurementLine& line);
// The standard deviation of each statistics line, by source.
void AddJitterOf(ChronySourceHistory& jitters, const ChronyStatisticsLine& line);

// A tracking line as a loop record, with the units and signs of ntpd's loopstats: offset
// in milliseconds and frequency in ppm, both as corrections (positive: the clock is slow),
// jitter in milliseconds. The poll exponent is the latest measurements poll of the
// source the line names, at or before the line's time; a refclock reference has no
// measurements, and then the record has no poll.
struct ChronyLoopRecord
{
    double Time = 0; // day number, UTC
    double Offset = 0; // milliseconds
    double Frequency = 0; // ppm
    double Jitter = 0; // milliseconds
    std::optional<std::int32_t> PollExponent;
};

// False for a line written while the clock was not synchronised (leap status '?'), and
// for values that overflow in milliseconds.
bool ChronyTrackingToLoop(const ChronyTrackingLine& line, const ChronySourceHistory& polls, ChronyLoopRecord& out);

// A measurement or a filtered refclock sample as a peer record, in seconds as in
// peerstats. The jitter is the standard deviation of the source's latest statistics line
// at or before the record's time, and there is none when statistics.log has no such line.
struct ChronyPeerRecord
{
    double Time = 0; // day number, UTC
    // The time as peerstats writes it: day number time is this MJD and these seconds,
    // and a peerstats line made of them reads back as exactly that time.
    std::int32_t Mjd = 0;
    double SecondsOfDay = 0;
    std::string_view Address; // the source's address or reference id, a view into the line
    double Offset = 0; // seconds, positive: the local clock is slow
    double Delay = 0; // seconds
    double Dispersion = 0; // seconds
    std::optional<double> Jitter; // seconds
};

ChronyPeerRecord ChronyMeasurementToPeer(const ChronyMeasurementLine& line, const ChronySourceHistory& jitters);
// False for a raw sample: a refclock's peer record is its filtered sample, once per poll,
// as a peerstats line is one per sample the daemon used. The delay of a refclock is 0.
bool ChronyRefclockToPeer(const ChronyRefclockLine& line, const ChronySourceHistory& jitters, ChronyPeerRecord& out);

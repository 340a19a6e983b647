/*
 * Unit tests for the chrony log-line parsers and the conversions built on them. Hand-written
 * tracking, measurement, statistics and refclock lines are parsed field by field, and malformed
 * lines are checked to be refused by all four parsers. Parsed measurement lines feed a
 * ChronySourceHistory of poll exponents, and statistics lines feed one of jitters.
 * ChronyTrackingToLoop and the peer conversions look the tracked or measured source up in those
 * histories, keeping the latest value at or before the record's time, both before and after Sort.
 * The last test runs the generator's multi-day logs through the same path and checks that the
 * joined records fall in plausible ranges.
 */
#include "ChronyLogGenerator.h"
#include "ingest/ChronyLogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

// 2026-03-02 00:00 UTC as a day number (2026-01-01 is 46023).
constexpr double March2 = 46083.0;

// Converts a UTC time of day on that date to a fractional day number. For example, 10:15:30 is
// 36930 s, and 36930 / 86400 ≈ 0.4274, giving about 46083.4274.
double At(int hour, int minute, double second)
{
    // Dividing by 86400 makes one second about 1.16e-5 of a day, which is why sub-second refclock
    // times are compared with EXPECT_NEAR rather than exact equality.
    return March2 + (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// A synchronised tracking line with 14 whitespace-separated fields: date, time, reference,
// stratum, frequency, skew, offset, leap, combined sources, offset deviation, remaining
// correction, root delay, root dispersion and max error.
const std::string Tracking = "2026-03-02 10:15:30 192.168.1.10     2     14.862      0.031 -2.500e-05 N  2  "
                             "2.000e-05 -1.000e-06  2.700e-04  1.500e-04  3.100e-04";
const std::string Measurement = "2026-03-02 10:15:28 192.168.1.10    N  1 111 111 1111   7  7 1.50  "
                                "3.200e-05  2.600e-04  1.200e-05  0.000e+00  1.300e-04 50505300 4B K K";
const std::string Statistics = "2026-03-02 10:15:28 192.168.1.10     2.400e-05  3.200e-05  4.000e-06 -2.000e-10  "
                               "6.000e-09 2.7e-01  32   0  17  0.00";
// A raw refclock sample has a sequence number, a PPS flag and a raw offset. The filtered form
// below puts "-" in those three columns and keeps only the cooked offset and dispersion.
const std::string RefclockRaw = "2026-03-02 10:15:30.000001 PPS     3 N 1  4.571521e-07  4.311521e-07  1.000e-06";
const std::string RefclockFiltered = "2026-03-02 10:15:06.250000 PPS     - N -             -  -5.912660e-07  1.345e-06";

TEST(ChronyLogLines, TrackingFieldsUnitsAndSigns)
{
    ChronyTrackingLine line;
    ASSERT_TRUE(ParseChronyTrackingLine(Tracking, line));
    EXPECT_DOUBLE_EQ(line.Time, At(10, 15, 30));
    EXPECT_EQ(line.Reference, "192.168.1.10");
    EXPECT_EQ(line.Stratum, 2);
    EXPECT_DOUBLE_EQ(line.Frequency, 14.862);
    EXPECT_DOUBLE_EQ(line.FrequencyError, 0.031);
    EXPECT_DOUBLE_EQ(line.Offset, -2.5e-5);
    EXPECT_EQ(line.Leap, 'N');
    EXPECT_EQ(line.CombinedSources, 2);
    EXPECT_DOUBLE_EQ(line.OffsetDeviation, 2e-5);
    EXPECT_DOUBLE_EQ(line.RemainingCorrection, -1e-6);
    EXPECT_DOUBLE_EQ(line.MaxError, 3.1e-4);

    // The clock is 25 µs slow and runs 14.862 ppm fast: loopstats shows the corrections,
    // +0.025 ms and -14.862 ppm. The time stays the line's own, in UTC.
    ChronySourceHistory polls;
    ChronyLoopRecord loop;
    // The tracking offset of -2.5e-5 s is negated and scaled to ms, giving +0.025. The frequency
    // is negated, and the 2e-5 s offset deviation becomes a jitter of 0.02 ms.
    ASSERT_TRUE(ChronyTrackingToLoop(line, polls, loop));
    EXPECT_EQ(loop.Time, At(10, 15, 30));
    EXPECT_DOUBLE_EQ(loop.Offset, 0.025);
    EXPECT_DOUBLE_EQ(loop.Frequency, -14.862);
    EXPECT_DOUBLE_EQ(loop.Jitter, 0.02);
    EXPECT_FALSE(loop.PollExponent.has_value()) << "no measurements: no poll";
}

TEST(ChronyLogLines, UnsynchronisedTrackingGivesNoRecord)
{
    ChronyTrackingLine line;
    ASSERT_TRUE(ParseChronyTrackingLine("2026-03-02 00:00:02 0.0.0.0          0     14.800      0.000  0.000e+00 ?  "
                                        "0  0.000e+00  0.000e+00  0.000e+00  0.000e+00  0.000e+00",
        line));
    EXPECT_EQ(line.Leap, '?');
    EXPECT_EQ(line.Reference, "0.0.0.0");
    ChronyLoopRecord loop;
    loop.Offset = 7;
    // The '?' leap line is refused, so the conversion returns false and must not touch the output.
    // The preset Offset of 7 detects any partial write.
    EXPECT_FALSE(ChronyTrackingToLoop(line, ChronySourceHistory(), loop));
    EXPECT_EQ(loop.Offset, 7) << "a refused line leaves the record alone";
}

TEST(ChronyLogLines, MeasurementStatisticsAndRefclockFields)
{
    ChronyMeasurementLine m;
    ASSERT_TRUE(ParseChronyMeasurementLine(Measurement, m));
    EXPECT_DOUBLE_EQ(m.Time, At(10, 15, 28));
    EXPECT_EQ(m.Source, "192.168.1.10");
    EXPECT_EQ(m.Stratum, 1);
    EXPECT_EQ(m.LocalPoll, 7);
    EXPECT_DOUBLE_EQ(m.Offset, 3.2e-5);
    EXPECT_DOUBLE_EQ(m.PeerDelay, 2.6e-4);
    EXPECT_DOUBLE_EQ(m.PeerDispersion, 1.2e-5);
    EXPECT_DOUBLE_EQ(m.RootDispersion, 1.3e-4);

    ChronyStatisticsLine s;
    ASSERT_TRUE(ParseChronyStatisticsLine(Statistics, s));
    EXPECT_EQ(s.Source, "192.168.1.10");
    EXPECT_DOUBLE_EQ(s.StandardDeviation, 2.4e-5);
    EXPECT_EQ(s.Samples, 32);
    EXPECT_EQ(s.Runs, 17);

    ChronyRefclockLine raw;
    ASSERT_TRUE(ParseChronyRefclockLine(RefclockRaw, raw));
    EXPECT_NEAR(raw.Time, At(10, 15, 30.000001), 1e-10);
    EXPECT_EQ(raw.RefId, "PPS");
    EXPECT_FALSE(raw.Filtered);
    EXPECT_EQ(raw.Sequence, 3);
    EXPECT_EQ(raw.PpsFlag, 1);
    ASSERT_TRUE(raw.RawError.has_value());
    EXPECT_DOUBLE_EQ(*raw.RawError, 4.571521e-7);

    ChronyRefclockLine filtered;
    ASSERT_TRUE(ParseChronyRefclockLine(RefclockFiltered, filtered));
    EXPECT_DOUBLE_EQ(filtered.Time, At(10, 15, 6.25));
    EXPECT_TRUE(filtered.Filtered);
    EXPECT_FALSE(filtered.RawError.has_value());
    EXPECT_DOUBLE_EQ(filtered.CookedError, -5.91266e-7);
    EXPECT_DOUBLE_EQ(filtered.Dispersion, 1.345e-6);
}

// Lines every parser must skip: banners, titles, wrong field counts, broken dates and
// numbers. Each is tried with all four parsers, so a line never sneaks in as another kind.
TEST(ChronyLogLines, RejectedLines)
{
    // Edits one substring of a good line so that each bad line differs from a parsed one in a
    // single spot. The EXPECT_NE reports a pattern that is not found.
    const auto replace = [](std::string line, const std::string& from, const std::string& to) {
        const auto at = line.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return line.replace(at, from.size(), to);
    };
    const std::vector<std::string> bad = {
        "",
        "   \t ",
        std::string(131, '='),
        "   Date (UTC) Time     IP Address   St   Freq ppm   Skew ppm     Offset L Co  Offset sd Rem. corr. "
        "Root delay Root disp. Max. error",
        "   Date (UTC) Time         Refid  DP L P  Raw offset   Cooked offset      Disp.",
        Tracking + " 1.0e-06", // 15 fields
        Tracking.substr(0, Tracking.rfind(' ')), // 13 fields, yet statistics has 13
        replace(Tracking, "14.862", "nan"),
        replace(Tracking, "14.862", "inf"),
        replace(Tracking, "-2.500e-05", "-2.5e999"), // overflows a double
        replace(Tracking, "14.862", "14,862"),
        replace(Tracking, " N ", " X "),
        replace(Tracking, "2026-03-02", "2026-02-29"), // not a leap year
        replace(Tracking, "2026-03-02", "2026-3-2"),
        replace(Tracking, "10:15:30", "24:00:00"),
        replace(Tracking, "10:15:30", "10:15:30."),
        replace(Measurement, "1.50", "1.5x"),
        replace(Measurement, " 7  7 ", " 7.5  7 "), // poll is an integer
        replace(Measurement, "2.600e-04", "NaN"),
        replace(Statistics, " 32 ", " -inf "),
        replace(Statistics, "2.400e-05", "+-2.4e-05"),
        replace(RefclockRaw, " 3 N 1 ", " - N 1 "), // half filtered
        replace(RefclockRaw, " 3 N 1 ", " 3 N 2 "), // PPS flag is 0 or 1
        replace(RefclockFiltered, "-5.912660e-07", "-"),
        replace(RefclockFiltered, "10:15:06.250000", "10:15:06,250000"),
    };
    // Every parser is run on every bad line, so a tracking variant that happens to match another
    // kind's field count still fails the test if it is accepted.
    for (const std::string& line : bad) {
        ChronyTrackingLine t;
        ChronyMeasurementLine m;
        ChronyStatisticsLine s;
        ChronyRefclockLine r;
        EXPECT_FALSE(ParseChronyTrackingLine(line, t)) << line;
        EXPECT_FALSE(ParseChronyMeasurementLine(line, m)) << line;
        EXPECT_FALSE(ParseChronyStatisticsLine(line, s)) << line;
        EXPECT_FALSE(ParseChronyRefclockLine(line, r)) << line;
    }
}

TEST(ChronyLogLines, BlanksTabsAndLineEnds)
{
    // Tabs and runs of blanks separate fields alike; a CR from a CR LF line end is a blank.
    std::string tabbed = Statistics;
    // Every single blank becomes a tab, not just the runs between columns, so mixed and pure tab
    // separation are both covered.
    for (char& c : tabbed)
        if (c == ' ')
            c = '\t';
    // The three variants cover a trailing CR, a line with only tabs, and blanks before and after
    // the line. Each must parse to the same source and the last field, 0.00.
    for (const std::string& line : { Statistics + "\r", tabbed, "  " + Statistics + "  " }) {
        ChronyStatisticsLine s;
        EXPECT_TRUE(ParseChronyStatisticsLine(line, s)) << line;
        EXPECT_EQ(s.Source, "192.168.1.10");
        EXPECT_DOUBLE_EQ(s.Asymmetry, 0);
    }
}

TEST(ChronyLogLines, PollOfTheTrackedSourceAtOrBeforeTheUpdate)
{
    ChronySourceHistory polls;
    // Builds a measurement with only the fields AddPollOf needs: source, time and local poll.
    const auto measure = [&](const char* source, double time, int poll) {
        ChronyMeasurementLine m;
        m.Source = source;
        m.Time = time;
        m.LocalPoll = poll;
        AddPollOf(polls, m);
    };
    measure("192.168.1.10", At(10, 0, 0), 6);
    measure("192.0.2.123", At(10, 5, 0), 10);
    measure("192.168.1.10", At(10, 10, 0), 7);
    // Written later but stamped a little earlier: time runs backwards for a moment.
    measure("192.168.1.10", At(10, 8, 0), 8);
    measure("192.168.1.10", At(10, 20, 0), 9);

    ChronyTrackingLine line;
    ASSERT_TRUE(ParseChronyTrackingLine(Tracking, line));
    // Each case replaces only the reference and time of the parsed tracking line. The other fields
    // stay synchronised, so every conversion is expected to succeed.
    const struct
    {
        const char* reference;
        double time;
        std::optional<int> poll;
    } cases[] = {
        { "192.168.1.10", At(9, 59, 59), std::nullopt }, // before its first measurement
        { "192.168.1.10", At(10, 0, 0), 6 }, // at a measurement's time
        { "192.168.1.10", At(10, 7, 0), 6 }, { "192.168.1.10", At(10, 9, 0), 8 }, // the line stamped out of order
        { "192.168.1.10", At(10, 15, 30), 7 }, { "192.168.1.10", At(11, 0, 0), 9 },
        { "192.0.2.123", At(10, 15, 30), 10 }, // another source's own polls
        { "PPS", At(10, 15, 30), std::nullopt }, // a refclock has no measurements
        { "192.168.1.1", At(10, 15, 30), std::nullopt }, // a prefix of a source is not it
    };
    // Before sorting the lookup scans, after it bisects: both give the same answers.
    for (int pass = 0; pass < 2; ++pass) {
        // The 10:07 case gives 6 because the poll-8 measurement at 10:08 is later. At 10:09 the
        // answer is 8, even though that measurement was added after the one at 10:10.
        for (const auto& c : cases) {
            line.Reference = c.reference;
            line.Time = c.time;
            ChronyLoopRecord loop;
            ASSERT_TRUE(ChronyTrackingToLoop(line, polls, loop));
            EXPECT_EQ(loop.PollExponent, c.poll) << c.reference << " pass " << pass << " at " << c.time;
        }
        // The first pass queries the unsorted history and the second queries the sorted one, so
        // both lookup paths must agree on every case.
        polls.Sort();
    }
}

TEST(ChronySourceHistory, EqualTimesLastAddedWinsAndSortsMatchScans)
{
    ChronySourceHistory history;
    history.Add("A", 5, 1);
    history.Add("A", 3, 2);
    history.Add("A", 5, 3); // same time as the first: added later, so it counts
    history.Add("A", 4, 4);
    // Two values share time 5. The one added later, 3, must win both before and after sorting, so
    // the sort has to keep insertion order among equal times.
    EXPECT_EQ(history.LatestAtOrBefore("A", 5), 3.0);
    history.Sort();
    EXPECT_EQ(history.LatestAtOrBefore("A", 5), 3.0);
    // At 4.5 the latest time at or before is 4, so its value 4 is returned. At 2.9, before the
    // earliest time 3, nothing is returned.
    EXPECT_EQ(history.LatestAtOrBefore("A", 4.5), 4.0);
    EXPECT_EQ(history.LatestAtOrBefore("A", 2.9), std::nullopt);
    EXPECT_EQ(history.LatestAtOrBefore("B", 9), std::nullopt);
    EXPECT_EQ(history.SourceCount(), 1u);

    // Values added after a Sort, out of order again, are still found.
    history.Add("A", 4.2, 5);
    // Adding after Sort leaves the history unsorted again. The lookup must still find time 4.2,
    // which is now the latest at or before 4.5.
    EXPECT_EQ(history.LatestAtOrBefore("A", 4.5), 5.0);
}

TEST(ChronyLogLines, PeerRecordsWithAndWithoutJitter)
{
    ChronySourceHistory jitters;
    // statistics.log, as written: the PPS line stamped before the NTP line above it.
    for (const std::string& text : { Statistics,
             std::string("2026-03-02 10:15:06 PPS              3.999e-07 -1.284e-06  4.999e-08 -2.737e-11  "
                         "8.399e-09 1.9e-01  64   0  35  0.00") }) {
        ChronyStatisticsLine s;
        ASSERT_TRUE(ParseChronyStatisticsLine(text, s));
        // Each statistics line's standard deviation is stored as its source's jitter at the line's
        // own time. The PPS line is added second although it is stamped earlier, and Sort puts it
        // in order.
        AddJitterOf(jitters, s);
    }
    jitters.Sort();

    ChronyMeasurementLine m;
    ASSERT_TRUE(ParseChronyMeasurementLine(Measurement, m));
    // The measurement's time, 10:15:28, equals the statistics line's time. An equal time counts as
    // at or before, so the jitter 2.4e-5 is found.
    ChronyPeerRecord peer = ChronyMeasurementToPeer(m, jitters);
    EXPECT_DOUBLE_EQ(peer.Time, At(10, 15, 28));
    EXPECT_EQ(peer.Address, "192.168.1.10");
    EXPECT_DOUBLE_EQ(peer.Offset, 3.2e-5) << "theta keeps its sign: positive when the clock is slow";
    EXPECT_DOUBLE_EQ(peer.Delay, 2.6e-4);
    EXPECT_DOUBLE_EQ(peer.Dispersion, 1.2e-5);
    ASSERT_TRUE(peer.Jitter.has_value());
    EXPECT_DOUBLE_EQ(*peer.Jitter, 2.4e-5);

    // One second before its statistics line, the source has no jitter yet.
    m.Time = At(10, 15, 27);
    EXPECT_FALSE(ChronyMeasurementToPeer(m, jitters).Jitter.has_value());
    // Nor has a source statistics.log never names.
    m.Source = "192.0.2.123";
    EXPECT_FALSE(ChronyMeasurementToPeer(m, jitters).Jitter.has_value());

    ChronyRefclockLine filtered;
    ASSERT_TRUE(ParseChronyRefclockLine(RefclockFiltered, filtered));
    // A filtered refclock sample becomes a peer record with delay 0, the cooked error as its
    // offset, and its own dispersion.
    ASSERT_TRUE(ChronyRefclockToPeer(filtered, jitters, peer));
    EXPECT_EQ(peer.Time, At(10, 15, 6.25));
    EXPECT_EQ(peer.Address, "PPS");
    EXPECT_DOUBLE_EQ(peer.Offset, -5.91266e-7);
    EXPECT_EQ(peer.Delay, 0);
    EXPECT_DOUBLE_EQ(peer.Dispersion, 1.345e-6);
    ASSERT_TRUE(peer.Jitter.has_value()) << "the PPS statistics line at 10:15:06 precedes 10:15:06.25";
    EXPECT_DOUBLE_EQ(*peer.Jitter, 3.999e-7);

    ChronyRefclockLine raw;
    ASSERT_TRUE(ParseChronyRefclockLine(RefclockRaw, raw));
    // A raw sample is refused, since only filtered samples are peer records.
    EXPECT_FALSE(ChronyRefclockToPeer(raw, jitters, peer)) << "raw samples are not peer records";
}

// Splits text at each '\n'. A trailing newline adds no empty last element, and a final line
// without one is still returned.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The generator's logs through the parsers: every line is a record or a banner line, and
// the records connect as a reader would connect them.
TEST(ChronyLogLines, GeneratedLogsParseAndConnect)
{
    ChronyGenParams params;
    params.days = 2;
    // A PPS outage makes the LAN server the reference for a while, so tracking lines with a
    // measured poll appear as well as PPS ones.
    params.ppsOutageStartHours = 20;
    params.ppsOutageHours = 2;
    const auto days = GenerateChronyLogs(params);

    ChronySourceHistory polls;
    ChronySourceHistory jitters;
    // A deque keeps earlier elements in place when it grows, so views taken from stored lines stay
    // valid. A vector could reallocate and leave them dangling.
    std::deque<std::string> trackingText; // the parsed lines' views point into it
    std::vector<ChronyTrackingLine> tracking;
    int records = 0;
    for (const auto& day : days) {
        // Pointers to the four texts are compared below to check that each line parsed as the kind
        // of the log it came from.
        for (const auto* text : { &day.tracking, &day.measurements, &day.statistics, &day.refclocks }) {
            for (const std::string& line : Lines(*text)) {
                ChronyTrackingLine t;
                ChronyMeasurementLine m;
                ChronyStatisticsLine s;
                ChronyRefclockLine r;
                const bool isTracking = ParseChronyTrackingLine(line, t);
                const bool isMeasurement = ParseChronyMeasurementLine(line, m);
                const bool isStatistics = ParseChronyStatisticsLine(line, s);
                const bool isRefclock = ParseChronyRefclockLine(line, r);
                if (!isTracking && !isMeasurement && !isStatistics && !isRefclock) {
                    // Anything that is not a record must be one of the banner's rule or title
                    // lines.
                    EXPECT_TRUE(line.starts_with("===") || line.starts_with("   Date (UTC)")) << line;
                    continue;
                }
                ++records;
                // Each line is of its own log's kind only.
                ASSERT_EQ(isTracking, text == &day.tracking) << line;
                ASSERT_EQ(isMeasurement, text == &day.measurements) << line;
                ASSERT_EQ(isStatistics, text == &day.statistics) << line;
                ASSERT_EQ(isRefclock, text == &day.refclocks) << line;
                if (isMeasurement)
                    AddPollOf(polls, m);
                if (isStatistics)
                    AddJitterOf(jitters, s);
                if (isTracking) {
                    trackingText.push_back(line);
                    // The line is parsed again from the stored copy, because t's views point into
                    // the loop's temporary line, which ends with this iteration.
                    ASSERT_TRUE(ParseChronyTrackingLine(trackingText.back(), t));
                    tracking.push_back(t);
                }
            }
        }
    }
    EXPECT_GT(records, 10000);
    // Both histories are sorted once all lines are added, so the lookups below use the sorted
    // path.
    polls.Sort();
    jitters.Sort();

    int unsynchronised = 0, withPoll = 0, refclockReference = 0;
    for (const auto& t : tracking) {
        ChronyLoopRecord loop;
        if (!ChronyTrackingToLoop(t, polls, loop)) {
            ++unsynchronised;
            continue;
        }
        // The offset is in ms, so an absolute value under 1.0 means under a millisecond.
        EXPECT_LT(std::fabs(loop.Offset), 1.0) << "under a millisecond";
        // The loop frequency is the negated tracking frequency. A clock running about 14.8 ppm
        // fast gives about -14.8.
        EXPECT_NEAR(loop.Frequency, -14.8, 1);
        if (loop.PollExponent) {
            ++withPoll;
            EXPECT_GE(*loop.PollExponent, 6);
            EXPECT_LE(*loop.PollExponent, 10);
        } else {
            // A missing poll is accepted only when the reference is the PPS refclock, which has no
            // measurements.
            EXPECT_EQ(t.Reference, "PPS");
            ++refclockReference;
        }
    }
    // Each refused tracking line must be one of the generator's deliberately unsynchronised lines,
    // no more and no fewer.
    EXPECT_EQ(unsynchronised, params.unsynchronisedLines);
    EXPECT_GT(withPoll, 20) << "the LAN server at the start and in the PPS outage";
    EXPECT_GT(refclockReference, 500);
}

} // namespace

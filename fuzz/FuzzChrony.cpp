// chronyd's log lines: every line through all four line parsers, the measurements' polls
// and the statistics' deviations into their per-source histories, and the tracking,
// measurement and refclock lines mapped to loop and peer records with them, as a reader
// of a directory of chrony logs would. Then the same text as each of the four logs
// through the readers: recognition, the first time stamp, and a reading's loop records
// and peer lines, checked against the mappings above.

#include "FuzzCheck.h"
#include "core/StatisticsNumber.h"
#include "ingest/ChronyLogLines.h"
#include "ingest/ChronyLogSet.h"
#include "ingest/LineList.h"
#include "ingest/LoopStore.h"
#include "ingest/PeerRecordStore.h"
#include "ingest/StatisticsReaders.h"
#include "ingest/StatisticsSink.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Finite(double value)
{
    return std::isfinite(value);
}

// A text field is a non-empty part of its line.
bool Within(std::string_view field, std::string_view line)
{
    return !field.empty() && field.data() >= line.data() && field.data() + field.size() <= line.data() + line.size();
}

// Day numbers of years 0000 to 9999, all the date fields can spell.
bool PlausibleTime(double time)
{
    return time > -700000 && time < 3000000;
}

struct Entry
{
    std::string source;
    double time;
    double value;
};

// The answer the history must give, found the slow way.
std::optional<double> Slowly(const std::vector<Entry>& entries, std::string_view source, double time)
{
    const Entry* best = nullptr;
    for (const Entry& e : entries)
        if (e.source == source && e.time <= time && (!best || e.time >= best->time))
            best = &e;
    return best ? std::optional<double>(best->value) : std::nullopt;
}

void CheckPeer(const ChronyPeerRecord& peer, std::string_view line, const std::vector<Entry>& jitters,
    const ChronySourceHistory& history, double utcTime)
{
    FuzzCheck(Within(peer.Address, line), "the peer address is part of its line");
    FuzzCheck(Finite(peer.Time) && Finite(peer.Offset) && Finite(peer.Delay) && Finite(peer.Dispersion),
        "peer values are finite");
    FuzzCheck(!peer.Jitter || Finite(*peer.Jitter), "a peer jitter is finite");
    FuzzCheck(peer.Jitter == history.LatestAtOrBefore(peer.Address, utcTime), "the jitter is the history's");
    if (jitters.size() < 2000)
        FuzzCheck(peer.Jitter == Slowly(jitters, peer.Address, utcTime), "the jitter is the latest at or before");
}

// A peer record as the readers make it: a peer, a time, and offset, delay and dispersion
// that are numbers; the jitter a number or none.
void CheckPeerRecords(const PeerRecordStore& records)
{
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::uint8_t flags = records.Flags()[i];
        FuzzCheck(records.Peers()[i] != PeerRecordStore::NoPeer, "a peer record names its peer");
        FuzzCheck(flags & PeerRecordStore::HasTime, "a peer record has its time");
        FuzzCheck(flags & PeerRecordStore::HasValues, "a peer record's values are numbers");
        for (const std::span<const double> column : { records.Offsets(), records.Delays(), records.Dispersions() })
            FuzzCheck(std::isfinite(column[i]), "a peer record's values are finite");
        if (flags & PeerRecordStore::HasJitter)
            FuzzCheck(std::isfinite(records.Jitters()[i]), "a jitter is finite");
    }
}

// The text as each log, through the readers and one reading's set of logs.
void ThroughTheReaders(
    std::string_view text, const std::vector<std::optional<std::int32_t>>& trackingPolls, std::size_t peerRecords)
{
    LineList lines;
    lines.AppendText(std::string(text));
    const StatisticsReader* readers[]
        = { &ChronyTracking(), &ChronyMeasurements(), &ChronyStatistics(), &ChronyRefclocks() };
    for (const StatisticsReader* reader : readers) {
        reader->Recognises(lines);
        const std::optional<double> first = reader->FirstTime(lines);
        FuzzCheck(!first || PlausibleTime(*first), "a first time stamp is a time");
    }

    LoopStore loop;
    loop.StartAfresh();
    PeerRecordStore peers;
    double latestTime = 0;
    ChronyLogSet set;
    StatisticsSink sink { loop, latestTime, peers, &set };
    // Statistics after the records they complete, as a directory's order has them.
    for (const StatisticsReader* reader : readers)
        reader->Read(lines, sink);
    set.Finish(loop, peers);
    FuzzCheck(set.Empty(), "a finished set is empty");

    // Lines of LineList and of the split above differ only at CRs; a record of one is a
    // record of the other unless a CR made the difference, which the generous bounds allow.
    FuzzCheck(static_cast<std::size_t>(loop.PointCounts[0]) <= lines.size(), "at most one loop record a line");
    FuzzCheck(peers.size() <= 2 * lines.size(), "at most one peer record a line of each log");
    const auto stored = static_cast<std::size_t>(loop.PointCounts[0]);
    for (std::size_t i = 0; i < stored; ++i)
        FuzzCheck(std::isfinite(loop.LoopTimes[0][i]) && std::isfinite(loop.LoopOffsets[0][i]),
            "stored loop values are finite");
    if (text.find('\r') == std::string_view::npos) {
        FuzzCheck(stored == trackingPolls.size(), "every tracking record stored");
        for (std::size_t i = 0; i < stored && i < trackingPolls.size(); ++i)
            FuzzCheck(loop.LoopPollExponents[0][i] == trackingPolls[i].value_or(LoopStore::NoPollExponent),
                "each record has the poll its mapping gives");
        FuzzCheck(peers.size() == peerRecords, "every peer record written");
    }
    CheckPeerRecords(peers);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }

    // First pass: parse, check what each parser promises, fill the histories.
    std::vector<ChronyTrackingLine> tracking;
    std::vector<std::pair<ChronyMeasurementLine, std::string_view>> measurements;
    std::vector<std::pair<ChronyRefclockLine, std::string_view>> refclocks;
    std::vector<Entry> polls, jitters;
    ChronySourceHistory pollHistory, jitterHistory;
    for (const std::string_view line : lines) {
        ChronyTrackingLine t;
        ChronyMeasurementLine m;
        ChronyStatisticsLine s;
        ChronyRefclockLine r;
        const int kinds = ParseChronyTrackingLine(line, t) + ParseChronyMeasurementLine(line, m)
            + ParseChronyStatisticsLine(line, s) + ParseChronyRefclockLine(line, r);
        FuzzCheck(kinds <= 1, "a line is of one log's kind at most");
        if (ParseChronyTrackingLine(line, t)) {
            FuzzCheck(Within(t.Reference, line) && PlausibleTime(t.Time), "tracking reference and time");
            FuzzCheck(Finite(t.Frequency) && Finite(t.Offset) && Finite(t.OffsetDeviation) && Finite(t.MaxError),
                "tracking values are finite");
            FuzzCheck(t.Leap == 'N' || t.Leap == '+' || t.Leap == '-' || t.Leap == '?', "tracking leap status");
            tracking.push_back(t);
        }
        if (ParseChronyMeasurementLine(line, m)) {
            FuzzCheck(Within(m.Source, line) && PlausibleTime(m.Time), "measurement source and time");
            FuzzCheck(Finite(m.Offset) && Finite(m.PeerDelay) && Finite(m.PeerDispersion), "measurement values");
            AddPollOf(pollHistory, m);
            polls.push_back({ std::string(m.Source), m.Time, static_cast<double>(m.LocalPoll) });
            measurements.emplace_back(m, line);
        }
        if (ParseChronyStatisticsLine(line, s)) {
            FuzzCheck(Within(s.Source, line) && PlausibleTime(s.Time), "statistics source and time");
            FuzzCheck(Finite(s.StandardDeviation) && Finite(s.EstimatedOffset), "statistics values");
            AddJitterOf(jitterHistory, s);
            jitters.push_back({ std::string(s.Source), s.Time, s.StandardDeviation });
        }
        if (ParseChronyRefclockLine(line, r)) {
            FuzzCheck(Within(r.RefId, line) && PlausibleTime(r.Time), "refclock id and time");
            FuzzCheck(r.Filtered == !r.RawError.has_value(), "a raw error exactly on raw samples");
            FuzzCheck(Finite(r.CookedError) && Finite(r.Dispersion), "refclock values");
            refclocks.emplace_back(r, line);
        }
    }

    // Lookups before sorting scan, after it bisect; the answers must not change. The
    // input's length decides whether the maps are made before or after sorting.
    const bool sortFirst = size % 2 == 1;
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1 || sortFirst) {
            pollHistory.Sort();
            jitterHistory.Sort();
        }
        for (std::size_t i = 0; i < tracking.size(); ++i) {
            ChronyLoopRecord loop;
            const bool mapped = ChronyTrackingToLoop(tracking[i], pollHistory, loop);
            FuzzCheck(mapped || tracking[i].Leap == '?' || std::fabs(tracking[i].Offset) > 1e300
                    || std::fabs(tracking[i].OffsetDeviation) > 1e300,
                "only unsynchronised or overflowing tracking lines give no loop record");
            if (!mapped)
                continue;
            FuzzCheck(tracking[i].Leap != '?', "an unsynchronised line gives no loop record");
            FuzzCheck(Finite(loop.Time) && Finite(loop.Offset) && Finite(loop.Frequency) && Finite(loop.Jitter),
                "loop values are finite");
            const auto poll = pollHistory.LatestAtOrBefore(tracking[i].Reference, tracking[i].Time);
            FuzzCheck(loop.PollExponent.has_value() == poll.has_value(), "a poll exactly when there is one");
            if (polls.size() < 2000) {
                const auto expected = Slowly(polls, tracking[i].Reference, tracking[i].Time);
                FuzzCheck(expected == poll, "the poll is the latest at or before");
                FuzzCheck(!loop.PollExponent || *loop.PollExponent == static_cast<std::int32_t>(*expected),
                    "the record's poll is the looked-up one");
            }
        }
        for (const auto& [m, line] : measurements)
            CheckPeer(ChronyMeasurementToPeer(m, jitterHistory), line, jitters, jitterHistory, m.Time);
        for (const auto& [r, line] : refclocks) {
            ChronyPeerRecord peer;
            const bool mapped = ChronyRefclockToPeer(r, jitterHistory, peer);
            FuzzCheck(mapped == r.Filtered, "only filtered refclock samples are peer records");
            if (mapped) {
                FuzzCheck(peer.Delay == 0, "a refclock has no delay");
                CheckPeer(peer, line, jitters, jitterHistory, r.Time);
            }
        }
    }

    std::vector<std::optional<std::int32_t>> trackingPolls;
    for (const ChronyTrackingLine& t : tracking) {
        ChronyLoopRecord loop;
        if (ChronyTrackingToLoop(t, pollHistory, loop))
            trackingPolls.push_back(loop.PollExponent);
    }
    std::size_t peerRecords = measurements.size();
    for (const auto& [r, line] : refclocks)
        peerRecords += r.Filtered;
    ThroughTheReaders(text, trackingPolls, peerRecords);
    return 0;
}

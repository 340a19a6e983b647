#pragma once

#include "ingest/PeerRecordStore.h"
#include "peers/PeerAccumulator.h"
#include "peers/PeerLookup.h"
#include "peers/PeerRebuild.h"
#include "peers/PeerThreshold.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The peer records as a rebuild reads them: the shown peer of each record's address, its
// time with the zone's bias applied and within the window, its values within the charts'
// thresholds.
class PeerRebuildRecords
{
public:
    PeerRebuildRecords(
        const PeerRecordStore& records, const PeerRebuildInputs& inputs, const PeerLookup& lookup, double windowStart)
        : flags_(records.Flags())
        , peers_(records.Peers())
        , times_(records.UtcTimes())
        , columns_ { records.Offsets(), records.Delays(), records.Dispersions(), records.Jitters() }
        , shownPeer_(records.AddressCount())
        , zoneOffset_(inputs.ZoneOffset)
        , windowStart_(windowStart)
    {
        for (std::size_t c = 0; c < PeerChartCount; ++c)
            thresholds_[c] = PeerThresholdSeconds(inputs.PeerThresholds[c]);
        // The shown peer of each address as written (case-insensitively); NotFound for
        // the others.
        for (std::uint32_t a = 0; a < shownPeer_.size(); ++a)
            shownPeer_[a] = lookup.Find(records.Address(a));
    }

    std::size_t size() const { return flags_.size(); }
    int ShownPeer(std::uint32_t address) const { return shownPeer_[address]; }
    bool HasThresholds() const
    {
        return std::any_of(thresholds_.begin(), thresholds_.end(), [](double t) { return t != 0; });
    }
    bool HasValues(std::size_t r) const { return flags_[r] & PeerRecordStore::HasValues; }
    bool HasJitter(std::size_t r) const { return flags_[r] & PeerRecordStore::HasJitter; }
    double Value(std::size_t c, std::size_t r) const { return columns_[c][r]; }
    double UtcTime(std::size_t r) const { return times_[r]; }

    // Calls accept(record, peer, time) for every record from..to-1 of a shown peer with a
    // time in the window, in record order.
    template <class Accept> void ForEachInWindow(std::size_t from, std::size_t to, const Accept& accept) const
    {
        for (std::size_t r = from; r < to; ++r) {
            if (peers_[r] == PeerRecordStore::NoPeer)
                continue;
            const int peer = shownPeer_[peers_[r]];
            if (peer == PeerLookup::NotFound || !(flags_[r] & PeerRecordStore::HasTime))
                continue;
            const double t = times_[r] - zoneOffset_;
            if (t < windowStart_)
                continue;
            accept(r, std::size_t(peer), t);
        }
    }

    // Whether record r is a point on chart c. Offset, delay and dispersion must be
    // numbers; the jitter a number too, unless the record has none (made from another
    // format): such a record counts in every statistic and chart but the jitter's. A
    // chart's threshold keeps outliers off it.
    bool IsPoint(std::size_t c, std::size_t r) const
    {
        const std::uint8_t needed = c == PeerJitterChart ? PeerRecordStore::HasValues | PeerRecordStore::HasJitter
                                                         : PeerRecordStore::HasValues;
        const double value = columns_[c][r];
        return (flags_[r] & needed) == needed && WithinPeerThreshold(value, thresholds_[c])
            && PeerRecordStore::FitsMilliseconds(value);
    }

    // The record's values into its peer's sums.
    void AddTo(PeerAccumulator& accumulator, std::size_t r) const
    {
        const std::optional<double> jitter
            = HasJitter(r) ? std::optional<double>(columns_[PeerJitterChart][r]) : std::nullopt;
        accumulator.Add(
            columns_[PeerOffsetChart][r], columns_[PeerDelayChart][r], columns_[PeerDispersionChart][r], jitter);
    }

private:
    std::span<const std::uint8_t> flags_;
    std::span<const std::uint32_t> peers_;
    std::span<const double> times_;
    std::array<std::span<const double>, PeerChartCount> columns_;
    std::array<double, PeerChartCount> thresholds_ {};
    std::vector<int> shownPeer_;
    double zoneOffset_;
    double windowStart_;
};

#pragma once

#include "analysis/StabilityStatistic.h"
#include "loopcharts/LoopViewSettings.h"
#include "peers/PeerViewSettings.h"
#include "settings/SettingCatalogue.h"

#include <array>
#include <type_traits>

// The setting that says whether the stability chart shows a statistic.
constexpr SettingId StabilityShownSetting(StabilityStatistic statistic)
{
    return static_cast<SettingId>(static_cast<int>(SettingId::StabilityShowADEV) + static_cast<int>(statistic));
}

// The statistics the stability chart shows until the user chooses others.
constexpr std::array<bool, StabilityStatisticCount> DefaultStabilityShownSettings()
{
    std::array<bool, StabilityStatisticCount> shown {};
    for (const StabilityStatistic statistic : AllStabilityStatistics)
        shown[static_cast<std::size_t>(statistic)] = Setting(StabilityShownSetting(statistic)).Default != 0;
    return shown;
}

// The settings the statistics document needs, as one plain struct: the window reads its
// controls into it, a run without a window reads the user's store (ReadStoredSettings).
// Every field but PeerSort and SpanHours is a row of the settings table (SettingCatalogue.h), which
// gives its default, its range and its stored name; ForEachSettingField ties the two.
struct DocumentSettings : LoopViewSettings, PeerViewSettings
{
    // Analysis page: "Peers too", each shown peer's stability beside the loop's; the
    // statistics the stability chart shows, by StabilityStatistic; "95 % intervals" (else
    // 68.3 %).
    bool StabilityPeers = Setting(SettingId::StabilityPeers).Default;
    std::array<bool, StabilityStatisticCount> StabilityShown = DefaultStabilityShownSettings();
    bool StabilityConfidence95 = Setting(SettingId::StabilityConfidence95).Default;

    double StabilityConfidence() const { return StabilityConfidence95 ? 0.95 : 0.683; }

    // Files, zone and looks.
    bool AbbreviateDirectoryName = Setting(SettingId::AbbreviateDirectoryName).Default;
    // A reading of a list or a folder reads only the newest files that cover this many
    // hours before the newest record; 0 reads every file. An option of the reading, not a
    // setting of the table: nothing stores it or shows it.
    int SpanHours = 0;
    // Times shown in the system's zone, asked when this is chosen: one bias for every
    // time stamp, applied by the rebuilds (what is read stays in UTC).
    bool LocalTime = Setting(SettingId::LocalTime).Default;
    bool WhitePlotBackground = Setting(SettingId::WhitePlotBackground).Default;
    bool SaveWithDatePrefix = Setting(SettingId::SaveWithDatePrefix).Default;
};

// Calls visit(id, field) for every field of settings that is a row of the settings table,
// field being its int& or bool&. A new setting of the document is a row of the table, a
// field above and its line here.
template <class Settings, class Visit> void ForEachSettingField(Settings& s, Visit&& visit)
{
    visit(SettingId::PlotHours, s.PlotHours);
    visit(SettingId::HoursToAverage, s.HoursToAverage);
    visit(SettingId::ExponentialAverage, s.ExponentialAverage);
    visit(SettingId::IgnoreDataGaps, s.IgnoreDataGaps);
    visit(SettingId::GapsAsBreaks, s.GapsAsBreaks);
    visit(SettingId::ClipOffsets, s.ClipOffsets);
    visit(SettingId::JitterScale, s.JitterScalePosition);
    visit(SettingId::PeerstatsLAN, s.PeerstatsLAN);
    visit(SettingId::MaxPeerOffset, s.PeerThresholds[0]);
    visit(SettingId::MaxPeerDelay, s.PeerThresholds[1]);
    visit(SettingId::MaxPeerDispersion, s.PeerThresholds[2]);
    visit(SettingId::MaxPeerJitter, s.PeerThresholds[3]);
    visit(SettingId::PeerOffsetScale, s.PeerScaleSteps[0]);
    visit(SettingId::PeerDelayScale, s.PeerScaleSteps[1]);
    visit(SettingId::PeerDispersionScale, s.PeerScaleSteps[2]);
    visit(SettingId::PeerJitterScale, s.PeerScaleSteps[3]);
    visit(SettingId::StabilityPeers, s.StabilityPeers);
    for (const StabilityStatistic statistic : AllStabilityStatistics)
        visit(StabilityShownSetting(statistic), s.StabilityShown[static_cast<std::size_t>(statistic)]);
    visit(SettingId::StabilityConfidence95, s.StabilityConfidence95);
    visit(SettingId::AbbreviateDirectoryName, s.AbbreviateDirectoryName);
    visit(SettingId::LocalTime, s.LocalTime);
    visit(SettingId::WhitePlotBackground, s.WhitePlotBackground);
    visit(SettingId::SaveWithDatePrefix, s.SaveWithDatePrefix);
}

// The value of a setting of the table in settings (a flag as 0 or 1); the row's default
// for a setting that is not the document's.
inline int DocumentSettingValue(const DocumentSettings& settings, SettingId id)
{
    int value = Setting(id).Default;
    ForEachSettingField(settings, [&](SettingId field, const auto& v) {
        if (field == id)
            value = static_cast<int>(v);
    });
    return value;
}

// Sets a setting of the table in settings, brought into its row's range (a flag: true for
// anything but 0). A setting that is not the document's changes nothing.
inline void SetDocumentSetting(DocumentSettings& settings, SettingId id, int value)
{
    ForEachSettingField(settings, [&](SettingId field, auto& v) {
        if (field != id)
            return;
        if constexpr (std::is_same_v<std::remove_reference_t<decltype(v)>, bool>)
            v = value != 0;
        else
            v = Setting(id).Clamped(value);
    });
}

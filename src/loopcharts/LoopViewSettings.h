#pragma once

#include "settings/SettingCatalogue.h"

// How a server's loop charts are drawn: the settings the loop rebuild reads, each a row of
// the settings table, which gives its default and range. The document's settings are
// made of this and the peer pages' part, so the rebuild takes them as one.
struct LoopViewSettings
{
    int PlotHours = Setting(SettingId::PlotHours).Default; // "Data hours"
    int HoursToAverage = Setting(SettingId::HoursToAverage).Default;
    bool ExponentialAverage = Setting(SettingId::ExponentialAverage).Default; // "Weighted"
    bool IgnoreDataGaps = Setting(SettingId::IgnoreDataGaps).Default;
    // "Gaps as breaks": a gap breaks each line (a point that is not a number) instead of
    // dropping it to its floor and back.
    bool GapsAsBreaks = Setting(SettingId::GapsAsBreaks).Default;
    bool ClipOffsets = Setting(SettingId::ClipOffsets).Default;
    int JitterScalePosition = Setting(SettingId::JitterScale).Default; // the jitter chart's scale spinner
};

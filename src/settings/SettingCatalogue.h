#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

// Every setting of the program, declared once: its stored name, type, default, range,
// command-line option and help. The window's controls take their range, default and
// stored name from here (SetUpControl in src/gui), the run without a window reads the
// store through it (ReadStoredSettings), the command line's overrides and their --help
// lines come from it (LongOptions), and the rebuilds bring their inputs into its ranges.
enum class SettingId {
    // Those with a command-line option.
    PlotHours,
    LocalTime,
    ExponentialAverage,
    // The others, a server view's first.
    HoursToAverage,
    IgnoreDataGaps,
    GapsAsBreaks,
    ClipOffsets,
    PeerstatsLAN,
    MaxPeerOffset,
    MaxPeerDelay,
    MaxPeerDispersion,
    MaxPeerJitter,
    JitterScale,
    PeerOffsetScale,
    PeerDelayScale,
    PeerDispersionScale,
    PeerJitterScale,
    // The program's own: the looks, the Analysis page's choices, the window and what it
    // does by itself.
    AbbreviateDirectoryName,
    WhitePlotBackground,
    SaveWithDatePrefix,
    StabilityPeers,
    StabilityShowADEV,
    StabilityShowMDEV,
    StabilityShowTDEV,
    StabilityShowHDEV,
    StabilityShowOHDEV,
    StabilityShowTOTDEV,
    StabilityShowMTIE,
    StabilityShowTIErms,
    StabilityConfidence95,
    JitterFirst,
    PeerstatsFirst,
    AutoUpdate,
    FormState,
    FormLeft,
    FormTop,
    FormWidth,
    FormHeight,
    FormClientWidth,
    FormClientHeight,
};

// How a setting is held and stored.
enum class SettingType {
    // A check box: stored as a DWORD, any number but 0 reading as true.
    Flag,
    // A spinner's position: stored as a DWORD of which the low 16 bits count, with their
    // sign, brought into the range.
    Position,
    // The index of a list's entry: a DWORD; one outside the list selects nothing.
    Choice,
    // A threshold typed as a whole number of milliseconds: stored as its text (REG_SZ),
    // read as a number once (ThresholdMilliseconds); 0 is no threshold.
    Milliseconds,
    // A plain 32-bit number: a DWORD, taken as it is.
    Integer,
};

// Whose the setting is. A server view's settings describe how one server's statistics are
// plotted and may differ from server to server; the program's own are the same whatever
// is shown.
enum class SettingScope { ServerView, Program };

struct SettingRow
{
    SettingId Id;
    // The value's name in the store; nullptr for what is not kept from one run to the next.
    const char* Key;
    SettingType Type;
    SettingScope Scope;
    int Default; // a flag's 0 or 1, a position, an index, whole milliseconds
    int Low; // the range of a position, an index or a threshold
    int High;
    // The control's hint; nullptr for none.
    const char* Help;
    // The command line's option that sets the value for one run (a flag: to true), the
    // option that sets a flag to false, the name of an option's value in --help, what the
    // value is when it is missing ("--hours needs a number of hours"), and what --help says
    // of it (%1 and %2: the range's ends). nullptr where there is none.
    const char* Option = nullptr;
    const char* OffOption = nullptr;
    const char* OptionValue = nullptr;
    const char* OptionNeeds = nullptr;
    const char* OptionHelp = nullptr;

    int Clamped(int value) const { return std::clamp(value, Low, High); }
    QString KeyText() const { return Key ? QLatin1String(Key) : QString(); }
};

inline constexpr int MaxInt32 = std::numeric_limits<std::int32_t>::max();
inline constexpr int MinInt32 = std::numeric_limits<std::int32_t>::min();

// The table, in SettingId order. The rows with a command-line option come first, in the
// order --help lists them; a row's scope is its own column.
inline constexpr SettingRow SettingRows[] = {
    { SettingId::PlotHours, "PlotHours", SettingType::Position, SettingScope::ServerView, 12, 12, 168, nullptr,
        "--hours", nullptr, "N", "a number of hours", "plot the last N hours of loop statistics (%1 to %2)" },
    { SettingId::LocalTime, "LocalTime", SettingType::Flag, SettingScope::Program, 0, 0, 1, nullptr, "--local-time",
        "--utc", nullptr, nullptr, "the time base of the charts" },
    { SettingId::ExponentialAverage, "ExponentialAverage", SettingType::Flag, SettingScope::ServerView, 0, 0, 1,
        "Check to use a weighted average for jitter", "--weighted", nullptr, nullptr, nullptr,
        "the jitter's moving average weighted (exponential)" },
    { SettingId::HoursToAverage, "HoursToAverage", SettingType::Position, SettingScope::ServerView, 6, 1, 12, nullptr },
    { SettingId::IgnoreDataGaps, "IgnoreDataGaps", SettingType::Flag, SettingScope::ServerView, 0, 0, 1,
        "Plot data continuously, ignoring gaps greater than 60 minutes" },
    { SettingId::GapsAsBreaks, "GapsAsBreaks", SettingType::Flag, SettingScope::ServerView, 0, 0, 1,
        "Break the loop lines at a gap in the data instead of dropping them to zero, and leave gaps out of the "
        "histogram" },
    { SettingId::ClipOffsets, "ClipOffsets", SettingType::Flag, SettingScope::ServerView, 1, 0, 1, nullptr },
    { SettingId::PeerstatsLAN, "PeerstatsLAN", SettingType::Flag, SettingScope::ServerView, 0, 0, 1,
        "Check to show only LAN peerstats" },
    { SettingId::MaxPeerOffset, "MaxPeerOffset", SettingType::Milliseconds, SettingScope::ServerView, 0, 0, MaxInt32,
        nullptr },
    { SettingId::MaxPeerDelay, "MaxPeerDelay", SettingType::Milliseconds, SettingScope::ServerView, 0, 0, MaxInt32,
        nullptr },
    { SettingId::MaxPeerDispersion, "MaxPeerDispersion", SettingType::Milliseconds, SettingScope::ServerView, 0, 0,
        MaxInt32, nullptr },
    { SettingId::MaxPeerJitter, "MaxPeerJitter", SettingType::Milliseconds, SettingScope::ServerView, 0, 0, MaxInt32,
        nullptr },
    // The chart corners' scale spinners are set afresh in every run; the jitter's also by
    // the rebuild, from the median jitter.
    { SettingId::JitterScale, nullptr, SettingType::Position, SettingScope::ServerView, 0, 0, 17,
        "Change the jitter scale" },
    { SettingId::PeerOffsetScale, nullptr, SettingType::Position, SettingScope::ServerView, 0, 0, 100, "Change scale" },
    { SettingId::PeerDelayScale, nullptr, SettingType::Position, SettingScope::ServerView, 0, 0, 100, "Change scale" },
    { SettingId::PeerDispersionScale, nullptr, SettingType::Position, SettingScope::ServerView, 0, 0, 100,
        "Change scale" },
    { SettingId::PeerJitterScale, nullptr, SettingType::Position, SettingScope::ServerView, 0, 0, 100, "Change scale" },

    { SettingId::AbbreviateDirectoryName, "AbbreviateDirectoryName", SettingType::Flag, SettingScope::Program, 1, 0, 1,
        "Only display final element of the path on graph X axis" },
    { SettingId::WhitePlotBackground, "WhitePlotBackground", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        nullptr },
    { SettingId::SaveWithDatePrefix, "SaveWithDatePrefix", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Save images with yyyy-mm-dd prefix" },
    { SettingId::StabilityPeers, "StabilityPeers", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Check to add the Allan deviation of each peer shown on the peer charts" },
    // One flag per statistic of the stability chart, in the statistics' order; ADEV, MDEV
    // and TDEV are shown until the user chooses others.
    { SettingId::StabilityShowADEV, "StabilityShowADEV", SettingType::Flag, SettingScope::Program, 1, 0, 1,
        "Overlapping Allan deviation: the frequency stability over τ" },
    { SettingId::StabilityShowMDEV, "StabilityShowMDEV", SettingType::Flag, SettingScope::Program, 1, 0, 1,
        "Modified Allan deviation: tells white from flicker phase noise" },
    { SettingId::StabilityShowTDEV, "StabilityShowTDEV", SettingType::Flag, SettingScope::Program, 1, 0, 1,
        "Time deviation: the time stability over τ, in seconds" },
    { SettingId::StabilityShowHDEV, "StabilityShowHDEV", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Hadamard deviation: the frequency stability, blind to a steady frequency drift" },
    { SettingId::StabilityShowOHDEV, "StabilityShowOHDEV", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Overlapping Hadamard deviation: the same from every starting point, with tighter intervals" },
    { SettingId::StabilityShowTOTDEV, "StabilityShowTOTDEV", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Total deviation: the Allan deviation with tighter intervals at the longest τ" },
    { SettingId::StabilityShowMTIE, "StabilityShowMTIE", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Maximum time interval error: the largest change of time within any window τ, in seconds" },
    { SettingId::StabilityShowTIErms, "StabilityShowTIErms", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "RMS time interval error over τ, in seconds" },
    { SettingId::StabilityConfidence95, "StabilityConfidence95", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Check for 95 % confidence intervals; clear for 68.3 % (one sigma)" },
    { SettingId::JitterFirst, "JitterFirst", SettingType::Flag, SettingScope::Program, 0, 0, 1,
        "Check to show the Jitter tab on startup" },
    { SettingId::PeerstatsFirst, "PeerstatsFirst", SettingType::Flag, SettingScope::Program, 0, 0, 1, nullptr },
    // The auto-update list's entry; its entries are the window's (AutoUpdateChoices).
    { SettingId::AutoUpdate, "AutoUpdate", SettingType::Choice, SettingScope::Program, 0, 0, 5, nullptr },
    // The window's placement (TRegistryFormInfo), whose defaults are the window's own
    // geometry when it is made; 0 here stands for "none stored".
    { SettingId::FormState, "FormState", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32, nullptr },
    { SettingId::FormLeft, "FormLeft", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32, nullptr },
    { SettingId::FormTop, "FormTop", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32, nullptr },
    { SettingId::FormWidth, "FormWidth", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32, nullptr },
    { SettingId::FormHeight, "FormHeight", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32,
        nullptr },
    { SettingId::FormClientWidth, "FormClientWidth", SettingType::Integer, SettingScope::Program, 0, MinInt32, MaxInt32,
        nullptr },
    { SettingId::FormClientHeight, "FormClientHeight", SettingType::Integer, SettingScope::Program, 0, MinInt32,
        MaxInt32, nullptr },
};

inline constexpr std::size_t SettingCount = std::size(SettingRows);

// The row of a setting.
constexpr const SettingRow& Setting(SettingId id)
{
    return SettingRows[static_cast<std::size_t>(id)];
}

// The table's rows as a range.
inline std::span<const SettingRow> AllSettings()
{
    return SettingRows;
}

// The row stored under a name (case as written); nullptr for a name no setting has.
const SettingRow* SettingWithKey(std::string_view key);

// The threshold a text of a Milliseconds setting gives: a whole number of milliseconds,
// blanks around it allowed, from 1 to 2^31 - 1. 0 (no threshold) for anything else: an
// empty or non-numeric text, a fraction, a number beyond 32 bits, or a negative number
// (which would otherwise hide every point).
int ThresholdMilliseconds(const QString& text);

// The text a Milliseconds setting's control shows for a number: its digits.
QString ThresholdText(int milliseconds);

// A setting's value as the store holds it for this program, read as its control would
// take it: a flag as 0 or 1; a position's low 16 bits with their sign, brought into its
// range; a threshold's text, cut to what an edit field holds, as ThresholdMilliseconds
// reads it; an index or a number as stored. The row's default when nothing of its type is
// stored, or the row has no key. Reading never writes the store.
int ReadStoredSetting(const SettingRow& row);

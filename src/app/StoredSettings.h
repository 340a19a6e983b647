#pragma once

#include "document/DocumentSettings.h"

#include <QSize>

#include <optional>
#include <utility>
#include <vector>

// The settings as the window's controls show them when it starts, read from the user's
// store without writing anything back: a run from cron must leave the store alone, or
// it could undo a change made meanwhile in a running window.
struct StoredSettings
{
    DocumentSettings Document;
    QSize ClientSize; // the stored window's client area, as the window would take it
};

// Every setting of DocumentSettings as ReadStoredSetting reads its row.
StoredSettings ReadStoredSettings();

// Values given on the command line of a run without a window (the table's options:
// --hours, --local-time, --utc, --weighted). They replace the stored values for that run
// only; the store itself is never written.
struct SettingOverrides
{
    // In the order given; a flag as 0 or 1.
    std::vector<std::pair<SettingId, int>> Values;

    bool Any() const { return !Values.empty(); }
    // The value given for a setting, if any.
    std::optional<int> Of(SettingId id) const;
    void Set(SettingId id, int value);
};

// The stored settings with the overrides in place.
StoredSettings ReadStoredSettings(const SettingOverrides& overrides);

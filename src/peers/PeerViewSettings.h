#pragma once

#include "peers/PeerSortState.h"
#include "settings/SettingCatalogue.h"

#include <array>

// How a server's peer pages are drawn: the settings the peer rebuild reads, each but the
// sort a row of the settings table, which gives its default and range.
struct PeerViewSettings
{
    bool PeerstatsLAN = Setting(SettingId::PeerstatsLAN).Default; // "LAN peerstats"
    // "Max peer offset/delay/dispersion/jitter (ms)" in whole milliseconds, in chart order;
    // 0 (or less) is no threshold.
    std::array<int, 4> PeerThresholds { Setting(SettingId::MaxPeerOffset).Default,
        Setting(SettingId::MaxPeerDelay).Default, Setting(SettingId::MaxPeerDispersion).Default,
        Setting(SettingId::MaxPeerJitter).Default };
    // Positions of the four "Change scale" spinners, in chart order.
    std::array<int, 4> PeerScaleSteps { Setting(SettingId::PeerOffsetScale).Default,
        Setting(SettingId::PeerDelayScale).Default, Setting(SettingId::PeerDispersionScale).Default,
        Setting(SettingId::PeerJitterScale).Default };
    PeerSortState PeerSort;
};

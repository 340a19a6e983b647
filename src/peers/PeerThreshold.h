#pragma once

#include <cmath>

// A plotting threshold in seconds from its whole milliseconds; 0 (no threshold) for 0 and
// for a negative number, which would otherwise hide every point. The window and the store
// read the typed text into milliseconds once (ThresholdMilliseconds).
inline double PeerThresholdSeconds(int milliseconds)
{
    return milliseconds > 0 ? double(milliseconds) / 1000.0 : 0;
}

// Whether a value in seconds goes on the chart whose threshold is thresholdSeconds.
inline bool WithinPeerThreshold(double valueSeconds, double thresholdSeconds)
{
    return thresholdSeconds == 0 || std::fabs(valueSeconds) < thresholdSeconds;
}

#pragma once

#include "analysis/StabilityStatistic.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

// The dominant power-law noise of a phase series at one averaging time, as the exponent
// alpha of its fractional-frequency spectrum S_y(f) ~ f^alpha.
inline constexpr int WhitePm = 2;
inline constexpr int FlickerPm = 1;
inline constexpr int WhiteFm = 0;
inline constexpr int FlickerFm = -1;
inline constexpr int RandomWalkFm = -2;

// "white PM", "flicker PM", "white FM", "flicker FM", "random-walk FM"; empty for any
// other alpha.
std::string_view NoiseTypeName(int alpha);

// Decimated points below this many are too few for the autocorrelation; the B1 ratio
// takes over.
inline constexpr std::size_t MinAutocorrelationPoints = 30;

// The noise type at tau = m tau0 of a phase grid (phases[k] counts only where
// present[k] is not 0 and the phase is finite; the two spans are read up to the shorter).
//
// With MinAutocorrelationPoints or more present points after decimating by m, the lag-1
// autocorrelation method (Riley and Greenhall): the decimated phase less its least-squares
// quadratic is differenced d = 0, 1, ... times until delta = r1 / (1 + r1) falls below
// 0.25 or d reaches 2 (3 for HDEV and OHDEV), r1 being its lag-1 autocorrelation; then
// alpha = 2 - 2 d - round(2 delta). Fewer points: the B1 ratio (sample variance over Allan
// variance of the decimated frequencies), nearest in the log to its expected value, tells
// random-walk and flicker FM from the rest; among the rest, white FM and the two PM noises
// (which B1 cannot tell apart), the ratio R(n) = MVAR / AVAR at m decides, against its
// expected 1/2 for white FM, 3.37 / (1.04 + 3 ln(pi m)) for flicker PM and 1 / m for white
// PM (B1's white FM stands on fewer than 10 decimated points, where R(n) scatters more).
// Pairs and differences that touch an absent point are left out everywhere.
//
// The result lies in -2 .. 2, all the statistics' confidence intervals can take. Nothing
// for m 0, MTIE and TIE rms, fewer than 4 present decimated points, or a phase without
// noise (constant, or a straight line or parabola to the last few bits).
//
// Costs O(N / m), and O(N) at the few large m where B1 leaves it to R(n).
std::optional<int> IdentifyNoise(
    std::span<const double> phases, std::span<const std::uint8_t> present, std::size_t m, StabilityStatistic statistic);

#pragma once

#include <cstdint>
#include <string_view>

// One loop statistics record, in the units of the loop store.
struct LoopRecord
{
    double Time = 0; // day number, UTC
    double Offset = 0; // milliseconds
    double Frequency = 0; // ppm
    double Jitter = 0; // milliseconds
    std::int32_t pollExponent = 0;
};

// Parses "MJD seconds offset frequency jitter wander pollExponent". The line must have
// exactly seven fields; the wander (field 6) is not read. The time stays in UTC.
// Returns false for a line to skip.
bool ParseLoopLine(std::string_view line, LoopRecord& record);

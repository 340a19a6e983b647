#pragma once

#include "ingest/LoopLinesReader.h"
#include "ingest/NtpFilesReader.h"

// ntpd's loopstats files: "MJD seconds offset frequency jitter wander pollExponent".
// Named loop*.<period>[.gz] (loopstats.20251207, loopstats.202512, loopstats.2025W49,
// loopstats.2025); in a directory, the names matching "loop*.2*".
class NtpLoopstatsReader final : public NtpFilesReader<LoopLinesReader>
{
public:
    NtpLoopstatsReader()
        : NtpFilesReader("loop")
    { }
    bool Recognises(const LineList& lines) const override;
    bool ParseRecord(std::string_view line, LoopRecord& record) const override;
};

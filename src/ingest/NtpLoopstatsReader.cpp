#include "ingest/NtpLoopstatsReader.h"

#include "ingest/TextRecognition.h"

bool NtpLoopstatsReader::Recognises(const LineList& lines) const
{
    return FirstLinesAreRecords(lines, [](std::string_view line) {
        LoopRecord record;
        return ParseLoopLine(line, record);
    });
}

bool NtpLoopstatsReader::ParseRecord(std::string_view line, LoopRecord& record) const
{
    return ParseLoopLine(line, record);
}

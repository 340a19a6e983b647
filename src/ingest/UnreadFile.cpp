#include "ingest/UnreadFile.h"

#include "ingest/EZDecompressionError.h"
#include "ingest/StatisticsReadError.h"

#include <zlib.h>

QString FileFailureText(FileFailure failure)
{
    switch (failure) {
    case FileFailure::Unreadable:
        return QStringLiteral("unreadable");
    case FileFailure::NotStatistics:
        return QStringLiteral("not statistics");
    case FileFailure::TooLarge:
        return QStringLiteral("too large");
    case FileFailure::TooLargeWhenInflated:
        return QStringLiteral("too large when inflated");
    }
    return QStringLiteral("unreadable");
}

FileFailure FileFailureOf(const std::exception& error)
{
    if (const auto* read = dynamic_cast<const StatisticsReadError*>(&error))
        return read->Failure();
    // The gzip decoder refuses a member that inflates beyond the bound or the ratio as
    // out of memory: that is what it would have cost.
    if (const auto* gzip = dynamic_cast<const EZDecompressionError*>(&error))
        return gzip->code() == Z_MEM_ERROR ? FileFailure::TooLargeWhenInflated : FileFailure::Unreadable;
    return FileFailure::Unreadable;
}

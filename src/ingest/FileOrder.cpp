/*
 * Compares two reading-order places: text ignoring case first, then time, then rank.
 */
#include "ingest/FileOrder.h"

bool FileOrder::Before(const FileOrder& a, const FileOrder& b)
{
    if (const int byText = a.Text.compare(b.Text, Qt::CaseInsensitive); byText != 0)
        return byText < 0;
    if (a.Time != b.Time)
        return a.Time < b.Time;
    return a.Rank < b.Rank;
}

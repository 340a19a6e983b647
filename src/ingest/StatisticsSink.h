#pragma once

#include "ingest/LoopStore.h"
#include "ingest/PeerRecordStore.h"

class ReadingState;

// Where a reader puts what it parses from one file. The caller has prepared the store
// for the file's kind: the loop store has its data set, and the peer records are started
// afresh or kept for appending.
struct StatisticsSink
{
    LoopStore& Loop;
    // The "up to" time: a loop reader sets it to the time stamp of the file's last line
    // when that line is a record.
    double& LatestTime;
    // Peer records, each file's in file order.
    PeerRecordStore& PeerRecords;
    // The state the reading keeps for the reader's program (StatisticsReader::NewReading),
    // connected when the reading ends; null for a reader that keeps none. A reader that
    // needs one reads nothing without it.
    ReadingState* Reading = nullptr;
};

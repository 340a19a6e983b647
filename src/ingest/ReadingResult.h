#pragma once

#include "ingest/LineList.h"
#include "ingest/LoopStore.h"
#include "ingest/PeerRecordStore.h"
#include "ingest/UnreadFile.h"

#include <QString>
#include <QStringList>

#include <vector>

// What the readings of statistics files have given, as the last of them left it: what
// was opened (so it can be read again), the names read, the loop store and the peer
// records. Only the reading (StatisticsFiles) writes it; everything else reads it. Every
// time stamp is in UTC: the zone is the charts' business.
struct ReadingResult
{
    // What was opened last: a path (a folder or one file) or a list of files.
    QString LastPath;
    QStringList FileList;
    // The path given alone that was read, if one was; empty after a list or a folder.
    QString SingleFileName;
    // The folder of what was read, for the charts' titles (abbreviated when asked).
    QString DirectoryLabel;
    QStringList LoopFilesRead;
    // The folder of the last loop file whose text was loaded; empty until one was.
    QString LoopDirectory;
    QStringList PeerFilesRead;
    bool HavePeerData = false;
    // The files of the last reading that added nothing, and why, in reading order; then
    // the names of a list that no reader takes. A reading that reads nothing (a scan of a
    // folder without statistics files) leaves it as it was.
    std::vector<UnreadFile> UnreadFiles;

    // Loop statistics: the store, the last loop file's lines and the "up to" time (UTC).
    LoopStore Loop;
    LineList LoopFileLines;
    double LatestTime = 0;
    // Whether the loop rebuild has chosen the jitter scale for what was read; a reading
    // of loop files asks it to choose again.
    bool JitterScaleChosen = false;

    // Peer statistics: every record of the peer files read, in file order.
    PeerRecordStore PeerRecords;

    // The folder that the caption of the last list or directory read names, with the
    // "up to" time (UTC) it read; empty until then.
    QString CaptionFolder;
    double CaptionTime = 0;
};

#pragma once

#include "ingest/FileOrder.h"
#include "ingest/FileStamp.h"
#include "ingest/LineList.h"
#include "ingest/LoopStore.h"
#include "ingest/NameClaim.h"
#include "ingest/PeerRecordStore.h"
#include "ingest/ReadingResult.h"
#include "ingest/StatisticsFileLoader.h"
#include "ingest/StatisticsReader.h"
#include "ingest/UnreadFile.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// What a reading is asked besides its names: set by the document from its settings.
struct ReadingOptions
{
    bool AbbreviateDirectoryName = true;
    // Whether what the loading threads freed goes back to the system after a reading. A
    // run that ends once its files are written keeps it instead: the charts it builds
    // next reuse those pages, which costs less than faulting fresh ones in again.
    bool ReturnFreedMemory = true;
    // A reading of a list or a folder reads, of each kind, only its newest files that
    // cover this many hours before the newest record of the reading; 0 reads every file.
    // A path given alone is always read.
    int SpanHours = 0;
};

// Reads statistics files for a document and keeps what they gave (ReadingResult): a
// plain object held by StatisticsDocument, which alone changes it.
//
// Files are read by the readers (StatisticsReader): a name that a reader claims is read
// by it; a name that says nothing to any reader is read by the reader that recognises
// its text. Each kind (loop, peer) is started afresh by the first file of that kind in a
// reading. A reader whose records need other files of the reading gives the reading a
// state of its own (StatisticsReader::NewReading), finished when the reading ends.
//
// A reading of files that stand alone remembers what each file was and what it added,
// so that reading the same names again (a reload) reads only the files that are new or
// changed, and of a plain file that only grew only the lines appended; the result is
// always that of reading every file afresh. Files to read are loaded on the global
// thread pool, a few ahead of the parsing, which stays in file order.
class StatisticsFiles
{
public:
    // With the program's readers (StandardStatisticsReaders).
    StatisticsFiles();
    // With other readers, asked in this order; they must outlive this object.
    explicit StatisticsFiles(std::vector<const StatisticsReader*> readers);
    ~StatisticsFiles();
    StatisticsFiles(const StatisticsFiles&) = delete;
    StatisticsFiles& operator=(const StatisticsFiles&) = delete;

    const ReadingResult& Result() const { return result_; }
    const ReadingOptions& Options() const { return options_; }
    // Taken by the readings that follow.
    void SetOptions(const ReadingOptions& options) { options_ = options; }

    void OpenPath(const QString& path);
    // False when the list has no name to read: what was open is forgotten then (the
    // list, the names read), and so is what was chosen of it.
    bool OpenFileList(const QStringList& names);
    // False as OpenFileList.
    bool RereadLastOpened();
    // One file with the given reader, into the store of the reader's kind; first starts
    // that kind afresh. Records that need other files wait for FinishReading.
    void ReadFile(const StatisticsReader& reader, const QString& name, bool first);
    // Connects and stores what the readers of a reading left pending in the reading's
    // states, and ends the reading. OpenPath, OpenFileList and RereadLastOpened do it
    // themselves.
    void FinishReading();

    // Forgets what was opened and read (the list, the names read, the files not read):
    // what a new path replaces before it is read.
    void ForgetOpened();
    // Notes the names as unreadable, each that is not noted yet: a reading that stopped
    // as a whole tells so of every name it was given.
    void NoteUnreadable(const QStringList& names);
    // The loop rebuild's choice of the jitter scale, kept until loop files are read.
    void SetJitterScaleChosen(bool chosen) { result_.JitterScaleChosen = chosen; }
    // The "up to" time as a rebuild raised it (the peer records may reach further).
    void SetLatestTime(double time) { result_.LatestTime = time; }
    // Gives the peer records away, for a rebuild that consumes them; none are left.
    PeerRecordStore TakePeerRecords();
    // Frees the records of one kind; the names read stay.
    void ReleaseRecords(StatisticsKind kind);

private:
    // A name on its way to being read: the reader that reads it (none for a name a list
    // accepts but no reader reads), its place in the order, and, for a path given alone,
    // its text when it was read already to recognise its format.
    struct PendingFile
    {
        QString Name;
        const StatisticsReader* Reader = nullptr;
        FileOrder Order;
        std::optional<LoadedStatisticsFile> Text;
    };

    void ScanPath(const QString& path);
    void ReadSinglePath(const QString& path, const PendingFile& file);
    // The reader of a path given alone; marked tells whether a reader's marker is in
    // its name. No reader when the path is not to be read.
    PendingFile SinglePathFile(const QString& path, bool marked) const;
    // The names that no reader takes are given in refused, as not statistics.
    std::vector<PendingFile> AcceptListNames(const QStringList& names, std::vector<UnreadFile>& refused) const;
    // The files of a directory that the readers of one program claim: the first program,
    // in the readers' order, of which the directory holds a file.
    std::vector<PendingFile> ListDirectory(const QString& directory) const;
    // The reading steps shared by OpenFileList and the directory scan. A scan leaves
    // FileList alone and, when it accepts no name, changes nothing at all; a list that
    // accepts none forgets what was open (false).
    bool ReadPendingFiles(std::vector<PendingFile> files, bool fromScan, std::vector<UnreadFile> refused = {});
    // Reads one file into the store of its reader's kind; why it added nothing, if it
    // did not (also noted in UnreadFiles).
    std::optional<FileFailure> ReadWith(
        const StatisticsReader& reader, const QString& name, bool first, const LoadedStatisticsFile* text);

    // One file with a reader in a reading: what it was and what it added to its kind's
    // store (loop records, peer entries), for the next reading to keep or take back.
    struct FileRecord
    {
        QString Name;
        const StatisticsReader* Reader = nullptr;
        bool Read = false; // a regular file when read; the others add nothing
        FileStamp Stamp;
        bool Named = false; // its name went into the files read of its kind
        bool Loaded = false; // its text was loaded (sets LoopDirectory)
        std::size_t Entries = 0;
        std::optional<double> Latest; // the "up to" time its last line gave
        std::optional<FileFailure> Failure; // why it added nothing
    };
    // A reading's files and the result it left, which the next reading builds on only if
    // nothing else changed it since and the parse inputs are the same. LatestTime is not
    // part of it: the peer rebuild raises it, and a reading sets it from what its files
    // gave, or leaves it as it found it, whether it reads them all or not.
    struct ReadingRecord
    {
        std::vector<FileRecord> Files;
        bool Abbreviate = true;
        std::int32_t LoopDataSets = 0;
        std::int32_t LoopPoints = 0;
        std::size_t LoopFileLines = 0;
        std::size_t PeerEntries = 0;
        QStringList LoopFilesRead;
        QStringList PeerFilesRead;
        bool HavePeerData = false;
    };
    // Reads the sorted files, building on the last reading where it can.
    void ReadChangedFiles(const std::vector<PendingFile>& files);
    // What reading some lines of a file added: entries of its kind's store and, for a
    // loop file, the time its last line gave.
    struct Added
    {
        std::size_t Entries = 0;
        std::optional<double> Latest;
    };
    // Runs read, which reads lines into the store of the kind (started afresh when
    // startsAfresh), and tells what it added; LatestTime is as read leaves it, or as it
    // was when the lines' last line set no time.
    Added Measure(StatisticsKind kind, bool startsAfresh, const std::function<void()>& read);
    // ReadWith for one file of a recorded reading, filling in what it added.
    void ReadRecorded(FileRecord& record, bool first, const LoadedStatisticsFile& text);
    // Appends the lines a file gained to its kind's store; it is that kind's last file.
    void AppendRecorded(FileRecord& record, AppendedText appended);
    ReadingRecord RecordReading(std::vector<FileRecord> files) const;
    bool StateIsAsRecorded(const ReadingRecord& reading) const;

    std::optional<ReadingRecord> lastReading_;

    // What a name says to the readers: Claimed by the first that claims it (reader is
    // that one); otherwise Family when it is of some reader's family (reader is the
    // first such), else Foreign when some reader calls it so, else Unknown.
    NameClaim ExamineName(const QString& path, const StatisticsReader*& reader) const;
    // The first reader that recognises the text; nullptr when none does.
    const StatisticsReader* RecognisingReader(const LineList& lines) const;
    // For readers that order their files by text: sets the file's time from the first
    // lines of its text. The text is not kept: a list or a directory may name months of
    // files, and each is read in its turn.
    static void OrderByText(PendingFile& file);

    // Starts a reading: no state of an earlier one is left.
    void StartReading();
    // The reading's state for the reader's program, made when its first file is read;
    // null for a reader that keeps none.
    ReadingState* StateFor(const StatisticsReader& reader);
    // A sink into the result, with the reader's state.
    StatisticsSink SinkFor(const StatisticsReader& reader);
    // Of the sorted files, keeps those that a reading limited to a span reads.
    void KeepSpan(std::vector<PendingFile>& files) const;

    std::vector<const StatisticsReader*> readers_;
    ReadingOptions options_;
    ReadingResult result_;
    // The states of the reading under way, by program (StatisticsReader::Daemon).
    std::map<QString, std::unique_ptr<ReadingState>> states_;
};

#pragma once

#include "ingest/FileOrder.h"
#include "ingest/LineList.h"
#include "ingest/NameClaim.h"
#include "ingest/StatisticsSink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string_view>

// The store a reader's files feed.
enum class StatisticsKind {
    Loop, // the loop store: offset, frequency, jitter and poll interval of the local clock
    Peer, // the peer records
    // Files that only complete other files' records (chrony's statistics.log gives peer
    // records their jitter): they start no store afresh and are named in no files hint.
    Supporting,
};

// A file's lines parsed ahead, on a loading thread, into what its reader's Read would
// store; each reader that parses ahead has its own kind.
struct ParsedStatistics
{
    virtual ~ParsedStatistics() = default;
};

// What the files of one reading leave for its end. A format whose records need other
// files of the reading (a line whose poll or jitter is written in another log) gathers
// them here as its files are read, and Finish connects and stores them once every file
// is in. Each reading gets its own from the reader (StatisticsReader::NewReading), and
// the readers of one program share it, so nothing of one reading outlives it or leaks
// into another.
class ReadingState
{
public:
    virtual ~ReadingState() = default;
    // Stores what waits; the sink is that of the reading's end (its Reading is this).
    virtual void Finish(StatisticsSink& sink) = 0;
};

// One input format: which file names it takes, how its text is recognised, how its
// files are ordered and how their text is parsed. Readers hold no state; one instance
// of each serves every reading, and what a reading needs across its files is in the
// state it gets from NewReading. File discovery (StatisticsFiles) asks the readers in a
// fixed order; the first that claims a name, or recognises a text, reads the file.
//
// A new format is one more class: name claims and directory patterns for discovery,
// recognition for files whose names say nothing, and Read for the store of its kind.
class StatisticsReader
{
public:
    virtual ~StatisticsReader() = default;

    // A short name of the format, for tests and messages to developers ("ntpd loopstats").
    virtual QString FormatName() const = 0;
    virtual StatisticsKind Kind() const = 0;
    // The program that writes the format ("ntpd"). A directory is read by the readers of
    // one program: the first, in the readers' order, of which it holds a file.
    virtual QString Daemon() const { return QStringLiteral("ntpd"); }

    // Wildcard patterns ("*" matches any run, case ignored) of the file-name part that a
    // directory scan lists for this reader; only the names it then claims are read.
    virtual QStringList DirectoryPatterns() const = 0;
    // What path's file-name part says to this reader (the folder part says nothing).
    virtual NameClaim ExamineName(const QString& path) const = 0;
    // Whether a path given alone (on the command line, or as the only file chosen) is
    // opened when its name is not Unknown to every reader.
    virtual bool MarksSinglePath(const QString& path) const = 0;

    // Whether the text is in this reader's format, judged by its first few records. The
    // text may be only the start of a file (LoadStatisticsTextStart).
    virtual bool Recognises(const LineList& lines) const = 0;
    // Readers whose files' names do not give their order (rotated logs) return true and
    // give the first time stamp of a file's text; discovery then reads the first lines of
    // the file (LoadStatisticsTextStart) before ordering and puts FirstTime into
    // FileOrder::time. A text without a time stamp is read after the others of its name.
    virtual bool OrdersByText() const { return false; }
    // The time stamp (a day number, UTC) of a line that is one of this format's records;
    // nothing for any other line. A reading limited to a span picks its files by their
    // first and last times; the files of a reader that gives none are always read.
    virtual std::optional<double> RecordTime(std::string_view /*line*/) const { return std::nullopt; }
    // The time of the first and of the last record of a text, by RecordTime.
    virtual std::optional<double> FirstTime(const LineList& lines) const;
    std::optional<double> LastTime(const LineList& lines) const;

    // A new state for one reading, for a reader whose records need other files of the
    // reading; the readers of one program (Daemon) share the state that the first of
    // them to read a file in the reading made. Readers whose files stand alone keep none
    // (nullptr): their files can be read again one by one (a reload reads only what
    // changed), which a reading with a state never is.
    virtual std::unique_ptr<ReadingState> NewReading() const { return nullptr; }
    bool ReadsFilesAlone() const { return NewReading() == nullptr; }

    // Parses one file's lines into the store of Kind(). Lines that are not records are
    // skipped; nothing is reported. A reader whose records need other files of the reading
    // keeps them in the sink's reading state, which the caller finishes when every file
    // of the reading has been read.
    virtual void Read(const LineList& lines, StatisticsSink& sink) const = 0;

    // Read in two steps, so that files loaded on other threads are parsed there too:
    // Parse (safe on any thread) gives what Read would store, and StoreParsed stores
    // what this reader's Parse gave, as Read would have stored the lines. A reader whose
    // records need other files of the reading parses nothing ahead (nullptr): its files
    // are read with Read.
    virtual std::shared_ptr<const ParsedStatistics> Parse(const LineList& /*lines*/) const { return nullptr; }
    virtual void StoreParsed(const ParsedStatistics& /*parsed*/, StatisticsSink& /*sink*/) const { }
};

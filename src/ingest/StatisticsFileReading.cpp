// Reading one file into the store of its kind, and what that tells of the file.
#include "ingest/StatisticsFiles.h"

#include "ingest/FileNames.h"
#include "ingest/FileReading.h"
#include "ingest/StatisticsReadError.h"
#include "ingest/StatisticsReaders.h"
#include "ingest/StatisticsSink.h"

#include <algorithm>
#include <string_view>

namespace {

std::size_t LoopPointCount(const LoopStore& loop)
{
    std::size_t points = 0;
    for (std::int32_t s = 0; s < loop.DataSetCount && std::size_t(s) < loop.PointCounts.size(); ++s)
        points += std::size_t(loop.PointCounts[std::size_t(s)]);
    return points;
}

// Peer records with a time and values, from the index first on: every line of a peer
// file is a record, whatever it holds.
std::size_t UsablePeerRecords(const PeerRecordStore& records, std::size_t first)
{
    constexpr std::uint8_t usable = PeerRecordStore::HasTime | PeerRecordStore::HasValues;
    const std::span<const std::uint8_t> flags = records.Flags();
    return std::size_t(std::count_if(flags.begin() + std::ptrdiff_t(std::min(first, flags.size())), flags.end(),
        [](std::uint8_t flag) { return (flag & usable) == usable; }));
}

bool HasText(const LineList& lines)
{
    return std::any_of(lines.begin(), lines.end(),
        [](std::string_view line) { return line.find_first_not_of(" \t\r\n\f\v") != std::string_view::npos; });
}

} // namespace

void StatisticsFiles::ReadFile(const StatisticsReader& reader, const QString& name, bool first)
{
    lastReading_.reset();
    ReadWith(reader, name, first, nullptr);
}

void StatisticsFiles::StartReading()
{
    states_.clear();
}

ReadingState* StatisticsFiles::StateFor(const StatisticsReader& reader)
{
    std::unique_ptr<ReadingState>& state = states_[reader.Daemon()];
    if (!state)
        state = reader.NewReading();
    return state.get();
}

StatisticsSink StatisticsFiles::SinkFor(const StatisticsReader& reader)
{
    return StatisticsSink { result_.Loop, result_.LatestTime, result_.PeerRecords, StateFor(reader) };
}

void StatisticsFiles::FinishReading()
{
    // Taken first: a state is finished once, and the next reading starts without it.
    std::map<QString, std::unique_ptr<ReadingState>> states;
    states.swap(states_);
    bool finished = false;
    for (auto& [daemon, state] : states) {
        if (!state)
            continue;
        StatisticsSink sink { result_.Loop, result_.LatestTime, result_.PeerRecords, state.get() };
        state->Finish(sink);
        finished = true;
    }
    if (finished)
        result_.HavePeerData = !result_.PeerRecords.empty();
}

void StatisticsFiles::ForgetOpened()
{
    result_.FileList.clear();
    result_.LoopFilesRead.clear();
    result_.PeerFilesRead.clear();
    result_.UnreadFiles.clear();
}

void StatisticsFiles::NoteUnreadable(const QStringList& names)
{
    std::vector<UnreadFile>& unread = result_.UnreadFiles;
    for (const QString& name : names)
        if (!name.isEmpty()
            && std::none_of(unread.begin(), unread.end(), [&](const UnreadFile& file) { return file.Name == name; }))
            unread.push_back({ name, FileFailure::Unreadable });
}

PeerRecordStore StatisticsFiles::TakePeerRecords()
{
    lastReading_.reset();
    PeerRecordStore records = std::move(result_.PeerRecords);
    result_.PeerRecords = PeerRecordStore {};
    return records;
}

void StatisticsFiles::ReleaseRecords(StatisticsKind kind)
{
    lastReading_.reset();
    if (kind == StatisticsKind::Loop)
        result_.Loop = LoopStore {};
    else if (kind == StatisticsKind::Peer)
        result_.PeerRecords = PeerRecordStore {};
}

std::optional<FileFailure> StatisticsFiles::ReadWith(
    const StatisticsReader& reader, const QString& name, bool first, const LoadedStatisticsFile* text)
{
    // The file's text as LoadStatisticsFile gives it: read now, or earlier to recognise
    // it. Throws as LoadStatisticsFile does. A text its reader parsed already is stored
    // from what was parsed; its lines are copied only where they are kept.
    const bool parsed = text && text->Parsed;
    std::optional<FileFailure> failure;
    const auto load = [&](LineList& lines, QStringList& filesRead, bool copyLines = true) {
        if (!text) {
            LoadStatisticsFile(name, lines, filesRead, &failure);
            return;
        }
        if (copyLines)
            lines = text->Lines;
        if (text->Named)
            filesRead.append(name);
        failure = text->failure;
        if (text->Failed)
            throw StatisticsReadError("the file could not be read");
    };
    const auto failed = [&](const std::exception& error) {
        if (!failure)
            failure = FileFailureOf(error);
    };
    // A file with text of which no line became a record is not statistics of its kind;
    // an empty one may be a file just started. Only files that stand alone are judged so:
    // the records of the others wait for the end of the reading (and their logs may
    // begin with banners).
    const auto judge = [&](const LineList& lines, std::size_t before, std::size_t after) {
        if (!failure && reader.ReadsFilesAlone() && after == before && HasText(lines))
            failure = FileFailure::NotStatistics;
    };

    switch (reader.Kind()) {
    case StatisticsKind::Loop: {
        result_.LoopFileLines.clear();
        result_.JitterScaleChosen = false;
        // Appending needs a data set to append to; without one the file starts the store.
        if (first || result_.Loop.DataSetCount == 0) {
            result_.Loop.StartAfresh();
            result_.LoopFilesRead.clear();
        }
        const std::size_t before = LoopPointCount(result_.Loop);
        try {
            load(result_.LoopFileLines, result_.LoopFilesRead);
            result_.LoopDirectory = FolderPart(name);
            StatisticsSink sink = SinkFor(reader);
            if (parsed)
                reader.StoreParsed(*text->Parsed, sink);
            else
                reader.Read(result_.LoopFileLines, sink);
            judge(result_.LoopFileLines, before, LoopPointCount(result_.Loop));
        } catch (const std::exception& error) {
            // An unreadable file adds nothing; what was stored before stays.
            failed(error);
        }
        break;
    }
    case StatisticsKind::Peer: {
        if (!IsRegularFile(name))
            return std::nullopt;
        if (first) {
            result_.PeerRecords.clear();
            result_.PeerFilesRead.clear();
        }
        const std::size_t before = result_.PeerRecords.size();
        try {
            LineList lines;
            load(lines, result_.PeerFilesRead, !parsed);
            StatisticsSink sink = SinkFor(reader);
            if (parsed)
                reader.StoreParsed(*text->Parsed, sink);
            else
                reader.Read(lines, sink);
            judge(parsed ? text->Lines : lines, 0, UsablePeerRecords(result_.PeerRecords, before));
        } catch (const std::exception& error) {
            // The file adds no line.
            failed(error);
        }
        result_.HavePeerData = !result_.PeerRecords.empty();
        break;
    }
    case StatisticsKind::Supporting:
        if (!IsRegularFile(name))
            return std::nullopt;
        try {
            LineList lines;
            QStringList notNamed; // no files hint lists them
            load(lines, notNamed);
            StatisticsSink sink = SinkFor(reader);
            reader.Read(lines, sink);
        } catch (const std::exception& error) {
            // Its records complete nothing.
            failed(error);
        }
        break;
    }
    if (failure)
        result_.UnreadFiles.push_back({ name, *failure });
    return failure;
}

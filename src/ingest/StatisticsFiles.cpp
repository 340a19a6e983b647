#include "ingest/StatisticsFiles.h"

#include "ingest/FileLoadQueue.h"
#include "ingest/FileNames.h"
#include "ingest/FileReading.h"
#include "ingest/StatisticsReadError.h"
#include "ingest/StatisticsReaders.h"
#include "ingest/StatisticsSink.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <malloc.h>

namespace {

bool IsDirectory(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// LatestTime while a loop file is parsed, to see whether its last line sets it: a NaN
// with a payload no parse makes.
constexpr std::uint64_t UnsetLatestBits = 0x7FF4'7A11'1AE5'0001ULL;

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

StatisticsFiles::StatisticsFiles()
    : readers_(StandardStatisticsReaders())
{ }

StatisticsFiles::StatisticsFiles(std::vector<const StatisticsReader*> readers)
    : readers_(std::move(readers))
{ }

StatisticsFiles::~StatisticsFiles() = default;

void StatisticsFiles::OpenPath(const QString& path)
{
    result_.LastPath = path;
    result_.FileList.clear();
    if (path.isEmpty()) {
        result_.DirectoryLabel.clear();
        return;
    }
    const bool marked = std::any_of(readers_.begin(), readers_.end(),
        [&](const StatisticsReader* reader) { return reader->MarksSinglePath(path); });
    if (IsDirectory(WithTrailingSeparator(path)) || marked) {
        ScanPath(path);
        return;
    }
    // A name without a marker is opened only when it says nothing to any reader and a
    // reader recognises its text ("mydata"); "loop.dat" or "clockstats.20200419" are
    // not read.
    if (IsRegularFile(path))
        if (const PendingFile file = SinglePathFile(path, false); file.Reader)
            ReadSinglePath(path, file);
}

void StatisticsFiles::ScanPath(const QString& path)
{
    if (IsRegularFile(path)) {
        ReadSinglePath(path, SinglePathFile(path, true));
        return;
    }
    result_.DirectoryLabel.clear();
    if (const QString directory = WithTrailingSeparator(path); IsDirectory(directory)) {
        result_.DirectoryLabel = directory;
        result_.SingleFileName.clear();
        ReadPendingFiles(ListDirectory(directory), true);
    }
    if (!result_.DirectoryLabel.isEmpty() && options_.AbbreviateDirectoryName)
        result_.DirectoryLabel = AbbreviateDirectoryLabel(result_.DirectoryLabel);
}

void StatisticsFiles::ReadSinglePath(const QString& path, const PendingFile& file)
{
    lastReading_.reset();
    result_.DirectoryLabel.clear();
    result_.UnreadFiles.clear();
    if (file.Reader) {
        StartReading();
        ReadWith(*file.Reader, path, true, file.Text ? &*file.Text : nullptr);
        FinishReading();
    }
    result_.SingleFileName = path;
    result_.DirectoryLabel = FolderPart(path);
    if (!result_.DirectoryLabel.isEmpty() && options_.AbbreviateDirectoryName)
        result_.DirectoryLabel = AbbreviateDirectoryLabel(result_.DirectoryLabel);
}

bool StatisticsFiles::OpenFileList(const QStringList& names)
{
    if (names.size() == 1 && IsDirectory(names.front())) {
        const QString directory = names.front(); // names may be FileList, which OpenPath empties
        OpenPath(directory);
        return true;
    }
    std::vector<UnreadFile> refused;
    std::vector<PendingFile> accepted = AcceptListNames(names, refused);
    return ReadPendingFiles(std::move(accepted), false, std::move(refused));
}

bool StatisticsFiles::ReadPendingFiles(std::vector<PendingFile> files, bool fromScan, std::vector<UnreadFile> refused)
{
    std::stable_sort(files.begin(), files.end(),
        [](const PendingFile& a, const PendingFile& b) { return FileOrder::Before(a.Order, b.Order); });

    if (files.empty()) {
        if (!fromScan) {
            result_.UnreadFiles = std::move(refused);
            result_.FileList.clear();
            result_.LoopFilesRead.clear();
            result_.PeerFilesRead.clear();
            return false;
        }
        return true;
    }
    if (!fromScan) {
        result_.FileList.clear();
        for (const PendingFile& file : files)
            result_.FileList.append(file.Name);
    }
    result_.SingleFileName.clear();
    StartReading();
    result_.UnreadFiles.clear();
    const QString captionFolder = FolderPart(files.front().Name);
    KeepSpan(files);
    ReadChangedFiles(files);
    FinishReading();
    result_.UnreadFiles.insert(result_.UnreadFiles.end(), refused.begin(), refused.end());
    result_.CaptionFolder = captionFolder;
    result_.CaptionTime = result_.LatestTime;
    return true;
}

void StatisticsFiles::ReadChangedFiles(const std::vector<PendingFile>& files)
{
    // The files with a reader, in reading order, each kind's apart.
    std::vector<FileRecord> records;
    std::vector<const LoadedStatisticsFile*> given; // texts read already to recognise them
    bool recorded = true;
    for (const PendingFile& file : files) {
        if (!file.Reader)
            continue;
        given.push_back(file.Text ? &*file.Text : nullptr);
        recorded = recorded && file.Reader->ReadsFilesAlone();
        FileRecord record;
        record.Name = file.Name;
        record.Reader = file.Reader;
        records.push_back(std::move(record));
    }
    const std::size_t kinds = 3;
    const auto kindOf = [](const FileRecord& record) { return static_cast<std::size_t>(record.Reader->Kind()); };

    std::vector<FileRecord> previous;
    if (recorded && lastReading_ && StateIsAsRecorded(*lastReading_))
        previous = std::move(lastReading_->Files);
    lastReading_.reset();
    const bool incremental = !previous.empty();

    // For each kind, from where its files are read (the files before are unchanged and
    // what they added stays), and whether its last file is only read on from where it
    // was. A name that is not a regular file (a sub-directory, a FIFO, a file that has
    // vanished) is not read and does not take the first-file mark: otherwise the real
    // first file would be appended to the previous reading's data.
    std::vector<bool> regular(records.size());
    std::vector<std::vector<std::size_t>> now(kinds);
    std::vector<std::vector<std::size_t>> before(kinds);
    for (std::size_t i = 0; i < records.size(); ++i) {
        regular[i] = IsRegularFile(records[i].Name);
        now[kindOf(records[i])].push_back(i);
    }
    for (std::size_t i = 0; i < previous.size(); ++i)
        before[kindOf(previous[i])].push_back(i);

    std::vector<std::size_t> readFrom(kinds, 0);
    std::vector<std::optional<AppendedText>> appended(kinds);
    std::vector<bool> kept(kinds, false); // whether the kind's store keeps what files before readFrom added
    for (std::size_t kind = 0; kind < kinds && incremental; ++kind) {
        const std::vector<std::size_t>& mine = now[kind];
        const std::vector<std::size_t>& theirs = before[kind];
        const auto anyRegular = [&](std::size_t end) {
            return std::any_of(mine.begin(), mine.begin() + end, [&](std::size_t i) { return regular[i]; });
        };
        if (!anyRegular(mine.size())) {
            // A reading without a file of this kind leaves its store as it was.
            readFrom[kind] = mine.size();
            continue;
        }
        std::size_t same = 0;
        while (same < mine.size() && same < theirs.size()) {
            const FileRecord& then = previous[theirs[same]];
            const std::size_t i = mine[same];
            if (then.Name != records[i].Name || then.Reader != records[i].Reader || then.Read != regular[i]
                || (then.Read && !IsUnchanged(then.Name, then.Stamp)))
                break;
            ++same;
        }
        // The loop file lines are the last loop file's: when that file is gone, the file
        // now last is read again to give them.
        const auto lastRead = [](const std::vector<std::size_t>& indices, auto isRead) {
            std::size_t last = indices.size();
            for (std::size_t k = 0; k < indices.size(); ++k)
                if (isRead(indices[k]))
                    last = k;
            return last;
        };
        const std::size_t lastNow = lastRead(mine, [&](std::size_t i) { return bool(regular[i]); });
        const std::size_t lastThen = lastRead(theirs, [&](std::size_t i) { return previous[i].Read; });
        if (kind == std::size_t(StatisticsKind::Loop) && lastNow < same
            && (lastThen == theirs.size() || lastThen >= same))
            same = lastNow;

        for (std::size_t k = 0; k < same; ++k)
            records[mine[k]] = previous[theirs[k]];
        readFrom[kind] = same;
        kept[kind] = anyRegular(same);
        // The kind's last file, the same as before and still last, may only have grown.
        if (same + 1 == mine.size() && same + 1 == theirs.size()) {
            const FileRecord& then = previous[theirs[same]];
            const std::size_t i = mine[same];
            if (then.Name == records[i].Name && then.Reader == records[i].Reader && then.Read && regular[i])
                if ((appended[kind] = ReadAppendedText(then.Name, then.Stamp))) {
                    records[i] = then;
                    readFrom[kind] = mine.size();
                }
        }
    }

    // Take back what the changed files added, so that they are read on top of what the
    // unchanged ones before them added.
    if (incremental) {
        const std::size_t loop = std::size_t(StatisticsKind::Loop);
        const std::size_t peer = std::size_t(StatisticsKind::Peer);
        const auto keptEntries = [&](std::size_t kind) {
            std::size_t sum = 0;
            for (std::size_t k = 0; k < readFrom[kind]; ++k)
                sum += records[now[kind][k]].Entries;
            return sum;
        };
        const auto keptNames = [&](std::size_t kind) {
            QStringList names;
            for (std::size_t k = 0; k < readFrom[kind]; ++k)
                if (const FileRecord& record = records[now[kind][k]]; record.Read && record.Named)
                    names.append(record.Name);
            return names;
        };
        if (kept[loop]) {
            result_.Loop.Truncate(keptEntries(loop));
            result_.LoopFilesRead = keptNames(loop);
        }
        if (kept[peer]) {
            result_.PeerRecords.Truncate(keptEntries(peer));
            result_.PeerFilesRead = keptNames(peer);
        }
    }

    // Load what is to be read, in parallel and in order.
    std::vector<FileLoadQueue::File> toLoad;
    std::vector<bool> queued(records.size(), false);
    std::vector<std::size_t> position(records.size());
    for (std::size_t kind = 0; kind < kinds; ++kind)
        for (std::size_t k = 0; k < now[kind].size(); ++k)
            position[now[kind][k]] = k;
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (regular[i] && !given[i] && position[i] >= readFrom[kindOf(records[i])]) {
            queued[i] = true;
            toLoad.push_back({ records[i].Name, records[i].Reader });
        }
    }
    FileLoadQueue queue(std::move(toLoad));

    // Supporting files start nothing: they are never the first of a kind.
    std::vector<bool> first(kinds, false);
    for (const StatisticsKind kind : { StatisticsKind::Loop, StatisticsKind::Peer })
        first[std::size_t(kind)] = !kept[std::size_t(kind)];
    for (std::size_t i = 0; i < records.size(); ++i) {
        FileRecord& record = records[i];
        const std::size_t kind = kindOf(record);
        if (position[i] < readFrom[kind]) {
            if (appended[kind] && position[i] + 1 == now[kind].size())
                AppendRecorded(record, std::move(*appended[kind]));
            // Unchanged, it adds nothing again, for the same reason.
            if (record.Failure)
                result_.UnreadFiles.push_back({ record.Name, *record.Failure });
            continue;
        }
        std::optional<StampedText> text;
        if (queued[i])
            text = queue.TakeNext();
        if (!IsRegularFile(record.Name))
            continue;
        if (given[i]) {
            text = StampedText { *given[i], FileStamp {} }; // not known: read again next time
        } else if (!text) {
            text = LoadStampedText(record.Name);
        }
        if (recorded) {
            ReadRecorded(record, first[kind], text->Text);
            record.Stamp = text->Stamp;
        } else {
            ReadWith(*record.Reader, record.Name, first[kind], &text->Text);
        }
        first[kind] = false;
    }
    // The loading threads freed what they read into; give that memory back to the
    // system rather than hold it until the next reading (unless asked to keep it).
    if (options_.ReturnFreedMemory && std::find(queued.begin(), queued.end(), true) != queued.end())
        malloc_trim(0);
    if (!recorded)
        return;

    if (incremental) {
        // What the reading of every file sets, from what each file gave.
        bool loopRead = false;
        bool peerRead = false;
        QStringList loopNames;
        QStringList peerNames;
        for (const FileRecord& record : records) {
            if (!record.Read)
                continue;
            if (record.Reader->Kind() == StatisticsKind::Loop) {
                loopRead = true;
                if (record.Named)
                    loopNames.append(record.Name);
                if (record.Latest)
                    result_.LatestTime = *record.Latest;
                if (record.Loaded)
                    result_.LoopDirectory = FolderPart(record.Name);
            } else {
                peerRead = true;
                if (record.Named)
                    peerNames.append(record.Name);
            }
        }
        if (loopRead) {
            result_.LoopFilesRead = loopNames;
            result_.JitterScaleChosen = false;
        }
        if (peerRead) {
            result_.PeerFilesRead = peerNames;
            result_.HavePeerData = !result_.PeerRecords.empty();
        }
    }
    lastReading_ = RecordReading(std::move(records));
}

StatisticsFiles::Added StatisticsFiles::Measure(
    StatisticsKind kind, bool startsAfresh, const std::function<void()>& read)
{
    Added added;
    if (kind == StatisticsKind::Peer) {
        const std::size_t entries = startsAfresh ? 0 : result_.PeerRecords.size();
        read();
        added.Entries = result_.PeerRecords.size() - entries;
        return added;
    }
    const std::size_t points
        = startsAfresh || result_.Loop.DataSetCount == 0 ? 0 : std::size_t(result_.Loop.PointCounts[0]);
    const double latest = result_.LatestTime;
    result_.LatestTime = std::bit_cast<double>(UnsetLatestBits);
    read();
    added.Entries = std::size_t(result_.Loop.PointCounts[0]) - points;
    if (SameBits(result_.LatestTime, std::bit_cast<double>(UnsetLatestBits)))
        result_.LatestTime = latest;
    else
        added.Latest = result_.LatestTime;
    return added;
}

void StatisticsFiles::ReadRecorded(FileRecord& record, bool first, const LoadedStatisticsFile& text)
{
    record.Read = true;
    record.Named = text.Named;
    record.Loaded = !text.Failed;
    const Added added = Measure(record.Reader->Kind(), first,
        [&] { record.Failure = ReadWith(*record.Reader, record.Name, first, &text); });
    record.Entries = added.Entries;
    if (added.Latest)
        record.Latest = added.Latest;
}

void StatisticsFiles::AppendRecorded(FileRecord& record, AppendedText appended)
{
    record.Stamp = appended.Stamp;
    StatisticsSink sink = SinkFor(*record.Reader);
    const StatisticsKind kind = record.Reader->Kind();
    const Added added = Measure(kind, false, [&] { record.Reader->Read(appended.Lines, sink); });
    record.Entries += added.Entries;
    if (added.Entries > 0)
        record.Failure.reset();
    if (kind == StatisticsKind::Peer)
        return;
    // The file's last line is now the last appended line: it alone says the time.
    record.Latest = added.Latest;
    result_.LoopFileLines.append(appended.Lines);
}

StatisticsFiles::ReadingRecord StatisticsFiles::RecordReading(std::vector<FileRecord> files) const
{
    ReadingRecord reading;
    reading.Files = std::move(files);
    reading.Abbreviate = options_.AbbreviateDirectoryName;
    reading.LoopDataSets = result_.Loop.DataSetCount;
    reading.LoopPoints = result_.Loop.DataSetCount > 0 ? result_.Loop.PointCounts[0] : 0;
    reading.LoopFileLines = result_.LoopFileLines.size();
    reading.PeerEntries = result_.PeerRecords.size();
    reading.LoopFilesRead = result_.LoopFilesRead;
    reading.PeerFilesRead = result_.PeerFilesRead;
    reading.HavePeerData = result_.HavePeerData;
    return reading;
}

bool StatisticsFiles::StateIsAsRecorded(const ReadingRecord& reading) const
{
    return reading.Abbreviate == options_.AbbreviateDirectoryName && reading.LoopDataSets == result_.Loop.DataSetCount
        && result_.Loop.DataSetCount <= 1
        && reading.LoopPoints == (result_.Loop.DataSetCount > 0 ? result_.Loop.PointCounts[0] : 0)
        && reading.LoopFileLines == result_.LoopFileLines.size() && reading.PeerEntries == result_.PeerRecords.size()
        && reading.LoopFilesRead == result_.LoopFilesRead && reading.PeerFilesRead == result_.PeerFilesRead
        && reading.HavePeerData == result_.HavePeerData;
}

bool StatisticsFiles::RereadLastOpened()
{
    if (!result_.FileList.isEmpty()) {
        const QStringList names = result_.FileList;
        return OpenFileList(names);
    }
    OpenPath(result_.LastPath);
    return true;
}

// Which files a path or a list names, and which reader reads each: the readers' claims on
// names, their recognition of texts and the order of the files.
#include "ingest/StatisticsFiles.h"

#include "ingest/FileNames.h"
#include "ingest/FileReading.h"

#include <cmath>
#include <limits>

namespace {

// A ZIP archive is read only when it is given alone and its name carries a marker: in a
// directory or a list it is never opened, not even to recognise its text.
bool IsZipName(const QString& path)
{
    return FileExtension(path).compare(QLatin1String(".ZIP"), Qt::CaseInsensitive) == 0;
}

} // namespace

StatisticsFiles::PendingFile StatisticsFiles::SinglePathFile(const QString& path, bool marked) const
{
    PendingFile file { path, nullptr, FileOrder { path }, std::nullopt };
    const StatisticsReader* named = nullptr;
    switch (ExamineName(path, named).Outcome) {
    case NameClaim::Verdict::Claimed:
        if (marked)
            file.Reader = named;
        break;
    case NameClaim::Verdict::Family:
        // The name says which family, not which form: the text decides, and the family's
        // reader takes a text nobody recognises (an empty file, one being started).
        if (marked) {
            file.Text = LoadStatisticsText(path);
            file.Reader = RecognisingReader(file.Text->Lines);
            if (!file.Reader)
                file.Reader = named;
        }
        break;
    case NameClaim::Verdict::Foreign:
        break;
    case NameClaim::Verdict::Unknown:
        if (marked || !IsZipName(path))
            file.Reader = RecognisingReader(LoadStatisticsTextStart(path));
        break;
    }
    return file;
}

std::vector<StatisticsFiles::PendingFile> StatisticsFiles::AcceptListNames(
    const QStringList& names, std::vector<UnreadFile>& refused) const
{
    std::vector<PendingFile> accepted;
    for (const QString& name : names) {
        const StatisticsReader* named = nullptr;
        NameClaim claim = ExamineName(name, named);
        switch (claim.Outcome) {
        case NameClaim::Verdict::Claimed:
            accepted.push_back(PendingFile { name, named, std::move(claim.Order), std::nullopt });
            break;
        case NameClaim::Verdict::Family:
            // "loopstats" or "loopstats.txt" in a list is not a statistics file.
            if (IsRegularFile(name))
                refused.push_back({ name, FileFailure::NotStatistics });
            break;
        case NameClaim::Verdict::Foreign:
        case NameClaim::Verdict::Unknown: {
            // A name that says nothing is read when a reader recognises its text. A day
            // file of another kind (clockstats.20200419) stays in the list unread.
            PendingFile file { name, nullptr, FileOrder { name }, std::nullopt };
            if (claim.Outcome == NameClaim::Verdict::Unknown && IsRegularFile(name) && !IsZipName(name))
                file.Reader = RecognisingReader(LoadStatisticsTextStart(name));
            if (!file.Reader && claim.Outcome == NameClaim::Verdict::Unknown && IsRegularFile(name)
                && !IsZipName(name))
                refused.push_back({ name, FileFailure::NotStatistics });
            if (file.Reader || IsAcceptedListName(name))
                accepted.push_back(std::move(file));
            break;
        }
        }
    }
    for (PendingFile& file : accepted)
        OrderByText(file);
    return accepted;
}

std::vector<StatisticsFiles::PendingFile> StatisticsFiles::ListDirectory(const QString& directory) const
{
    // The programs in the order of their first reader: a directory where two have written
    // is read as the first one's, and the next one's files are read where there is
    // nothing of the first's.
    QStringList daemons;
    for (const StatisticsReader* reader : readers_)
        if (!daemons.contains(reader->Daemon()))
            daemons.append(reader->Daemon());

    for (const QString& daemon : daemons) {
        QStringList names;
        for (const StatisticsReader* reader : readers_)
            if (reader->Daemon() == daemon)
                for (const QString& pattern : reader->DirectoryPatterns())
                    ListMatchingFiles(directory + pattern, names);

        std::vector<PendingFile> files;
        for (const QString& name : names) {
            for (const StatisticsReader* reader : readers_) {
                if (reader->Daemon() != daemon)
                    continue;
                NameClaim claim = reader->ExamineName(name);
                if (claim.Outcome == NameClaim::Verdict::Claimed) {
                    files.push_back(PendingFile { name, reader, std::move(claim.Order), std::nullopt });
                    break;
                }
            }
        }
        if (files.empty())
            continue;
        for (PendingFile& file : files)
            OrderByText(file);
        return files;
    }
    return {};
}

NameClaim StatisticsFiles::ExamineName(const QString& path, const StatisticsReader*& reader) const
{
    reader = nullptr;
    NameClaim::Verdict best = NameClaim::Verdict::Unknown;
    for (const StatisticsReader* candidate : readers_) {
        NameClaim claim = candidate->ExamineName(path);
        switch (claim.Outcome) {
        case NameClaim::Verdict::Claimed:
            reader = candidate;
            return claim;
        case NameClaim::Verdict::Family:
            if (best != NameClaim::Verdict::Family) {
                best = NameClaim::Verdict::Family;
                reader = candidate;
            }
            break;
        case NameClaim::Verdict::Foreign:
            if (best == NameClaim::Verdict::Unknown)
                best = NameClaim::Verdict::Foreign;
            break;
        case NameClaim::Verdict::Unknown:
            break;
        }
    }
    return NameClaim { best, {} };
}

const StatisticsReader* StatisticsFiles::RecognisingReader(const LineList& lines) const
{
    for (const StatisticsReader* reader : readers_)
        if (reader->Recognises(lines))
            return reader;
    return nullptr;
}

void StatisticsFiles::OrderByText(PendingFile& file)
{
    if (!file.Reader || !file.Reader->OrdersByText() || !IsRegularFile(file.Name))
        return;
    const std::optional<double> time = file.Reader->FirstTime(LoadStatisticsTextStart(file.Name));
    file.Order.Time = time && std::isfinite(*time) ? *time : std::numeric_limits<double>::infinity();
}

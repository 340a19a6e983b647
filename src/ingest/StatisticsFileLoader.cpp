#include "ingest/StatisticsFileLoader.h"

#include "core/Platform.h"
#include "ingest/FileNames.h"
#include "ingest/FileReading.h"
#include "ingest/GzipFile.h"
#include "ingest/TextDecoding.h"
#include "ingest/ZipArchive.h"

namespace {

// Archives with this many entries or more are not statistics archives.
constexpr std::int64_t TooManyZipEntries = 7;

LineList LinesOf(std::string&& bytes)
{
    LineList lines;
    lines.AppendText(DecodeStatisticsText(std::move(bytes)));
    return lines;
}

void LoadGzip(const QString& name, LineList& lines, QStringList& filesRead, std::optional<FileFailure>* failure)
{
    try {
        std::string buffer;
        LoadGzipFile(name, buffer);
        LineList decoded = LinesOf(std::move(buffer));
        lines = std::move(decoded);
        filesRead.append(name);
    } catch (const std::exception& error) {
        // A damaged or unreadable gzip file reads as no file at all.
        if (failure)
            *failure = FileFailureOf(error);
    }
}

void LoadZip(const QString& name, LineList& lines, QStringList& filesRead)
{
    lines.clear();
    const ZipArchive archive(name);
    const std::int64_t count = archive.EntryCount();
    if (count >= TooManyZipEntries)
        return;
    filesRead.append(name);
    for (std::int64_t i = 0; i < count; ++i)
        lines.append(LinesOf(archive.Extract(i)));
}

void LoadPlain(const QString& name, LineList& lines, QStringList& filesRead)
{
    LineList decoded = LinesOf(ReadRegularFile(name));
    lines = std::move(decoded);
    filesRead.append(name);
}

// Up to maxBytes from the start of a regular file; empty when it cannot be read.
std::string ReadFileStart(const QString& name, std::size_t maxBytes)
{
    Platform::ReadableFile file(name);
    if (!file.IsRegular())
        return {};
    std::string bytes(maxBytes, '\0');
    // A file that cannot be read to the end of its start is read no further: the whole
    // reading would fail on it as well.
    bytes.resize(file.Read(bytes.data(), bytes.size()).value_or(0));
    return bytes;
}

} // namespace

void LoadStatisticsFile(
    const QString& name, LineList& lines, QStringList& filesRead, std::optional<FileFailure>* failure)
{
    const QString extension = FileExtension(name).toUpper();
    if (extension == QLatin1String(".GZ"))
        LoadGzip(name, lines, filesRead, failure);
    else if (extension == QLatin1String(".ZIP"))
        LoadZip(name, lines, filesRead);
    else
        LoadPlain(name, lines, filesRead);
}

LoadedStatisticsFile LoadStatisticsText(const QString& name)
{
    LoadedStatisticsFile loaded;
    QStringList filesRead;
    try {
        LoadStatisticsFile(name, loaded.Lines, filesRead, &loaded.failure);
    } catch (const std::exception& error) {
        loaded.Failed = true;
        loaded.failure = FileFailureOf(error);
    }
    loaded.Named = !filesRead.isEmpty();
    return loaded;
}

LineList LoadStatisticsTextStart(const QString& name, std::size_t plainBytes)
{
    const QString extension = FileExtension(name).toUpper();
    if (extension == QLatin1String(".GZ") || extension == QLatin1String(".ZIP"))
        return LoadStatisticsText(name).Lines;
    std::string bytes = ReadFileStart(name, plainBytes);
    if (bytes.size() == plainBytes) {
        // The last line may go on beyond what was read: leave it out rather than judge
        // the format by half a record.
        const std::size_t lineEnd = bytes.find_last_of("\r\n");
        bytes.resize(lineEnd == std::string::npos ? 0 : lineEnd + 1);
    }
    LineList lines;
    lines.AppendText(DecodeStatisticsText(std::move(bytes)));
    return lines;
}

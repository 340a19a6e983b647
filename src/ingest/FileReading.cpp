#include "ingest/FileReading.h"

#include "core/Platform.h"
#include "ingest/StatisticsReadError.h"

#include <QFile>

#include <algorithm>

bool IsRegularFile(const QString& name)
{
    const std::optional<Platform::FileIdentity> identity = Platform::IdentityOf(name);
    return identity && identity->Regular;
}

std::string ReadRegularFile(const QString& name, std::size_t maxBytes)
{
    const QByteArray path = QFile::encodeName(name);
    if (path.isEmpty())
        throw StatisticsReadError("empty file name");
    // Opening never waits: if the name was swapped for a FIFO since it was listed, the
    // check of its type below refuses it.
    Platform::ReadableFile file(name);
    if (!file.IsOpen())
        throw StatisticsReadError("cannot open " + path.toStdString());
    const std::optional<Platform::FileIdentity> identity = file.Identity();
    if (!identity || !identity->Regular)
        throw StatisticsReadError("not a regular file: " + path.toStdString());
    if (identity->Size < 0 || static_cast<unsigned long long>(identity->Size) > maxBytes)
        throw StatisticsReadError("file too large: " + path.toStdString(), FileFailure::TooLarge);

    // Read what the file held when it was opened; bytes appended meanwhile wait for the
    // next reading, and a file cut short meanwhile gives what is left.
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(identity->Size));
    const std::optional<std::size_t> done = file.Read(bytes.data(), bytes.size());
    if (!done)
        throw StatisticsReadError("cannot read " + path.toStdString());
    bytes.resize(*done);
    return bytes;
}

void GrowBuffer(std::string& buffer, std::size_t keep, std::size_t newSize)
{
    if (newSize <= buffer.capacity()) {
        buffer.resize(newSize);
        return;
    }
    std::string bigger;
    bigger.reserve(newSize); // from empty: exactly newSize
    bigger.assign(buffer.data(), std::min(keep, buffer.size()));
    bigger.resize(newSize);
    buffer.swap(bigger);
}

void GrowTowardsBound(std::string& buffer, std::size_t keep, std::size_t newSize, std::size_t bound)
{
    if (newSize > buffer.capacity() && bound > newSize) {
        std::string room;
        room.reserve(bound); // address space only: no page is written yet
        room.assign(buffer.data(), std::min(keep, buffer.size()));
        buffer.swap(room);
    }
    buffer.resize(newSize);
}

void ReleaseSpareRoom(std::string& buffer)
{
    if (buffer.capacity() - buffer.size() > buffer.size() / 4 + (std::size_t { 1 } << 20))
        buffer.shrink_to_fit();
}

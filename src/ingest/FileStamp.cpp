/*
 * Loads statistics files whole while stamping them, then lets later readings either confirm a file
 * unchanged or read only the bytes appended to it. LoadStampedText must come first: it records the
 * file's identity, size and hashes of its first and last GrowthCheckBytes. IsUnchanged and
 * ReadAppendedText take that stamp, and ReadAppendedText returns a new stamp to pass on the next
 * time. ReadAppendedText accepts growth only when the old tail and head hash the same. The atomic
 * counters are shared by all calls and reported by StampedReads.
 */
#include "ingest/FileStamp.h"

#include "core/Platform.h"
#include "ingest/FileNames.h"
#include "ingest/FileReading.h"
#include "ingest/StatisticsReadError.h"
#include "ingest/TextDecoding.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

namespace {

// Atomic, so several threads may count at once without losing increments.
std::atomic<std::uint64_t> wholeFiles { 0 };
std::atomic<std::uint64_t> appendedTexts { 0 };
std::atomic<std::uint64_t> appendedBytesRead { 0 };

using Platform::FileIdentity;

void SetIdentity(FileStamp& stamp, const FileIdentity& identity)
{
    stamp.Device = identity.Device;
    stamp.Inode = identity.Inode;
    stamp.ModifiedNs = identity.ModifiedNs;
    stamp.ChangedNs = identity.ChangedNs;
}

// The regular file at name; nothing for anything else.
std::optional<FileIdentity> RegularFileAt(const QString& name)
{
    std::optional<FileIdentity> identity = Platform::IdentityOf(name);
    if (identity && !identity->Regular)
        identity.reset();
    return identity;
}

std::uint64_t Hash(std::string_view bytes)
{
    return std::hash<std::string_view> {}(bytes);
}

bool IsPlainName(const QString& name)
{
    // Upper-casing lets ".gz", ".Gz" or ".zip" in any case mark a compressed name.
    const QString extension = FileExtension(name).toUpper();
    return extension != QLatin1String(".GZ") && extension != QLatin1String(".ZIP");
}

// Text that decodes the same alone as after a complete line: no byte order mark at its
// start. (A NUL in it is harmless: it ends the text alone as in the whole.)
bool StartsWithByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

bool EndsCleanly(std::string_view bytes)
{
    return (bytes.empty() || bytes.back() == '\n') && bytes.find('\0') == std::string_view::npos;
}

// Up to size bytes at offset; fewer when the file is shorter, nothing on an error.
std::optional<std::string> ReadAt(const Platform::ReadableFile& file, std::int64_t offset, std::size_t size)
{
    std::string bytes(size, '\0');
    const std::optional<std::size_t> done = file.ReadAt(offset, bytes.data(), size);
    if (!done)
        return std::nullopt;
    bytes.resize(*done);
    return bytes;
}

} // namespace

StampedText LoadStampedText(const QString& name)
{
    ++wholeFiles;
    StampedText result;
    // Taken before reading and compared after, so a file that changed during the read is not
    // stamped Known.
    const std::optional<FileIdentity> before = RegularFileAt(name);
    if (!IsPlainName(name)) {
        result.Text = LoadStatisticsText(name);
        // Compressed files get no hashes and Appendable stays false, so later they can only be
        // found unchanged, never grown.
        if (before && !result.Text.Failed && RegularFileAt(name) == before) {
            result.Stamp.Known = true;
            SetIdentity(result.Stamp, *before);
            result.Stamp.Size = before->Size;
        }
        return result;
    }

    // A plain file as LoadStatisticsFile reads it, its raw bytes seen on the way.
    std::string bytes;
    try {
        bytes = ReadRegularFile(name);
    } catch (const std::exception& error) {
        result.Text.Failed = true;
        result.Text.failure = FileFailureOf(error);
        return result;
    }
    FileStamp& stamp = result.Stamp;
    const std::string_view view(bytes);
    // For a 10000-byte file, check is 4096: the head hash covers bytes 0 to 4095 and the tail hash
    // bytes 5904 to 9999. A 100-byte file hashes all 100 bytes for both.
    const std::size_t check = std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes));
    stamp.Size = static_cast<std::int64_t>(view.size());
    stamp.HeadHash = Hash(view.substr(0, check));
    stamp.TailHash = Hash(view.substr(view.size() - check));
    // A UTF-8 byte order mark at the very start is allowed: appended bytes never begin the text.
    stamp.Appendable = EndsCleanly(view) && !view.starts_with("\xFF\xFE") && !view.starts_with("\xFE\xFF");
    if (before && RegularFileAt(name) == before && before->Size == stamp.Size) {
        stamp.Known = true;
        SetIdentity(stamp, *before);
    } else if (before) {
        // Changed while it was read: it may still be the same file grown.
        SetIdentity(stamp, *before);
    }
    result.Text.Lines.AppendText(DecodeStatisticsText(std::move(bytes)));
    result.Text.Named = true;
    return result;
}

bool IsUnchanged(const QString& name, const FileStamp& stamp)
{
    if (!stamp.Known)
        return false;
    const std::optional<FileIdentity> now = RegularFileAt(name);
    return now && now->Device == stamp.Device && now->Inode == stamp.Inode && now->Size == stamp.Size
        && now->ModifiedNs == stamp.ModifiedNs && now->ChangedNs == stamp.ChangedNs;
}

std::optional<AppendedText> ReadAppendedText(const QString& name, const FileStamp& stamp)
{
    // An Inode of 0 is the default, left when no identity was recorded.
    if (!stamp.Appendable || !IsPlainName(name) || stamp.Inode == 0)
        return std::nullopt;
    const Platform::ReadableFile file(name);
    const std::optional<FileIdentity> st = file.Identity();
    // The file must be the same device and inode and strictly larger than before.
    if (!st || !st->Regular || st->Device != stamp.Device || st->Inode != stamp.Inode || st->Size <= stamp.Size
        || static_cast<std::uint64_t>(st->Size) > MaxStatisticsBytes)
        return std::nullopt;

    // The last bytes read before, then everything after them; and the first bytes.
    const std::int64_t tailLength = std::min(stamp.Size, GrowthCheckBytes);
    // With stamp.Size 10000 and a new size of 12000, from is 5904 and 6096 bytes are read. The
    // first 4096 must match TailHash, and the last 2000 are the appended text.
    const std::int64_t from = stamp.Size - tailLength;
    std::optional<std::string> bytes = ReadAt(file, from, static_cast<std::size_t>(st->Size - from));
    // Nothing beyond the old tail means that nothing was appended, or that the file was cut short
    // after its size was taken.
    if (!bytes || static_cast<std::int64_t>(bytes->size()) <= tailLength)
        return std::nullopt;
    std::string_view view(*bytes);
    std::uint64_t read = view.size();
    if (Hash(view.substr(0, static_cast<std::size_t>(tailLength))) != stamp.TailHash)
        return std::nullopt;
    const std::size_t headLength = static_cast<std::size_t>(std::min(stamp.Size, GrowthCheckBytes));
    // When from is 0, the view already starts at byte 0, so no separate head read is needed.
    if (from > 0) {
        const std::optional<std::string> head = ReadAt(file, 0, headLength);
        read += head ? head->size() : 0;
        if (!head || Hash(*head) != stamp.HeadHash)
            return std::nullopt;
    } else if (Hash(view.substr(0, headLength)) != stamp.HeadHash) {
        return std::nullopt;
    }
    const std::string_view appended = view.substr(static_cast<std::size_t>(tailLength));
    // A byte order mark here would decode differently than it would in the middle of the whole
    // text.
    if (StartsWithByteOrderMark(appended))
        return std::nullopt;

    AppendedText result;
    FileStamp& grown = result.Stamp;
    grown = stamp;
    grown.Size = stamp.Size + static_cast<std::int64_t>(appended.size());
    const std::size_t check = std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes));
    grown.TailHash = Hash(view.substr(view.size() - check));
    // While the file is shorter than 4096 bytes the head region still grows, so it is hashed
    // again. For example, growing from 1000 to 3000 bytes hashes all 3000, as LoadStampedText
    // would.
    if (from == 0)
        grown.HeadHash = Hash(view.substr(0, std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes))));
    // Only the new bytes need checking, since the earlier text was already found clean.
    grown.Appendable = EndsCleanly(appended);
    // Known only when the file's identity did not change during these reads.
    grown.Known = file.Identity() == st && st->Size == grown.Size;
    SetIdentity(grown, *st);

    ++appendedTexts;
    appendedBytesRead += read;
    result.Lines.AppendText(DecodeStatisticsText(std::string(appended)));
    return result;
}

StampedReadCounts StampedReads()
{
    return { wholeFiles.load(), appendedTexts.load(), appendedBytesRead.load() };
}

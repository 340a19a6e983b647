#include "FileStamp.h"

#include "FileNames.h"
#include "FileReading.h"
#include "Platform.h"
#include "StatisticsReadError.h"
#include "TextDecoding.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <string_view>

namespace {

std::atomic<std::uint64_t> wholeFiles { 0 };
std::atomic<std::uint64_t> appendedTexts { 0 };
std::atomic<std::uint64_t> appendedBytesRead { 0 };

using Platform::FileIdentity;

void SetIdentity(FileStamp& stamp, const FileIdentity& identity)
{
    stamp.device = identity.Device;
    stamp.inode = identity.Inode;
    stamp.modifiedNs = identity.ModifiedNs;
    stamp.changedNs = identity.ChangedNs;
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
    const std::optional<FileIdentity> before = RegularFileAt(name);
    if (!IsPlainName(name)) {
        result.text = LoadStatisticsText(name);
        if (before && !result.text.failed && RegularFileAt(name) == before) {
            result.stamp.known = true;
            SetIdentity(result.stamp, *before);
            result.stamp.size = before->Size;
        }
        return result;
    }

    // A plain file as LoadStatisticsFile reads it, its raw bytes seen on the way.
    std::string bytes;
    try {
        bytes = ReadRegularFile(name);
    } catch (const std::exception& error) {
        result.text.failed = true;
        result.text.failure = FileFailureOf(error);
        return result;
    }
    FileStamp& stamp = result.stamp;
    const std::string_view view(bytes);
    const std::size_t check = std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes));
    stamp.size = static_cast<std::int64_t>(view.size());
    stamp.headHash = Hash(view.substr(0, check));
    stamp.tailHash = Hash(view.substr(view.size() - check));
    stamp.appendable = EndsCleanly(view) && !view.starts_with("\xFF\xFE") && !view.starts_with("\xFE\xFF");
    if (before && RegularFileAt(name) == before && before->Size == stamp.size) {
        stamp.known = true;
        SetIdentity(stamp, *before);
    } else if (before) {
        // Changed while it was read: it may still be the same file grown.
        SetIdentity(stamp, *before);
    }
    result.text.lines.appendText(DecodeStatisticsText(std::move(bytes)));
    result.text.named = true;
    return result;
}

bool IsUnchanged(const QString& name, const FileStamp& stamp)
{
    if (!stamp.known)
        return false;
    const std::optional<FileIdentity> now = RegularFileAt(name);
    return now && now->Device == stamp.device && now->Inode == stamp.inode && now->Size == stamp.size
        && now->ModifiedNs == stamp.modifiedNs && now->ChangedNs == stamp.changedNs;
}

std::optional<AppendedText> ReadAppendedText(const QString& name, const FileStamp& stamp)
{
    if (!stamp.appendable || !IsPlainName(name) || stamp.inode == 0)
        return std::nullopt;
    const Platform::ReadableFile file(name);
    const std::optional<FileIdentity> st = file.Identity();
    if (!st || !st->Regular || st->Device != stamp.device || st->Inode != stamp.inode || st->Size <= stamp.size
        || static_cast<std::uint64_t>(st->Size) > MaxStatisticsBytes)
        return std::nullopt;

    // The last bytes read before, then everything after them; and the first bytes.
    const std::int64_t tailLength = std::min(stamp.size, GrowthCheckBytes);
    const std::int64_t from = stamp.size - tailLength;
    std::optional<std::string> bytes = ReadAt(file, from, static_cast<std::size_t>(st->Size - from));
    if (!bytes || static_cast<std::int64_t>(bytes->size()) <= tailLength)
        return std::nullopt;
    std::string_view view(*bytes);
    std::uint64_t read = view.size();
    if (Hash(view.substr(0, static_cast<std::size_t>(tailLength))) != stamp.tailHash)
        return std::nullopt;
    const std::size_t headLength = static_cast<std::size_t>(std::min(stamp.size, GrowthCheckBytes));
    if (from > 0) {
        const std::optional<std::string> head = ReadAt(file, 0, headLength);
        read += head ? head->size() : 0;
        if (!head || Hash(*head) != stamp.headHash)
            return std::nullopt;
    } else if (Hash(view.substr(0, headLength)) != stamp.headHash) {
        return std::nullopt;
    }
    const std::string_view appended = view.substr(static_cast<std::size_t>(tailLength));
    if (StartsWithByteOrderMark(appended))
        return std::nullopt;

    AppendedText result;
    FileStamp& grown = result.stamp;
    grown = stamp;
    grown.size = stamp.size + static_cast<std::int64_t>(appended.size());
    const std::size_t check = std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes));
    grown.tailHash = Hash(view.substr(view.size() - check));
    if (from == 0)
        grown.headHash = Hash(view.substr(0, std::min(view.size(), static_cast<std::size_t>(GrowthCheckBytes))));
    grown.appendable = EndsCleanly(appended);
    grown.known = file.Identity() == st && st->Size == grown.size;
    SetIdentity(grown, *st);

    ++appendedTexts;
    appendedBytesRead += read;
    result.lines.appendText(DecodeStatisticsText(std::string(appended)));
    return result;
}

StampedReadCounts StampedReads()
{
    return { wholeFiles.load(), appendedTexts.load(), appendedBytesRead.load() };
}

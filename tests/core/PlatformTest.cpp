// The calls to the system: a file's identity across appending and replacing, reading
// what is there without waiting, exclusive locks, and mappings that keep their contents
// and alignment as they grow.
#include "core/Platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace {

void Write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(Platform, IdentityTellsTheSameFileGrownFromAnotherInItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("loopstats.20250101"));
    const QString other = dir.filePath(QStringLiteral("new"));

    struct Case
    {
        const char* change;
        std::function<void()> apply;
        bool sameFile;
        std::int64_t size;
    };
    const Case cases[] = {
        { "nothing", [] {}, true, 6 },
        { "appended", [&] { Write(path, "more\n", QIODevice::Append); }, true, 11 },
        { "cut and rewritten in place", [&] { Write(path, "x\n"); }, true, 2 },
        { "replaced by a renamed file",
            [&] {
                Write(other, "newer\n");
                ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
            },
            false, 6 },
    };
    for (const Case& c : cases) {
        Write(path, "first\n");
        const std::optional<Platform::FileIdentity> before = Platform::IdentityOf(path);
        ASSERT_TRUE(before) << c.change;
        // Another file kept alive, so that the replaced one's inode cannot be reused.
        const Platform::ReadableFile held(path);
        c.apply();
        const std::optional<Platform::FileIdentity> after = Platform::IdentityOf(path);
        ASSERT_TRUE(after) << c.change;
        EXPECT_TRUE(after->Regular) << c.change;
        EXPECT_EQ(after->SameFile(*before), c.sameFile) << c.change;
        EXPECT_EQ(after->Size, c.size) << c.change;
        // The open file still names what it opened, whatever took its name.
        EXPECT_TRUE(held.Identity()->SameFile(*before)) << c.change;
    }
}

TEST(Platform, WhatIsNoPlainFileIsToldApartAndNeverWaitedFor)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("peerstats.20250101"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    struct Case
    {
        QString name;
        bool exists;
    };
    const Case cases[] = {
        { dir.path(), true },
        { fifo, true }, // opening must not wait for a writer
        { dir.filePath(QStringLiteral("missing")), false },
        { QString(), false },
    };
    for (const Case& c : cases) {
        const std::optional<Platform::FileIdentity> identity = Platform::IdentityOf(c.name);
        EXPECT_EQ(identity.has_value(), c.exists) << c.name.toStdString();
        EXPECT_FALSE(identity && identity->Regular) << c.name.toStdString();
        const Platform::ReadableFile file(c.name);
        EXPECT_FALSE(file.IsRegular()) << c.name.toStdString();
    }
}

TEST(Platform, ReadsWhatTheFileHoldsAndNoMore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty"));
    const QString text = dir.filePath(QStringLiteral("text"));
    Write(empty, QByteArray());
    Write(text, "0123456789");

    char buffer[32] = {};
    Platform::ReadableFile none(empty);
    ASSERT_TRUE(none.IsRegular());
    EXPECT_EQ(none.Identity()->Size, 0);
    EXPECT_EQ(none.Read(buffer, sizeof buffer), std::optional<std::size_t>(0));
    EXPECT_EQ(none.ReadAt(0, buffer, sizeof buffer), std::optional<std::size_t>(0));

    Platform::ReadableFile file(text);
    struct Case
    {
        std::int64_t offset;
        std::size_t size;
        std::optional<std::size_t> read;
        const char* bytes;
    };
    const Case cases[] = {
        { 0, 4, 4, "0123" },
        { 6, 32, 4, "6789" }, // fewer at the end
        { 10, 4, 0, "" },
        { 99, 4, 0, "" },
        { -1, 4, std::nullopt, "" },
    };
    for (const Case& c : cases) {
        std::memset(buffer, 0, sizeof buffer);
        const std::optional<std::size_t> read = file.ReadAt(c.offset, buffer, c.size);
        EXPECT_EQ(read, c.read) << c.offset;
        EXPECT_EQ(std::string(buffer, read.value_or(0)), c.bytes) << c.offset;
    }
    // Reading at an offset leaves the position at the start.
    EXPECT_EQ(file.Read(buffer, 3), std::optional<std::size_t>(3));
    EXPECT_EQ(std::string(buffer, 3), "012");
    EXPECT_EQ(file.Read(buffer, sizeof buffer), std::optional<std::size_t>(7));

    const Platform::ReadableFile missing(dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(missing.Identity());
    EXPECT_FALSE(missing.ReadAt(0, buffer, 1));
}

TEST(Platform, ALockExcludesEveryOtherHolderUntilItIsLetGo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("store.lock"));
    {
        Platform::FileLock first = Platform::FileLock::OnLockFile(path, 0);
        ASSERT_TRUE(first.IsLocked());
        EXPECT_FALSE(Platform::FileLock::OnLockFile(path, 20).IsLocked());
        // A lock moved on is still held, by its new owner only.
        Platform::FileLock moved = std::move(first);
        EXPECT_TRUE(moved.IsLocked());
        EXPECT_FALSE(first.IsLocked());
        EXPECT_FALSE(Platform::FileLock::OnLockFile(path, 0).IsLocked());
    }
    EXPECT_TRUE(Platform::FileLock::OnLockFile(path, 0).IsLocked());
    EXPECT_TRUE(QFile::exists(path)); // the lock file stays

    // A lock file is never made or taken through a link, nor where there is no folder.
    const QString target = dir.filePath(QStringLiteral("target"));
    Write(target, "keep\n");
    const QString link = dir.filePath(QStringLiteral("link.lock"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(Platform::FileLock::OnLockFile(link, 0).IsLocked());
    EXPECT_FALSE(Platform::FileLock::OnLockFile(dir.filePath(QStringLiteral("no/such.lock")), 0).IsLocked());

    // A directory is locked as a file is, and let go with its lock.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(Platform::FileLock::OnDirectory(dir.path()).IsLocked());
    EXPECT_FALSE(Platform::FileLock::OnDirectory(dir.filePath(QStringLiteral("missing"))).IsLocked());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).size(), 3);
}

TEST(Platform, MappingsKeepTheirAlignmentAndContentsAsTheyGrow)
{
    constexpr std::size_t HugePage = std::size_t(2) << 20;
    const auto aligned = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) % HugePage == 0; };

    std::size_t bytes = 2 * HugePage;
    auto* data = static_cast<std::uint32_t*>(Platform::MapMemory(bytes, HugePage));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(aligned(data));
    EXPECT_EQ(data[bytes / sizeof(std::uint32_t) - 1], 0u); // fresh pages read as zeros
    Platform::AdviseHugePages(data, bytes);
    const std::size_t count = bytes / sizeof(std::uint32_t);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = static_cast<std::uint32_t>(i);

    // Grown many times over, in place or moved, the values stay.
    for (std::size_t grown = 3 * HugePage; grown <= 12 * HugePage; grown += 3 * HugePage) {
        auto* moved = static_cast<std::uint32_t*>(Platform::ResizeMapping(data, bytes, grown, HugePage));
        ASSERT_NE(moved, nullptr);
        EXPECT_TRUE(aligned(moved));
        data = moved;
        bytes = grown;
    }
    bool kept = true;
    for (std::size_t i = 0; i < count; ++i)
        kept = kept && data[i] == i;
    EXPECT_TRUE(kept);

    // Discarded pages read as zeros; those after them keep their values.
    Platform::DiscardPages(data, HugePage);
    EXPECT_EQ(data[0], 0u);
    EXPECT_EQ(data[HugePage / sizeof(std::uint32_t) - 1], 0u);
    EXPECT_EQ(data[HugePage / sizeof(std::uint32_t)], HugePage / sizeof(std::uint32_t));
    Platform::UnmapMemory(data, bytes);

    // Room the system cannot give is refused, not half given.
    EXPECT_EQ(Platform::MapMemory(~std::size_t(0) / 2, HugePage), nullptr);
}

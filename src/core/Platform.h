#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

// Every call the program makes to the operating system below Qt: memory mappings and
// their advice, opening and stamping files, advisory locks, the process's priority and
// the allocator's tuning. Nothing else in src/ includes a system header for these, so a
// port to another system replaces PlatformPosix.cpp and nothing beside it.
namespace Platform {

// ---- Memory mappings -------------------------------------------------------------

// A fresh private read-write mapping of bytes (a whole number of pages), zero-filled.
// With an alignment (a power of two, a multiple of the page size) and bytes at least
// that large, the mapping starts on a multiple of it. Nothing when memory has run out.
void* MapMemory(std::size_t bytes, std::size_t alignment = 0);
// Gives back a mapping, or a whole-page part of one, that MapMemory or ResizeMapping gave.
void UnmapMemory(void* data, std::size_t bytes);
// The mapping at data (of oldBytes) with room for bytes, its contents kept: where it is
// when data is aligned and the addresses after it are free, otherwise its pages moved
// (not copied) to a fresh place aligned as MapMemory aligns. Nothing when that fails;
// the old mapping then stays as it was.
void* ResizeMapping(void* data, std::size_t oldBytes, std::size_t bytes, std::size_t alignment);
// Asks for the mapping's pages to be huge pages. Advise a mapping whole: advising part
// of one splits it, and a split mapping can no longer be resized as one.
void AdviseHugePages(void* data, std::size_t bytes);
// Gives the memory under whole pages of a mapping back to the system; they read as
// zeros afterwards.
void DiscardPages(void* data, std::size_t bytes);

// ---- Files -------------------------------------------------------------------------

// What identifies a file's state: the file itself (device and inode), its size and its
// modification and status-change times in nanoseconds. Two equal stamps of one name
// mean the same file, unchanged as far as the system can tell.
struct FileIdentity
{
    bool Regular = false; // a plain file: not a directory, FIFO, device or socket
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;
    std::int64_t ChangedNs = 0;

    bool SameFile(const FileIdentity& other) const { return Device == other.Device && Inode == other.Inode; }
    bool operator==(const FileIdentity&) const = default;
};

// The state of the file at name, links followed; nothing when there is none or it
// cannot be asked.
std::optional<FileIdentity> IdentityOf(const QString& name);

// A file opened for reading, closed with the object. Opening never waits: a FIFO or a
// device that took a statistics file's name opens at once, and IsRegular() then tells
// it apart.
class ReadableFile
{
public:
    explicit ReadableFile(const QString& name);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The open file's state; nothing when it is not open or cannot be asked.
    std::optional<FileIdentity> Identity() const;
    // Open, and a plain file.
    bool IsRegular() const;
    // Up to size bytes from the current position into buffer, going on after
    // interruptions until size bytes, the end of the file or an error; the count read,
    // or nothing on an error.
    std::optional<std::size_t> Read(char* buffer, std::size_t size);
    // As Read, from offset, the position left where it was.
    std::optional<std::size_t> ReadAt(std::int64_t offset, char* buffer, std::size_t size) const;
    // The system's descriptor, for a library that reads the file itself.
    int Descriptor() const { return fd_; }
    // Leaves the descriptor to the library that took it over and closes it.
    void ReleaseDescriptor() { fd_ = -1; }

private:
    int fd_ = -1;
};

// ---- Advisory locks ----------------------------------------------------------------

// An exclusive advisory lock on a file or a directory, held while the object lives. The
// system drops it when the holder exits or is killed, so a lock is never stale. Locks
// are per open file: a second FileLock of the same file in the same process excludes
// the first as another process's would.
class FileLock
{
public:
    // The lock file at path, made when missing (never through a link), waiting at most
    // waitMs milliseconds for another holder to let go.
    static FileLock OnLockFile(const QString& path, int waitMs);
    // The directory at path, waiting as long as another holder keeps it.
    static FileLock OnDirectory(const QString& path);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    ~FileLock();

    bool IsLocked() const { return locked_; }

private:
    FileLock() = default;
    int fd_ = -1;
    bool locked_ = false;
};

// ---- The process -------------------------------------------------------------------

// Lowers the process's priority to idle when it can be raised back afterwards (an
// unprivileged process may not raise its own priority beyond its limit); the priority
// to return to, or nothing when it was left alone.
std::optional<int> LowerPriorityToIdle();
void RestorePriority(int priority);

// A reading or a save makes and frees blocks of megabytes again and again (a file's
// text, its records, a chart's image). Kept in the heap, a freed block's memory serves
// the next; mapped afresh, each would cost a fault for every page it fills. Called once,
// first thing in main.
void KeepLargeBlocksInTheHeap();

} // namespace Platform

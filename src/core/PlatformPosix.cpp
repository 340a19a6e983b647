// Platform on Linux (glibc): mmap and mremap, stat, open and pread, flock,
// getpriority and setpriority, mallopt.
#include "core/Platform.h"

#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

std::int64_t Nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

Platform::FileIdentity IdentityFrom(const struct stat& st)
{
    Platform::FileIdentity identity;
    identity.Regular = S_ISREG(st.st_mode);
    identity.Device = static_cast<std::uint64_t>(st.st_dev);
    identity.Inode = static_cast<std::uint64_t>(st.st_ino);
    identity.Size = static_cast<std::int64_t>(st.st_size);
    identity.ModifiedNs = Nanoseconds(st.st_mtim);
    identity.ChangedNs = Nanoseconds(st.st_ctim);
    return identity;
}

// Reads until size bytes, the end or an error, going on after interruptions; readOnce
// reads once, told how many bytes are done.
template <typename ReadOnce> std::optional<std::size_t> ReadFully(char* buffer, std::size_t size, ReadOnce readOnce)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = readOnce(buffer + done, size - done, done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void Close(int fd)
{
    if (fd >= 0)
        ::close(fd);
}

constexpr int LockPollMs = 2;

constexpr int IdleNice = 19;

// Whether this process may set its nice value back to `nice` after raising it to idle.
bool CanReturnTo(int nice)
{
    if (::geteuid() == 0)
        return true;
    rlimit limit {};
    if (::getrlimit(RLIMIT_NICE, &limit) != 0)
        return false;
    if (limit.rlim_cur == RLIM_INFINITY)
        return true;
    // RLIMIT_NICE allows nice values down to 20 - rlim_cur.
    return static_cast<long long>(nice) >= 20 - static_cast<long long>(limit.rlim_cur);
}

} // namespace

namespace Platform {

void* MapMemory(std::size_t bytes, std::size_t alignment)
{
    const std::size_t slack = alignment > 1 && bytes >= alignment ? alignment : 0;
    void* mapped = ::mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    if (slack == 0)
        return mapped;
    // Mapped with room to spare, then the spare pages before and after the aligned block
    // given back.
    const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (begin + alignment - 1) / alignment * alignment;
    if (aligned > begin)
        ::munmap(mapped, aligned - begin);
    if (const std::size_t tail = begin + slack - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    return reinterpret_cast<void*>(aligned);
}

void UnmapMemory(void* data, std::size_t bytes)
{
    ::munmap(data, bytes);
}

void* ResizeMapping(void* data, std::size_t oldBytes, std::size_t bytes, std::size_t alignment)
{
    const bool aligned = alignment <= 1 || reinterpret_cast<std::uintptr_t>(data) % alignment == 0;
    void* resized = aligned ? ::mremap(data, oldBytes, bytes, 0) : MAP_FAILED;
    if (resized != MAP_FAILED)
        return resized;
    void* target = MapMemory(bytes, alignment);
    if (!target)
        return nullptr;
    resized = ::mremap(data, oldBytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    // A move that fails may have unmapped the target already, and another thread may
    // have mapped those addresses since: they are left as they are (addresses only, no
    // memory, and only when memory has run out).
    return resized == MAP_FAILED ? nullptr : resized;
}

void AdviseHugePages(void* data, std::size_t bytes)
{
    ::madvise(data, bytes, MADV_HUGEPAGE);
}

void DiscardPages(void* data, std::size_t bytes)
{
    ::madvise(data, bytes, MADV_DONTNEED);
}

std::optional<FileIdentity> IdentityOf(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat st
    { };
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

ReadableFile::ReadableFile(const QString& name)
{
    const QByteArray path = QFile::encodeName(name);
    // O_NONBLOCK: a FIFO put in the file's place must not make the open wait.
    fd_ = path.isEmpty() ? -1 : ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

ReadableFile::~ReadableFile()
{
    Close(fd_);
}

std::optional<FileIdentity> ReadableFile::Identity() const
{
    struct stat st
    { };
    if (fd_ < 0 || ::fstat(fd_, &st) != 0)
        return std::nullopt;
    return IdentityFrom(st);
}

bool ReadableFile::IsRegular() const
{
    const std::optional<FileIdentity> identity = Identity();
    return identity && identity->Regular;
}

std::optional<std::size_t> ReadableFile::Read(char* buffer, std::size_t size)
{
    if (fd_ < 0)
        return std::nullopt;
    return ReadFully(buffer, size, [&](char* to, std::size_t count, std::size_t) { return ::read(fd_, to, count); });
}

std::optional<std::size_t> ReadableFile::ReadAt(std::int64_t offset, char* buffer, std::size_t size) const
{
    if (fd_ < 0 || offset < 0)
        return std::nullopt;
    return ReadFully(buffer, size, [&](char* to, std::size_t count, std::size_t done) {
        return ::pread(fd_, to, count, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    });
}

FileLock FileLock::OnLockFile(const QString& path, int waitMs)
{
    FileLock lock;
    const QByteArray encoded = QFile::encodeName(path);
    lock.fd_ = ::open(encoded.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (lock.fd_ < 0)
        return lock;
    // Polled in short steps rather than waited for, so that a holder that is stuck is
    // given up on after waitMs.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (::flock(lock.fd_, LOCK_EX | LOCK_NB) == 0) {
            lock.locked_ = true;
            return lock;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited.elapsed() >= waitMs)
            return lock;
        ::usleep(LockPollMs * 1000);
    }
}

FileLock FileLock::OnDirectory(const QString& path)
{
    // Locks of a directory work as those of a file, and leave no lock file behind.
    FileLock lock;
    lock.fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock.fd_ < 0)
        return lock;
    int result = 0;
    while ((result = ::flock(lock.fd_, LOCK_EX)) != 0 && errno == EINTR) { }
    lock.locked_ = result == 0;
    return lock;
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_)
    , locked_(other.locked_)
{
    other.fd_ = -1;
    other.locked_ = false;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    if (this != &other) {
        Close(fd_);
        fd_ = other.fd_;
        locked_ = other.locked_;
        other.fd_ = -1;
        other.locked_ = false;
    }
    return *this;
}

FileLock::~FileLock()
{
    // Closing the descriptor releases the lock. A lock file stays: removing it would let
    // a waiting holder lock a file that a newcomer no longer sees.
    Close(fd_);
}

std::optional<int> LowerPriorityToIdle()
{
    // getpriority may return -1 legitimately; errno tells a failure apart.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    if (errno != 0 || nice >= IdleNice || !CanReturnTo(nice))
        return std::nullopt;
    if (::setpriority(PRIO_PROCESS, 0, IdleNice) != 0)
        return std::nullopt;
    return nice;
}

void RestorePriority(int priority)
{
    ::setpriority(PRIO_PROCESS, 0, priority);
}

void KeepLargeBlocksInTheHeap()
{
#ifdef __GLIBC__
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
}

} // namespace Platform

/*
 * Implements the shared block on POSIX: a named semaphore serves as the lock and a POSIX
 * shared-memory object, mapped at kBlockSize, holds the block. The constructor opens the semaphore
 * first, then creates or opens the memory. Only the creator sizes and zeroes the block and then
 * posts the semaphore, so readers that arrive earlier wait until it is ready. acquireLock and
 * releaseLock take and give back one count around each read, and releaseResources undoes whatever
 * the constructor obtained.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/share_info_mapping.h"
#include "util/little_endian.h"

namespace chat {

namespace {

// Read and write for owner, group and others; the process umask may narrow this at creation, which
// is why the constructor sets the memory's mode again with fchmod.
constexpr mode_t kOpenToEveryUser = 0666;

}  // namespace

ShareInfoMapping::ShareInfoMapping(std::string name, std::chrono::milliseconds lockWait)
    : name_(std::move(name)), lockWait_(lockWait) {
    // A new lock starts taken: the block is not free until its creator has initialised it.
    lock_ = ::sem_open((name_ + kLockSuffix).c_str(), O_CREAT, kOpenToEveryUser, 0);
    if (lock_ == SEM_FAILED) {
        throw std::runtime_error("Create Event Fail");
    }
    bool created = true;
    // O_EXCL decides who the creator is: only the process whose open makes the object initialises
    // it, and every other process reopens the existing one.
    fd_ = ::shm_open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kOpenToEveryUser);
    if (fd_ < 0 && errno == EEXIST) {
        created = false;
        fd_ = ::shm_open(name_.c_str(), O_RDWR | O_CLOEXEC, 0);
    }
    if (fd_ < 0 || (created && (::fchmod(fd_, kOpenToEveryUser) != 0 ||
                                ::ftruncate(fd_, static_cast<off_t>(kBlockSize)) != 0))) {
        releaseResources();
        throw std::runtime_error("Create FileMapping Fail");
    }
    block_ = ::mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (block_ == MAP_FAILED) {
        block_ = nullptr;
        releaseResources();
        throw std::runtime_error("Get FileMapping Buff Fail");
    }
    if (created) {
        std::memset(block_, 0, kBlockSize);
        storeLE<std::uint32_t>(block_, kEmptyUsedLength);
        // A lock left behind by an earlier block may still hold a count; the new block must be
        // free exactly once.
        while (::sem_trywait(lock_) == 0) {
        }
        ::sem_post(lock_);
    }
}

ShareInfoMapping::~ShareInfoMapping() {
    releaseResources();
}

void ShareInfoMapping::releaseResources() {
    if (block_ != nullptr) {
        ::munmap(block_, kBlockSize);
        block_ = nullptr;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (lock_ != SEM_FAILED) {
        ::sem_close(lock_);
        lock_ = SEM_FAILED;
    }
}

// A block opened before its creator sized it must not be touched beyond its real size.
std::span<const std::uint8_t> ShareInfoMapping::wholeBlock() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || static_cast<std::size_t>(status.st_size) < kBlockSize) {
        return {};
    }
    return {static_cast<const std::uint8_t*>(block_), kBlockSize};
}

bool ShareInfoMapping::acquireLock() {
    timespec deadline{};
    ::clock_gettime(CLOCK_REALTIME, &deadline);
    // For example, 5000 ms is 5,000,000,000 ns, so 5 is added to tv_sec and 0 to tv_nsec; any
    // nanosecond sum past one second carries into tv_sec below.
    const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(lockWait_).count();
    deadline.tv_sec += static_cast<time_t>(wait / 1'000'000'000);
    deadline.tv_nsec += static_cast<long>(wait % 1'000'000'000);
    if (deadline.tv_nsec >= 1'000'000'000) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1'000'000'000;
    }
    int result;
    do {
        // sem_timedwait compares against CLOCK_REALTIME, hence the absolute deadline. A signal
        // that interrupts the wait retries with the same deadline, so the total wait does not
        // grow.
        result = ::sem_timedwait(lock_, &deadline);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void ShareInfoMapping::releaseLock() {
    ::sem_post(lock_);
}

// Unlinking removes only the names; processes that already have the block or the semaphore open
// keep using them until they close them.
void ShareInfoMapping::remove(const std::string& name) {
    ::shm_unlink(name.c_str());
    ::sem_unlink((name + kLockSuffix).c_str());
}

}  // namespace chat

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/share_info_mapping.h"
#include "util/little_endian.h"

namespace chat {

ShareInfoMapping::ShareInfoMapping(std::string name, std::chrono::milliseconds lockWait)
    : name_(std::move(name)), lockWait_(lockWait) {
    // Auto-reset and not signalled: the block is not free until its creator has initialised it.
    lock_ = ::CreateEventA(nullptr, FALSE, FALSE, (name_ + kLockSuffix).c_str());
    if (lock_ == nullptr) {
        throw std::runtime_error("Create Event Fail");
    }
    // Open to every user (a null access-control list) and inheritable, as the platform makes it.
    SECURITY_DESCRIPTOR descriptor{};
    ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, TRUE};
    ::SetLastError(ERROR_SUCCESS);
    mapping_ = ::CreateFileMappingA(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                    static_cast<DWORD>(kBlockSize), name_.c_str());
    const bool created = ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (mapping_ == nullptr) {
        releaseResources();
        throw std::runtime_error("Create FileMapping Fail");
    }
    // A mapping made smaller by someone else still spans a whole page, more than the block.
    block_ = ::MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, kBlockSize);
    if (block_ == nullptr) {
        releaseResources();
        throw std::runtime_error("Get FileMapping Buff Fail");
    }
    if (created) {
        std::memset(block_, 0, kBlockSize);
        storeLE<std::uint32_t>(block_, kEmptyUsedLength);
        ::SetEvent(lock_);
    }
}

ShareInfoMapping::~ShareInfoMapping() {
    releaseResources();
}

void ShareInfoMapping::releaseResources() {
    if (block_ != nullptr) {
        ::UnmapViewOfFile(block_);
        block_ = nullptr;
    }
    for (void** handle : {&mapping_, &lock_}) {
        if (*handle != nullptr) {
            ::CloseHandle(*handle);
            *handle = nullptr;
        }
    }
}

std::span<const std::uint8_t> ShareInfoMapping::wholeBlock() const {
    return {static_cast<const std::uint8_t*>(block_), kBlockSize};
}

bool ShareInfoMapping::acquireLock() {
    const auto wait = std::min<long long>(lockWait_.count(), INFINITE - 1);
    return ::WaitForSingleObject(lock_, static_cast<DWORD>(wait)) == WAIT_OBJECT_0;
}

void ShareInfoMapping::releaseLock() {
    ::SetEvent(lock_);
}

void ShareInfoMapping::remove(const std::string&) {}

}  // namespace chat

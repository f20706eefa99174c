#include <windows.h>

#include <stdexcept>

#include "app/single_instance_lock.h"

namespace chat {

// A manual-reset event, never signalled: only its existence counts. The system closes it with
// the process, however the process ends.
SingleInstanceLock::SingleInstanceLock() : event_(::CreateEventA(nullptr, TRUE, FALSE, kLockName)) {
    if (event_ == nullptr) {
        throw std::runtime_error("内部错误 137");
    }
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(event_);
        throw std::runtime_error("客服系统已在运行中！");
    }
}

SingleInstanceLock::~SingleInstanceLock() {
    ::CloseHandle(event_);
}

}  // namespace chat

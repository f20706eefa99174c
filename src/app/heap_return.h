#pragma once
// Keeps the program's resident memory close to what it uses where the C library is glibc, whose
// heaps keep what is freed; elsewhere it does nothing.
//
// glibc gives blocks of 128 KiB and more a mapping of their own, given back when they are freed,
// but raises that threshold to the largest such block freed so far (up to 32 MiB): after the first
// large list, the program's large blocks (inflated bodies, long messages and their layouts) came
// from its heaps, and under a busy room the holes they left made the heaps grow. So the threshold
// is fixed at 128 KiB. The small blocks of a flood (a long chatter list's records, the messages
// trimmed from a chat box) leave holes too, which later blocks fill only in part: once a minute
// the heaps' whole free pages are given back to the system.
#include <QTimer>
#include <chrono>

namespace chat {

class HeapReturn {
  public:
    static constexpr std::chrono::seconds kPeriod{60};

    // Fixes the threshold; called first thing in main, before blocks are allocated in quantity.
    static void keepLargeBlocksOutOfTheHeaps();

    // Gives the free pages back every kPeriod, on the thread that makes it (which must have an
    // event loop).
    HeapReturn();

  private:
    QTimer timer_;
};

}  // namespace chat

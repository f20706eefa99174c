/*
 * Pins glibc's mmap threshold and trims its free heap pages on a timer; without glibc, both do
 * nothing.
 */
#include "app/heap_return.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace chat {

void HeapReturn::keepLargeBlocksOutOfTheHeaps() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

HeapReturn::HeapReturn() {
#if defined(__GLIBC__)
    timer_.callOnTimeout([] { malloc_trim(0); });
    timer_.start(kPeriod);
#endif
}

}  // namespace chat

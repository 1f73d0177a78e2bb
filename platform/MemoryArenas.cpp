/*
 * Caps the C library's malloc arenas at the default walk thread count through mallopt.
 */
#include "platform/MemoryArenas.h"

#include "platform/DirWalk.h"

#include <malloc.h>

namespace kes::platform {

void LimitMemoryArenas() {
    (void)mallopt(M_ARENA_MAX, static_cast<int>(DefaultWalkThreads()));
}

} // namespace kes::platform

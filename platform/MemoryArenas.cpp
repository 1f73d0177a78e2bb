#include "platform/MemoryArenas.h"

#include <malloc.h>

namespace kes::platform {

void LimitMemoryArenas(unsigned arenas) {
    if (arenas > 0) (void)mallopt(M_ARENA_MAX, static_cast<int>(arenas));
}

} // namespace kes::platform

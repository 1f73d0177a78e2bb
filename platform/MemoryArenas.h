#pragma once
// How many allocator arenas the process may have.
//
// The C library gives each new thread an arena of its own, up to eight per
// processor, and memory freed into an arena stays with it. A walk's workers
// each build their part of a large tree in their own arena, so with one
// arena per worker every worker keeps its own high-water mark; sharing a few
// arenas keeps a scan of a million files some megabytes smaller, at no
// measured cost in speed.
namespace kes::platform {

// One arena per walk thread of the default count (DefaultWalkThreads()).
// Call before threads start (at the top of main).
void LimitMemoryArenas();

} // namespace kes::platform

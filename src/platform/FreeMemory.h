#pragma once
// Handing memory that the program has freed back to the system. The allocator keeps freed blocks for
// later use, up to tens of megabytes for each thread that allocated them; after a large file's parse on
// one of several threads, that is memory no one uses but the process still holds.

namespace FreeMemory {
// Returns what the allocator holds free, in every thread's arena, to the system.
void giveBack();
} // namespace FreeMemory

#pragma once
// Large native buffers kept for reuse on the thread that released them.
//
// Reading a story takes buffers of several megabytes (its native text, the string text, the
// record table). The C allocator hands blocks of that size back to the system when they are
// freed, so every parse would fault each of their pages in again, zero-filled by the
// kernel: that was most of the time a parse took. A thread keeps the last few large blocks
// it released, and the next request of a similar size takes one as it is.
//
// Only this thread's own blocks are kept, so nothing here is shared between threads. A
// block freed on another thread than the one that took it goes to that other thread.

#include <cstddef>

namespace game::SpareBlocks {

// Requests below this size are plain malloc and free: the C allocator keeps those itself.
inline constexpr size_t kMinBytes = 128 * 1024;
// What one thread keeps at most: the number of blocks and their total size.
inline constexpr size_t kMaxKept = 4;
inline constexpr size_t kMaxKeptBytes = 64u * 1024 * 1024;

// A block of at least `bytes` bytes, its contents undefined; `capacity` receives its real
// size, to be passed back to Free. A kept block is taken when one is at least as large and
// not much larger. Throws std::bad_alloc when memory runs out.
void* Allocate(size_t bytes, size_t& capacity);
// Keeps a large block for a later Allocate on this thread (dropping the oldest kept ones
// beyond the limits) or frees it.
void Free(void* block, size_t capacity);

// Frees every block this thread keeps, and the number of bytes it keeps now.
void ReleaseKept();
size_t KeptBytes();

}  // namespace game::SpareBlocks

/*
 * Replaces malloc and its kin, and every global operator new and delete, so that each allocation
 * call is counted before glibc's own allocator serves it. start() zeroes both counters and then
 * sets the shared flag, and stop() clears the flag and reads the counters, so only calls made
 * between the two are counted. The new forms add to one counter and the C forms to the other.
 * Frees and deletes are never counted.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own allocator under its internal names: the replacements below count and then
// hand over to it, so nothing else about allocation changes.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);
}

namespace {
// Every counted call reads this flag; it stays off until start().
std::atomic<bool> counting{false};
std::atomic<std::int64_t> news{0};
std::atomic<std::int64_t> mallocs{0};

// Relaxed ordering is enough here because only the final totals are read.
inline void count(std::atomic<std::int64_t>& c) {
    if (counting.load(std::memory_order_relaxed)) c.fetch_add(1, std::memory_order_relaxed);
}

// A zero-byte request becomes one byte so that each new yields a distinct pointer. Plain malloc
// serves alignments up to max_align_t, including the 0 that unaligned forms pass; a larger one,
// such as 64, goes to memalign. The call is counted even when allocation then fails.
void* new_or_throw(std::size_t size, std::size_t alignment) {
    count(news);
    if (size == 0) size = 1;
    void* p = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
}  // namespace

namespace alloc_counter {
void start() {
    // The counters are reset before the flag goes on, so counts from earlier runs are not carried
    // over.
    news = 0;
    mallocs = 0;
    counting = true;
}
Counts stop() {
    counting = false;
    return {news.load(), mallocs.load()};
}
}  // namespace alloc_counter

// Defined in the executable, these take the place of the C library's for every shared
// library of the process too (SDL, Xlib), which is what makes their allocations visible.
extern "C" {
void* malloc(std::size_t size) noexcept {
    count(mallocs);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    count(mallocs);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    count(mallocs);
    return __libc_realloc(p, size);
}
// Not counted: only allocations are.
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    count(mallocs);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    count(mallocs);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    count(mallocs);
    // For example, alignment 24 passes 24 % 8 == 0 but fails 24 & 23 == 16, giving EINVAL with
    // *out untouched, yet the call was already counted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(alignment, size);
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
}

void* operator new(std::size_t size) { return new_or_throw(size, 0); }
void* operator new[](std::size_t size) { return new_or_throw(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return new_or_throw(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return new_or_throw(size, static_cast<std::size_t>(a)); }
// The nothrow forms reuse the throwing path and turn its bad_alloc into nullptr.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return new_or_throw(size, 0);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return new_or_throw(size, 0);
    } catch (...) {
        return nullptr;
    }
}
// Every delete form frees the same way, since every new form got its memory from __libc_malloc or
// __libc_memalign.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }

// The region allocator, and the definitions of the library's allocation hooks and of the
// global operator new and delete that route to it.
#include "physics/region.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "physics/physics.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace physics {

namespace {

// Size classes: multiples of 16 up to 1 KB, then four classes between powers of two.
constexpr size_t k_smallLimit = 1024;
constexpr int k_smallClasses = 64;
// Powers 10 to 63 get four classes each, 216 in all, on top of the 64 small ones: indices run from
// 0 to 279.
constexpr int k_classCount = k_smallClasses + 4 * 54;

// Every block starts with this, right before the pointer handed out (which stays 16-aligned).
struct Prefix {
    uint64_t classIndex;  // or k_alignedMark: the block starts `offset` bytes before
    uint64_t offset;
};
static_assert(sizeof(Prefix) == Region::k_minAlignment, "the prefix keeps blocks aligned");
constexpr uint64_t k_alignedMark = ~uint64_t(0);

// Address space is made usable in steps of this size as the high-water mark rises.
constexpr size_t k_commitStep = size_t(1) << 20;
constexpr uint64_t k_magic = 0x5343454e454c4142ULL;

// Taking size - 1 keeps an exact power of two as the top class of the group below it. 1500 has
// power 10 and quarter 256, so step = (476 + 255) / 256 = 2 and the class is 65. 2048 gives step 4
// and class 67, while 2049 starts the next group at 68. Size 0 shares class 0 with sizes 1 to 16.
int ClassOf(size_t size) {
    if (size <= k_smallLimit) {
        return size == 0 ? 0 : static_cast<int>((size - 1) / 16);
    }
    const int power = 63 - __builtin_clzll(static_cast<unsigned long long>(size - 1));
    const size_t quarter = size_t(1) << (power - 2);
    const size_t step = (size - (size_t(1) << power) + quarter - 1) / quarter;  // 1 to 4
    return k_smallClasses + (power - 10) * 4 + static_cast<int>(step) - 1;
}

// The inverse of ClassOf, giving the largest size a class holds: 65 gives 1024 + 2 * 256 = 1536.
// The two must change together, because blocks are carved and accounted by this size.
size_t ClassSize(int index) {
    if (index < k_smallClasses) {
        return static_cast<size_t>(index + 1) * 16;
    }
    const int power = (index - k_smallClasses) / 4 + 10;
    const size_t step = static_cast<size_t>((index - k_smallClasses) % 4) + 1;
    return (size_t(1) << power) + step * (size_t(1) << (power - 2));
}

size_t RoundUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

// The live regions, for finding the one a freed pointer belongs to. Changed only when a
// region is made or dropped; read by every delete while any region exists.
constexpr int k_maxRegions = 64;
// An empty slot holds nullptr. Slots are claimed and cleared by compare-exchange, so making or
// dropping a region takes no lock.
std::atomic<Region*> g_regions[k_maxRegions];
std::atomic<int> g_regionCount{0};
std::atomic<int> g_slotsUsed{0};  // no region beyond this slot was ever registered

// A spin lock held for a scope, released on an exception too. It is not recursive: code running
// under a region's lock must not call that region's Allocate or Free, or it would spin forever.
class BusyLock {
public:
    explicit BusyLock(std::atomic_flag* flag) : m_flag(flag) {
        while (m_flag->test_and_set(std::memory_order_acquire)) {
        }
    }
    ~BusyLock() { m_flag->clear(std::memory_order_release); }

private:
    std::atomic_flag* m_flag;
};

// Decides only where this thread's new blocks come from. Frees go by the pointer's address
// instead.
thread_local Region* t_active = nullptr;

}  // namespace

// Lies at the region's first byte, so a checkpoint carries the allocator's state along with the
// blocks. Its pointers are absolute, which works because a region never moves.
struct Region::Header {
    uint64_t magic;
    size_t top;   // the high-water mark, from the region's start
    size_t live;  // bytes of blocks handed out
    // One list head per class. The link to the next free block is stored in the first bytes of the
    // freed block itself.
    void* freeBlocks[k_classCount];
    void* roots[static_cast<int>(RegionRoot::count)];
};

// Only address space is taken at first. Fresh anonymous pages read as zero, so the live count, the
// free lists and the roots need no explicit setup once the header is committed.
Region::Region(size_t reserveBytes) {
    m_reserve = RoundUp(reserveBytes, k_commitStep);
    void* base =
        mmap(nullptr, m_reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) {
        throw std::bad_alloc();
    }
    m_base = static_cast<unsigned char*>(base);
    Commit(sizeof(Header));
    Header* header = TheHeader();
    header->magic = k_magic;
    header->top = RoundUp(sizeof(Header), k_minAlignment);
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker scans the readable part: what lives outside and is reachable only
    // from the scene in here is not a leak.
    __lsan_register_root_region(m_base, m_reserve);
#endif
    for (int i = 0; i < k_maxRegions; ++i) {
        // Reset for each slot, because a failed exchange overwrites it with the region found
        // there.
        Region* empty = nullptr;
        if (g_regions[i].compare_exchange_strong(empty, this)) {
            // Raises the scan limit to cover slot i. A failed exchange reloads `used`, so the loop
            // also ends when another thread has already raised it far enough.
            int used = g_slotsUsed.load();
            while (used < i + 1 && !g_slotsUsed.compare_exchange_weak(used, i + 1)) {
            }
            g_regionCount.fetch_add(1);
            return;
        }
    }
    // A constructor that throws gets no destructor call, so the range is given back here.
    munmap(m_base, m_reserve);
    throw std::bad_alloc();
}

// The slot is cleared before the unmapping, so that Containing does not match this region once the
// system can reuse the addresses.
Region::~Region() {
    for (auto& slot : g_regions) {
        Region* self = this;
        if (slot.compare_exchange_strong(self, nullptr)) {
            g_regionCount.fetch_sub(1);
            break;
        }
    }
#if defined(__SANITIZE_ADDRESS__)
    __lsan_unregister_root_region(m_base, m_reserve);
#endif
    munmap(m_base, m_reserve);
}

Region::Header* Region::TheHeader() const {
    return reinterpret_cast<Header*>(m_base);
}

// Grows the usable part in whole steps: an end of 1,100,000 makes 2 MB usable. The mark is kept in
// the Region object, outside the copied bytes, and Restore does not lower it.
void Region::Commit(size_t end) {
    if (end <= m_committed) {
        return;
    }
    const size_t committed = std::min(RoundUp(end, k_commitStep), m_reserve);
    if (mprotect(m_base + m_committed, committed - m_committed, PROT_READ | PROT_WRITE) != 0) {
        throw std::bad_alloc();
    }
    m_committed = committed;
}

// The caller holds m_busy. A freed block of the same class is preferred; otherwise a new one is
// cut at the high-water mark. Size 100 falls in class 6, so it takes 112 bytes plus the 16 of the
// prefix.
void* Region::AllocateBlock(size_t size) {
    Header* header = TheHeader();
    const int index = ClassOf(size);
    if (index >= k_classCount) {
        return nullptr;
    }
    const size_t blockSize = ClassSize(index);
    header->live += blockSize;
    // A reused block still has the prefix from when it was cut, and that names this same class, so
    // only the list changes. Its old contents are not cleared.
    if (void* reused = header->freeBlocks[index]) {
        header->freeBlocks[index] = *static_cast<void**>(reused);
        return reused;
    }
    const size_t start = header->top;
    const size_t end = start + sizeof(Prefix) + blockSize;
    if (end > m_reserve) {
        // Nothing is handed out, so the count added above is taken back.
        header->live -= blockSize;
        return nullptr;
    }
    Commit(end);
    header->top = end;
    auto* prefix = reinterpret_cast<Prefix*>(m_base + start);
    prefix->classIndex = static_cast<uint64_t>(index);
    prefix->offset = 0;
    return prefix + 1;
}

void* Region::Allocate(size_t size, size_t alignment) {
    BusyLock lock(&m_busy);
    if (alignment <= k_minAlignment) {
        return AllocateBlock(size);
    }
    // The extra `alignment` bytes leave room to move up to an aligned address. For size 100 at
    // alignment 64 the block has 176 bytes; if it starts at 0x1010, the result is 0x1040, offset
    // 48, and 48 + 100 still fits.
    auto* block = static_cast<unsigned char*>(AllocateBlock(size + alignment));
    if (block == nullptr) {
        return nullptr;
    }
    const auto address = reinterpret_cast<uintptr_t>(block);
    auto* aligned = reinterpret_cast<unsigned char*>(RoundUp(address, alignment));
    if (aligned != block) {
        // At least one prefix's width past the block's start: both are 16-aligned.
        auto* prefix = reinterpret_cast<Prefix*>(aligned) - 1;
        // This second prefix lies in the skipped bytes and leaves the block's own prefix intact,
        // so Free can step back to it.
        prefix->classIndex = k_alignedMark;
        prefix->offset = static_cast<uint64_t>(aligned - block);
    }
    return aligned;
}

// Pushes the block on its class's list, where the next request of that class takes it first.
// Blocks are never merged or split, and the high-water mark does not fall here.
void Region::Free(void* pointer) {
    if (pointer == nullptr) {
        return;
    }
    BusyLock lock(&m_busy);
    const Prefix* prefix = static_cast<const Prefix*>(pointer) - 1;
    // An over-aligned pointer is first turned back into the block's start, whose prefix holds the
    // real class.
    if (prefix->classIndex == k_alignedMark) {
        pointer = static_cast<unsigned char*>(pointer) - prefix->offset;
        prefix = static_cast<const Prefix*>(pointer) - 1;
    }
    Header* header = TheHeader();
    const int index = static_cast<int>(prefix->classIndex);
    header->live -= ClassSize(index);
    *static_cast<void**>(pointer) = header->freeBlocks[index];
    header->freeBlocks[index] = pointer;
}

size_t Region::UsedBytes() const {
    return TheHeader()->top;
}

// Counts whole class sizes without prefixes: a request for 100 bytes adds 112.
size_t Region::LiveBytes() const {
    return TheHeader()->live;
}

// The reference points into the header itself, so a pointer assigned through it is saved and
// restored with the region.
void*& Region::Root(RegionRoot root) {
    return TheHeader()->roots[static_cast<int>(root)];
}

void Region::Save(RegionCheckpoint* checkpoint) const {
    // If this region were active, growing the checkpoint's buffer would otherwise allocate inside
    // the very range being copied.
    OutsideRegions outside;
    const size_t used = UsedBytes();
    checkpoint->m_region = this;
    checkpoint->m_bytes.resize(used);
    std::memcpy(checkpoint->m_bytes.data(), m_base, used);
}

void Region::Restore(const RegionCheckpoint& checkpoint) {
    // The copied bytes hold absolute addresses, which mean nothing at another region's base.
    if (checkpoint.m_region != this) {
        return;
    }
    // Must be read before the copy, which overwrites the header and the mark in it.
    const size_t usedNow = UsedBytes();
    const size_t used = checkpoint.m_bytes.size();
    Commit(used);
    std::memcpy(m_base, checkpoint.m_bytes.data(), used);
    if (usedNow <= used) {
        return;
    }
    // Above the mark the region is zero, as it is before anything is first placed there; a
    // large stretch goes back to the system, which gives zero pages again.
    const size_t pageSize = 4096;
    const size_t pagesFrom = RoundUp(used, pageSize);
    const size_t pagesTo = usedNow / pageSize * pageSize;
    // Only a stretch of more than 16 whole pages goes back to the system. With used = 5000 and
    // usedNow = 200000, bytes 5000 to 8192 and 196608 to 200000 are cleared by hand and the pages
    // between are dropped.
    if (pagesTo > pagesFrom + 16 * pageSize) {
        std::memset(m_base + used, 0, pagesFrom - used);
        madvise(m_base + pagesFrom, pagesTo - pagesFrom, MADV_DONTNEED);
        std::memset(m_base + pagesTo, 0, usedNow - pagesTo);
    } else {
        std::memset(m_base + used, 0, usedNow - used);
    }
}

Region* Region::Containing(const void* pointer) {
    // Keeps a delete down to one atomic load while no region exists.
    if (g_regionCount.load(std::memory_order_relaxed) == 0) {
        return nullptr;
    }
    const int used = g_slotsUsed.load(std::memory_order_relaxed);
    for (int i = 0; i < used; ++i) {
        Region* region = g_regions[i].load(std::memory_order_acquire);
        // Slots below the limit can be empty again after a region was dropped, so the scan skips
        // them and goes on.
        if (region != nullptr && region->Contains(pointer)) {
            return region;
        }
    }
    return nullptr;
}

Region* Region::Active() {
    return t_active;
}

// The previous region is kept in the object, so nested scopes must end in reverse order and on the
// thread that began them.
ActiveRegion::ActiveRegion(Region* region) : m_previous(t_active) {
    t_active = region;
}

ActiveRegion::~ActiveRegion() {
    t_active = m_previous;
}

}  // namespace physics

namespace {

void* AllocateOutside(size_t size, size_t alignment) {
    // malloc(0) may return nullptr, which AllocateOrThrow would take for a failure.
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    void* pointer = nullptr;
    return posix_memalign(&pointer, alignment, size) == 0 ? pointer : nullptr;
}

// A full region yields nullptr; there is no fallback to malloc while one is active.
void* AllocateAnywhere(size_t size, size_t alignment) {
    if (physics::Region* region = physics::t_active) {
        return region->Allocate(size, alignment);
    }
    return AllocateOutside(size, alignment);
}

// A new-handler is expected to free memory, install another handler, throw or end the program. If
// it merely returns, the allocation is tried again, without limit.
void* AllocateOrThrow(size_t size, size_t alignment) {
    for (;;) {
        if (void* pointer = AllocateAnywhere(size, alignment)) {
            return pointer;
        }
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

// The new-handler still runs here; whatever it throws becomes nullptr.
void* AllocateOrNull(size_t size, size_t alignment) noexcept {
    try {
        return AllocateOrThrow(size, alignment);
    } catch (...) {
        return nullptr;
    }
}

// The address alone picks the owner, so a block may be freed after its region stopped being
// active, or on another thread. Memory from posix_memalign also goes to free().
void Release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    if (physics::Region* region = physics::Region::Containing(pointer)) {
        region->Free(pointer);
        return;
    }
    std::free(pointer);
}

constexpr size_t k_plain = physics::Region::k_minAlignment;

}  // namespace

// The library's allocation hooks: its definitions in libbox2d are replaced by these.
void* b2Alloc_Default(int32 size) {
    // A failed request comes back as nullptr without calling the new-handler, unlike in operator
    // new.
    return AllocateAnywhere(static_cast<size_t>(size), k_plain);
}

void b2Free_Default(void* mem) {
    Release(mem);
}

void* operator new(std::size_t size) {
    return AllocateOrThrow(size, k_plain);
}
void* operator new[](std::size_t size) {
    return AllocateOrThrow(size, k_plain);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, k_plain);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, k_plain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(size, static_cast<size_t>(alignment));
}

// This and the other forms of delete can ignore size and alignment: a region block's prefix
// records its class and offset, and free() needs neither.
void operator delete(void* pointer) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
    Release(pointer);
}
void operator delete(void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(pointer);
}
void operator delete[](void* pointer, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(pointer);
}

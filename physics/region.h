// A region: one reserved range of address space that can hold a running scene's whole state
// (its world, every block the library allocates for it, the scene object and its containers,
// the layer's tables for that world), so that copying the region's used part out and back
// gives the scene back bit for bit, at the same addresses.
//
// While a region is active on a thread (ActiveRegion), the library's allocations and the
// global operator new of that thread are served from it; a pointer inside a region is freed
// back to it wherever the free happens, and any other pointer goes to free(). With no region
// active, allocation is malloc's, as it would be without this file. See physics/README.md.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace physics {

// Per-region tables of the layer, found from the region's own header so that they are saved
// and restored with it.
enum class RegionRoot { springTable = 0, count = 8 };

class Region;

// A copy of a region's used part, owned outside every region.
class RegionCheckpoint {
public:
    // The bytes the copy holds (the region's high-water mark when it was taken).
    size_t Bytes() const { return m_bytes.size(); }
    bool Empty() const { return m_region == nullptr; }

private:
    friend class Region;
    const Region* m_region = nullptr;
    std::vector<unsigned char> m_bytes;
};

class Region {
public:
    // Far more address space than any scene reaches; only the used part is ever committed.
    static constexpr size_t k_defaultReserve = size_t(4) << 30;

    explicit Region(size_t reserveBytes = k_defaultReserve);
    // Must not be active on any thread. What still lives in it is dropped, never destroyed.
    ~Region();
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    // Memory of at least `size` bytes aligned to `alignment` (a power of two), or nullptr when
    // the reserve is exhausted.
    void* Allocate(size_t size, size_t alignment = k_minAlignment);
    // Takes back a pointer Allocate gave (nullptr is ignored).
    void Free(void* pointer);

    bool Contains(const void* pointer) const {
        const auto* p = static_cast<const unsigned char*>(pointer);
        return p >= m_base && p < m_base + m_reserve;
    }

    // The high-water mark: the bytes from the region's start that a checkpoint copies.
    size_t UsedBytes() const;
    // The bytes handed out and not yet freed.
    size_t LiveBytes() const;

    // Copies the used part into `checkpoint` (its buffer is reused when large enough).
    void Save(RegionCheckpoint* checkpoint) const;
    // Copies a checkpoint of this region back: every byte below its high-water mark, the
    // allocator's own state included, is as it was when it was taken, and the part above is
    // zero again as it was then.
    void Restore(const RegionCheckpoint& checkpoint);

    // A slot of the region's header for a table of the layer (nullptr until set).
    void*& Root(RegionRoot root);

    // The region holding `pointer`, or nullptr.
    static Region* Containing(const void* pointer);
    // The region active on the calling thread, or nullptr.
    static Region* Active();

    static constexpr size_t k_minAlignment = 16;

private:
    struct Header;
    Header* TheHeader() const;
    void Commit(size_t end);
    void* AllocateBlock(size_t size);

    unsigned char* m_base = nullptr;
    size_t m_reserve = 0;
    size_t m_committed = 0;  // readable and writable from m_base on; the rest is reserved only
    // Held by Allocate and Free: a block made on one thread may be freed on another (a
    // thread's own state, freed by the thread when it ends). Outside the copied bytes.
    std::atomic_flag m_busy = ATOMIC_FLAG_INIT;
};

// Makes `region` the calling thread's active region for the scope, or no region for nullptr
// (for code that must allocate outside, such as the drawer's buffers). Nests: the region
// active before comes back at the scope's end.
class ActiveRegion {
public:
    explicit ActiveRegion(Region* region);
    ~ActiveRegion();
    ActiveRegion(const ActiveRegion&) = delete;
    ActiveRegion& operator=(const ActiveRegion&) = delete;

private:
    Region* m_previous;
};

// No region for the scope: what is allocated meanwhile comes from malloc.
class OutsideRegions : public ActiveRegion {
public:
    OutsideRegions() : ActiveRegion(nullptr) {}
};

}  // namespace physics

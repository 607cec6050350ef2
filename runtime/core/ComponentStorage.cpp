// Slab storage for components. Every component is allocated through Component::operator new; the
// slots of one size class are carved in order from large blocks, so components of one type created
// together are adjacent and a hook walk over them streams through memory instead of visiting heap
// blocks scattered among objects, tokens and strings. Freed slots go on a per-class free list and are
// reused first. Blocks are never returned: a scene's worth of components is allocated again soon.
#include "runtime/core/Component.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace rt {
namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QR_COMPONENTS_ON_PLAIN_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(QR_COMPONENTS_ON_PLAIN_HEAP)
// The address sanitizer must see every component as its own heap block to catch use after removal.
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif

// Slot sizes are multiples of 8. A type aligned to 16 has a size that is a multiple of 16, so its slots,
// carved from 64-byte aligned blocks, stay 16-aligned.
constexpr std::size_t kGranule = 8;
constexpr std::size_t kLargest = 1024;         // bigger components use the ordinary heap
constexpr std::size_t kBlockBytes = 64 * 1024; // one block holds many slots of one class
constexpr std::size_t kClasses = kLargest / kGranule;

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    std::byte* cursor = nullptr; // next never-used slot of the newest block
    std::byte* end = nullptr;
};

class Slabs {
public:
    void* Allocate(std::size_t size) {
        const std::size_t k = ClassOf(size);
        const std::size_t slot = (k + 1) * kGranule;
        std::lock_guard lock(mutex_);
        SizeClass& c = classes_[k];
        if (c.free) {
            FreeSlot* s = c.free;
            c.free = s->next;
            return s;
        }
        if (c.cursor == nullptr || c.cursor + slot > c.end) {
            auto* block = static_cast<std::byte*>(::operator new (kBlockBytes, std::align_val_t{64}));
            blocks_.push_back(block);
            c.cursor = block;
            c.end = block + kBlockBytes - (kBlockBytes % slot);
        }
        void* p = c.cursor;
        c.cursor += slot;
        return p;
    }

    void Release(void* p, std::size_t size) noexcept {
        SizeClass& c = classes_[ClassOf(size)];
        std::lock_guard lock(mutex_);
        auto* s = static_cast<FreeSlot*>(p);
        s->next = c.free;
        c.free = s;
    }

    static bool Fits(std::size_t size) { return kPooled && size > 0 && size <= kLargest; }

private:
    static std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

    std::mutex mutex_;
    std::array<SizeClass, kClasses> classes_{};
    std::vector<std::byte*> blocks_;
};

// Never destroyed: components owned by static objects may be freed after every static destructor.
Slabs& TheSlabs() {
    static Slabs* s = new Slabs;
    return *s;
}

} // namespace

void* Component::operator new(std::size_t size) {
    if (!Slabs::Fits(size)) return ::operator new(size);
    return TheSlabs().Allocate(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!Slabs::Fits(size)) {
        // The unsized forms: clang before 19 does not declare the sized ones by default.
        ::operator delete(p);
        return;
    }
    TheSlabs().Release(p, size);
}

// Over-aligned component types are rare; they keep the ordinary aligned heap.
void* Component::operator new(std::size_t size, std::align_val_t align) {
    return ::operator new(size, align);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
}

} // namespace rt

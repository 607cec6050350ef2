// Where components live: one type's components side by side, every component its own memory however
// sizes and alignments mix and however often components come and go.
#include "runtime/core/Engine.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The sanitizer build keeps components on the ordinary heap.
constexpr bool kPlainHeap = qrtest::kAddressSanitizer;

constexpr float kFrame = 1.0f / 60.0f;

// Fills its payload with a value derived from its id, so an overlap with any other component shows.
template <std::size_t Bytes, std::size_t Align = alignof(std::max_align_t)>
class alignas(Align) Filled : public rt::Component {
public:
    static constexpr std::size_t kAlign = Align;
    explicit Filled(uint8_t id) : id_(id) { std::memset(payload_.data(), id, payload_.size()); }
    void Update() override { ++updates; }
    bool Intact() const {
        for (auto b : payload_)
            if (b != id_) return false;
        return true;
    }
    int updates = 0;

private:
    uint8_t id_;
    std::array<uint8_t, Bytes> payload_{};
};

template <class T> class ComponentStorageTest : public ::testing::Test {};

using Kinds = ::testing::Types<Filled<1>,      // the smallest slots
                               Filled<24>,     // a size that is not a multiple of 16
                               Filled<40, 16>, // 16-aligned
                               Filled<8, 64>,  // over-aligned
                               Filled<2000>>;  // larger than any slot
TYPED_TEST_SUITE(ComponentStorageTest, Kinds);

TYPED_TEST(ComponentStorageTest, ComponentsKeepTheirOwnAlignedMemoryThroughRemovalsAndReuse) {
    using T = TypeParam;
    rt::Engine engine;
    std::vector<rt::Handle<T>> live;
    std::vector<T*> all;
    uint8_t next = 1;
    // Several rounds of adding 300 and removing every third: freed memory is handed out again.
    for (int round = 0; round < 4; ++round) {
        for (int i = 0; i < 300; ++i) {
            rt::Object* o = engine.CreateObject("o");
            // A component of another size in between, so two classes of storage interleave.
            o->AddComponent<Filled<16>>(static_cast<uint8_t>(next + 1));
            T* c = o->AddComponent<T>(next);
            next = static_cast<uint8_t>(next % 250 + 2);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % T::kAlign, 0u);
            live.emplace_back(c);
        }
        for (std::size_t i = 0; i < live.size(); i += 3)
            if (live[i]) engine.Destroy(&live[i]->object());
        engine.Tick(kFrame);
    }
    engine.Tick(kFrame);
    int alive = 0;
    for (auto& h : live) {
        if (!h) continue;
        ++alive;
        EXPECT_TRUE(h->Intact());
        EXPECT_GT(h->updates, 0);
        for (auto* other : h->object().template GetComponents<Filled<16>>())
            EXPECT_TRUE(other->Intact());
    }
    EXPECT_GT(alive, 300);
}

TEST(ComponentLayoutTest, ComponentsOfOneTypeCreatedInARowAreAdjacentInMemory) {
    if (kPlainHeap) GTEST_SKIP() << "components are on the ordinary heap in the sanitizer build";
    // Each object and its transform, names and handles come in between; the hook walk must still
    // find the components packed together.
    using T = Filled<333>; // a size no other test here uses, so no freed slot of it is waiting
    rt::Engine engine;
    std::vector<uintptr_t> at;
    for (int i = 0; i < 64; ++i)
        at.push_back(reinterpret_cast<uintptr_t>(engine.CreateObject("o")->AddComponent<T>(1)));
    const uintptr_t slot = (sizeof(T) + 7) / 8 * 8;
    int adjacent = 0;
    for (std::size_t i = 1; i < at.size(); ++i)
        adjacent += at[i] == at[i - 1] + slot;
    // All but a jump to a fresh block, which happens at most once in 64.
    EXPECT_GE(adjacent, 62);
}

} // namespace

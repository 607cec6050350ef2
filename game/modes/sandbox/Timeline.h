#pragma once
// The recorded sandbox run: one sample per recording step, each holding the pose and motion of
// every vehicle part and the run time it was taken at. Samples are kept as plain values (they never
// leave memory, so there is nothing to gain from text), the oldest go once the recording spans more
// than kMaxRunSeconds, and recording at an index drops everything after it, so a forward scrub never
// reaches a run that was overwritten.
#include "runtime/core/Math.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace game::sandbox {

// One part's snapshot: position and rotation relative to its parent, and its body's motion (zero
// for a part without a body).
struct PartProperties {
    rt::Vec3 position{};
    rt::Quat rotation = rt::Quat::Identity();
    float angularVelocity = 0; // degrees per second
    rt::Vec2 velocity{};
};

struct Sample {
    double runTime = 0; // seconds of run time (scaled) since the run started
    std::vector<PartProperties> parts;
};

class Timeline {
public:
    // Ten minutes of run time; about 40,000 samples at the normal sampling pace.
    static constexpr double kMaxRunSeconds = 600;

    // Stores `sample` at `index`: what was at or after `index` goes first. Returns how many of the
    // oldest samples the bound dropped.
    int Record(int64_t index, Sample sample);
    // The sample at `index`, null when none is held there.
    const Sample* At(int64_t index) const;
    bool Has(int64_t index) const { return At(index) != nullptr; }
    // First and one-past-last index held (equal when empty).
    int64_t first() const { return first_; }
    int64_t end() const { return first_ + static_cast<int64_t>(samples_.size()); }
    std::size_t size() const { return samples_.size(); }
    bool empty() const { return samples_.empty(); }
    void Clear();
    // Bytes held by the samples (their part lists included), for the memory figure.
    std::size_t Bytes() const;

private:
    std::deque<Sample> samples_;
    int64_t first_ = 0;
};

} // namespace game::sandbox

/*
 * Keeps samples without gaps in a deque, where position k holds index first_ + k; recording,
 * trimming and lookup all preserve that relation.
 */
#include "game/modes/sandbox/Timeline.h"

namespace game::sandbox {

int Timeline::Record(int64_t index, Sample sample) {
    if (samples_.empty() || index < first_ || index > end()) {
        // Nothing held joins this index: it starts a new run of samples.
        samples_.clear();
        first_ = index;
    } else {
        // With indices 10 to 14 held, recording at 12 keeps 10 and 11 and appends the new sample
        // as 12.
        samples_.resize(static_cast<std::size_t>(index - first_));
    }
    samples_.push_back(std::move(sample));
    int dropped = 0;
    const double newest = samples_.back().runTime;
    // The newest sample always stays. Raising first_ with each drop leaves the remaining indices
    // unchanged.
    while (samples_.size() > 1 && newest - samples_.front().runTime > kMaxRunSeconds) {
        samples_.pop_front();
        ++first_;
        ++dropped;
    }
    return dropped;
}

const Sample* Timeline::At(int64_t index) const {
    if (index < first_ || index >= end()) return nullptr;
    return &samples_[static_cast<std::size_t>(index - first_)];
}

void Timeline::Clear() {
    samples_.clear();
    first_ = 0;
}

std::size_t Timeline::Bytes() const {
    std::size_t bytes = 0;
    for (const Sample& s : samples_)
        bytes += sizeof(Sample) + s.parts.capacity() * sizeof(PartProperties);
    return bytes;
}

} // namespace game::sandbox

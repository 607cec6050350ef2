/*
 * Keeps each transform's local pose and parent links, derives world values by walking up the
 * parents, and records which transforms moved. Setters store local values, then MarkChanged flags
 * the whole subtree and puts it on the engine's changed list, which a consumer empties with
 * TakeInto. Each transform remembers its own slot in that list, so it can be taken out without a
 * search. Whatever moves entries must therefore rewrite changedSlot_ too.
 */
#include "runtime/core/Transform.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Log.h"
#include "runtime/core/Object.h"

#include <algorithm>

namespace rt {

namespace {
float SafeDiv(float a, float b) {
    // A zero scale cannot be undone, so that axis becomes 0 instead of infinity or NaN.
    return std::fabs(b) < 1e-12f ? 0.0f : a / b;
}
} // namespace

// ---------------------------------------------------------------- changed list

void ChangedTransforms::Add(Transform& t) {
    t.changedSlot_ = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back(&t);
}

// The transform must be listed, because its slot is used as an index unchecked. Dropping B from
// [A, B, C] leaves a hole, [A, null, C]; dropping C then pops both tail slots and leaves [A] with
// no holes.
void ChangedTransforms::Drop(Transform& t) {
    slots_[t.changedSlot_] = nullptr;
    t.changedSlot_ = Transform::kUnlisted;
    ++holes_;
    // The newest entries are the ones most often taken back (a watcher's own moves): shrink from the end.
    while (!slots_.empty() && !slots_.back()) {
        slots_.pop_back();
        --holes_;
    }
    // Without a taker, removals would leave holes forever; squeezing them out when they are the
    // majority keeps the list within twice the listed count at a linear cost spread over the drops.
    if (holes_ > 64 && holes_ * 2 > slots_.size()) Compact();
}

// Slides the remaining entries down in their order; n never overtakes the read position, so
// working in place loses nothing.
void ChangedTransforms::Compact() {
    std::size_t n = 0;
    for (Transform* t : slots_)
        if (t) {
            t->changedSlot_ = static_cast<std::uint32_t>(n);
            slots_[n++] = t;
        }
    slots_.resize(n);
    holes_ = 0;
}

// Hands over the listed transforms without holes. Their hasChanged stays set, and a later move
// lists them again. Once taken, a transform that is destroyed is no longer removed from `out`, so
// the caller must not hold these pointers past that.
void ChangedTransforms::TakeInto(std::vector<Transform*>& out) {
    out.clear();
    out.swap(slots_); // both buffers are kept, so a steady taker does not allocate
    std::size_t n = 0;
    for (Transform* t : out)
        if (t) {
            t->changedSlot_ = Transform::kUnlisted;
            out[n++] = t;
        }
    out.resize(n);
    holes_ = 0;
}

// Undoes the listings made since the list had `mark` slots, clearing their hasChanged as well. A
// transform listed before the mark keeps its entry even if it moved again since.
void ChangedTransforms::RetractSince(std::size_t mark) {
    while (slots_.size() > mark) {
        if (Transform* t = slots_.back()) {
            t->hasChanged = false;
            t->changedSlot_ = Transform::kUnlisted;
        } else {
            --holes_;
        }
        slots_.pop_back();
    }
}

// ---------------------------------------------------------------- transform

ChangedTransforms& Transform::changedList() const {
    return owner_.engine().changedTransforms();
}

// Leaves no dangling pointer in the list; the engine must still exist here if the transform is
// listed.
Transform::~Transform() {
    Unlist();
}

void Transform::Unlist() {
    if (changedSlot_ < kRetired) changedList().Drop(*this);
}

void Transform::Retire() {
    Unlist();
    // MarkChanged lists only transforms at kUnlisted, so a retired one never gets back on the
    // list.
    changedSlot_ = kRetired;
}

void Transform::ClearChanged() {
    hasChanged = false;
    Unlist();
}

void Transform::MarkChanged() {
    if (changedSlot_ == kUnlisted) changedList().Add(*this);
    hasChanged = true;
    // Descends even when this transform was already listed, since a child may have been cleared on
    // its own.
    for (Transform* c : children_)
        c->MarkChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(Quat q) {
    localRotation_ = q.Normalized();
    MarkChanged();
}
void Transform::SetLocalScale(Vec3 s) {
    localScale_ = s;
    MarkChanged();
}

// Applies scale, rotation, then translation at each level up to the root. With scale 2, position x
// = 1 and no rotation or parent, local x = 3 becomes 7.
Vec3 Transform::TransformPoint(Vec3 local) const {
    Vec3 inParent = localPosition_ + localRotation_.Rotate(Vec3::Scale(localScale_, local));
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes the outermost parent first, the reverse order of TransformPoint: world x = 7 above
    // goes back to 6, then 3.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 r = localRotation_.Inverse().Rotate(inParent - localPosition_);
    return {SafeDiv(r.x, localScale_.x), SafeDiv(r.y, localScale_.y), SafeDiv(r.z, localScale_.z)};
}

Vec3 Transform::TransformVector(Vec3 local) const {
    // Subtracting the mapped origin cancels every translation and leaves rotation and scale.
    return TransformPoint(local) - TransformPoint({});
}

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
    return parent_ ? (parent_->rotation() * localRotation_).Normalized() : localRotation_;
}

void Transform::SetRotation(Quat q) {
    SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    // Multiplies per axis and ignores rotations, so it is only approximate when a rotated child
    // sits under an uneven scale.
    return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

// Follows the first child with a matching name at each level and never backtracks: if two children
// are called A and only the second has B, "A/B" gives null. An empty path returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = owner_.engine().roots();
    auto it = std::find(roots.begin(), roots.end(), &owner_);
    return static_cast<int>(it - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return; // root order is kept by the engine
    auto& list = parent_->children_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the index counts the remaining siblings: moving A to 1 in [A,
    // B, C] gives [B, A, C], and any larger index means last.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
    owner_.engine().NoteHierarchyChange();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform itself, so it counts as its own child; SetParent relies on that to
    // refuse self-parenting.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Only unlinks; marking the change and telling the engine are left to the caller.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) {
        Log::Warning("Cannot make '" + owner_.Path() + "' a child of its own descendant '" +
                     newParent->object().Path() + "'");
        return;
    }
    // World values depend on parent_, so they must be read before the links change.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    Transform* old = parent_;
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(wp) : wp;
        localRotation_ = newParent ? (newParent->rotation().Inverse() * wr).Normalized() : wr;
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 becomes local 3.
        localScale_ = {SafeDiv(ws.x, ps.x), SafeDiv(ws.y, ps.y), SafeDiv(ws.z, ps.z)};
    }
    // Needed in both modes: with worldPositionStays false the local values stay, but the world
    // pose may shift.
    MarkChanged();
    owner_.engine().OnParentChanged(owner_, old);
}

} // namespace rt

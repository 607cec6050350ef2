#pragma once
// Position, rotation and scale relative to a parent, with ordered children.
#include "runtime/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace rt {

class Object;
class Transform;

// The transforms whose hasChanged went up, each listed once, in the order they went up; one list per
// engine. A watcher (physics) takes it each step instead of testing the flag of everything it knows.
// Removed objects leave the list at once, so no entry outlives its transform.
class ChangedTransforms {
public:
    ChangedTransforms() = default;
    ChangedTransforms(const ChangedTransforms&) = delete;
    ChangedTransforms& operator=(const ChangedTransforms&) = delete;

    // Moves the listed transforms into `out` (replacing what it held), oldest first, and empties the
    // list. Their flags stay up for the taker to read and clear; a later change lists them again.
    void TakeInto(std::vector<Transform*>& out);
    // Listed transforms.
    std::size_t size() const { return slots_.size() - holes_; }
    bool empty() const { return size() == 0; }
    // A point to retract to: only changes may happen in between (no removals, no clearing).
    std::size_t mark() const { return slots_.size(); }
    // Takes back what was listed since `mark` and clears those flags: a watcher's own moves.
    void RetractSince(std::size_t mark);

private:
    friend class Transform;
    void Add(Transform& t);
    void Drop(Transform& t);
    void Compact();

    std::vector<Transform*> slots_; // null where a transform left
    std::size_t holes_ = 0;
};

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }

    // Local values
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    float localEulerZ() const { return localRotation_.EulerZ(); }
    void SetLocalEulerZ(float degrees) { SetLocalRotation(Quat::FromEulerZ(degrees)); }

    // World values
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    float eulerZ() const { return rotation().EulerZ(); }
    void SetEulerZ(float degrees) { SetRotation(Quat::FromEulerZ(degrees)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q);
    void Translate(Vec3 delta) { SetPosition(position() + delta); }
    void Rotate(float zDegrees) { SetLocalRotation(localRotation_ * Quat::FromEulerZ(zDegrees)); }

    Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().Rotate({0, 1, 0}); }

    // Conversions between this transform's local space and world space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return rotation().Rotate(local); }
    Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse().Rotate(world); }
    Vec3 TransformVector(Vec3 local) const; // with scale, no translation

    // Hierarchy
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    // Clears hasChanged (below) and takes the transform off the list; the next change lists it again.
    void ClearChanged();

private:
    friend class Engine;
    friend class ChangedTransforms;
    // Slot values past the list: not on it, and not on it for good (the object was removed).
    static constexpr std::uint32_t kUnlisted = UINT32_MAX;
    static constexpr std::uint32_t kRetired = UINT32_MAX - 1;
    void MarkChanged();
    void DetachFromParent();
    void Unlist();
    // The object was removed: off the list, and a stray write through an old pointer keeps it off.
    void Retire();
    ChangedTransforms& changedList() const;

    Object& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // Place on the engine's list, or one of the values past it. With the flag it fills the padding
    // after children_, so the transform keeps its size.
    std::uint32_t changedSlot_ = kUnlisted;

public:
    // Set whenever this transform or an ancestor changes, which also lists it in its engine's
    // ChangedTransforms; cleared by whoever watches (physics). Set it only through the setters.
    // Declared last, beside the slot and children_: a change stores the flag, reads the slot and walks
    // the children within 32 bytes instead of across two cache lines.
    bool hasChanged = false;
};

} // namespace rt

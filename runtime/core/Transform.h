#pragma once
// Position, rotation and scale relative to a parent, with ordered children.
#include "runtime/core/Math.h"

#include <string_view>
#include <vector>

namespace rt {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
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

    // Set whenever this transform or an ancestor changes; cleared by whoever watches (physics).
    bool hasChanged = false;

private:
    friend class Engine;
    void MarkChanged();
    void DetachFromParent();

    Object& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

} // namespace rt

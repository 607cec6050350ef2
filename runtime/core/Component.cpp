/*
 * Forwards a component's requests to the engine of the object it sits on, which keeps the routines
 * and delayed calls; the component's address serves as the owner key there. The methods reach the
 * engine through object_ without a check, so the component must be attached to an object first.
 */
#include "runtime/core/Component.h"

#include "runtime/core/Engine.h"
#include "runtime/core/Object.h"

namespace rt {

Transform& Component::transform() const {
    return object_->transform();
}
Engine& Component::engine() const {
    return object_->engine();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->engine().OnComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
    return engine().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    engine().StopRoutine(id);
}
void Component::StopAllRoutines() {
    engine().StopRoutinesOf(this);
}

void Component::Invoke(std::string name, float seconds, std::function<void()> fn) {
    engine().Invoke(this, std::move(name), seconds, -1, std::move(fn));
}
void Component::InvokeRepeating(std::string name, float seconds, float repeatRate, std::function<void()> fn) {
    // A negative rate becomes 0, because the engine takes a negative repeat as "call once", which
    // is how Invoke uses its -1.
    engine().Invoke(this, std::move(name), seconds, repeatRate < 0 ? 0 : repeatRate, std::move(fn));
}
void Component::CancelInvoke(std::string_view name) {
    engine().CancelInvoke(this, name);
}
void Component::CancelInvoke() {
    engine().CancelInvoke(this, std::nullopt);
}
bool Component::IsInvoking(std::string_view name) const {
    return engine().IsInvoking(this, name);
}

} // namespace rt

#pragma once
// A runtime module that takes part in the frame (physics, rendering, storage flush, ...).

namespace rt {

class Object;
class Component;

class System {
public:
    virtual ~System() = default;
    // First thing in a frame (input is applied here).
    virtual void FrameBegin(float /*unscaledDt*/) {}
    // One physics step of `dt` seconds, after the FixedUpdate hooks.
    virtual void PhysicsStep(float /*dt*/) {}
    // Right after PhysicsStep: deliver buffered contact callbacks.
    virtual void AfterPhysicsStep() {}
    // After the late hooks: draw the frame.
    virtual void Render() {}
    // After the immediate-mode GUI hooks: show the frame.
    virtual void Present() {}
    // After end-of-frame routines and removals: the last thing in a frame.
    virtual void FrameEnd() {}
    // The engine is about to remove a component / object (at the end of a frame or on a scene load).
    virtual void ComponentRemoved(Component&) {}
    // The app is pausing or quitting (storage flushes here).
    virtual void AppPausing() {}
    virtual void AppQuitting() {}
};

} // namespace rt

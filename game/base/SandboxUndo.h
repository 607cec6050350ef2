#pragma once
// The sandbox's stroke undo, offered to the camera's zoom controller (which carries the undo control
// of the sandbox screen) without it knowing the sandbox.
namespace game {

class SandboxUndo {
public:
    virtual ~SandboxUndo() = default;
    // Removes the last stroke drawn (after switching a running eraser back to the pencil).
    virtual void DestroyLastLine() = 0;
};

} // namespace game

#pragma once
// Something a pointer can press: UI buttons implement it, so tools can press them by object path.

namespace rt {

class Clickable {
public:
    virtual ~Clickable() = default;
    virtual bool Interactable() const = 0;
    // A full press and release over the element.
    virtual void Click() = 0;
};

} // namespace rt

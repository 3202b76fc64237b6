#pragma once
// The base of everything attached to an object: behaviours, colliders, renderers, audio sources,
// animation. A component belongs to exactly one object for its whole life.

namespace engine {

class GameObject;
class Transform;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;

    /// An enabled component on an active object takes part in the frame (entries, contacts, drawing).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

protected:
    Component() = default;
    /// Called when the component's enabled flag or its object's activity in the hierarchy changes.
    virtual void OnActivationChanged() {}

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
};

} // namespace engine

#pragma once
// The base of everything attached to an object: behaviours, colliders, renderers, audio sources,
// animation. A component belongs to exactly one object for its whole life.

#include <cstddef>

namespace engine {

class Behaviour;
class GameObject;
class Transform;
class Scene;

class Component {
public:
    virtual ~Component() = default;
    // Components live in recycled memory (RecycledMemory): a component of a size made before
    // costs no heap allocation. The virtual destructor passes the size of the whole object.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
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
    /// This component as a behaviour, or null: what a dynamic_cast to Behaviour gives, without
    /// its cost (objects are made, torn down and walked by this test hundreds of times a block).
    Behaviour* asBehaviour() const { return behaviour_; }

protected:
    Component() = default;
    /// Called when the component's enabled flag or its object's activity in the hierarchy changes.
    virtual void OnActivationChanged() {}

private:
    friend class GameObject;
    friend class Behaviour;
    GameObject* owner_ = nullptr;
    Behaviour* behaviour_ = nullptr; // set by Behaviour's constructor
    bool enabled_ = true;
};

} // namespace engine

#pragma once
// A scene object: name, tag, active flag, transform and components. Objects are made and
// destroyed only through their Scene.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/NameTable.h"
#include "platform/ObjectId.h"
#include "platform/RecycledMemory.h"
#include "platform/Transform.h"

namespace engine {

class Behaviour;
class Scene;

class GameObject {
public:
    GameObject(Scene& scene, ObjectId id, std::string_view name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    // Objects live in recycled memory (RecycledMemory), like their components.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Scene& scene() const { return *scene_; }
    ObjectId id() const { return id_; }

    const std::string& name() const { return *name_; }
    void SetName(std::string_view name) { name_ = &NameTable::Intern(name); }
    /// The tag, an exact text ("Player", "Coin", ...); empty for none.
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and under active parents only.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object and everything below it. Activating an object whose
    /// behaviours have not been created yet runs their creation entries at once.
    void SetActive(bool active);
    /// Set by Scene::Destroy: the object goes at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    /// Adds a component built from `args`; behaviours join the scene's frame in this order.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    /// The first component of type T (or derived from it), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    /// The first component of type T on this object or, depth first, below it.
    template <class T>
    T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    /// Every component of type T on this object and below it, depth first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren(out);
    }
    /// The components in order of attachment; the list's storage is recycled memory.
    using ComponentList =
        std::vector<std::unique_ptr<Component>, RecycledAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

private:
    friend class Transform;
    friend class Scene;
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    void RefreshActiveInHierarchy();

    Scene* scene_;
    ObjectId id_;
    const std::string* name_; // the name's copy in NameTable
    std::string tag_;
    Transform transform_;
    ComponentList components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    std::size_t orderIndex_ = 0; // position in the scene's creation-order list
};

} // namespace engine

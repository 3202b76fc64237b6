/*
 * Keeps an object's components, tag and active state in step with its scene. Attach registers each
 * behaviour with the scene, while its awake is requested only when the scene is live and the
 * object is active in the hierarchy. SetActive and OnParentChanged both go through
 * RefreshActiveInHierarchy, so the affected subtree is settled before the scene flushes creation.
 */
#include "platform/GameObject.h"

#include "platform/Behaviour.h"
#include "platform/RecycledMemory.h"
#include "platform/Scene.h"

namespace engine {

void* GameObject::operator new(std::size_t size) {
    return RecycledMemory::Take(size);
}
void GameObject::operator delete(void* p, std::size_t size) noexcept {
    RecycledMemory::Give(p, size);
}

GameObject::GameObject(Scene& scene, ObjectId id, std::string_view name)
    : scene_(&scene), id_(id), name_(&NameTable::Intern(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go in reverse order of attachment, so later ones may still use earlier ones.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    scene_->TagChanged(*this, old);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->owner_ = this;
    Component& c = *component;
    // Stored before the scene and the component are notified, so GetComponent already finds it by
    // then.
    components_.push_back(std::move(component));
    if (auto* b = c.asBehaviour()) {
        scene_->RegisterBehaviour(*b);
        if (scene_->live() && activeInHierarchy_) scene_->RequestAwake(*b);
    }
    c.OnActivationChanged();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
    // Objects that just became active run their creation entries at once.
    if (scene_->live()) scene_->FlushCreation();
}

void GameObject::OnParentChanged() {
    RefreshActiveInHierarchy();
    if (scene_->live()) scene_->FlushCreation();
}

void GameObject::RefreshActiveInHierarchy() {
    Transform* p = transform_.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // An unchanged result ends the walk: the children's flags depend only on this one and their
    // own.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_) {
        if (now && scene_->live()) {
            // A behaviour hidden and shown again has awakeCalled set and is not requested twice.
            if (auto* b = c->asBehaviour(); b && !b->awakeCalled()) scene_->RequestAwake(*b);
        }
        c->OnActivationChanged();
    }
    for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

} // namespace engine

/*
 * Gives components recycled memory and reaches the transform and scene through the owning object,
 * so owner_ must be set before those accessors or isActiveAndEnabled are used.
 */
#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/RecycledMemory.h"

namespace engine {

void* Component::operator new(std::size_t size) {
    return RecycledMemory::Take(size);
}
void Component::operator delete(void* p, std::size_t size) noexcept {
    RecycledMemory::Give(p, size);
}

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

void Component::SetEnabled(bool enabled) {
    // Setting the current value again stops here, without calling OnActivationChanged.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    OnActivationChanged();
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_->activeInHierarchy(); }

} // namespace engine

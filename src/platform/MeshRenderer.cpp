#include "platform/MeshRenderer.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace engine {

namespace {
// Every live renderer of the process in attachment order. Scenes keep no list of renderers, and
// two scenes live side by side during an asynchronous load, so InScene filters by scene.
// A renderer that goes leaves a hole: a released block takes a few hundred out at once, and
// erasing each would move the whole list every time. The holes are closed up, keeping the
// order, once they are half the list, or by the next InScene (which walks it all anyway).
struct Registry {
    std::vector<MeshRenderer*> all;
    std::size_t holes = 0;

    static Registry& Get() {
        // Room for the holes besides the renderers of a busy run scene (some hundreds), so that
        // the list does not grow mid-run.
        static Registry registry = [] {
            Registry r;
            r.all.reserve(4096);
            return r;
        }();
        return registry;
    }
};
} // namespace

void MeshRenderer::CloseRegistryHoles() {
    Registry& registry = Registry::Get();
    if (registry.holes == 0) return;
    std::erase(registry.all, nullptr);
    for (std::size_t i = 0; i < registry.all.size(); ++i)
        registry.all[i]->registryIndex_ = i;
    registry.holes = 0;
}

MeshRenderer::~MeshRenderer() {
    if (!registered_) return;
    Registry& registry = Registry::Get();
    registry.all[registryIndex_] = nullptr;
    ++registry.holes;
    if (2 * registry.holes > registry.all.size()) CloseRegistryHoles();
}

void MeshRenderer::OnActivationChanged() {
    // The owner is known from attachment on, which is when this is first called.
    if (!registered_) {
        Registry& registry = Registry::Get();
        registryIndex_ = registry.all.size();
        registry.all.push_back(this);
        registered_ = true;
    }
}

void MeshRenderer::InScene(const Scene& scene, std::vector<MeshRenderer*>& out) {
    CloseRegistryHoles();
    for (MeshRenderer* r : Registry::Get().all) {
        if (&r->scene() == &scene) out.push_back(r);
    }
}

} // namespace engine

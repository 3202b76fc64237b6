#include "platform/MeshRenderer.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Material.h"
#include "platform/Mesh.h"

namespace engine {

namespace {
// Every live renderer of the process in attachment order. Scenes keep no list of renderers, and
// two scenes live side by side during an asynchronous load, so InScene filters by scene.
std::vector<MeshRenderer*>& Registry() {
    static std::vector<MeshRenderer*> all;
    return all;
}
} // namespace

MeshRenderer::~MeshRenderer() {
    if (registered_) std::erase(Registry(), this);
}

void MeshRenderer::OnActivationChanged() {
    // The owner is known from attachment on, which is when this is first called.
    if (!registered_) {
        Registry().push_back(this);
        registered_ = true;
    }
}

void MeshRenderer::InScene(const Scene& scene, std::vector<MeshRenderer*>& out) {
    for (MeshRenderer* r : Registry()) {
        if (&r->scene() == &scene) out.push_back(r);
    }
}

} // namespace engine

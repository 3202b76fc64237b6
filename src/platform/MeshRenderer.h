#pragma once
// Draws a mesh with materials at its object's transform. The renderer finds the renderers of a
// scene through InScene; a renderer shows while it is enabled on an active object (hide one with
// SetEnabled(false)).

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/RecycledMemory.h"

namespace engine {

class Material;
class Mesh;
class Scene;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    ~MeshRenderer() override;

    /// What is drawn; nothing while null.
    std::shared_ptr<const Mesh> mesh;
    /// The materials; the first is the main one. Shared: changing one shows on every renderer
    /// that holds it. The list lives in recycled memory: a block laid mid-run gives each of its
    /// renderers a list the released blocks left behind.
    std::vector<std::shared_ptr<Material>, RecycledAllocator<std::shared_ptr<Material>>> materials;

    /// The main material, or null when there is none.
    Material* material() const { return materials.empty() ? nullptr : materials.front().get(); }
    /// Drawn this frame: enabled and on an object active in the hierarchy.
    bool visible() const { return isActiveAndEnabled(); }

    /// Appends the live renderers of `scene` to `out`, in the order they were added (hidden ones
    /// too; the caller checks visible()).
    static void InScene(const Scene& scene, std::vector<MeshRenderer*>& out);

protected:
    void OnActivationChanged() override;

private:
    static void CloseRegistryHoles();
    bool registered_ = false;
    std::size_t registryIndex_ = 0; // place in the process's list of renderers while registered
};

} // namespace engine

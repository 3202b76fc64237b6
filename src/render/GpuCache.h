#pragma once
// World geometry and textures on the GPU. Meshes and textures are uploaded the first time they
// are drawn and kept by address while the engine object lives (a weak pointer tells when it is
// gone, so an address reused by another object is uploaded afresh); Sweep frees what belongs to
// objects gone since. Needs a current GL context for every call but the accessors.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/WorldMesh.h"

namespace engine {
class Mesh;
class Texture;
} // namespace engine

namespace render {

/// Uploaded world geometry: a vertex array with its buffers, drawn as indexed triangles with
/// the model matrices as per-instance attributes 4 to 7.
struct Geometry {
    unsigned vao = 0;
    unsigned vbo = 0;
    unsigned ibo = 0;
    int indexCount = 0;
    /// Of the vertices as uploaded.
    MeshBounds bounds;

    /// Deletes the GL objects; the geometry is empty afterwards.
    void Release();
};

/// Uploads `vertices` and `indices` as one geometry.
Geometry Upload(const std::vector<WorldVertex>& vertices, const std::vector<std::uint32_t>& indices);

class GpuCache {
public:
    /// Makes the white texel drawn for "no texture".
    void Init();
    /// Deletes every GL object held; the cache is empty afterwards.
    void Release();

    /// Whether `mesh`'s address has geometry uploaded now.
    bool Holds(const engine::Mesh* mesh) const { return meshes_.contains(mesh); }
    /// The geometry of `mesh`, uploaded on first use.
    const Geometry* MeshGeometry(const std::shared_ptr<const engine::Mesh>& mesh);
    /// The texture's GL name (the white texel for none), uploaded on first use; `minAlpha`
    /// gets its lowest texel alpha (1 for none).
    unsigned TextureId(const std::shared_ptr<const engine::Texture>& texture, float* minAlpha = nullptr);
    /// Frees the geometry and textures of meshes and textures gone.
    void Sweep();

private:
    struct MeshEntry {
        std::weak_ptr<const engine::Mesh> mesh;
        Geometry geometry;
    };
    struct TextureEntry {
        std::weak_ptr<const engine::Texture> texture;
        unsigned id = 0;
        float minAlpha = 1.0f; // of the texels
    };

    std::unordered_map<const engine::Mesh*, MeshEntry> meshes_;
    std::unordered_map<const engine::Texture*, TextureEntry> textures_;
    unsigned white_ = 0;
};

} // namespace render

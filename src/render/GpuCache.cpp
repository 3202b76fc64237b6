/*
 * Turns meshes and textures into GL objects on first request and hands back the same ones
 * afterwards. A lookup goes by address, then checks the weak pointer stored beside it; an expired
 * one counts as a miss, and its GL objects are deleted before the slot is filled again. Contents
 * are not compared on a hit, so changing a live mesh or texture after its upload does not reach
 * the GPU. Entries hold plain GL names that no destructor frees, so they must go through Release,
 * Sweep or that replacement.
 */
#include "render/GpuCache.h"

#include <algorithm>
#include <cstddef>

#include <GLES3/gl3.h>

#include "platform/Mesh.h"
#include "platform/Texture.h"

namespace render {

namespace {

// Records the layout in whichever vertex array the caller has bound. Attributes 4 to 7 are the
// columns of the model matrix: a divisor of 1 advances them once per instance. They get no pointer
// here, because the offset into the instance buffer differs for each draw; the renderer sets it
// just before drawing.
void SetupVertexLayout(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(WorldVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(WorldVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(WorldVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(WorldVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(WorldVertex, color)));
    for (GLuint i = 4; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

} // namespace

// Names of 0 are skipped and all are zeroed at the end, so a repeated call does nothing. `bounds`
// keeps its old values.
void Geometry::Release() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ibo) glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
    indexCount = 0;
}

Geometry Upload(const std::vector<WorldVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    Geometry g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(WorldVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    SetupVertexLayout(g.vbo);
    // The element buffer binding belongs to the vertex array, so it has to be made while g.vao is
    // bound, and must not be undone before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    g.bounds = BoundsOf(vertices);
    return g;
}

void GpuCache::Init() {
    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GpuCache::Release() {
    for (auto& [p, e] : meshes_)
        e.geometry.Release();
    for (auto& [p, e] : textures_)
        glDeleteTextures(1, &e.id);
    meshes_.clear();
    textures_.clear();
    if (white_) glDeleteTextures(1, &white_);
    white_ = 0;
}

// `mesh` must not be null, since a miss dereferences it. The returned pointer survives later
// insertions, as unordered_map does not move its elements, but it dangles once the entry is erased
// by Sweep, Release or a replacement.
const Geometry* GpuCache::MeshGeometry(const std::shared_ptr<const engine::Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    // An expired entry means the address now holds another mesh.
    if (it != meshes_.end() && !it->second.mesh.expired()) return &it->second.geometry;
    if (it != meshes_.end()) {
        it->second.geometry.Release();
        meshes_.erase(it);
    }
    std::vector<WorldVertex> vertices;
    std::vector<std::uint32_t> indices;
    // The identity keeps the vertices in the mesh's own space; placement comes from the instance
    // matrices.
    AppendMesh(*mesh, glm::mat4(1.0f), vertices, indices);
    MeshEntry e{mesh, Upload(vertices, indices)};
    return &meshes_.emplace(mesh.get(), std::move(e)).first->second.geometry;
}

// An upload leaves the new texture bound to the active unit, while a hit binds nothing, so callers
// must bind the returned name themselves.
unsigned GpuCache::TextureId(const std::shared_ptr<const engine::Texture>& texture, float* minAlpha) {
    if (minAlpha) *minAlpha = 1.0f;
    if (!texture) return white_;
    auto it = textures_.find(texture.get());
    if (it != textures_.end() && !it->second.texture.expired()) {
        if (minAlpha) *minAlpha = it->second.minAlpha;
        return it->second.id;
    }
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.id);
        textures_.erase(it);
    }
    TextureEntry e{texture, 0, 1.0f};
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    std::uint8_t lowest = 255;
    // Alpha is every fourth byte, from index 3. Alphas of 255, 128 and 255 give a lowest of 128
    // and a minAlpha of about 0.502; with no pixels it stays 1.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        lowest = std::min(lowest, pixels[i]);
    e.minAlpha = static_cast<float>(lowest) / 255.0f;
    if (minAlpha) *minAlpha = e.minAlpha;
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom first, which is what GL expects for t = 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, texture->pixels().data());
    // Pixel art: sample the nearest texel, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The map gets a copy of `e` with the same GL name; the local one has no destructor that would
    // delete it.
    return textures_.emplace(texture.get(), e).first->second.id;
}

// erase returns the next element, so only entries that stay are stepped over. Without this pass,
// an expired entry whose address is never looked up again would hold its GPU memory until Release.
void GpuCache::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.mesh.expired()) {
            it->second.geometry.Release();
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace render

#include "render/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Animation.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/Sprite.h"
#include "platform/Texture.h"
#include "platform/UiImage.h"
#include "platform/UiPanel.h"
#include "platform/UiSystem.h"
#include "platform/UiText.h"
#include "render/ShaderProgram.h"
#include "render/TextCache.h"

namespace render {

namespace {

// ---------------------------------------------------------------------------------------------
// Shaders

// The world shader comes in four variants, chosen per draw by two defines:
//   TEXTURED  the material has a main texture; without it the texture fetch is left out, which
//             is most of a fragment's cost on a software rasteriser.
//   CUTOUT    some texel, vertex colour or tint can fall below half alpha, so the fragment may
//             be discarded. A shader that may discard makes llvmpipe (and many GPUs) test and
//             write depth after shading, so every hidden layer is shaded in full; the variant
//             without it lets depth reject hidden fragments before the shader runs.
// Materials with "_Blend" above 0 (the blob shadow) are translucent: drawn after everything
// opaque, blended by their alpha, without writing depth and without the cut-out.
// Tint, light and fog are applied per vertex: the faces are flat-coloured, so a colour mixed
// with the fog at the corners and interpolated equals the per-fragment mix.
//
// The bend works in eye space: a vertex at depth d moves by _QOffset.xy * (d / _Dist)^2, so
// the near track stays put and the far end swings sideways and up or down. Fog grows with the
// square of depth and is complete a little beyond _Dist.
constexpr const char* kWorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec2 uBendOffset;
uniform float uInvDist;
uniform float uLit;
uniform vec4 uTint;
uniform vec4 uFog;
#ifdef TEXTURED
out vec2 vUv;
out vec4 vScale; // lit colour times what the fog leaves of it; alpha for the cut-out
out vec3 vFogAdd; // the fog's share of the final colour
#else
out vec4 vColor; // the final colour; alpha for the cut-out
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 eye = uView * (model * vec4(aPosition, 1.0));
    float depth = max(-eye.z, 0.0);
    float t = depth * uInvDist;
    eye.xy += uBendOffset * (t * t);
    gl_Position = uProjection * eye;
    vec3 n = normalize(mat3(model) * aNormal);
    float diffuse = max(dot(n, normalize(vec3(0.35, 0.85, -0.4))), 0.0);
    float light = mix(1.0, 0.6 + 0.4 * diffuse + 0.1 * max(-n.z, 0.0), uLit);
    float f = clamp(t / 1.1, 0.0, 1.0);
    float fog = f * f * uFog.a;
    vec4 c = aColor * uTint;
#ifdef TEXTURED
    vUv = aUv;
    vScale = vec4(c.rgb * (light * (1.0 - fog)), c.a);
    vFogAdd = uFog.rgb * fog;
#else
    vColor = vec4(mix(c.rgb * light, uFog.rgb, fog), c.a);
#endif
}
)";

constexpr const char* kWorldFragment = R"(
precision mediump float;
#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vScale;
in vec3 vFogAdd;
#else
in vec4 vColor;
#endif
uniform float uBlend; // 1 for a translucent draw: the alpha goes out for blending
out vec4 outColor;
void main() {
#ifdef TEXTURED
    vec4 texel = texture(uTexture, vUv);
#ifdef CUTOUT
    if (texel.a * vScale.a < 0.5) discard;
#endif
    outColor = vec4(texel.rgb * vScale.rgb + vFogAdd, mix(1.0, texel.a * vScale.a, uBlend));
#else
#ifdef CUTOUT
    if (vColor.a < 0.5) discard;
#endif
    outColor = vec4(vColor.rgb, mix(1.0, vColor.a, uBlend));
#endif
}
)";

constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uTargetSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uTargetSize * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

// ---------------------------------------------------------------------------------------------
// Data

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
    glm::vec4 color;
};

struct UiVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct Geometry {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
    float minAlpha = 1.0f; // of the vertex colours
    glm::vec3 centre{0.0f}; // a sphere around the vertices, for culling
    float radius = 0.0f;

    void Release() {
        if (vao) glDeleteVertexArrays(1, &vao);
        if (vbo) glDeleteBuffers(1, &vbo);
        if (ibo) glDeleteBuffers(1, &ibo);
        vao = vbo = ibo = 0;
        indexCount = 0;
    }
};

struct MeshEntry {
    std::weak_ptr<const engine::Mesh> mesh;
    Geometry geometry;
};

struct TextureEntry {
    std::weak_ptr<const engine::Texture> texture;
    GLuint id = 0;
    float minAlpha = 1.0f; // of the texels
};

// The world program in one of its variants, with its uniforms.
struct WorldProgram {
    ShaderProgram program;
    int uView = -1, uProjection = -1, uBendOffset = -1, uInvDist = -1, uLit = -1, uTint = -1, uFog = -1;
    int uTexture = -1, uBlend = -1;

    bool Build(bool textured, bool cutout, std::string& error);
};

// One part of a merged batch: its mesh and its placement relative to the top-level object.
struct BatchMember {
    const engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<const engine::Mesh> mesh;
    glm::mat4 relative{1.0f};
};

struct Batch {
    std::vector<BatchMember> members;
    Geometry geometry;
    std::int64_t lastUsed = 0;
};

// Merged batches are found by top-level object and material.
struct BatchKey {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    const engine::Material* material = nullptr;
    auto operator<=>(const BatchKey&) const = default;
};

// A draw of the world: geometry, material, and a run of model matrices in the instance buffer.
struct WorldDraw {
    const Geometry* geometry = nullptr;
    const engine::Material* material = nullptr;
    std::size_t firstInstance = 0;
    std::size_t instanceCount = 0;
    bool merged = false;
};

// The instanced draws of one mesh and material, in first-seen order.
struct InstanceGroup {
    std::shared_ptr<const engine::Mesh> mesh;
    const engine::Material* material = nullptr;
    std::vector<glm::mat4> models;
};

struct UiRun {
    GLuint texture = 0;
    GLsizei first = 0;
    GLsizei count = 0;
};

glm::mat4 LocalMatrix(const engine::Transform& t) {
    return glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
           glm::scale(glm::mat4(1.0f), t.localScale());
}

bool NearlyEqual(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (std::abs(a[c][r] - b[c][r]) > 1e-4f) return false;
        }
    }
    return true;
}

// Objects whose parts move or vanish on their own inside a tree: animated rigs, coins (spin,
// magnet, pick-up) and pickup triggers. Their renderers are drawn instanced, never merged.
bool MovesOnItsOwn(const engine::GameObject& o) {
    if (o.CompareTag("Coin")) return true;
    for (const auto& c : o.components()) {
        if (dynamic_cast<const engine::Animation*>(c.get())) return true;
        if (const auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && col->isTrigger) return true;
    }
    return false;
}

void SetupVertexLayout(GLuint vbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    for (GLuint i = 4; i < 8; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
}

Geometry Upload(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) {
    Geometry g;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    SetupVertexLayout(g.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Vertex& v : vertices) {
        g.minAlpha = std::min(g.minAlpha, v.color.a);
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    if (!vertices.empty()) {
        g.centre = (lo + hi) * 0.5f;
        for (const Vertex& v : vertices) g.radius = std::max(g.radius, glm::length(v.position - g.centre));
    }
    return g;
}

// Appends `mesh` placed by `m` to the vertex and index arrays.
void AppendMesh(const engine::Mesh& mesh, const glm::mat4& m, std::vector<Vertex>& vertices,
                std::vector<std::uint32_t>& indices) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        Vertex v;
        v.position = glm::vec3(m * glm::vec4(mesh.positions[i], 1.0f));
        const glm::vec3 n = normalMatrix * mesh.normals[i];
        v.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
        v.uv = mesh.uvs[i];
        v.color = mesh.colors[i];
        vertices.push_back(v);
    }
    for (std::uint32_t index : mesh.indices) indices.push_back(base + index);
}

TextLineAlign LineAlign(engine::UiTextAlign a) {
    switch (a) {
    case engine::UiTextAlign::UpperLeft:
    case engine::UiTextAlign::MiddleLeft:
    case engine::UiTextAlign::LowerLeft: return TextLineAlign::Left;
    case engine::UiTextAlign::UpperRight:
    case engine::UiTextAlign::MiddleRight:
    case engine::UiTextAlign::LowerRight: return TextLineAlign::Right;
    default: return TextLineAlign::Center;
    }
}

// 0 for top, 1 for middle, 2 for bottom.
int VerticalSlot(engine::UiTextAlign a) {
    switch (a) {
    case engine::UiTextAlign::UpperLeft:
    case engine::UiTextAlign::UpperCenter:
    case engine::UiTextAlign::UpperRight: return 0;
    case engine::UiTextAlign::LowerLeft:
    case engine::UiTextAlign::LowerCenter:
    case engine::UiTextAlign::LowerRight: return 2;
    default: return 1;
    }
}

bool WorldProgram::Build(bool textured, bool cutout, std::string& error) {
    std::string defines = "#version 300 es\n";
    if (textured) defines += "#define TEXTURED 1\n";
    if (cutout) defines += "#define CUTOUT 1\n";
    const std::string vertex = defines + kWorldVertex;
    const std::string fragment = defines + kWorldFragment;
    if (!program.Build(vertex.c_str(), fragment.c_str(), error)) return false;
    uView = program.Uniform("uView");
    uProjection = program.Uniform("uProjection");
    uBendOffset = program.Uniform("uBendOffset");
    uInvDist = program.Uniform("uInvDist");
    uLit = program.Uniform("uLit");
    uTint = program.Uniform("uTint");
    uFog = program.Uniform("uFog");
    uTexture = program.Uniform("uTexture");
    uBlend = program.Uniform("uBlend");
    return true;
}

// What a material asks of the world shader.
struct WorldParams {
    glm::vec2 bend{0.0f};
    float invDist = 0.0f;
    float lit = 1.0f;
    glm::vec4 tint{1.0f};
    glm::vec4 fog{0.0f};
    bool blend = false;
};

WorldParams ParamsOf(const engine::Material& m) {
    WorldParams p;
    p.blend = m.GetFloat("_Blend") > 0.0f;
    if (m.shader() == "WorldBend") {
        // Here "_Color" is the fog colour, not a tint.
        const float dist = m.GetFloat("_Dist");
        p.bend = glm::vec2(m.GetVector("_QOffset"));
        p.invDist = dist > 0.0f ? 1.0f / dist : 0.0f;
        if (m.HasColor("_Color") && dist > 0.0f) p.fog = glm::vec4(glm::vec3(m.GetColor("_Color")), 1.0f);
    } else {
        if (m.shader() == "Unlit") p.lit = 0.0f;
        p.tint = m.GetColor("_Color", glm::vec4(1.0f));
    }
    return p;
}

// The six planes of a projection's view volume in eye space, normalised, facing inwards.
std::array<glm::vec4, 6> EyeFrustum(const glm::mat4& projection) {
    const glm::mat4 t = glm::transpose(projection); // its columns are the projection's rows
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) {
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return planes;
}

// Whether `g` placed by `model` may show. The bend moves a vertex at depth d sideways by
// |bend| * (d * invDist)^2 before projection, so the sphere is widened by that much at its far
// side; nothing that could reach the view volume is left out.
bool MayShow(const Geometry& g, const glm::mat4& viewModel, const std::array<glm::vec4, 6>& frustum,
             const WorldParams& p) {
    const glm::vec3 c = glm::vec3(viewModel * glm::vec4(g.centre, 1.0f));
    const float scale = std::max({glm::length(glm::vec3(viewModel[0])), glm::length(glm::vec3(viewModel[1])),
                                  glm::length(glm::vec3(viewModel[2]))});
    const float r = g.radius * scale + 1e-3f;
    const float t = std::max(-c.z + r, 0.0f) * p.invDist;
    const float reach = glm::length(p.bend) * t * t;
    for (const glm::vec4& plane : frustum) {
        const float widened = r + reach * glm::length(glm::vec2(plane));
        if (glm::dot(glm::vec3(plane), c) + plane.w < -widened) return false;
    }
    return true;
}

// Index into the world variants.
int WorldVariant(bool textured, bool cutout) { return (textured ? 2 : 0) + (cutout ? 1 : 0); }

} // namespace

// ---------------------------------------------------------------------------------------------

struct Renderer::Impl {
    explicit Impl(std::string fontPath) : text(std::move(fontPath)) {}
    ~Impl();

    void DrawWorld(const engine::Scene& scene, const engine::Camera& camera, float aspect);
    void DrawUi(const engine::Scene& scene, int width, int height);
    const Geometry* MeshGeometry(const std::shared_ptr<const engine::Mesh>& mesh);
    /// The texture's GL name (the white texel for none); `minAlpha` gets its lowest texel alpha.
    GLuint TextureId(const std::shared_ptr<const engine::Texture>& texture, float* minAlpha = nullptr);
    const Batch* StaticBatch(const BatchKey& key, std::vector<BatchMember>& members);
    void Sweep();

    /// The world variants, by WorldVariant.
    WorldProgram world[4];
    ShaderProgram ui;
    int uUiTexture = -1, uTargetSize = -1;
    GLuint instanceBuffer = 0;
    GLuint uiVao = 0;
    GLuint uiBuffer = 0;
    GLuint white = 0;
    bool ready = false;

    TextCache text;
    std::unordered_map<const engine::Mesh*, MeshEntry> meshes;
    std::unordered_map<const engine::Texture*, TextureEntry> textures;
    std::map<BatchKey, Batch> batches;
    std::unordered_set<const engine::MeshRenderer*> moving; // parts seen moving inside their tree
    std::int64_t frame = 0;
    bool culling = true;
    RenderStats stats;
    std::unordered_set<std::string> unknownShaders;
    std::unordered_set<const engine::Mesh*> invalidMeshes; // reported once each

    // Per-frame scratch, kept to reuse its memory.
    std::vector<engine::MeshRenderer*> renderers;
    std::map<BatchKey, std::vector<BatchMember>> staticGroups;
    std::vector<InstanceGroup> groups;
    std::map<std::pair<const engine::Mesh*, const engine::Material*>, std::size_t> groupIndex;
    std::vector<glm::mat4> instances;
    std::vector<WorldDraw> draws;
    std::vector<engine::UiDrawItem> uiItems;
    std::vector<UiVertex> uiVertices;
    std::vector<UiRun> uiRuns;
};

Renderer::Impl::~Impl() {
    if (!ready) return;
    for (auto& [p, e] : meshes) e.geometry.Release();
    for (auto& [p, e] : textures) glDeleteTextures(1, &e.id);
    for (auto& [k, b] : batches) b.geometry.Release();
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &uiBuffer);
    glDeleteVertexArrays(1, &uiVao);
    glDeleteTextures(1, &white);
}

const Geometry* Renderer::Impl::MeshGeometry(const std::shared_ptr<const engine::Mesh>& mesh) {
    auto it = meshes.find(mesh.get());
    // An expired entry means the address now holds another mesh.
    if (it != meshes.end() && !it->second.mesh.expired()) return &it->second.geometry;
    if (it != meshes.end()) {
        it->second.geometry.Release();
        meshes.erase(it);
    }
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    AppendMesh(*mesh, glm::mat4(1.0f), vertices, indices);
    MeshEntry e{mesh, Upload(vertices, indices)};
    return &meshes.emplace(mesh.get(), std::move(e)).first->second.geometry;
}

GLuint Renderer::Impl::TextureId(const std::shared_ptr<const engine::Texture>& texture, float* minAlpha) {
    if (minAlpha) *minAlpha = 1.0f;
    if (!texture) return white;
    auto it = textures.find(texture.get());
    if (it != textures.end() && !it->second.texture.expired()) {
        if (minAlpha) *minAlpha = it->second.minAlpha;
        return it->second.id;
    }
    if (it != textures.end()) {
        glDeleteTextures(1, &it->second.id);
        textures.erase(it);
    }
    TextureEntry e{texture, 0, 1.0f};
    const std::vector<std::uint8_t>& pixels = texture->pixels();
    std::uint8_t lowest = 255;
    for (std::size_t i = 3; i < pixels.size(); i += 4) lowest = std::min(lowest, pixels[i]);
    e.minAlpha = static_cast<float>(lowest) / 255.0f;
    if (minAlpha) *minAlpha = e.minAlpha;
    glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows are stored bottom first, which is what GL expects for t = 0 at the bottom.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->pixels().data());
    // Pixel art: sample the nearest texel, no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return textures.emplace(texture.get(), e).first->second.id;
}

const Batch* Renderer::Impl::StaticBatch(const BatchKey& key, std::vector<BatchMember>& members) {
    auto it = batches.find(key);
    if (it != batches.end()) {
        Batch& b = it->second;
        bool same = b.members.size() == members.size();
        for (std::size_t i = 0; same && i < members.size(); ++i) {
            same = b.members[i].renderer == members[i].renderer && b.members[i].mesh == members[i].mesh &&
                   NearlyEqual(b.members[i].relative, members[i].relative);
        }
        if (same) {
            b.lastUsed = frame;
            return &b;
        }
        // A part that is still there but sits elsewhere in its tree moves by itself: keep it out
        // of merged batches from now on, so that it does not rebuild this batch every frame.
        for (const BatchMember& was : b.members) {
            for (const BatchMember& now : members) {
                if (now.renderer == was.renderer && now.mesh == was.mesh && !NearlyEqual(now.relative, was.relative)) {
                    moving.insert(now.renderer);
                }
            }
        }
        b.geometry.Release();
        batches.erase(it);
    }
    std::erase_if(members, [&](const BatchMember& m) { return moving.contains(m.renderer); });
    if (members.size() < 2) return nullptr;
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (const BatchMember& m : members) AppendMesh(*m.mesh, m.relative, vertices, indices);
    Batch b;
    b.members = members;
    b.geometry = Upload(vertices, indices);
    b.lastUsed = frame;
    ++stats.batchesBuilt;
    return &batches.emplace(key, std::move(b)).first->second;
}

void Renderer::Impl::DrawWorld(const engine::Scene& scene, const engine::Camera& camera, float aspect) {
    renderers.clear();
    engine::MeshRenderer::InScene(scene, renderers);
    if (!moving.empty()) {
        // Forget parts that are gone, before their addresses can be reused.
        std::unordered_set<const engine::MeshRenderer*> live(renderers.begin(), renderers.end());
        std::erase_if(moving, [&](const engine::MeshRenderer* r) { return !live.contains(r); });
    }

    staticGroups.clear();
    groups.clear();
    groupIndex.clear();
    instances.clear();
    draws.clear();

    auto addInstance = [&](const std::shared_ptr<const engine::Mesh>& mesh, const engine::Material* material,
                           const glm::mat4& model) {
        auto [it, inserted] = groupIndex.try_emplace({mesh.get(), material}, groups.size());
        if (inserted) groups.push_back({mesh, material, {}});
        groups[it->second].models.push_back(model);
    };

    for (engine::MeshRenderer* r : renderers) {
        if (!r->visible() || !r->mesh || r->mesh->indices.empty() || !r->material()) continue;
        if (!meshes.contains(r->mesh.get()) && !r->mesh->IsValid()) {
            if (invalidMeshes.insert(r->mesh.get()).second) {
                engine::Log::Error("renderer on \"" + r->gameObject().name() + "\" has an invalid mesh; not drawn");
            }
            continue;
        }
        const engine::GameObject& object = r->gameObject();
        bool dynamic = moving.contains(r);
        const engine::Transform* top = &object.transform();
        glm::mat4 relative(1.0f);
        for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
            if (!dynamic && MovesOnItsOwn(t->gameObject())) dynamic = true;
            if (t->parent()) relative = LocalMatrix(*t) * relative;
            top = t;
        }
        if (dynamic || top == &object.transform()) {
            addInstance(r->mesh, r->material(), object.transform().localToWorld());
            continue;
        }
        const engine::ObjectId id = top->gameObject().id();
        staticGroups[BatchKey{id.index, id.generation, r->material()}].push_back({r, r->mesh, relative});
    }

    for (auto& [key, members] : staticGroups) {
        const engine::GameObject* root = scene.Get(engine::ObjectId{key.index, key.generation});
        const glm::mat4 rootMatrix = root ? root->transform().localToWorld() : glm::mat4(1.0f);
        if (members.size() >= 2) {
            if (const Batch* b = StaticBatch(key, members)) {
                draws.push_back({&b->geometry, key.material, instances.size(), 1, true});
                instances.push_back(rootMatrix);
                continue;
            }
        }
        for (const BatchMember& m : members) addInstance(m.mesh, key.material, rootMatrix * m.relative);
    }
    for (const InstanceGroup& g : groups) {
        draws.push_back({MeshGeometry(g.mesh), g.material, instances.size(), g.models.size()});
        instances.insert(instances.end(), g.models.begin(), g.models.end());
    }
    // Batches not drawn this frame belong to hidden or destroyed trees.
    for (auto it = batches.begin(); it != batches.end();) {
        if (it->second.lastUsed == frame) {
            ++it;
        } else {
            it->second.geometry.Release();
            it = batches.erase(it);
        }
    }

    // Leave out what lies wholly outside the view: the instance runs close up in place.
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 projection = camera.projectionMatrix(aspect);
    const std::array<glm::vec4, 6> frustum = EyeFrustum(projection);
    std::size_t kept = 0, keptInstances = 0;
    for (WorldDraw& d : draws) {
        const WorldParams params = ParamsOf(*d.material);
        const std::size_t first = keptInstances;
        for (std::size_t i = d.firstInstance; i < d.firstInstance + d.instanceCount; ++i) {
            if (!culling || MayShow(*d.geometry, view * instances[i], frustum, params)) {
                instances[keptInstances++] = instances[i];
            } else {
                ++stats.culled;
            }
        }
        if (keptInstances == first) continue;
        d.firstInstance = first;
        d.instanceCount = keptInstances - first;
        if (d.merged) {
            ++stats.mergedBatches;
        } else {
            stats.instances += static_cast<int>(d.instanceCount);
        }
        draws[kept++] = d;
    }
    draws.resize(kept);
    instances.resize(keptInstances);
    if (draws.empty()) return;
    // Translucent draws go last, over everything they can show through to.
    std::stable_partition(draws.begin(), draws.end(), [](const WorldDraw& d) { return !ParamsOf(*d.material).blend; });

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(glm::mat4)), instances.data(),
                 GL_STREAM_DRAW);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    for (const WorldProgram& p : world) {
        glUseProgram(p.program.id());
        glUniformMatrix4fv(p.uView, 1, GL_FALSE, glm::value_ptr(view));
        glUniformMatrix4fv(p.uProjection, 1, GL_FALSE, glm::value_ptr(projection));
        if (p.uTexture >= 0) glUniform1i(p.uTexture, 0);
    }
    const WorldProgram* current = &world[3]; // the last one used above
    glActiveTexture(GL_TEXTURE0);
    bool blending = false;

    for (const WorldDraw& d : draws) {
        const engine::Material& m = *d.material;
        const WorldParams params = ParamsOf(m);
        if (m.shader() != "WorldBend" && m.shader() != "Unlit" && m.shader() != "Standard" &&
            unknownShaders.insert(m.shader()).second) {
            engine::Log::Error("shader \"" + m.shader() + "\" is unknown; drawing material \"" + m.name() +
                               "\" as Standard");
        }
        const glm::vec4& tint = params.tint;
        float texelAlpha = 1.0f;
        const GLuint texture = TextureId(m.mainTexture(), &texelAlpha);
        // Opaque when no fragment can fall below the cut-out threshold; a small margin keeps
        // rounding in the shader from deciding it.
        const bool opaque = texelAlpha * d.geometry->minAlpha * tint.a >= 0.5f + 1e-3f;
        if (params.blend && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        const WorldProgram& p = world[WorldVariant(m.mainTexture() != nullptr, !opaque && !params.blend)];
        if (current != &p) glUseProgram(p.program.id());
        current = &p;
        glUniform1f(p.uBlend, params.blend ? 1.0f : 0.0f);
        glUniform2fv(p.uBendOffset, 1, glm::value_ptr(params.bend));
        glUniform1f(p.uInvDist, params.invDist);
        glUniform1f(p.uLit, params.lit);
        glUniform4fv(p.uTint, 1, glm::value_ptr(tint));
        glUniform4fv(p.uFog, 1, glm::value_ptr(params.fog));
        if (m.mainTexture()) glBindTexture(GL_TEXTURE_2D, texture);

        glBindVertexArray(d.geometry->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        const std::size_t base = d.firstInstance * sizeof(glm::mat4);
        for (GLuint i = 0; i < 4; ++i) {
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                  reinterpret_cast<void*>(base + i * sizeof(glm::vec4)));
        }
        glDrawElementsInstanced(GL_TRIANGLES, d.geometry->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(d.instanceCount));
        ++stats.drawCalls;
        ++stats.worldDrawCalls;
        stats.triangles += static_cast<std::int64_t>(d.geometry->indexCount / 3) *
                           static_cast<std::int64_t>(d.instanceCount);
    }
    glBindVertexArray(0);
    if (blending) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void Renderer::Impl::DrawUi(const engine::Scene& scene, int width, int height) {
    const engine::UiCanvasSpace space = engine::UiSystem::CanvasSpace(width, height);
    uiItems.clear();
    engine::UiSystem::CollectDrawList(scene, space.size, uiItems);
    if (uiItems.empty()) return;
    uiVertices.clear();
    uiRuns.clear();

    auto beginRun = [&](GLuint texture) {
        if (uiRuns.empty() || uiRuns.back().texture != texture) {
            uiRuns.push_back({texture, static_cast<GLsizei>(uiVertices.size()), 0});
        }
    };
    auto quad = [&](GLuint texture, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, glm::vec4 color) {
        beginRun(texture);
        const UiVertex a{p0, uv0, color}, b{{p1.x, p0.y}, {uv1.x, uv0.y}, color}, c{p1, uv1, color},
            d{{p0.x, p1.y}, {uv0.x, uv1.y}, color};
        uiVertices.insert(uiVertices.end(), {a, b, c, a, c, d});
        uiRuns.back().count += 6;
    };
    auto spriteUv = [](const std::shared_ptr<const engine::Sprite>& s) {
        return s ? s->uvRect() : engine::Rect{0.0f, 0.0f, 1.0f, 1.0f};
    };
    auto toScreen = [&](const engine::Rect& r) {
        return engine::Rect{r.x * space.scale, r.y * space.scale, r.width * space.scale, r.height * space.scale};
    };

    for (const engine::UiDrawItem& item : uiItems) {
        const engine::Rect full = toScreen(item.rect);
        switch (item.kind) {
        case engine::UiDrawItem::Kind::Panel: {
            const engine::UiPanel& p = *item.panel;
            if (p.color.a <= 0.0f) break;
            const engine::Rect uv = spriteUv(p.sprite);
            quad(TextureId(p.sprite ? p.sprite->texture() : nullptr), full.min(), full.max(), uv.min(), uv.max(),
                 p.color);
            break;
        }
        case engine::UiDrawItem::Kind::Image: {
            const engine::UiImage& img = *item.image;
            if (img.color.a <= 0.0f || img.fillAmount() <= 0.0f) break;
            const engine::Rect uv = spriteUv(img.sprite);
            const GLuint tex = TextureId(img.sprite ? img.sprite->texture() : nullptr);
            auto uvAt = [&](glm::vec2 p) {
                const glm::vec2 f = (p - full.min()) / glm::max(full.size(), glm::vec2(1e-6f));
                return uv.min() + f * uv.size();
            };
            if (img.fillMethod != engine::UiFillMethod::Radial360 || img.fillAmount() >= 1.0f) {
                const engine::Rect part = img.FilledRect(full);
                if (part.width <= 0.0f || part.height <= 0.0f) break;
                quad(tex, part.min(), part.max(), uvAt(part.min()), uvAt(part.max()), img.color);
                break;
            }
            // A dial: the sector clockwise from 12 o'clock, cut from the rectangle itself. The
            // corners are points of the fan, so the straight edges stay straight.
            const glm::vec2 c = full.center();
            const glm::vec2 half = full.size() * 0.5f;
            const float sweep = img.fillAmount() * 6.2831853f;
            std::vector<float> angles{0.0f, sweep};
            const float corner = std::atan2(half.x, half.y);
            for (float a : {corner, 3.1415927f - corner, 3.1415927f + corner, 6.2831853f - corner}) {
                if (a < sweep) angles.push_back(a);
            }
            std::sort(angles.begin(), angles.end());
            auto edge = [&](float a) {
                const glm::vec2 d(std::sin(a), std::cos(a));
                const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
                const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
                return c + d * std::min(tx, ty);
            };
            beginRun(tex);
            for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
                const glm::vec2 p0 = edge(angles[i]), p1 = edge(angles[i + 1]);
                uiVertices.insert(uiVertices.end(), {UiVertex{c, uvAt(c), img.color}, UiVertex{p1, uvAt(p1), img.color},
                                                     UiVertex{p0, uvAt(p0), img.color}});
                uiRuns.back().count += 3;
            }
            break;
        }
        case engine::UiDrawItem::Kind::Text: {
            const engine::UiText& t = *item.text;
            if (t.color.a <= 0.0f) break;
            const int pixels = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * space.scale));
            const TextCache::Entry* e = text.Get(t.text, pixels, LineAlign(t.alignment));
            if (!e) break;
            const glm::vec2 size(static_cast<float>(e->width), static_cast<float>(e->height));
            float x = full.x + (full.width - size.x) * 0.5f;
            if (LineAlign(t.alignment) == TextLineAlign::Left) x = full.x;
            if (LineAlign(t.alignment) == TextLineAlign::Right) x = full.x + full.width - size.x;
            const int slot = VerticalSlot(t.alignment);
            float y = slot == 0 ? full.y + full.height - size.y
                      : slot == 2 ? full.y
                                  : full.y + (full.height - size.y) * 0.5f;
            // Whole pixels keep the glyphs crisp. The texture's first row is the top of the text.
            const glm::vec2 p0(std::round(x), std::round(y));
            quad(e->texture, p0, p0 + size, {0.0f, 1.0f}, {1.0f, 0.0f}, t.color);
            break;
        }
        }
    }
    if (uiVertices.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.id());
    glUniform2f(uTargetSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uUiTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices.size() * sizeof(UiVertex)), uiVertices.data(),
                 GL_STREAM_DRAW);
    for (const UiRun& run : uiRuns) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
        stats.triangles += run.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void Renderer::Impl::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            it->second.geometry.Release();
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.texture.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(std::string fontPath) : impl_(std::make_unique<Impl>(std::move(fontPath))) {}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
    Impl& s = *impl_;
    std::string why;
    bool built = s.ui.Build(kUiVertex, kUiFragment, why);
    for (int i = 0; built && i < 4; ++i) built = s.world[i].Build((i & 2) != 0, (i & 1) != 0, why);
    if (!built) {
        if (error) *error = "renderer shaders: " + why;
        return false;
    }
    s.uUiTexture = s.ui.Uniform("uTexture");
    s.uTargetSize = s.ui.Uniform("uTargetSize");

    glGenBuffers(1, &s.instanceBuffer);
    glGenBuffers(1, &s.uiBuffer);
    glGenVertexArrays(1, &s.uiVao);
    glBindVertexArray(s.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.uiBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    const std::uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &s.white);
    glBindTexture(GL_TEXTURE_2D, s.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
        if (error) *error = "renderer set-up: GL error " + std::to_string(e);
        return false;
    }
    s.ready = true;
    return true;
}

void Renderer::Render(const engine::Scene& scene, const RenderTarget& target) {
    Impl& s = *impl_;
    s.stats = {};
    if (!s.ready || target.width <= 0 || target.height <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glViewport(0, 0, target.width, target.height);

    const engine::GameObject* cameraObject = scene.mainCamera();
    const engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
    if (camera && !camera->isActiveAndEnabled()) camera = nullptr;
    const glm::vec4 clear = camera ? camera->backgroundColor : glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    glDepthMask(GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (camera) {
        s.DrawWorld(scene, *camera, static_cast<float>(target.width) / static_cast<float>(target.height));
    }
    s.DrawUi(scene, target.width, target.height);
    s.text.EndFrame();
    if (s.frame % 120 == 0) s.Sweep();
    ++s.frame;
}

void Renderer::SetCulling(bool on) { impl_->culling = on; }

const RenderStats& Renderer::stats() const { return impl_->stats; }

std::size_t Renderer::cachedTexts() const { return impl_->text.size(); }

} // namespace render

#include "render/Renderer.h"

// The frame: Render clears the target, DrawWorld gathers the visible mesh renderers into
// merged batches and instance runs, culls them and submits them, DrawUi builds the UI's draw
// list and submits its runs. Geometry is built on the CPU elsewhere (WorldMesh, ViewVolume,
// UiDrawList); what lives on the GPU is kept by GpuCache and StaticBatcher.

#include <algorithm>
#include <cstddef>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"
#include "platform/Scene.h"
#include "platform/UiSystem.h"
#include "render/DetailLevel.h"
#include "render/FacingTrim.h"
#include "render/GpuCache.h"
#include "render/StaticBatcher.h"
#include "render/TextCache.h"
#include "render/UiDrawList.h"
#include "render/UiShader.h"
#include "render/ViewVolume.h"
#include "render/WorldParams.h"
#include "render/WorldShader.h"

namespace render {

namespace {

// A draw of the world: geometry, material, and a run of model matrices in the instance buffer.
struct WorldDraw {
    const Geometry* geometry = nullptr;
    const engine::Material* material = nullptr;
    std::size_t firstInstance = 0;
    std::size_t instanceCount = 0;
    bool merged = false;
    /// For an instanced draw, the mesh its renderers hold: `geometry` is that mesh's or its far
    /// stand-in's, `form`, trimmed of the faces along `hidden`.
    const engine::Mesh* mesh = nullptr;
    std::shared_ptr<const engine::Mesh> form;
    Sides hidden = 0;
};

// The instanced draws of one mesh and material, in first-seen order.
struct InstanceGroup {
    std::shared_ptr<const engine::Mesh> mesh;
    const engine::Material* material = nullptr;
    std::vector<glm::mat4> models;
    const engine::Mesh* held = nullptr; // the renderers' mesh, whose stand-in `mesh` may be
    std::shared_ptr<const engine::Mesh> form; // `mesh` before its hidden faces were left out
    Sides hidden = 0;
    std::size_t formOrder = 0; // where `form` and the material were first seen
};

} // namespace

// ---------------------------------------------------------------------------------------------

struct Renderer::Impl final : UiTextureSource {
    explicit Impl(std::string fontPath) : text(std::move(fontPath)) {}
    ~Impl() override;

    void DrawWorld(const engine::Scene& scene, const engine::Camera& camera, int width, int height);
    void KeepWithinDrawBudget();
    void DrawUi(const engine::Scene& scene, int width, int height);

    // The UI's textures: images through the GPU cache, texts through the text cache.
    unsigned Texture(const std::shared_ptr<const engine::Texture>& texture) override {
        return cache.TextureId(texture);
    }
    bool Text(const std::string& s, int pixelSize, TextLineAlign align, UiTextImage& out) override {
        const TextCache::Entry* e = text.Get(s, pixelSize, align);
        if (!e) return false;
        out = {e->texture, e->width, e->height};
        return true;
    }

    /// The world variants, by WorldVariant.
    WorldProgram world[kWorldVariants];
    UiProgram ui;
    GLuint instanceBuffer = 0;
    GLuint uiVao = 0;
    GLuint uiBuffer = 0;
    bool ready = false;

    TextCache text;
    GpuCache cache;
    StaticBatcher batcher;
    FacingTrim trim;
    std::int64_t frame = 0;
    bool culling = true;
    int lastUiDrawCalls = 0; // the UI's draws of the frame before, to leave room for this one's
    RenderStats stats;
    std::unordered_set<std::string> unknownShaders;
    std::unordered_set<const engine::Mesh*> invalidMeshes; // reported once each

    // Per-frame scratch, kept to reuse its memory.
    std::vector<engine::MeshRenderer*> renderers;
    std::map<BatchKey, std::vector<BatchMember>> staticGroups;
    std::vector<BatchKey> staticOrder; // the keys of staticGroups as the scene first holds them
    std::vector<InstanceGroup> groups;
    std::map<std::pair<const engine::Mesh*, const engine::Material*>, std::size_t> groupIndex;
    std::map<std::pair<const engine::Mesh*, const engine::Material*>, std::size_t> formIndex;
    std::vector<glm::mat4> instances;
    std::vector<WorldDraw> draws;
    std::vector<engine::UiDrawItem> uiItems;
    UiDrawList uiList;
};

Renderer::Impl::~Impl() {
    if (!ready) return;
    cache.Release();
    batcher.Release();
    glDeleteBuffers(1, &instanceBuffer);
    glDeleteBuffers(1, &uiBuffer);
    glDeleteVertexArrays(1, &uiVao);
}

void Renderer::Impl::DrawWorld(const engine::Scene& scene, const engine::Camera& camera, int width,
                               int height) {
    const glm::mat4 view = camera.worldToCameraMatrix();
    const glm::mat4 projection =
        camera.projectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    const float farScale = FarScale(projection, height);
    renderers.clear();
    engine::MeshRenderer::InScene(scene, renderers);
    batcher.ForgetGone(renderers);

    staticGroups.clear();
    staticOrder.clear();
    groups.clear();
    groupIndex.clear();
    formIndex.clear();
    instances.clear();
    draws.clear();

    // The eye-position test of FacingTrim holds for a perspective view only.
    const bool perspective = projection[3][3] == 0.0f;
    // Each instance draws its mesh's form for its depth, without the faces turned away from
    // the eye.
    auto addInstance = [&](const std::shared_ptr<const engine::Mesh>& held, const engine::Material* material,
                           const glm::mat4& model, bool byDistance) {
        const glm::mat4 viewModel = view * model;
        const std::shared_ptr<const engine::Mesh>& form =
            byDistance ? MeshForDistance(held, viewModel, farScale) : held;
        Sides hidden = 0;
        if (culling && perspective) {
            const WorldParams params = ParamsOf(*material);
            hidden = HiddenSides(trim.Bounds(form, frame), viewModel, params.bend, params.invDist);
        }
        const std::shared_ptr<const engine::Mesh>& mesh = trim.Trimmed(form, hidden, frame);
        auto [it, inserted] = groupIndex.try_emplace({mesh.get(), material}, groups.size());
        if (inserted) {
            const std::size_t order =
                formIndex.try_emplace({form.get(), material}, formIndex.size()).first->second;
            groups.push_back({mesh, material, {}, held.get(), form, hidden, order});
        }
        groups[it->second].models.push_back(model);
    };

    for (engine::MeshRenderer* r : renderers) {
        if (!r->visible() || !r->mesh || r->mesh->indices.empty() || !r->material()) continue;
        if (!cache.Holds(r->mesh.get()) && !r->mesh->IsValid()) {
            if (invalidMeshes.insert(r->mesh.get()).second) {
                engine::Log::Error("renderer on \"" + r->gameObject().name() + "\" has an invalid mesh; not drawn");
            }
            continue;
        }
        const engine::GameObject& object = r->gameObject();
        bool dynamic = batcher.IsMoving(r);
        const engine::Transform* top = &object.transform();
        glm::mat4 relative(1.0f);
        for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
            if (!dynamic && MovesOnItsOwn(t->gameObject())) dynamic = true;
            if (t->parent()) relative = LocalMatrix(*t) * relative;
            top = t;
        }
        if (dynamic || top == &object.transform()) {
            const glm::mat4 model = object.transform().localToWorld();
            addInstance(r->mesh, r->material(), model, true);
            continue;
        }
        const engine::ObjectId id = top->gameObject().id();
        const BatchKey key{id.index, id.generation, r->material()};
        auto [group, inserted] = staticGroups.try_emplace(key);
        if (inserted) staticOrder.push_back(key);
        group->second.push_back({r, r->mesh, relative});
    }

    // By tree, and within a tree in the order the scene holds its materials: the map's own
    // order would follow where the materials lie in memory, which varies from run to run, and
    // the draw order decides ties of depth.
    std::stable_sort(staticOrder.begin(), staticOrder.end(), [](const BatchKey& a, const BatchKey& b) {
        return std::pair(a.index, a.generation) < std::pair(b.index, b.generation);
    });
    for (const BatchKey& key : staticOrder) {
        std::vector<BatchMember>& members = staticGroups.find(key)->second;
        const engine::GameObject* root = scene.Get(engine::ObjectId{key.index, key.generation});
        const glm::mat4 rootMatrix = root ? root->transform().localToWorld() : glm::mat4(1.0f);
        if (members.size() >= 2) {
            if (const StaticBatcher::Batch* b = batcher.Get(key, members, frame, stats.batchesBuilt)) {
                draws.push_back({&b->geometry, key.material, instances.size(), 1, true, nullptr, nullptr, 0});
                instances.push_back(rootMatrix);
                continue;
            }
        }
        for (const BatchMember& m : members)
            addInstance(m.mesh, key.material, rootMatrix * m.relative, false);
    }
    // The trimmed copies of one form draw one after the other where the form was first seen, so
    // the order of the draws, which decides ties of depth, stays as it is untrimmed.
    std::stable_sort(groups.begin(), groups.end(), [](const InstanceGroup& a, const InstanceGroup& b) {
        return a.formOrder < b.formOrder;
    });
    for (const InstanceGroup& g : groups) {
        draws.push_back({cache.MeshGeometry(g.mesh), g.material, instances.size(), g.models.size(), false,
                         g.held, g.form, g.hidden});
        instances.insert(instances.end(), g.models.begin(), g.models.end());
    }
    batcher.DropUnused(frame);
    if (frame % 120 == 0) trim.DropUnused(frame, 120);

    // Leave out what lies wholly outside the view, or wholly in complete fog before a sky of the
    // fog's colour: the instance runs close up in place.
    const EyeFrustum frustum = EyeFrustumOf(projection);
    const glm::vec3 background(camera.backgroundColor);
    std::size_t kept = 0, keptInstances = 0;
    for (WorldDraw& d : draws) {
        const WorldParams params = ParamsOf(*d.material);
        const std::size_t first = keptInstances;
        for (std::size_t i = d.firstInstance; i < d.firstInstance + d.instanceCount; ++i) {
            const glm::mat4 viewModel = view * instances[i];
            if (!culling || (MayShow(d.geometry->bounds, viewModel, frustum, params) &&
                             !LostInFog(d.geometry->bounds, viewModel, params, background))) {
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
    KeepWithinDrawBudget();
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
        const GLuint texture = cache.TextureId(m.mainTexture(), &texelAlpha);
        // Opaque when no fragment can fall below the cut-out threshold; a small margin keeps
        // rounding in the shader from deciding it.
        const bool opaque = texelAlpha * d.geometry->bounds.minAlpha * tint.a >= 0.5f + 1e-3f;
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

void Renderer::Impl::KeepWithinDrawBudget() {
    // A mesh drawn in more than one form (near and as its far stand-in, or trimmed of different
    // hidden faces) takes a draw for each. While the frame would go over its budget, the pair of
    // draws of one mesh that costs the fewest added triangles draws as one: every instance with
    // the finer of the two forms, trimmed only of the faces hidden from both.
    const auto budget = static_cast<std::size_t>(std::max(0, kDrawCallBudget - lastUiDrawCalls));
    auto triangles = [&](const std::shared_ptr<const engine::Mesh>& form, Sides hidden) {
        return static_cast<std::int64_t>(trim.TriangleCount(form, hidden, frame));
    };
    while (draws.size() > budget) {
        std::size_t keepAt = draws.size(), joinAt = draws.size();
        std::int64_t fewest = 0;
        std::shared_ptr<const engine::Mesh> bestForm;
        Sides bestHidden = 0;
        // The draw of the coarser form (a stand-in has fewer triangles than the form it stands
        // in for), or of the same form trimmed of more, goes into the other.
        auto coarser = [&](std::size_t j, std::size_t i) {
            const WorldDraw& b = draws[j];
            const WorldDraw& a = draws[i];
            const auto kb = std::make_pair(b.form->triangleCount(), b.geometry->indexCount);
            const auto ka = std::make_pair(a.form->triangleCount(), a.geometry->indexCount);
            return kb < ka || (kb == ka && j > i);
        };
        for (std::size_t j = 0; j < draws.size(); ++j) {
            const WorldDraw& b = draws[j];
            if (b.merged || !b.mesh || !b.form) continue;
            for (std::size_t i = 0; i < draws.size(); ++i) {
                const WorldDraw& a = draws[i];
                if (i == j || a.merged || a.mesh != b.mesh || a.material != b.material || !a.form ||
                    !coarser(j, i))
                    continue;
                const std::shared_ptr<const engine::Mesh>& form = a.form;
                const auto hidden = static_cast<Sides>(a.hidden & b.hidden);
                const std::int64_t joined = triangles(form, hidden);
                const std::int64_t added =
                    static_cast<std::int64_t>(a.instanceCount) * (joined - triangles(a.form, a.hidden)) +
                    static_cast<std::int64_t>(b.instanceCount) * (joined - triangles(b.form, b.hidden));
                if (keepAt == draws.size() || added < fewest) {
                    keepAt = i;
                    joinAt = j;
                    fewest = added;
                    bestForm = form;
                    bestHidden = hidden;
                }
            }
        }
        if (keepAt == draws.size()) return;
        // The two runs of matrices, one after the other at the end of the instance buffer.
        WorldDraw& n = draws[keepAt];
        const WorldDraw f = draws[joinAt];
        // Copied by index after one reserve: a range of the vector itself may not be inserted.
        const std::size_t first = instances.size();
        instances.reserve(first + n.instanceCount + f.instanceCount);
        for (const WorldDraw* run : {static_cast<const WorldDraw*>(&n), &f})
            for (std::size_t k = run->firstInstance; k < run->firstInstance + run->instanceCount; ++k)
                instances.push_back(instances[k]);
        n.firstInstance = first;
        n.instanceCount += f.instanceCount;
        n.form = bestForm;
        n.hidden = bestHidden;
        n.geometry = cache.MeshGeometry(trim.Trimmed(bestForm, bestHidden, frame));
        draws.erase(draws.begin() + static_cast<std::ptrdiff_t>(joinAt));
        ++stats.standInsJoined;
    }
}

void Renderer::Impl::DrawUi(const engine::Scene& scene, int width, int height) {
    const engine::UiCanvasSpace space = engine::UiSystem::CanvasSpace(width, height);
    uiItems.clear();
    engine::UiSystem::CollectDrawList(scene, space.size, uiItems);
    if (uiItems.empty()) return;
    uiList.Build(uiItems, space.scale, *this);
    const std::vector<UiVertex>& vertices = uiList.vertices();
    if (vertices.empty()) return;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.program.id());
    glUniform2f(ui.uTargetSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(ui.uTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    for (const UiRun& run : uiList.runs()) {
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++stats.drawCalls;
        ++stats.uiDrawCalls;
        stats.triangles += run.count / 3;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

// ---------------------------------------------------------------------------------------------

Renderer::Renderer(std::string fontPath) : impl_(std::make_unique<Impl>(std::move(fontPath))) {}

Renderer::~Renderer() = default;

bool Renderer::Init(std::string* error) {
    Impl& s = *impl_;
    std::string why;
    bool built = s.ui.Build(why);
    for (int i = 0; built && i < kWorldVariants; ++i)
        built = s.world[i].Build((i & 2) != 0, (i & 1) != 0, why);
    if (!built) {
        if (error) *error = "renderer shaders: " + why;
        return false;
    }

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
    s.cache.Init();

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
        s.DrawWorld(scene, *camera, target.width, target.height);
    }
    s.DrawUi(scene, target.width, target.height);
    s.lastUiDrawCalls = s.stats.uiDrawCalls;
    s.text.EndFrame();
    if (s.frame % 120 == 0) s.cache.Sweep();
    ++s.frame;
}

void Renderer::SetCulling(bool on) { impl_->culling = on; }

const RenderStats& Renderer::stats() const { return impl_->stats; }

std::size_t Renderer::cachedTexts() const { return impl_->text.size(); }

} // namespace render

#pragma once
// The GL ES 3.0 renderer: draws the active scene's visible mesh renderers through the
// world-bend shader, then the UI on top, into a framebuffer that the caller owns (a window's
// default framebuffer or an offscreen one). It holds no context of its own: whoever made the
// context makes it current before Init, Render and destruction.
//
// World: the static parts of an object tree (everything under one top-level object that is not
// animated, not a coin and not a pickup trigger) are merged per material into one vertex buffer
// the first time they are seen, and drawn with the tree's matrix, so a track block costs one
// draw per material. Everything else is drawn instanced, one draw per mesh and material, so
// all coins with their shared mesh cost one draw. A merged batch rebuilds itself when its set of
// visible parts changes; a part found moving inside its tree is drawn instanced from then on.
// Batches and instances wholly outside the view volume (widened by the bend) are left out, and
// so are those wholly in complete fog before a sky of the fog's colour.
//
// UI: panels, images (bars and radial fills) and texts over the 1080 x 1920 reference, scaled
// to the target as UiSystem maps it. Texts come from SDL2_ttf through a TextCache.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Scene;
} // namespace engine

namespace render {

/// Where a frame goes: a GL framebuffer name (0 for a window's own) and its size in pixels.
struct RenderTarget {
    unsigned framebuffer = 0;
    int width = 0;
    int height = 0;
};

/// What the last frame cost.
struct RenderStats {
    /// Every draw call of the frame, world and UI.
    int drawCalls = 0;
    /// Triangles submitted, instances counted one by one.
    std::int64_t triangles = 0;
    /// Draw calls of the 3D world and of the UI.
    int worldDrawCalls = 0;
    int uiDrawCalls = 0;
    /// Merged static batches drawn, and how many of them were (re)built this frame.
    int mergedBatches = 0;
    int batchesBuilt = 0;
    /// Objects drawn through instanced draws (coins, pickups, animated parts).
    int instances = 0;
    /// Merged batches and instances left out as wholly outside the view or lost in the fog.
    int culled = 0;
    /// Pairs of draws of one mesh in two forms (near and far, or trimmed of different hidden
    /// faces) that went as one to keep within the draw budget.
    int standInsJoined = 0;
};

class Renderer {
public:
    /// A renderer whose texts use the font file `fontPath` (empty: the system's CJK font).
    explicit Renderer(std::string fontPath = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the shaders and makes the shared buffers in the current context. False, with
    /// `error` set when given, when the context cannot run them.
    bool Init(std::string* error = nullptr);
    /// Draws one frame of `scene` (its main camera's view and its UI) into `target`. Without a
    /// camera the frame is cleared to black and only the UI is drawn.
    void Render(const engine::Scene& scene, const RenderTarget& target);
    /// Whether objects wholly outside the view are left out (on by default). Off draws
    /// everything, which must give the same pixels.
    void SetCulling(bool on);
    /// The cost of the last frame.
    const RenderStats& stats() const;
    /// Text textures held now.
    std::size_t cachedTexts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace render

/*
 * Makes the procedural pieces scenes are assembled from: boxes, empty nodes, icons, colours and
 * sounds. Box meshes, named sounds and music are made on first request, kept in static storage and
 * handed out as shared pointers to const, so a rebuilt scene reuses them; icons and clips
 * synthesized here are new on each call. The sound cache is locked but the mesh cache is not, so
 * boxes must be made by one thread at a time.
 */
#include "scenes/SceneKit.h"

#include <map>
#include <mutex>

#include "content/Sounds.h"

#include <cmath>
#include <map>
#include <numbers>
#include <tuple>

#include "platform/Collider.h"
#include "platform/Mesh.h"
#include "platform/MeshRenderer.h"

namespace scenes {

namespace {

// Box meshes are shared by size and colour: the track repeats the same few shapes many times.
std::shared_ptr<const engine::Mesh> BoxMesh(const glm::vec3& size, const glm::vec4& color) {
    using Key = std::tuple<float, float, float, float, float, float, float>;
    static std::map<Key, std::shared_ptr<const engine::Mesh>> cache;
    // Floats are compared exactly, so sizes that differ only by rounding get separate meshes.
    const Key key{size.x, size.y, size.z, color.r, color.g, color.b, color.a};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = std::make_shared<engine::Mesh>();
    // The mesh is centred on its own origin, which lets boxes at different places share it and
    // matches the collider's zero centre.
    mesh->AddBox(-size * 0.5f, size * 0.5f, color);
    return cache.emplace(key, std::move(mesh)).first->second;
}

} // namespace

engine::GameObject& MakeBox(engine::Scene& scene, std::string_view name, engine::Transform* parent,
                            const glm::vec3& center, const glm::vec3& size, const glm::vec4& color,
                            const std::shared_ptr<engine::Material>& material, BoxBody body,
                            std::string tag) {
    engine::GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(center);
    if (!tag.empty()) o.SetTag(std::move(tag));
    auto& renderer = o.AddComponent<engine::MeshRenderer>();
    renderer.mesh = BoxMesh(size, color);
    if (material) renderer.materials.push_back(material);
    if (body != BoxBody::None) {
        o.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{glm::vec3(0.0f), size, body == BoxBody::Trigger});
    }
    return o;
}

engine::GameObject& MakeNode(engine::Scene& scene, std::string_view name, engine::Transform* parent,
                             const glm::vec3& position) {
    engine::GameObject& o = scene.CreateObject(name, parent);
    o.transform().SetLocalPosition(position);
    return o;
}

glm::vec4 ColorFromName(const std::string& name) {
    std::uint32_t h = 2166136261u; // FNV-1a
    // The unsigned char keeps bytes above 127 from sign-extending into the hash; the
    // multiplication wraps modulo 2^32.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    // Each channel takes one hash byte and stays within 0.25 to 1, so no colour is near black:
    // byte 51 gives 0.25 + 0.75 * 0.2 = 0.4.
    auto channel = [&](int shift) { return 0.25f + 0.75f * static_cast<float>((h >> shift) & 0xFF) / 255.0f; };
    return {channel(0), channel(8), channel(16), 1.0f};
}

std::shared_ptr<const engine::Texture> MakeIcon(const std::string& name, const glm::vec4& color, int size) {
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    const engine::Rgba8 fill(byte(color.r), byte(color.g), byte(color.b), 255);
    const engine::Rgba8 border(byte(color.r * 0.4f), byte(color.g * 0.4f), byte(color.b * 0.4f), 255);
    const engine::Rgba8 mark(byte(color.r * 0.5f + 0.5f), byte(color.g * 0.5f + 0.5f), byte(color.b * 0.5f + 0.5f),
                             255);
    auto tex = std::make_shared<engine::Texture>(name, size, size, border);
    // At size 32 the border is 2 pixels, the fill 28 across and the mark 10 across, starting at
    // 10. The minimum of 1 keeps a border on icons smaller than 16.
    const int edge = std::max(1, size / 16);
    tex->FillRect(edge, edge, size - 2 * edge, size - 2 * edge, fill);
    tex->FillRect(size / 3, size / 3, size / 3, size / 3, mark);
    return tex;
}

std::shared_ptr<const engine::AudioClip> MakeSound(const std::string& name, Wave wave, float frequency,
                                                   float seconds, float endFrequency, std::uint32_t seed) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    const int rate = clip->sampleRate;
    // At least one sample, so a duration of zero still yields a clip and the division by count
    // holds.
    const int count = std::max(1, static_cast<int>(seconds * static_cast<float>(rate)));
    clip->samples.resize(static_cast<std::size_t>(count));
    // The xorshift below would stay at 0 forever from a zero state, so seed 0 becomes 1.
    std::uint32_t noise = seed ? seed : 1u;
    double phase = 0.0;
    const int attack = std::min(count, rate / 200); // 5 ms: no click at the start
    for (int i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        const float f = wave == Wave::Sweep ? frequency + (endFrequency - frequency) * t : frequency;
        // Phase is accumulated rather than computed from the time, so the wave stays continuous
        // while a sweep changes its frequency.
        phase += 2.0 * std::numbers::pi * static_cast<double>(f) / rate;
        float v = 0.0f;
        switch (wave) {
        case Wave::Sine:
        case Wave::Sweep: v = static_cast<float>(std::sin(phase)); break;
        case Wave::Square: v = std::sin(phase) >= 0.0 ? 0.6f : -0.6f; break;
        case Wave::Noise:
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // The low 16 bits map 0..65535 onto -1..1.
            v = static_cast<float>(noise & 0xFFFF) / 32767.5f - 1.0f;
            break;
        }
        // With 1000 samples and an attack of 110, sample 55 gets 0.5 * 0.945 = 0.4725; a square
        // wave's 0.6 then becomes 3402. The peak of 12000 stays well inside 16 bits.
        const float env = (i < attack ? static_cast<float>(i) / static_cast<float>(attack) : 1.0f) * (1.0f - t);
        clip->samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(v * env * 12000.0f);
    }
    return clip;
}

std::shared_ptr<const engine::AudioClip> GameSound(std::string_view name) {
    // Filled from the main thread and from the worker that makes assets ahead of time. The
    // sound is made outside the lock, so neither waits for the other's sound; should both make
    // the same one, the first kept is the one everybody gets.
    static std::mutex mutex;
    // The transparent comparator lets find take the string_view without building a string.
    static std::map<std::string, std::shared_ptr<const engine::AudioClip>, std::less<>> cache;
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(name); it != cache.end()) return it->second;
    }
    std::shared_ptr<const engine::AudioClip> made = content::MakeSound(name);
    std::lock_guard lock(mutex);
    // A null result is stored too, so an unknown name is not synthesized again.
    return cache.try_emplace(std::string(name), std::move(made)).first->second;
}

std::shared_ptr<const engine::AudioClip> GameMusic(bool menu) {
    // Each piece is made when first asked for: the menu does not wait for the run's music.
    if (menu) {
        // A local static is initialized once even when threads race; later callers wait for it to
        // finish.
        static const auto menuMusic = content::MakeMusic(content::MusicScene::Menu);
        return menuMusic;
    }
    static const auto runMusic = content::MakeMusic(content::MusicScene::Run);
    return runMusic;
}

} // namespace scenes

/*
 * Collects the problems found in built scene data as text lines, in the order they turn up.
 * CheckBehaviours walks a scene's own lists and CheckTree walks an object tree; both pass this
 * collector to the behaviours, which report back into it, and both test animations through one
 * shared helper. Nothing here stops at a problem, so one pass gathers them all.
 */
#include "platform/SceneDataCheck.h"

#include "platform/Animation.h"
#include "platform/Behaviour.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace engine {

namespace {

void CheckAnimation(const Animation& a, SceneDataCheck& out) {
    for (const std::string& miss : a.MissingTargets())
        out.Add(a.gameObject(), "animation target missing: " + miss);
}

} // namespace

std::string SceneDataCheck::Quote(std::string_view name) {
    std::string q;
    q.reserve(name.size() + 2);
    q += '"';
    q += name;
    q += '"';
    return q;
}

void SceneDataCheck::Add(const GameObject& where, std::string_view text) {
    std::string line = Quote(where.name());
    line += ": ";
    line += text;
    problems_.push_back(std::move(line));
}

void SceneDataCheck::Add(std::string text) {
    problems_.push_back(std::move(text));
}

void SceneDataCheck::NotSet(const GameObject& where, std::string_view owner, std::string_view field) {
    std::string text(owner);
    text += '.';
    text += field;
    text += " is not set";
    Add(where, text);
}

// The inner lines already start with their quoted object, so the context goes in front. inner must
// be another object, since appending to the list being looped over would invalidate the loop.
void SceneDataCheck::AddAll(const SceneDataCheck& inner, std::string_view context) {
    for (const std::string& p : inner.problems_) {
        std::string line(context);
        line += ' ';
        line += p;
        problems_.push_back(std::move(line));
    }
}

void SceneDataCheck::CheckBehaviours(const Scene& scene) {
    // A check builds templates into scratch scenes only, so the lists do not change meanwhile.
    for (const Behaviour* b : scene.behaviours()) {
        if (b) b->CheckSceneData(*this);
    }
    for (const Animation* a : scene.animations()) {
        if (a) CheckAnimation(*a, *this);
    }
}

void SceneDataCheck::CheckTree(const GameObject& root) {
    for (const auto& c : root.components()) {
        // A null component casts to null and is skipped.
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) b->CheckSceneData(*this);
        if (const auto* a = dynamic_cast<const Animation*>(c.get())) CheckAnimation(*a, *this);
    }
    for (const Transform* child : root.transform().children())
        CheckTree(child->gameObject());
}

} // namespace engine

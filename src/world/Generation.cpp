#include "world/Generation.h"

#include <algorithm>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "world/ObRandom.h"
#include "state/Common.h"

namespace {

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

bool Usable(const std::vector<engine::Prefab>& templates) {
    if (templates.empty()) return false;
    for (const engine::Prefab& p : templates) {
        if (!p.valid()) return false;
    }
    return true;
}

} // namespace

void Generation::Start() {
    if (engine::GameObject* player = scene().FindWithTag(tags::kPlayer)) {
        tPlayer = player->id();
        player->transform().SetPosition(startPosition);
    } else {
        engine::Log::Error("Generation on '" + gameObject().name() +
                           "': no object tagged \"Player\"; the track is laid but never advances");
    }

    // Scene builders are expected to have refused such data already; if some got through,
    // the chain in question stays empty rather than indexing an empty array.
    engine::SceneDataCheck faults;
    CheckTemplateArrays(faults);
    for (const std::string& line : faults.problems())
        engine::Log::Error(line + "; its chain is not laid");
    buildingsUsable_ = Usable(buildPrefs);
    obstaclesUsable_ = Usable(obstraclePrefs) && floorPref.valid();

    // A block is laid before the one it replaces goes at the end of the frame: room for one
    // clone of every template keeps each later lay off the heap for the objects themselves.
    if (buildingsUsable_) {
        for (const engine::Prefab& p : buildPrefs)
            engine::Scene::PrepareMemoryFor(p, 1);
    }
    if (obstaclesUsable_) {
        for (const engine::Prefab& p : obstraclePrefs)
            engine::Scene::PrepareMemoryFor(p, 1);
    }

    if (buildingsUsable_) {
        for (int i = 0; i < kBuildingCount; ++i) {
            newPosition.z = startPosition.z + static_cast<float>(i) * buildLength;
            buildings.push_back(Lay(buildPrefs, newPosition));
            buildingsLastZ_ = newPosition.z;
        }
    }
    if (obstaclesUsable_) {
        for (int k = 0; k < kObstacleCount; ++k) {
            newPositionOb.z = startPosition.z + static_cast<float>(k) * obstracleLength;
            engine::ObjectId block;
            if (k < kFloorCount) {
                block = scene().Instantiate(floorPref, newPositionOb, kNoRotation).id();
            } else {
                block = Lay(obstraclePrefs, newPositionOb);
            }
            obstracles.push_back(block);
            obstaclesLastZ_ = newPositionOb.z;
        }
    }
}

void Generation::Update() {
    if (!scene().Get(tPlayer)) return;
    if (buildingsUsable_) Advance(buildings, buildPrefs, buildLength, 2.0f * buildLength, buildingsLastZ_);
    if (obstaclesUsable_) Advance(obstracles, obstraclePrefs, obstracleLength, obstracleLength, obstaclesLastZ_);
}

void Generation::Advance(std::deque<engine::ObjectId>& chain, const std::vector<engine::Prefab>& templates,
                         float length, float releaseDistance, float& lastZ) {
    if (chain.empty()) return;
    engine::GameObject* player = scene().Get(tPlayer);
    engine::GameObject* oldest = scene().Get(chain.front());
    // A block that something else destroyed cannot be measured: it counts as released, so the
    // chain keeps its length.
    if (oldest && glm::distance(player->transform().position(), oldest->transform().position()) <= releaseDistance)
        return;

    if (engine::GameObject* newest = scene().Get(chain.back())) lastZ = newest->transform().position().z;
    if (oldest) scene().Destroy(*oldest);
    // The chain keeps its length: the released block's entry moves to the back and takes the
    // new block, where a pop at the front and a push at the back would now and then free and
    // make one of the deque's chunks while the frame plays.
    std::rotate(chain.begin(), chain.begin() + 1, chain.end());
    chain.back() = {};
    lastZ += length;
    chain.back() = Lay(templates, glm::vec3(0.0f, 0.0f, lastZ));
}

engine::ObjectId Generation::Lay(const std::vector<engine::Prefab>& templates, const glm::vec3& position) {
    const int index = engine::Random::Range(0, static_cast<int>(templates.size()));
    return scene().Instantiate(templates[static_cast<std::size_t>(index)], position, kNoRotation).id();
}

void Generation::CheckTemplateArrays(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    for (const auto& [field, templates] :
         {std::pair<const char*, const std::vector<engine::Prefab>*>{"buildPrefs", &buildPrefs},
          {"obstraclePrefs", &obstraclePrefs}}) {
        if (templates->empty()) out.Add(self, std::string("Generation.") + field + " holds no template");
        for (std::size_t i = 0; i < templates->size(); ++i) {
            if (!(*templates)[i].valid())
                out.Add(self,
                        std::string("Generation.") + field + "[" + std::to_string(i) + "] has no factory");
        }
    }
    if (!floorPref.valid()) out.Add(self, "Generation.floorPref has no factory");
}

void Generation::CheckSceneData(engine::SceneDataCheck& out) const {
    CheckTemplateArrays(out);
    // Each template is built into a scene that is never started, so it can be looked at whole;
    // its problems follow the field that holds it.
    const auto checkTemplate = [&](const engine::Prefab& prefab, const std::string& field, bool obstacle) {
        if (!prefab.valid()) return; // reported above
        engine::Scene scratch("check", -1);
        engine::GameObject& root = prefab.Build(scratch);
        engine::SceneDataCheck inner;
        if (obstacle && !root.GetComponent<ObRandom>()) inner.Add(root, "obstacle block without ObRandom");
        inner.CheckTree(root);
        out.AddAll(inner, engine::SceneDataCheck::Quote(gameObject().name()) + " " + field);
    };
    for (std::size_t i = 0; i < buildPrefs.size(); ++i)
        checkTemplate(buildPrefs[i], "buildPrefs[" + std::to_string(i) + "]", false);
    for (std::size_t i = 0; i < obstraclePrefs.size(); ++i)
        checkTemplate(obstraclePrefs[i], "obstraclePrefs[" + std::to_string(i) + "]", true);
    checkTemplate(floorPref, "floorPref", false);
}

/*
 * Builds the figure as a small tree of nodes: Limb makes a pivot with a skinned box under it, and
 * BuildCharacterFigure calls it once per body part. The body comes first because its transform is
 * the parent of the other pivots. Turning a pivot swings its box about the joint, as the box is
 * offset from it.
 */
#include "scenes/CharacterFigure.h"

#include <string>

#include "content/SkinArt.h"
#include "platform/GameObject.h"
#include "platform/MeshRenderer.h"
#include "scenes/SceneKit.h"

namespace scenes {

namespace {

using engine::GameObject;

struct Part {
    GameObject* pivot;
    GameObject* box;
};

// A pivot at `pivot` with its box centred at `boxCentre`, the box's faces reading `part` of
// the skin.
Part Limb(engine::Scene& s, const char* name, engine::Transform* parent, const glm::vec3& pivot,
          const glm::vec3& boxCentre, const glm::vec3& size, content::BodyPart part,
          const std::shared_ptr<engine::Material>& skin) {
    GameObject& node = MakeNode(s, name, parent, pivot);
    GameObject& box = MakeNode(s, std::string(name) + "Box", &node.transform(), boxCentre);
    auto& r = box.AddComponent<engine::MeshRenderer>();
    r.mesh = content::BodyPartMesh(part, size);
    r.materials.push_back(skin);
    return {&node, &box};
}

} // namespace

CharacterFigure BuildCharacterFigure(engine::Scene& s, engine::Transform* parent,
                                     const std::shared_ptr<engine::Material>& skin) {
    using content::BodyPart;
    CharacterFigure f;
    const Part body =
        Limb(s, "Body", parent, figure::kBody, glm::vec3(0.0f), figure::kBodySize, BodyPart::Body, skin);
    f.body = body.pivot;
    f.bodyBox = body.box;
    engine::Transform* b = &f.body->transform();
    // The box is centred on its pivot, so the pivot's height is half the body plus half the head:
    // 0.35 + 0.18 = 0.53.
    f.head = Limb(s, "Head", b, figure::kHead, glm::vec3(0.0f), glm::vec3(0.36f), BodyPart::Head, skin).pivot;
    // Mirrors x only: the shoulder at 0.34 goes to -0.34.
    const glm::vec3 left(-1.0f, 1.0f, 1.0f);
    const glm::vec3 armSize{0.16f, 0.55f, 0.16f}, legSize{0.2f, figure::kLegLength, 0.2f};
    // A leg's centre lies half its length (0.5) below the hip, so the box's top meets the joint;
    // changing kLegLength means changing this too.
    const glm::vec3 armBox{0.0f, -0.27f, 0.0f}, legBox{0.0f, -0.25f, 0.0f};
    f.armL = Limb(s, "ArmL", b, figure::kShoulder * left, armBox, armSize, BodyPart::Arm, skin).pivot;
    f.armR = Limb(s, "ArmR", b, figure::kShoulder, armBox, armSize, BodyPart::Arm, skin).pivot;
    f.legL = Limb(s, "LegL", b, figure::kHip * left, legBox, legSize, BodyPart::Leg, skin).pivot;
    f.legR = Limb(s, "LegR", b, figure::kHip, legBox, legSize, BodyPart::Leg, skin).pivot;
    return f;
}

} // namespace scenes

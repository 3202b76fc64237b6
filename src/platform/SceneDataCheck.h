#pragma once
// The problems found in built scene data, one line each. Every line that is about one object
// starts with that object's name in double quotes, then a colon: `"Runner": Controller.lTap is
// not set`. Behaviours report their own requirements through Behaviour::CheckSceneData; a
// scene's check adds what is about the scene as a whole and refuses the scene when any line
// was added.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Scene;

class SceneDataCheck {
public:
    /// `name` in double quotes, the way every problem line names an object.
    static std::string Quote(std::string_view name);

    /// A problem found on `where`: `"Name": text`.
    void Add(const GameObject& where, std::string_view text);
    /// A problem that is about no single object (something the scene lacks).
    void Add(std::string text);
    /// A field of `owner` (a behaviour on `where`) that holds nothing:
    /// `"Name": Owner.field is not set`.
    void NotSet(const GameObject& where, std::string_view owner, std::string_view field);
    /// Every problem of `inner`, each after `context` and a space (the problems of a template,
    /// after the object and field that hold it).
    void AddAll(const SceneDataCheck& inner, std::string_view context);

    /// Asks every behaviour of `scene`, active or not, for its problems in creation order, then
    /// every animation whether each of its tracks finds its target.
    void CheckBehaviours(const Scene& scene);
    /// The same for the objects of the tree under `root` (a template built for checking).
    void CheckTree(const GameObject& root);

    /// The problems, in the order found.
    const std::vector<std::string>& problems() const { return problems_; }
    /// No problem was found.
    bool empty() const { return problems_.empty(); }

private:
    std::vector<std::string> problems_;
};

} // namespace engine

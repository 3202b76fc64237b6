#pragma once
// A template: a named factory that builds an object tree in a scene. Cloning calls the factory,
// so every reference inside a template points into the new copy. Arrays of templates are
// std::vector<Prefab>.

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Scene;

class Prefab {
public:
    using Factory = std::function<GameObject&(Scene&)>;

    Prefab() = default;
    Prefab(std::string name, Factory factory)
        : name_(std::move(name)), factory_(std::make_shared<Factory>(std::move(factory))) {}

    const std::string& name() const { return name_; }
    bool valid() const { return factory_ && *factory_; }
    /// Builds the tree at the scene root, at the origin; Scene::Instantiate places it.
    GameObject& Build(Scene& scene) const { return (*factory_)(scene); }

private:
    std::string name_;
    std::shared_ptr<const Factory> factory_;
};

} // namespace engine

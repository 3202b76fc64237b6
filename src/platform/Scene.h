#pragma once
// A scene owns its objects and runs their behaviours through the frame loop. Objects are
// created and destroyed only here; destruction waits for the end of the frame (or a delay in
// game time), so nothing disappears while a pass walks the scene.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/GameObject.h"
#include "platform/ObjectId.h"
#include "platform/Prefab.h"

namespace engine {

class Animation;
class Behaviour;
class PhysicsWorld;

class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }

    // --- Making and finding objects.
    /// A new empty object under `parent` (the root when null). While the scene is live its
    /// behaviours get their creation entry at the next FlushCreation (at the latest, before
    /// the next first-frame pass); Instantiate flushes at once.
    GameObject& CreateObject(std::string_view name, Transform* parent = nullptr);
    /// Clones a template at a world position and rotation, under `parent` when given (keeping
    /// the world placement). Creation entries of the clone run before this returns.
    GameObject& Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    /// Builds `copies` clones of a template in a scene of their own that is never started, and
    /// drops them at ReleasePreparedMemory: their objects, components and lists leave that much
    /// room in the recycled memory, so clones made later in play take it instead of the heap.
    /// Called at scene load for templates cloned during play; the template's factory runs,
    /// nothing else happens. The clones of every call until the release are up together, so the
    /// room asked for by the behaviours of one load adds up (rather than each call reusing the
    /// room of the one before), on top of what the scene itself holds by then.
    static void PrepareMemoryFor(const Prefab& prefab, int copies);
    /// Drops the clones PrepareMemoryFor made, leaving their room in the recycled memory; the
    /// frame loop calls it at the end of every frame.
    static void ReleasePreparedMemory();
    /// Destroys the object and everything below it at the end of the frame, or once `delay`
    /// game seconds have passed.
    void Destroy(GameObject& object, float delay = 0.0f);
    /// The live object of a handle, or nullptr when it has been destroyed.
    GameObject* Get(ObjectId id) const;
    /// The first active object with this exact tag, in creation order.
    GameObject* FindWithTag(std::string_view tag) const;
    /// Every active object with this exact tag, in creation order. The scene keeps the objects
    /// of each tag asked for here from then on, so a search walks those, not the whole scene.
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    /// The first active object with this name, in creation order.
    GameObject* FindByName(std::string_view name) const;
    /// The first component of type T on any active object, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (GameObject* o : order_) {
            if (o && o->activeInHierarchy()) {
                if (T* t = o->GetComponent<T>()) return t;
            }
        }
        return nullptr;
    }
    /// Number of live objects.
    std::size_t objectCount() const { return liveCount_; }

    /// The object whose position counts as the listener's and the camera's.
    GameObject* mainCamera() const { return Get(mainCamera_); }
    void SetMainCamera(GameObject* camera) { mainCamera_ = camera ? camera->id() : ObjectId{}; }

    PhysicsWorld& physics() { return *physics_; }

    // --- Life cycle, driven by the frame loop and the scene manager.
    /// Runs the creation entries of every object built so far, in build order: the scene is live.
    void Activate();
    bool live() const { return live_; }
    /// Runs creation entries that are due (objects made while live, objects just activated).
    void FlushCreation();
    /// Destroys what is due at the end of this frame.
    void FlushDestruction();
    /// The behaviours in creation order (entries may be null where one was destroyed, until the
    /// end of the next frame that destroys nothing).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    /// The animations in creation order (null entries as for behaviours).
    const std::vector<Animation*>& animations() const { return animations_; }

    // --- Registration by components (not for game code).
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    void RegisterAnimation(Animation& a);
    void UnregisterAnimation(Animation& a);
    /// Queues the creation entry of `b` (called when its object becomes active in a live scene).
    void RequestAwake(Behaviour& b);

private:
    friend class GameObject;
    struct Slot {
        std::unique_ptr<GameObject> object;
        std::uint32_t generation = 0;
    };
    struct TimedDestroy {
        ObjectId id;
        double at;
    };
    /// The objects of one tag, in creation order (they keep it through Compact).
    struct TagIndex {
        std::string tag;
        std::vector<GameObject*> objects;
    };
    void DestroyNow(GameObject& object);
    void Compact();
    /// Moves `object` from the index of its old tag to that of its new one.
    void TagChanged(GameObject& object, const std::string& oldTag);
    void DropFromTagIndex(GameObject& object);

    std::string name_;
    int buildIndex_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<GameObject*> order_; // live objects in creation order (null where destroyed)
    std::size_t liveCount_ = 0;
    std::vector<Behaviour*> behaviours_;
    std::vector<Animation*> animations_;
    std::vector<Behaviour*> pendingAwake_;
    std::vector<ObjectId> destroyQueue_;
    // Scratch lists reused from frame to frame, so that flushing allocates nothing once warm.
    std::vector<ObjectId> destroyBatch_;
    std::vector<Behaviour*> awakeBatch_;
    std::vector<std::vector<Transform*>> childLists_; // one per depth of DestroyNow
    std::size_t destroyDepth_ = 0;
    std::vector<TimedDestroy> timedDestroy_;
    mutable std::vector<TagIndex> tagIndexes_; // the tags FindAllWithTag was asked for
    std::unique_ptr<PhysicsWorld> physics_;
    ObjectId mainCamera_;
    bool live_ = false;
    int buildDepth_ = 0; // > 0 while a template is being built: creation waits
    bool destroying_ = false;
    bool holesInBehaviours_ = false;
    bool holesInAnimations_ = false;
    bool holesInOrder_ = false;
};

} // namespace engine

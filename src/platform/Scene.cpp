#include "platform/Scene.h"

#include <algorithm>
#include <memory>

#include "platform/Animation.h"
#include "platform/Behaviour.h"
#include "platform/PhysicsWorld.h"
#include "platform/Time.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex)
    : name_(std::move(name)), buildIndex_(buildIndex), physics_(std::make_unique<PhysicsWorld>(*this)) {
    // Room for the creation and destruction lists of a busy frame (a block laid while another
    // is released, effects and one-shot sounds timed out), so that they do not grow mid-run.
    constexpr std::size_t kListRoom = 256;
    pendingAwake_.reserve(kListRoom);
    awakeBatch_.reserve(kListRoom);
    destroyQueue_.reserve(kListRoom);
    destroyBatch_.reserve(kListRoom);
    timedDestroy_.reserve(kListRoom);
    // Room for the objects, behaviours and animations of a busy run (a run scene holds some 500
    // to 1000 objects while blocks are laid and released), and for the child lists of a deep
    // destruction, so that a new peak of objects up at once does not grow them mid-run.
    constexpr std::size_t kObjectRoom = 2048;
    slots_.reserve(kObjectRoom);
    freeSlots_.reserve(kObjectRoom);
    order_.reserve(kObjectRoom);
    behaviours_.reserve(kObjectRoom / 2);
    animations_.reserve(kObjectRoom / 4);
    constexpr std::size_t kDepthRoom = 16, kChildRoom = 64;
    childLists_.resize(kDepthRoom);
    for (std::vector<Transform*>& children : childLists_)
        children.reserve(kChildRoom);
}

Scene::~Scene() {
    // Unload: every created behaviour hears OnDestroy, then objects go, latest first.
    destroying_ = true;
    for (Behaviour* b : behaviours_) {
        if (b && b->awakeCalled_) b->OnDestroy();
    }
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (*it) (*it)->transform_.DetachFromParent();
    }
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (!*it) continue;
        Slot& slot = slots_[(*it)->id().index];
        slot.object.reset();
    }
    behaviours_.clear();
    animations_.clear();
}

GameObject& Scene::CreateObject(std::string_view name, Transform* parent) {
    std::uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    ++slot.generation;
    slot.object = std::make_unique<GameObject>(*this, ObjectId{index, slot.generation}, name);
    GameObject& obj = *slot.object;
    obj.orderIndex_ = order_.size();
    order_.push_back(&obj);
    ++liveCount_;
    if (parent) {
        ++buildDepth_; // keep creation entries for the caller's next flush
        obj.transform().SetParent(parent, false);
        --buildDepth_;
    }
    return obj;
}

GameObject& Scene::Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    ++buildDepth_;
    GameObject& root = prefab.Build(*this);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    if (parent) root.transform().SetParent(parent, true);
    --buildDepth_;
    FlushCreation();
    return root;
}

namespace {
// The clones PrepareMemoryFor made since the last ReleasePreparedMemory, kept together so that
// the room asked for at one load adds up.
std::unique_ptr<Scene>& PreparedClones() {
    thread_local std::unique_ptr<Scene> clones;
    return clones;
}
} // namespace

void Scene::PrepareMemoryFor(const Prefab& prefab, int copies) {
    if (!prefab.valid() || copies <= 0) return;
    std::unique_ptr<Scene>& clones = PreparedClones();
    if (!clones) clones = std::make_unique<Scene>("memory", -1);
    for (int i = 0; i < copies; ++i)
        prefab.Build(*clones);
}

void Scene::ReleasePreparedMemory() {
    PreparedClones().reset();
}

void Scene::Destroy(GameObject& object, float delay) {
    if (delay <= 0.0f) {
        if (object.destroyPending_) return;
        object.destroyPending_ = true;
        destroyQueue_.push_back(object.id());
    } else {
        timedDestroy_.push_back({object.id(), Time::time() + static_cast<double>(delay)});
    }
}

GameObject* Scene::Get(ObjectId id) const {
    if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
    const Slot& slot = slots_[id.index];
    return slot.generation == id.generation ? slot.object.get() : nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (GameObject* o : order_) {
        if (o && o->activeInHierarchy() && o->tag() == tag) return o;
    }
    return nullptr;
}

void Scene::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    if (tag.empty()) { // most objects have no tag: no index for those
        for (GameObject* o : order_) {
            if (o && o->activeInHierarchy() && o->tag().empty()) out.push_back(o);
        }
        return;
    }
    auto index = std::find_if(tagIndexes_.begin(), tagIndexes_.end(),
                              [tag](const TagIndex& i) { return i.tag == tag; });
    if (index == tagIndexes_.end()) {
        TagIndex& made = tagIndexes_.emplace_back();
        made.tag = tag;
        made.objects.reserve(16); // room for tags set later without growing mid-run
        for (GameObject* o : order_) {
            if (o && o->tag() == tag) made.objects.push_back(o);
        }
        index = tagIndexes_.end() - 1;
    }
    for (GameObject* o : index->objects) {
        if (o->activeInHierarchy()) out.push_back(o);
    }
}

void Scene::TagChanged(GameObject& object, const std::string& oldTag) {
    for (TagIndex& index : tagIndexes_) {
        if (index.tag == oldTag) {
            std::erase(index.objects, &object);
        } else if (index.tag == object.tag()) {
            // Creation order: an object's place in order_ grows with its age.
            auto at = std::upper_bound(index.objects.begin(), index.objects.end(), object.orderIndex_,
                                       [](std::size_t i, const GameObject* o) { return i < o->orderIndex_; });
            index.objects.insert(at, &object);
        }
    }
}

void Scene::DropFromTagIndex(GameObject& object) {
    if (object.tag().empty()) return;
    for (TagIndex& index : tagIndexes_) {
        if (index.tag == object.tag()) std::erase(index.objects, &object);
    }
}

GameObject* Scene::FindByName(std::string_view name) const {
    for (GameObject* o : order_) {
        if (o && o->activeInHierarchy() && o->name() == name) return o;
    }
    return nullptr;
}

void Scene::Activate() {
    if (live_) return;
    live_ = true;
    for (Behaviour* b : behaviours_) {
        if (b && !b->awakeCalled_ && b->gameObject().activeInHierarchy()) RequestAwake(*b);
    }
    FlushCreation();
}

void Scene::RequestAwake(Behaviour& b) {
    if (b.awakeCalled_ || b.awakeQueued_) return;
    b.awakeQueued_ = true;
    pendingAwake_.push_back(&b);
}

void Scene::FlushCreation() {
    if (!live_ || buildDepth_ > 0 || destroying_) return;
    while (!pendingAwake_.empty()) {
        // An entry may queue more: those run in the next round. A nested flush (an entry
        // that instantiates) works on a list of its own.
        std::vector<Behaviour*> batch;
        batch.swap(awakeBatch_);
        batch.clear();
        batch.swap(pendingAwake_);
        for (Behaviour* b : batch) {
            b->awakeQueued_ = false;
            if (b->awakeCalled_ || !b->gameObject().activeInHierarchy()) continue;
            b->awakeCalled_ = true;
            b->Awake();
        }
        // Keep both buffers: the emptied batch becomes the next queue's storage when that
        // has none of its own yet.
        batch.clear();
        if (pendingAwake_.empty() && pendingAwake_.capacity() < batch.capacity()) pendingAwake_.swap(batch);
        if (awakeBatch_.capacity() < batch.capacity()) awakeBatch_.swap(batch);
    }
}

void Scene::FlushDestruction() {
    if (!timedDestroy_.empty()) {
        double now = Time::time();
        for (std::size_t i = 0; i < timedDestroy_.size();) {
            if (now + Time::kEpsilon >= timedDestroy_[i].at) {
                if (GameObject* o = Get(timedDestroy_[i].id)) Destroy(*o);
                timedDestroy_.erase(timedDestroy_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }
    // OnDestroy entries may destroy more objects: keep going until the queue is empty.
    const bool destroyedAny = !destroyQueue_.empty();
    while (!destroyQueue_.empty()) {
        destroyBatch_.clear();
        destroyBatch_.swap(destroyQueue_);
        for (ObjectId id : destroyBatch_) {
            if (GameObject* o = Get(id)) DestroyNow(*o);
        }
        // The emptied batch keeps its storage for the next queue.
        destroyBatch_.clear();
        if (destroyQueue_.empty()) destroyQueue_.swap(destroyBatch_);
    }
    // Closing up the lists walks every object and behaviour of the scene: a frame that released
    // something (a frame that lays a block, the dearest kind) leaves its holes to the next frame
    // that releases nothing, unless they would soon outgrow the room the lists keep. The holes
    // are skipped by every walk, so the order the rest are in is the same either way.
    const auto roomLeft = [](const auto& list) {
        return list.capacity() - list.size() > list.capacity() / 4;
    };
    if (!destroyedAny || !roomLeft(order_) || !roomLeft(behaviours_) || !roomLeft(animations_)) Compact();
}

void Scene::DestroyNow(GameObject& object) {
    // Children first, so that each object's components still see their parent while they go.
    // A copy of the children as they are now (entries may change the list), in a list kept per
    // depth so that it is allocated once.
    if (childLists_.size() <= destroyDepth_) childLists_.resize(destroyDepth_ + 1);
    {
        std::vector<Transform*>& children = childLists_[destroyDepth_];
        children.assign(object.transform().children().begin(), object.transform().children().end());
        ++destroyDepth_;
        // By index: a deeper DestroyNow may grow childLists_, which moves the lists.
        for (std::size_t i = 0; i < childLists_[destroyDepth_ - 1].size(); ++i)
            DestroyNow(childLists_[destroyDepth_ - 1][i]->gameObject());
        --destroyDepth_;
    }
    for (auto& c : object.components_) {
        if (auto* b = c->asBehaviour(); b && b->awakeCalled_) b->OnDestroy();
    }
    object.transform().DetachFromParent();
    if (mainCamera_ == object.id()) mainCamera_ = {};
    DropFromTagIndex(object);
    order_[object.orderIndex_] = nullptr;
    holesInOrder_ = true;
    Slot& slot = slots_[object.id().index];
    std::uint32_t index = object.id().index;
    slot.object.reset();
    freeSlots_.push_back(index);
    --liveCount_;
}

void Scene::RegisterBehaviour(Behaviour& b) {
    b.inScene_ = true;
    b.sceneIndex_ = behaviours_.size();
    behaviours_.push_back(&b);
}

void Scene::UnregisterBehaviour(Behaviour& b) {
    if (destroying_) return;
    behaviours_[b.sceneIndex_] = nullptr;
    holesInBehaviours_ = true;
    if (b.awakeQueued_) std::erase(pendingAwake_, &b);
}

void Scene::RegisterAnimation(Animation& a) {
    a.sceneIndex_ = animations_.size();
    animations_.push_back(&a);
}

void Scene::UnregisterAnimation(Animation& a) {
    if (destroying_) return;
    // A hole until the end of the frame, as for behaviours: a released block takes a hundred
    // animations out at once, and erasing each would move the whole list every time.
    animations_[a.sceneIndex_] = nullptr;
    holesInAnimations_ = true;
}

void Scene::Compact() {
    if (holesInBehaviours_) {
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->sceneIndex_ = i;
        holesInBehaviours_ = false;
    }
    if (holesInAnimations_) {
        std::erase(animations_, nullptr);
        for (std::size_t i = 0; i < animations_.size(); ++i)
            animations_[i]->sceneIndex_ = i;
        holesInAnimations_ = false;
    }
    if (holesInOrder_) {
        std::erase(order_, nullptr);
        for (std::size_t i = 0; i < order_.size(); ++i) order_[i]->orderIndex_ = i;
        holesInOrder_ = false;
    }
}

} // namespace engine

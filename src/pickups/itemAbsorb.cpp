/*
 * Reacts to what the runner touches by dispatching on the object's tag in OnTriggerEnter. A timed
 * power-up sets its flag and gets a HUD entry, which Update then drains every unpaused frame and
 * removes once the flag is off. A collectible goes through its catalogue row to a saved counter
 * and, on reaching the target, to a pop-up coroutine. Start has to run before any of this, since
 * it resets the double-coins state and builds the pop-up sprites that GetAchievement indexes
 * without a bounds check.
 */
#include "pickups/itemAbsorb.h"

#include <limits>
#include <string>
#include <utility>

#include "content/GameStrings.h"
#include "persistence/ProtectedPrefs.h"
#include "pickups/AchievementPopups.h"
#include "pickups/CollectibleCatalogue.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Material.h"
#include "platform/Scene.h"
#include "platform/SceneDataCheck.h"
#include "platform/Sprite.h"
#include "platform/Time.h"
#include "platform/UiImage.h"
#include "platform/UiText.h"
#include "state/AudiosManagerState.h"
#include "state/Common.h"
#include "state/ControllerState.h"
#include "state/GameControllState.h"

namespace {

// Adds one to a saved counter as stored at the moment of the change (another process may count
// too); it stops at the largest value instead of overflowing.
void IncrementCounter(std::string_view key) {
    ProtectedPrefs::AddInt(key, 1, 0);
}

// Clone adds these to the runner's position as they are, along the world axes, without turning
// them by the runner's rotation.
const glm::vec3 kCoinEffectOffset{1.2f, 4.0f, 7.0f};
const glm::vec3 kEffectOffset{0.0f, 3.0f, 2.0f};

} // namespace

void itemAbsorb::Start() {
    // Both values are static and outlive the scene, so without this reset a run could begin with
    // the bonus and the elapsed time left from the one before.
    doubleCoin = false;
    cointimer = 0.0f;
    // Room for the effects that may be up at the same time (a coin burst lasts half a second,
    // and coins come several a second at speed), so that picking things up stays off the heap
    // for the objects of the effects. At the top speed 17 coin bursts were seen up at once.
    engine::Scene::PrepareMemoryFor(prefCoinDie, 24);
    // The power-up entries' pictures, made now rather than when a power-up is picked up.
    sprites_.reserve(16);
    // The scales here must match those passed by mg(), kv(), bt() and dc(). SpriteFor looks up by
    // texture and scale together, so a differing number would miss these sprites and make new ones
    // during play.
    for (const TexturePtr* t : {&magnetIco, &mLoad})
        SpriteFor(*t, 128.0f);
    for (const TexturePtr* t : {&koverIco, &kvLoad, &botIco, &bLoad, &starIco, &sLoad})
        SpriteFor(*t, 100.0f);
    for (const engine::Prefab* p : {&preftapDie, &prefdoubleDie, &prefmagnetDie, &itemEffectObject, &pwEntry})
        engine::Scene::PrepareMemoryFor(*p, 2);
    // The achievement pop-ups' pictures and room for their longest message, made now rather
    // than when one shows.
    popupSprites_.clear();
    // One sprite is pushed for every id, even when the pop-up or its picture is not found, so that
    // the index stays id minus kFirstId. With ids from 1 to 24, the gold bag's id 20 is at index
    // 19.
    for (std::int32_t id = AchievementPopups::kFirstId; id <= AchievementPopups::kLastId; ++id) {
        const AchievementPopup* popup = AchievementPopups::Find(id);
        const TexturePtr* picture = popup ? TextureField(popup->picture) : nullptr;
        popupSprites_.push_back(
            engine::Sprite::CreateWhole(picture ? *picture : TexturePtr{}, {0.5f, 0.5f}, 100.0f));
    }
    if (infoText) infoText->text.reserve(128);
}

namespace {

// Pairs a name with a pointer to member rather than an address, so one constant table serves every
// itemAbsorb object.
struct TextureFieldEntry {
    std::string_view name;
    itemAbsorb::TexturePtr itemAbsorb::*member;
};

// Fields by name: the catalogue and the pop-up table name their pictures this way.
constexpr TextureFieldEntry kTextureFields[] = {
    {"bookEffectIco", &itemAbsorb::bookEffectIco},
    {"emeraldEffectIco", &itemAbsorb::emeraldEffectIco},
    {"korzEffectIco", &itemAbsorb::korzEffectIco},
    {"pigEffectIco", &itemAbsorb::pigEffectIco},
    {"swordEffectIco", &itemAbsorb::swordEffectIco},
    {"arbuzEffectIco", &itemAbsorb::arbuzEffectIco},
    {"bombEffectIco", &itemAbsorb::bombEffectIco},
    {"bowEffectIco", &itemAbsorb::bowEffectIco},
    {"bultEffectIco", &itemAbsorb::bultEffectIco},
    {"cakeEffectIco", &itemAbsorb::cakeEffectIco},
    {"cleaverEffectIco", &itemAbsorb::cleaverEffectIco},
    {"duckEffectIco", &itemAbsorb::duckEffectIco},
    {"eggEffectIco", &itemAbsorb::eggEffectIco},
    {"firewoodEffectIco", &itemAbsorb::firewoodEffectIco},
    {"keyEffectIco", &itemAbsorb::keyEffectIco},
    {"kirkaEffectIco", &itemAbsorb::kirkaEffectIco},
    {"malletEffectIco", &itemAbsorb::malletEffectIco},
    {"meatEffectIco", &itemAbsorb::meatEffectIco},
    {"motykaEffectIco", &itemAbsorb::motykaEffectIco},
    {"rub1EffectIco", &itemAbsorb::rub1EffectIco},
    {"rub2EffectIco", &itemAbsorb::rub2EffectIco},
    {"rub3EffectIco", &itemAbsorb::rub3EffectIco},
    {"shovelEffectIco", &itemAbsorb::shovelEffectIco},
    {"lifeEffectIco", &itemAbsorb::lifeEffectIco},
    {"bagGold", &itemAbsorb::bagGold},
    {"magnetIco", &itemAbsorb::magnetIco},
    {"koverIco", &itemAbsorb::koverIco},
    {"botIco", &itemAbsorb::botIco},
    {"starIco", &itemAbsorb::starIco},
    {"mLoad", &itemAbsorb::mLoad},
    {"kvLoad", &itemAbsorb::kvLoad},
    {"bLoad", &itemAbsorb::bLoad},
    {"sLoad", &itemAbsorb::sLoad},
};

} // namespace

// The result points at the member inside this object, so it lives as long as the object and sees
// later assignments. A known name whose texture is unset still gives a non-null pointer, to an
// empty shared pointer; callers that need a picture must test both levels.
const itemAbsorb::TexturePtr* itemAbsorb::TextureField(std::string_view field) const {
    for (const TextureFieldEntry& e : kTextureFields) {
        if (e.name == field) return &(this->*e.member);
    }
    return nullptr;
}

// The list is built on the first call and kept. Its views refer to the string literals of the
// table, so they stay valid for the whole program.
const std::vector<std::string_view>& itemAbsorb::TextureFieldNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out;
        for (const TextureFieldEntry& e : kTextureFields)
            out.push_back(e.name);
        return out;
    }();
    return names;
}

// Returns null when the template is unset, and `field` serves only to name it in the log. The
// callers here ignore the result, so a missing effect does not stop the pickup from counting.
engine::GameObject* itemAbsorb::Clone(const engine::Prefab& prefab, const char* field,
                                      const glm::vec3& offset, bool attachToRunner) {
    if (!prefab.valid()) {
        engine::Log::Error(std::string("itemAbsorb on \"") + gameObject().name() + "\": template " + field +
                           " is not set");
        return nullptr;
    }
    // Instantiate with a parent keeps the world placement: the effect stays where it appeared
    // and from then on moves with the runner.
    return &scene().Instantiate(prefab, transform().position() + offset, transform().rotation(),
                                attachToRunner ? &transform() : nullptr);
}

// Effects that are still up change to the new picture too, because they draw with the same
// material. An empty `picture` is passed on as it is, and the effect is cloned all the same.
void itemAbsorb::ShowItemEffect(const TexturePtr& picture) {
    if (itemEffectMaterial) itemEffectMaterial->SetMainTexture(picture);
    Clone(itemEffectObject, "itemEffectObject", kEffectOffset, true);
}

// Every branch that recognises the tag also destroys the object, which is what the check below
// relies on to count an item once. An object with any other tag is left untouched.
void itemAbsorb::OnTriggerEnter(engine::Collider& items) {
    engine::GameObject& other = items.gameObject();
    // An item already taken in this frame (a second collider of the runner touching it too),
    // or one switched off by the gating volume in this step, is not picked up again.
    if (other.destroyPending() || !other.activeInHierarchy()) return;
    const std::string& tag = other.tag();

    if (tag == tags::kCoin) {
        Clone(prefCoinDie, "prefCoinDie", kCoinEffectOffset, false);
        GameControllState::coin += doubleCoin ? 2 : 1;
        AudiosManagerState::Play("Coin");
        scene().Destroy(other);
    } else if (tag == "Magnet") {
        Clone(prefmagnetDie, "prefmagnetDie", kEffectOffset, false);
        // A magnet already running keeps its entry and only has its clock set back by one full
        // duration. Otherwise the flag goes up before mg() builds the entry. Flight and boots
        // follow the same pattern with their own flag and clock.
        if (ControllerState::iMagnet) {
            ControllerState::cM -= ControllerState::magnetTime;
        } else {
            ControllerState::iMagnet = true;
            mg();
        }
        AudiosManagerState::Play("Power");
        scene().Destroy(other);
    } else if (tag == "Fly") {
        if (ControllerState::iFly) {
            ControllerState::cF -= ControllerState::flyTime;
        } else {
            ControllerState::iFly = true;
            kv();
        }
        AudiosManagerState::Play("Power");
        scene().Destroy(other);
    } else if (tag == "Plane") {
        // Has neither clock nor HUD entry here, so touching another one while the flag is up
        // changes nothing but plays the sound and removes the object.
        ControllerState::iPlane = true;
        AudiosManagerState::Play("Power");
        scene().Destroy(other);
    } else if (tag == "Bots") {
        Clone(preftapDie, "preftapDie", kEffectOffset, false);
        if (ControllerState::doubleJump) {
            ControllerState::cJ -= ControllerState::doubleJumpTime;
        } else {
            ControllerState::doubleJump = true;
            bt();
        }
        AudiosManagerState::Play("Power");
        scene().Destroy(other);
    } else if (tag == "Star") {
        Clone(prefdoubleDie, "prefdoubleDie", kEffectOffset, false);
        // cointimer counts up to doubleCoinTime, so subtracting a full duration adds to the time
        // left instead of restarting it. With a duration of 10 seconds and 4 elapsed, the timer
        // becomes -6 and 16 seconds remain.
        if (doubleCoin) {
            cointimer -= ControllerState::doubleCoinTime;
        } else {
            doubleCoin = true;
            dc();
        }
        AudiosManagerState::Play("Power");
        scene().Destroy(other);
    } else if (const CollectibleRow* row = CollectibleCatalogue::Find(tag)) {
        CollectiblePickup(*row, other);
    } else if (tag == "Potato") {
        ShowItemEffect(lifeEffectIco);
        // Read before the increment below, so potatoCount holds the number of lives picked up
        // before this one.
        potatoCount = ProtectedPrefs::GetInt("Potatos", 0);
        AudiosManagerState::Play("Life");
        IncrementCounter("Potatos");
        scene().Destroy(other);
        // Only raised here; this class neither reads nor lowers it.
        getPotato = true;
    } else if (tag == "GoldPack") {
        // The double-coins bonus applies to the bag as it does to single coins. Its pop-up shows
        // at every bag, with no saved counter or paid flag to consult.
        GameControllState::coin += doubleCoin ? 300 : 150;
        scene().Destroy(other);
        StartCoroutine(GetAchievement(CollectibleCatalogue::kGoldBagPopupId));
    }
}

// Shows the effect, saves the count and then decides on the pop-up. The order matters: `n` is the
// count before this item, while the target test has to see the count after it.
void itemAbsorb::CollectiblePickup(const CollectibleRow& row, engine::GameObject& other) {
    const TexturePtr* icon = TextureField(row.effectIcon);
    ShowItemEffect(icon ? *icon : TexturePtr{});

    const std::string_view counterKey = row.counterKey;
    const std::int32_t n = ProtectedPrefs::GetInt(counterKey, 0);
    // Five kinds also keep their earlier count in a member; the remaining kinds live in the saved
    // counter alone.
    if (row.tag == "Sword")
        swordCount = n;
    else if (row.tag == "Pig")
        pigCount = n;
    else if (row.tag == "Korz")
        korzCount = n;
    else if (row.tag == "Emerald")
        emeraldCount = n;
    else if (row.tag == "Book")
        bookCount = n;

    AudiosManagerState::Play("Item");
    IncrementCounter(counterKey);
    scene().Destroy(other);

    // The counter is read again instead of using n + 1, since it may have been changed elsewhere
    // too. Equality makes the pop-up appear on the exact step: with a target of 50, going from 49
    // to 50 shows it and from 50 to 51 does not. A mission already paid stays quiet.
    if (ProtectedPrefs::GetInt(counterKey, 0) == row.target &&
        ProtectedPrefs::GetInt(row.missionCode, 0) == 0) {
        StartCoroutine(GetAchievement(row.popupId));
    }
}

// Fills the caller's own members through the three references, so each power-up keeps a separate
// handle and pair of images.
void itemAbsorb::CreateEntry(engine::ObjectId& panel, engine::UiImage*& timer, engine::UiImage*& picture,
                             const TexturePtr& pictureTexture, const TexturePtr& timerTexture,
                             float pixelsPerUnit) {
    // The old entry of this power-up may still be up when it ended after this frame's display
    // pass and was picked up again before the next: remove it, or it would stay forever.
    if (engine::GameObject* old = scene().Get(panel)) scene().Destroy(*old);
    // Cleared before the template check, so that a failed creation leaves no image pointer into
    // the destroyed entry.
    panel = {};
    timer = picture = nullptr;
    if (!pwEntry.valid()) {
        engine::Log::Error("itemAbsorb on \"" + gameObject().name() + "\": template pwEntry is not set");
        return;
    }
    // With no pwList the entry is created without a parent.
    engine::GameObject& entry = scene().Instantiate(
        pwEntry, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), pwList ? &pwList->transform() : nullptr);
    panel = entry.id();
    if (engine::Transform* t = entry.transform().Find("Icon2"))
        picture = t->gameObject().GetComponent<engine::UiImage>();
    if (picture) picture->sprite = SpriteFor(pictureTexture, pixelsPerUnit);
    if (engine::Transform* t = entry.transform().Find("Icon"))
        timer = t->gameObject().GetComponent<engine::UiImage>();
    if (timer) timer->sprite = SpriteFor(timerTexture, pixelsPerUnit);
    // The entry stays up even when an image is missing; the null pointer is skipped later by
    // DrainOrRemove.
    if (!picture || !timer)
        engine::Log::Error("itemAbsorb: power-up entry lacks an \"Icon2\" or \"Icon\" child with an image");
}

// The key is the texture's address plus the exact scale, and an empty texture is a key like any
// other. The returned reference points into sprites_, so use it before another call can add an
// element and move the storage.
const std::shared_ptr<const engine::Sprite>& itemAbsorb::SpriteFor(const TexturePtr& texture,
                                                                   float pixelsPerUnit) {
    for (const MadeSprite& s : sprites_) {
        if (s.texture == texture.get() && s.pixelsPerUnit == pixelsPerUnit) return s.sprite;
    }
    sprites_.push_back({texture.get(), pixelsPerUnit,
                        engine::Sprite::CreateWhole(texture, glm::vec2(0.0f, 0.0f), pixelsPerUnit)});
    return sprites_.back().sprite;
}

// Call this and its three siblings with the power-up's flag already set: an entry whose flag is
// off is removed by the next unpaused Update.
void itemAbsorb::mg() {
    CreateEntry(mPanel, mIco, mIco2, magnetIco, mLoad, 128.0f);
}
void itemAbsorb::kv() {
    CreateEntry(kPanel, kIco, kIco2, koverIco, kvLoad, 100.0f);
}
void itemAbsorb::bt() {
    CreateEntry(bPanel, bIco, bIco2, botIco, bLoad, 100.0f);
}
void itemAbsorb::dc() {
    CreateEntry(sPanel, sIco, sIco2, starIco, sLoad, 100.0f);
}

// `timer` belongs to the entry, so it is touched only after the handle has resolved to a live
// object. The handle is not cleared on removal; it simply stops resolving, and later calls with
// the flag off do nothing. `fill` is passed on without limiting it to 0..1.
void itemAbsorb::DrainOrRemove(bool on, engine::ObjectId& panel, engine::UiImage* timer, float fill) {
    engine::GameObject* entry = scene().Get(panel);
    if (on) {
        if (entry && timer) timer->SetFillAmount(fill);
    } else if (entry) {
        scene().Destroy(*entry);
    }
}

void itemAbsorb::Update() {
    // This timer sits ahead of the pause check, so it advances by deltaTime whatever the pause
    // flag says.
    if (doubleCoin) {
        cointimer += engine::Time::deltaTime();
        // Lowering the flag is enough to end the bonus: the last DrainOrRemove call below removes
        // the entry in this same frame, or in the first unpaused one.
        if (cointimer >= ControllerState::doubleCoinTime) {
            doubleCoin = false;
            cointimer = 0.0f;
        }
    }
    if (GameControllState::pause) return;

    // The divisor sets when the image runs empty. With doubleJumpTime at 10, a cJ of 4.85 gives
    // 0.5 and 9.7 gives 0, which is 0.3 before the full time. This class sets cJ, cF and cM back
    // but never advances them.
    DrainOrRemove(ControllerState::doubleJump, bPanel, bIco,
                  1.0f - ControllerState::cJ / (ControllerState::doubleJumpTime - 0.3f));
    // Here the divisor is longer than the duration: with flyTime at 10 it is 12.7, so the image
    // still shows about 0.21 when cF reaches 10.
    DrainOrRemove(ControllerState::iFly, kPanel, kIco,
                  1.0f - ControllerState::cF / (ControllerState::flyTime + 2.7f));
    DrainOrRemove(ControllerState::iMagnet, mPanel, mIco,
                  1.0f - ControllerState::cM / (ControllerState::magnetTime - 0.3f));
    DrainOrRemove(doubleCoin, sPanel, sIco, 1.0f - cointimer / (ControllerState::doubleCoinTime - 0.3f));
}

// Text and picture are set before the window becomes active, so it never opens with the previous
// pop-up's content. Everything up to the wait runs in one step.
engine::Task itemAbsorb::GetAchievement(std::int32_t id) {
    if (const AchievementPopup* popup = AchievementPopups::Find(id)) {
        if (infoText) infoText->text = content::GameStrings::Get(popup->message);
        if (infoImage)
            infoImage->sprite = popupSprites_[static_cast<std::size_t>(id - AchievementPopups::kFirstId)];
    } else {
        // An unknown id empties both fields, as they would otherwise still hold the last message
        // and picture.
        if (infoText) infoText->text.clear();
        if (infoImage) infoImage->sprite = nullptr;
    }
    if (infoWindow) infoWindow->SetActive(true);
    AudiosManagerState::Play("Push");
    co_await engine::WaitSeconds{5.0f};
    if (infoWindow) infoWindow->SetActive(false);
}

// Only reports and changes nothing in the scene, so one pass lists all problems instead of
// stopping at the first.
void itemAbsorb::CheckSceneData(engine::SceneDataCheck& out) const {
    const engine::GameObject& self = gameObject();
    const std::pair<const char*, const engine::Prefab*> prefabs[] = {{"prefCoinDie", &prefCoinDie},
                                                                     {"preftapDie", &preftapDie},
                                                                     {"prefdoubleDie", &prefdoubleDie},
                                                                     {"prefmagnetDie", &prefmagnetDie},
                                                                     {"pwEntry", &pwEntry},
                                                                     {"itemEffectObject", &itemEffectObject}};
    for (const auto& [field, prefab] : prefabs) {
        if (!prefab->valid()) out.Add(self, std::string("itemAbsorb.") + field + " has no template");
    }
    // The children can be examined only on a built object, hence the scratch scene. An unset
    // template was already reported by the loop above and is not built.
    if (pwEntry.valid()) {
        engine::Scene scratch("check", -1); // never started: the entry is only looked at
        engine::GameObject& entry = pwEntry.Build(scratch);
        // These are the names CreateEntry looks up; change them in both places together.
        for (const char* child : {"Icon2", "Icon"}) {
            engine::Transform* c = entry.transform().Find(child);
            if (!c || !c->gameObject().GetComponent<engine::UiImage>())
                out.Add(self, "itemAbsorb.pwEntry " + engine::SceneDataCheck::Quote(entry.name()) +
                                  " has no child \"" + child + "\" with an image");
        }
    }
    // Driven by the table, so a texture field added there is checked without further work. The
    // test covers both an unknown name and a field left empty.
    for (std::string_view field : TextureFieldNames()) {
        const auto* tex = TextureField(field);
        if (!tex || !*tex) out.Add(self, "itemAbsorb." + std::string(field) + " has no texture");
    }
    // The pickup code tests each of the fields below for null and carries on without it, so this
    // report is where a missing one becomes known.
    if (!itemEffectMaterial) out.NotSet(self, "itemAbsorb", "itemEffectMaterial");
    if (!pwList) out.NotSet(self, "itemAbsorb", "pwList");
    if (!infoWindow || !infoImage || !infoText)
        out.Add(self, "itemAbsorb's pop-up window (infoWindow, infoImage, infoText) is not set");
}

#pragma once
// Pickup handling on the runner: turns trigger contacts with coins, power-ups, lives, gold bags
// and collectibles into run state, saved counters, pickup effects, the HUD's power-up entries
// with draining timers, and achievement pop-ups. Its run state (itemAbsorbState) is shared
// with the run controller and kept across scene loads.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/Behaviour.h"
#include "platform/ObjectId.h"
#include "platform/Prefab.h"
#include "state/itemAbsorbState.h"

namespace engine {
class Sprite;
class Collider;
class GameObject;
class Material;
class Texture;
class UiImage;
class UiText;
} // namespace engine

struct CollectibleRow;

class itemAbsorb : public engine::Behaviour, public itemAbsorbState {
public:
    using TexturePtr = std::shared_ptr<const engine::Texture>;

    // --- Run state: the static members of itemAbsorbState (doubleCoin, cointimer, getPotato).

    // --- Scene data.
    engine::Prefab prefCoinDie;   ///< effect cloned when a coin is picked up
    engine::Prefab preftapDie;    ///< effect cloned when jump boots are picked up
    engine::Prefab prefdoubleDie; ///< effect cloned when double coins are picked up
    engine::Prefab prefmagnetDie; ///< effect cloned when a magnet is picked up
    /// One power-up entry of the HUD; has children "Icon2" (picture) and "Icon" (timer), each with a UiImage.
    engine::Prefab pwEntry;
    /// The HUD container new entries are attached to (as last child).
    engine::GameObject* pwList = nullptr;
    TexturePtr magnetIco, koverIco, botIco, starIco; ///< entry pictures: magnet, flight, boots, double coins
    TexturePtr mLoad, kvLoad, bLoad, sLoad;          ///< entry timer pictures, same order

    // --- The current entry of each power-up (set at run time). The images belong to the entry
    // and are used only while its handle is live.
    engine::UiImage* mIco = nullptr;  ///< magnet entry's timer image
    engine::UiImage* kIco = nullptr;  ///< flight entry's timer image
    engine::UiImage* bIco = nullptr;  ///< boots entry's timer image
    engine::UiImage* sIco = nullptr;  ///< double-coins entry's timer image
    engine::UiImage* mIco2 = nullptr; ///< magnet entry's picture image
    engine::UiImage* kIco2 = nullptr; ///< flight entry's picture image
    engine::UiImage* bIco2 = nullptr; ///< boots entry's picture image
    engine::UiImage* sIco2 = nullptr; ///< double-coins entry's picture image
    engine::ObjectId mPanel;          ///< magnet entry; null while the magnet is off
    engine::ObjectId kPanel;          ///< flight entry
    engine::ObjectId bPanel;          ///< boots entry
    engine::ObjectId sPanel;          ///< double-coins entry

    // --- Counts as read at the last pickup of the kind, before the increment.
    std::int32_t bookCount = 0;
    std::int32_t emeraldCount = 0;
    std::int32_t korzCount = 0;
    std::int32_t pigCount = 0;
    std::int32_t potatoCount = 0;
    std::int32_t swordCount = 0;

    /// Floating effect cloned at each collectible or life pickup, attached to the runner.
    engine::Prefab itemEffectObject;
    /// Material shared by every clone of that effect; its main texture shows the latest kind.
    std::shared_ptr<engine::Material> itemEffectMaterial;
    /// Picture of the gold-bag pop-up.
    TexturePtr bagGold;
    // One picture per collectible kind (catalogue column "effect icon") and the life picture.
    TexturePtr bookEffectIco, emeraldEffectIco, korzEffectIco, pigEffectIco, swordEffectIco, arbuzEffectIco,
        bombEffectIco, bowEffectIco, bultEffectIco, cakeEffectIco, cleaverEffectIco, duckEffectIco,
        eggEffectIco, firewoodEffectIco, keyEffectIco, kirkaEffectIco, malletEffectIco, meatEffectIco,
        motykaEffectIco, rub1EffectIco, rub2EffectIco, rub3EffectIco, shovelEffectIco, lifeEffectIco;

    /// The achievement pop-up: window (hidden while none shows), its picture and its text.
    engine::GameObject* infoWindow = nullptr;
    engine::UiImage* infoImage = nullptr;
    engine::UiText* infoText = nullptr;

    // --- Entry points.
    /// Scene data: every template, texture and pop-up field, and a power-up entry with its two icon
    /// images.
    void CheckSceneData(engine::SceneDataCheck& out) const override;
    /// First frame of the run: double coins off.
    void Start() override;
    /// A contact begins with `items`: the pickup of the object's tag.
    void OnTriggerEnter(engine::Collider& items) override;
    /// Double-coins timer, then (unless paused) the timer images and the removal of ended entries.
    void Update() override;

    // --- Display entries of the power-ups.
    void mg(); ///< magnet entry
    void kv(); ///< flight entry
    void bt(); ///< jump-boots entry
    void dc(); ///< double-coins entry

    /// The pop-up sequence for pop-up `id` (1..24; any other id shows an empty window); it
    /// runs when started with StartCoroutine.
    engine::Task GetAchievement(std::int32_t id);

    /// The texture field named `field` ("pigEffectIco", "bagGold", ...), or null for an unknown name.
    const TexturePtr* TextureField(std::string_view field) const;
    /// The same field, writable (scene builders filling the textures by name).
    TexturePtr* TextureField(std::string_view field) {
        return const_cast<TexturePtr*>(static_cast<const itemAbsorb*>(this)->TextureField(field));
    }
    /// Names of every texture field, for scene builders and checks.
    static const std::vector<std::string_view>& TextureFieldNames();

private:
    engine::GameObject* Clone(const engine::Prefab& prefab, const char* field, const glm::vec3& offset,
                              bool attachToRunner);
    void ShowItemEffect(const TexturePtr& picture);
    void CollectiblePickup(const CollectibleRow& row, engine::GameObject& other);
    void CreateEntry(engine::ObjectId& panel, engine::UiImage*& timer, engine::UiImage*& picture,
                     const TexturePtr& pictureTexture, const TexturePtr& timerTexture, float pixelsPerUnit);
    void DrainOrRemove(bool on, engine::ObjectId& panel, engine::UiImage* timer, float fill);
    /// The whole-texture sprite of `texture` at `pixelsPerUnit`, made once and shared by every
    /// power-up entry that shows it.
    const std::shared_ptr<const engine::Sprite>& SpriteFor(const TexturePtr& texture, float pixelsPerUnit);

    struct MadeSprite {
        const engine::Texture* texture;
        float pixelsPerUnit;
        std::shared_ptr<const engine::Sprite> sprite;
    };
    std::vector<MadeSprite> sprites_;
    // The achievement pop-ups' pictures by id, made at the first frame.
    std::vector<std::shared_ptr<const engine::Sprite>> popupSprites_;
};

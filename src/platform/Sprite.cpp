/*
 * Builds read-only sprites over a shared texture. CreateWhole works out the full rectangle and
 * leaves the rest to Create, whose refusal of null textures lets uvRect use the texture unchecked.
 */
#include "platform/Sprite.h"

#include "platform/Texture.h"

namespace engine {

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, const Rect& rect,
                                             glm::vec2 pivot, float pixelsPerUnit) {
    // No texture, no picture: the widget then shows its plain colour.
    if (!texture) return nullptr;
    // make_shared cannot reach the private constructor.
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->texture_ = std::move(texture);
    sprite->rect_ = rect;
    sprite->pivot_ = pivot;
    sprite->pixelsPerUnit_ = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::CreateWhole(std::shared_ptr<const Texture> texture, glm::vec2 pivot,
                                                  float pixelsPerUnit) {
    // Checked here too, because the size is read before Create runs.
    if (!texture) return nullptr;
    const Rect whole{0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    return Create(std::move(texture), whole, pivot, pixelsPerUnit);
}

Rect Sprite::uvRect() const {
    const float w = static_cast<float>(texture_->width());
    const float h = static_cast<float>(texture_->height());
    // In a 256 by 128 texture, {64, 0, 64, 32} gives {0.25, 0, 0.25, 0.25}.
    return {rect_.x / w, rect_.y / h, rect_.width / w, rect_.height / h};
}

} // namespace engine

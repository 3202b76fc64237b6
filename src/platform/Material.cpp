#include "platform/Material.h"

#include <utility>

#include "platform/Texture.h"

namespace engine {

Material::Material(std::string shader, std::string name) : shader_(std::move(shader)), name_(std::move(name)) {}

void Material::SetShader(std::string shader) {
    if (shader == shader_) return;
    shader_ = std::move(shader);
    ++version_;
}

void Material::Set(std::string_view name, MaterialParamKind kind, const glm::vec4& value) {
    auto it = params_.find(name);
    if (it == params_.end()) {
        params_.emplace(std::string(name), MaterialParam{kind, value});
    } else {
        // An equal value is no change (NaN never equals itself, so rewriting one counts).
        if (it->second.kind == kind && it->second.value == value) return;
        it->second = MaterialParam{kind, value};
    }
    ++version_;
}

const MaterialParam* Material::Find(std::string_view name, MaterialParamKind kind) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == kind ? &it->second : nullptr;
}

void Material::SetFloat(std::string_view name, float value) {
    Set(name, MaterialParamKind::Float, glm::vec4(value, 0.0f, 0.0f, 0.0f));
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Float);
    return p ? p->value.x : fallback;
}

bool Material::HasFloat(std::string_view name) const { return Find(name, MaterialParamKind::Float) != nullptr; }

void Material::SetVector(std::string_view name, const glm::vec4& value) { Set(name, MaterialParamKind::Vector, value); }

glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Vector);
    return p ? p->value : fallback;
}

bool Material::HasVector(std::string_view name) const { return Find(name, MaterialParamKind::Vector) != nullptr; }

void Material::SetColor(std::string_view name, const glm::vec4& rgba) { Set(name, MaterialParamKind::Color, rgba); }

glm::vec4 Material::GetColor(std::string_view name, const glm::vec4& fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Color);
    return p ? p->value : fallback;
}

bool Material::HasColor(std::string_view name) const { return Find(name, MaterialParamKind::Color) != nullptr; }

void Material::SetMainTexture(std::shared_ptr<const Texture> texture) {
    if (texture == mainTexture_) return;
    mainTexture_ = std::move(texture);
    ++version_;
}

} // namespace engine

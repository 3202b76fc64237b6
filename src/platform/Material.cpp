/*
 * Keeps a material's parameters in a map and counts real changes in version_. The typed setters
 * all pass through the two private Set overloads, and the typed getters through Find, so the rules
 * on kind and change live in one place. The overload taking a name finds or creates the entry and
 * returns a handle; the one taking a handle writes straight to it.
 */
#include "platform/Material.h"

#include <cassert>
#include <utility>

#include "platform/Log.h"

#include "platform/Texture.h"

namespace engine {

Material::Material(std::string shader, std::string name) : shader_(std::move(shader)), name_(std::move(name)) {}

void Material::SetShader(std::string shader) {
    if (shader == shader_) return;
    shader_ = std::move(shader);
    ++version_;
}

Material::Handle Material::Set(std::string_view name, MaterialParamKind kind, const glm::vec4& value) {
    auto it = params_.find(name);
    Handle handle;
    handle.owner_ = this;
    if (it == params_.end()) {
        // Map nodes stay where they are when others are inserted, so this pointer remains good for
        // later writes through the handle.
        handle.param_ = &params_.emplace(std::string(name), MaterialParam{kind, value}).first->second;
        ++version_;
        return handle;
    }
    handle.param_ = &it->second;
    // Left to the handle overload so that an equal value leaves the version alone: setting 1, 1,
    // then 2 under a new name takes it from 0 to 1, 1, 2.
    Set(handle, kind, value);
    return handle;
}

void Material::Set(Handle param, MaterialParamKind kind, const glm::vec4& value) {
    assert(param.owner_ == this && param.param_ && "Material: a parameter handle of another material");
    // With NDEBUG the assert is gone, and this check still refuses default-made handles and those
    // of another material, including one this was copied from.
    if (param.owner_ != this || !param.param_) {
        Log::Error("Material '" + name_ + "': a parameter handle of another material; nothing set");
        return;
    }
    MaterialParam& p = *param.param_;
    // An equal value is no change (NaN never equals itself, so rewriting one counts).
    if (p.kind == kind && p.value == value) return;
    // The kind is replaced along with the value, so after a float is rewritten as a colour,
    // GetFloat returns its fallback.
    p = MaterialParam{kind, value};
    ++version_;
}

const MaterialParam* Material::Find(std::string_view name, MaterialParamKind kind) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == kind ? &it->second : nullptr;
}

Material::Handle Material::SetFloat(std::string_view name, float value) {
    // The unused components are always zero, so the equality test in Set depends on the float
    // alone.
    return Set(name, MaterialParamKind::Float, glm::vec4(value, 0.0f, 0.0f, 0.0f));
}

void Material::SetFloat(Handle param, float value) {
    Set(param, MaterialParamKind::Float, glm::vec4(value, 0.0f, 0.0f, 0.0f));
}

float Material::GetFloat(std::string_view name, float fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Float);
    return p ? p->value.x : fallback;
}

bool Material::HasFloat(std::string_view name) const { return Find(name, MaterialParamKind::Float) != nullptr; }

Material::Handle Material::SetVector(std::string_view name, const glm::vec4& value) {
    return Set(name, MaterialParamKind::Vector, value);
}

void Material::SetVector(Handle param, const glm::vec4& value) {
    Set(param, MaterialParamKind::Vector, value);
}

glm::vec4 Material::GetVector(std::string_view name, const glm::vec4& fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Vector);
    return p ? p->value : fallback;
}

bool Material::HasVector(std::string_view name) const { return Find(name, MaterialParamKind::Vector) != nullptr; }

Material::Handle Material::SetColor(std::string_view name, const glm::vec4& rgba) {
    return Set(name, MaterialParamKind::Color, rgba);
}

void Material::SetColor(Handle param, const glm::vec4& rgba) {
    Set(param, MaterialParamKind::Color, rgba);
}

glm::vec4 Material::GetColor(std::string_view name, const glm::vec4& fallback) const {
    const MaterialParam* p = Find(name, MaterialParamKind::Color);
    return p ? p->value : fallback;
}

bool Material::HasColor(std::string_view name) const { return Find(name, MaterialParamKind::Color) != nullptr; }

void Material::SetMainTexture(std::shared_ptr<const Texture> texture) {
    // Compares pointers, not contents: altering the same texture in place does not grow the
    // version.
    if (texture == mainTexture_) return;
    mainTexture_ = std::move(texture);
    ++version_;
}

} // namespace engine

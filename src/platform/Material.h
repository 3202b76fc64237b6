#pragma once
// A material as data: the name of the shader that draws it, named float, vector and colour
// parameters, and a main texture. Materials are shared (std::shared_ptr<Material>): every
// renderer that holds one shows its changes. The version grows on every change, so the
// renderer knows when to upload the parameters again.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace engine {

class Texture;

/// What a material parameter holds.
enum class MaterialParamKind { Float, Vector, Color };

/// One named parameter: a float (in value.x) or a four-component vector or colour (RGBA).
struct MaterialParam {
    MaterialParamKind kind = MaterialParamKind::Float;
    glm::vec4 value{0.0f};
};

class Material;

/// Where one parameter of one material lives, kept by code that writes it every frame so that
/// the name is looked up once (parameters are never removed, so it stays good as long as the
/// material lives). Made by the Set functions that take a name.
class MaterialParamHandle {
public:
    MaterialParamHandle() = default;
    /// Whether the handle refers to a parameter.
    bool valid() const { return param_ != nullptr; }

private:
    friend class Material;
    MaterialParam* param_ = nullptr;
    const Material* owner_ = nullptr;
};

class Material {
public:
    using ParamMap = std::map<std::string, MaterialParam, std::less<>>;
    using Handle = MaterialParamHandle;

    /// A material drawn by the shader `shader`.
    explicit Material(std::string shader = "Standard", std::string name = {});

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// The shader that draws the material, by name; the renderer maps it to a program.
    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);

    // A name holds one parameter: setting it as another kind replaces it.

    /// Sets the float parameter `name`; the handle returned sets it again without the lookup.
    Handle SetFloat(std::string_view name, float value);
    /// Sets the parameter of `param` (a handle of this material) as a float.
    void SetFloat(Handle param, float value);
    /// The float parameter `name`, or `fallback` when the name holds no float.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;

    /// Sets the vector parameter `name`; the handle returned sets it again without the lookup.
    Handle SetVector(std::string_view name, const glm::vec4& value);
    /// Sets the parameter of `param` (a handle of this material) as a vector.
    void SetVector(Handle param, const glm::vec4& value);
    /// The vector parameter `name`, or `fallback` when the name holds no vector.
    glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    bool HasVector(std::string_view name) const;

    /// Sets the colour parameter `name` (RGBA, 0..1); the handle returned sets it again
    /// without the lookup.
    Handle SetColor(std::string_view name, const glm::vec4& rgba);
    /// Sets the parameter of `param` (a handle of this material) as a colour.
    void SetColor(Handle param, const glm::vec4& rgba);
    /// The colour parameter `name`, or `fallback` when the name holds no colour.
    glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(0.0f)) const;
    bool HasColor(std::string_view name) const;

    /// Every parameter by name, in name order (what the renderer uploads).
    const ParamMap& params() const { return params_; }

    /// The main texture; null when the material has none.
    const std::shared_ptr<const Texture>& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::shared_ptr<const Texture> texture);

    /// Grows by one with every change of shader, parameter or texture (setting an equal value is
    /// no change).
    std::uint64_t version() const { return version_; }

private:
    Handle Set(std::string_view name, MaterialParamKind kind, const glm::vec4& value);
    void Set(Handle param, MaterialParamKind kind, const glm::vec4& value);
    const MaterialParam* Find(std::string_view name, MaterialParamKind kind) const;

    std::string shader_;
    std::string name_;
    ParamMap params_;
    std::shared_ptr<const Texture> mainTexture_;
    std::uint64_t version_ = 0;
};

} // namespace engine

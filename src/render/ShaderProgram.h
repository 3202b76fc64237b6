#pragma once
// A linked GLSL ES 3.00 program. Needs a current GL context for every call and for the
// destructor.

#include <string>

namespace render {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    /// Compiles and links the two stages. False with `error` holding the compiler's log.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    /// The GL program name; 0 before a successful Build.
    unsigned id() const { return program_; }
    /// The location of the uniform `name`, -1 when the program has none of that name.
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

} // namespace render

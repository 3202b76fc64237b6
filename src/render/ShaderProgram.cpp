/*
 * Builds a GL program from two shader sources and owns its name until destruction or the next
 * successful build. Each stage is compiled by a helper that cleans up after itself on failure,
 * then both are linked, and the driver's log becomes the error text when a step fails.
 */
#include "render/ShaderProgram.h"

#include <GLES3/gl3.h>

namespace render {

namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // An empty log still gets a one-byte buffer.
    std::string log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return log;
}

// Returns 0 on failure with the shader already deleted; otherwise the caller must delete it.
GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::Build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL only marks an attached shader for deletion, so both live on until the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    // The old program is replaced only once the new one has linked, so a failed rebuild leaves the
    // earlier one usable. Uniform locations fetched before a rebuild belong to the old program and
    // must be looked up again.
    if (program_) glDeleteProgram(program_);
    program_ = program;
    return true;
}

int ShaderProgram::Uniform(const char* name) const { return program_ ? glGetUniformLocation(program_, name) : -1; }

} // namespace render

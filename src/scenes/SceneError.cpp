/*
 * Joins the problem lines into the exception's message, each indented under a heading, and keeps
 * the list.
 */
#include "scenes/SceneError.h"

namespace {
std::string Join(const std::vector<std::string>& lines) {
    std::string out = "scene data broken:";
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}
} // namespace

SceneError::SceneError(const std::vector<std::string>& problems) : std::runtime_error(Join(problems)), problems_(problems) {}

#pragma once
// A scene build that breaks a requirement of its data stops with this error; its message names
// each object at fault, one line per problem.

#include <stdexcept>
#include <string>
#include <vector>

class SceneError : public std::runtime_error {
public:
    /// The problems, one line each, joined into the message.
    explicit SceneError(const std::vector<std::string>& problems);
    /// The problems as given.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

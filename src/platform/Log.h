#pragma once
// The game's log: information and error lines, written to standard error and to an optional sink
// (tests capture lines through it).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes an information line.
    static void Info(std::string_view line);
    /// Writes an error line.
    static void Error(std::string_view line);

    /// Replaces the sink that receives every line; an empty sink restores the default.
    static void SetSink(Sink sink);
    /// Silences standard error (headless runs and tests keep only the sink).
    static void SetEcho(bool echo);

private:
    static void Write(LogLevel level, std::string_view line);
};

/// Collects every log line while alive; restores the previous sink when it goes.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    /// Number of lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    /// Number of lines of the given level.
    int CountLevel(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    bool previousEcho_ = true;
};

} // namespace engine

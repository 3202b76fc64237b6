/*
 * Sends each line to standard error while echo is on, then to the sink if one is installed.
 */
#include "platform/Log.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
Log::Sink g_sink;
bool g_echo = true;
} // namespace

void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::SetSink(Sink sink) { g_sink = std::move(sink); }
void Log::SetEcho(bool echo) { g_echo = echo; }

void Log::Write(LogLevel level, std::string_view line) {
    if (g_echo) {
        // A string_view need not end in a null character, so the length is passed as the
        // precision, which printf takes as an int.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(line.size()),
                     line.data());
    }
    if (g_sink) g_sink(level, line);
}

// The old echo flag is saved in the initialiser, before the body turns echo off. The sink captures
// this object's address, so the object must stay in place while it is installed.
LogCapture::LogCapture() : previousEcho_(g_echo) {
    g_echo = false;
    Log::SetSink([this](LogLevel level, std::string_view text) { lines_.push_back({level, std::string(text)}); });
}

LogCapture::~LogCapture() {
    Log::SetSink({});
    g_echo = previousEcho_;
}

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const Line& l : lines_) n += l.text == text ? 1 : 0;
    return n;
}

int LogCapture::CountLevel(LogLevel level) const {
    int n = 0;
    for (const Line& l : lines_) n += l.level == level ? 1 : 0;
    return n;
}

} // namespace engine

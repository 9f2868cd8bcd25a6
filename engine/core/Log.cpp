/*
 * Sends a line to stderr if its level passes the echo and verbose flags, then to the sinks in the
 * order they were added; the flags never hold a line back from a sink.
 */
#include "engine/core/Log.h"

#include <vector>

namespace eng {
namespace {
struct SinkEntry {
    int id;
    LogSink::Sink sink;
};
// Built on first use, so a sink can be added during another file's static initialization.
std::vector<SinkEntry>& Sinks() {
    static std::vector<SinkEntry> sinks;
    return sinks;
}
int nextId = 1;
bool echo = true;
bool verbose = false;
}  // namespace

int LogSink::Add(Sink sink) {
    Sinks().push_back({nextId, std::move(sink)});
    return nextId++;
}

void LogSink::Remove(int id) {
    auto& s = Sinks();
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].id == id) {
            s.erase(s.begin() + static_cast<long>(i));
            return;
        }
}

void LogSink::SetEcho(bool on) { echo = on; }

void LogSink::SetVerbose(bool on) { verbose = on; }

void LogSink::Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Debug ? verbose : (echo || level != LogLevel::Info)) {
        const char* prefix = level <= LogLevel::Info ? "" : level == LogLevel::Warning ? "warning: " : "error: ";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    }
    for (auto& s : Sinks()) s.sink(level, line);
}

}  // namespace eng

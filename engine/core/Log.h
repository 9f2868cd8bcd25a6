#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

// The engine's diagnostic log: every line goes to stderr and to the installed sinks.
class LogSink {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Adds a sink (the scenario player records lines through one); returns its id.
    static int Add(Sink sink);
    // Removes a sink added with Add.
    static void Remove(int id);
    // Turns the stderr echo of info lines on or off (warnings and errors always print).
    static void SetEcho(bool on);
    // Echoes debug lines too (they always reach the sinks).
    static void SetVerbose(bool on);
    static void Write(LogLevel level, std::string_view line);
};

// Writes a diagnostic line that scripts emit every frame: kept out of stderr unless verbose.
inline void LogDebug(std::string_view line) { LogSink::Write(LogLevel::Debug, line); }
// Writes an info line.
inline void Log(std::string_view line) { LogSink::Write(LogLevel::Info, line); }
// Writes a warning line.
inline void LogWarning(std::string_view line) { LogSink::Write(LogLevel::Warning, line); }
// Writes an error line.
inline void LogError(std::string_view line) { LogSink::Write(LogLevel::Error, line); }

}  // namespace eng

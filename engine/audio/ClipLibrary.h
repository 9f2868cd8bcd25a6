#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace eng {

// Every sound the game can play, by name: the built-in synthesised clips (made once, at first
// use) and WAV files read on first request and kept. Clips are never freed while the process
// runs, so the mixer may hold plain pointers to them.
class ClipLibrary {
public:
    // The process's library; the first call synthesises the built-in clips.
    static ClipLibrary& Instance();

    // A built-in clip by name or a WAV file by path (relative paths are looked up under the
    // project root, then under assets/). Unknown names and bad files give a warning (once) and
    // a silent clip; an empty name gives nullptr.
    const AudioClip* Find(const std::string& nameOrPath);
    // A built-in clip, or nullptr when there is none of that name.
    const AudioClip* BuiltIn(const std::string& name) const;
    // Half a second of silence (what bad clips become).
    const AudioClip& Silent() const { return *silent_; }
    // Time the built-in clips took to make, in milliseconds.
    double SynthesisMilliseconds() const { return synthMs_; }

    // Directory relative clip paths are resolved from (default: the project root).
    static void SetRoot(const std::string& dir);
    static const std::string& Root();
    // Where a relative path would be read from.
    static std::string Resolve(const std::string& path);

private:
    ClipLibrary();
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::unique_ptr<AudioClip> silent_;
    double synthMs_ = 0;
};

}  // namespace eng

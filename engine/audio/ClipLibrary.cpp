/*
 * Turns a clip name or path into samples that stay at a fixed address. The constructor synthesises
 * the built-in clips, and Find adds one entry per new name: a loaded WAV, or a copy of the silent
 * clip when that fails. Because results are kept under the requested name, a later SetRoot affects
 * only paths not asked for before.
 */
#include "engine/audio/ClipLibrary.h"

#include <chrono>
#include <filesystem>

#include "engine/audio/ClipSynth.h"
#include "engine/audio/WavLoader.h"
#include "engine/core/Log.h"
#include "engine/io/Assets.h"

namespace eng {
namespace {

std::string& RootDir() {
    // Built on first use, so it does not depend on the order in which other statics are set up.
    static std::string root = Assets::Root();
    return root;
}

bool EndsWithWav(const std::string& s) {
    if (s.size() < 4) return false;
    std::string ext = s.substr(s.size() - 4);
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    for (char& ch : ext) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return ext == ".wav";
}

}  // namespace

ClipLibrary& ClipLibrary::Instance() {
    static ClipLibrary library;
    return library;
}

ClipLibrary::ClipLibrary() {
    silent_ = std::make_unique<AudioClip>();
    silent_->name = "silence";
    silent_->sampleRate = ClipSynth::kRate;
    silent_->samples.assign(ClipSynth::kRate / 2, 0.0f);

    const auto start = std::chrono::steady_clock::now();
    for (const char* const* n = ClipSynth::Names(); *n; ++n) {
        auto clip = std::make_unique<AudioClip>();
        ClipSynth::Make(*n, *clip);
        clips_.emplace(*n, std::move(clip));
    }
    synthMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const AudioClip* ClipLibrary::BuiltIn(const std::string& name) const {
    auto it = clips_.find(name);
    return it != clips_.end() && !EndsWithWav(name) ? it->second.get() : nullptr;
}

const AudioClip* ClipLibrary::Find(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (auto it = clips_.find(nameOrPath); it != clips_.end()) return it->second.get();

    auto clip = std::make_unique<AudioClip>();
    if (EndsWithWav(nameOrPath)) {
        std::string error;
        const std::string path = Resolve(nameOrPath);
        if (!WavLoader::Load(path, *clip, error)) {
            LogWarning("audio: cannot use '" + nameOrPath + "' (" + error + "); it plays as silence");
            *clip = *silent_;
        }
    } else {
        LogWarning("audio: no clip named '" + nameOrPath + "'; it plays as silence");
        *clip = *silent_;
    }
    // Set after the copy, which brought the name "silence" along.
    clip->name = nameOrPath;
    const AudioClip* raw = clip.get();
    // Moving the unique_ptr leaves the clip where it is, so raw stays valid. Failures are stored
    // too, hence one warning per name.
    clips_.emplace(nameOrPath, std::move(clip));
    return raw;
}

void ClipLibrary::SetRoot(const std::string& dir) {
    RootDir() = dir;
}

const std::string& ClipLibrary::Root() {
    return RootDir();
}

std::string ClipLibrary::Resolve(const std::string& path) {
    namespace fs = std::filesystem;
    if (!path.empty() && path[0] == '/') return path;
    const fs::path root(RootDir());
    // With an error code, exists returns false instead of throwing.
    std::error_code ec;
    if (fs::exists(root / path, ec)) return (root / path).string();
    if (fs::exists(root / "assets" / path, ec)) return (root / "assets" / path).string();
    // Found in neither place: the path under the root goes to the loader, whose failure Find
    // reports.
    return (root / path).string();
}

}  // namespace eng

/*
 * Turns a JSON settings file into a GameManifest whose fields start at their built-in values and
 * are overwritten one at a time, so a bad entry costs only that entry. Instance() runs Read() once
 * on the default path and keeps the result for the rest of the process; problems come back as text
 * and become one warning.
 */
#include "game/GameManifest.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Assets.h"

namespace {

// A missing key is silent; a wrong type or an empty string is an error, and out keeps its value.
// Only the first problem is kept: privacy set to 5 gives "/links/privacy: expected a non-empty
// string".
void ReadString(const nlohmann::json& j, const char* key, const std::string& pointer, std::string& out,
                std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
        if (error.empty()) error = pointer + "/" + key + ": expected a non-empty string";
        return;
    }
    out = it->get<std::string>();
}

}  // namespace

std::string GameManifest::DefaultPath() {
    return "assets/game.json";
}

// Leaves error untouched on success, so the caller must pass it in empty.
GameManifest GameManifest::Read(const std::string& path, std::string& error) {
    GameManifest m;
    std::string text, why;
    if (!eng::Assets::ReadPath(path, text, why)) {
        error = path + ": cannot be read (" + why + ")";
        return m;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
        return m;
    }
    if (!j.is_object()) {
        error = path + ": expected an object";
        return m;
    }
    std::string where;
    ReadString(j, "firstScene", "", m.firstScene, where);
    if (auto links = j.find("links"); links != j.end()) {
        if (!links->is_object()) {
            if (where.empty()) where = "/links: expected an object";
        } else {
            ReadString(*links, "moreGames", "/links", m.moreGamesUrl, where);
            ReadString(*links, "privacy", "/links", m.privacyUrl, where);
            ReadString(*links, "rateUs", "/links", m.rateUsUrl, where);
            ReadString(*links, "otherGame", "/links", m.otherGameUrl, where);
        }
    }
    if (!where.empty()) error = path + ": " + where;
    return m;
}

const GameManifest& GameManifest::Instance() {
    static const GameManifest manifest = [] {
        std::string error;
        GameManifest m = Read(DefaultPath(), error);
        if (!error.empty()) eng::LogWarning(error + "; using the built-in settings for it");
        return m;
    }();
    return manifest;
}

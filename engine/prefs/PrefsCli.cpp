/*
 * Carries out one list, get or set command against a store opened just for that command. Arguments
 * are checked before the store is opened, so bad usage returns 2 without touching the disk, while
 * store failures and absent keys return 1. Values leave through ValueText, and numbers enter
 * through ParseWhole, which rejects anything but a complete number.
 */
#include "engine/prefs/PrefsCli.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/prefs/PrefStore.h"

namespace eng {
namespace {

constexpr const char* kUsage = "usage: prefs list | prefs get KEY | prefs set KEY int|float|text VALUE";

int Usage(std::ostream& err, const std::string& why) {
    if (!why.empty()) err << "prefs: " << why << "\n";
    err << kUsage << "\n";
    return 2;
}

// The value as text: ints in decimal, floats in the shortest form that reads back the same.
std::string ValueText(const PrefStore& store, const std::string& key) {
    // Callers pass only keys taken from Keys() or checked with HasKey, since KindOf's optional is
    // dereferenced here.
    switch (*store.KindOf(key)) {
        case PrefKind::Int: return std::to_string(store.GetInt(key));
        case PrefKind::Float: {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, store.GetFloat(key));
            // to_chars writes no terminating zero, so r.ptr marks the end.
            return std::string(buf, r.ptr);
        }
        case PrefKind::Text: return store.GetString(key);
    }
    return {};
}

// Keeps a listed value on its line.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Doubling the backslash keeps a typed \n apart from a real line break: the first prints
        // as \\n, the second as \n.
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

template <class T>
bool ParseWhole(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto r = std::from_chars(text.data(), end, out);
    // Parsing must consume the whole text: as an int32_t, "12x" stops at the x and 2147483648
    // overflows, so both fail.
    return r.ec == std::errc() && r.ptr == end && !text.empty();
}

// A store whose file could not be opened at all shows nothing of what was saved: say so rather
// than list nothing.
bool Opened(const PrefStore& store, const std::string& dataDir, std::ostream& err) {
    if (store.IsOnDisk() || store.IsReadOnly()) return true;
    err << "prefs: cannot open the store in " << dataDir << "\n";
    return false;
}

}  // namespace

int RunPrefsCli(const std::vector<std::string>& argsIn, const std::string& dataDir, std::ostream& out,
                std::ostream& err) {
    std::vector<std::string> args = argsIn;
    // Erasing from a copy makes "prefs list" and "list" the same from here on.
    if (!args.empty() && args[0] == "prefs") args.erase(args.begin());
    if (args.empty()) return Usage(err, "");
    const std::string& cmd = args[0];

    if (cmd == "list") {
        if (args.size() != 1) return Usage(err, "list takes no arguments");
        PrefStore store(dataDir);
        if (!Opened(store, dataDir, err)) return 1;
        for (auto& key : store.Keys())
            out << key << ' ' << PrefKindName(*store.KindOf(key)) << ' ' << Escaped(ValueText(store, key)) << "\n";
        return 0;
    }
    if (cmd == "get") {
        if (args.size() != 2) return Usage(err, "get takes one key");
        PrefStore store(dataDir);
        if (!Opened(store, dataDir, err)) return 1;
        if (!store.HasKey(args[1])) {
            err << "prefs: no key " << args[1] << "\n";
            return 1;
        }
        // Unlike in list, the text goes out unescaped, so a multi-line value prints over several
        // lines.
        out << ValueText(store, args[1]) << "\n";
        return 0;
    }
    if (cmd == "set") {
        if (args.size() < 4) return Usage(err, "set takes a key, a kind and a value");
        const std::string& key = args[1];
        auto kind = PrefKindFromName(args[2]);
        if (!kind) return Usage(err, "unknown kind '" + args[2] + "' (int, float or text)");
        if (key.empty()) return Usage(err, "the key is empty");
        if (*kind != PrefKind::Text && args.size() != 4) return Usage(err, "a number is one word");
        int32_t i = 0;
        float f = 0;
        if (*kind == PrefKind::Int && !ParseWhole(args[3], i))
            return Usage(err, "'" + args[3] + "' is not a 32-bit integer");
        // from_chars also accepts "inf" and "nan", hence the separate finite check.
        if (*kind == PrefKind::Float && (!ParseWhole(args[3], f) || !std::isfinite(f)))
            return Usage(err, "'" + args[3] + "' is not a finite 32-bit float");
        PrefStore store(dataDir);
        // Stricter than Opened: a read-only store would take the value in memory only and lose it
        // at exit.
        if (!store.IsOnDisk()) {
            err << "prefs: the store cannot be written\n";
            return 1;
        }
        switch (*kind) {
            case PrefKind::Int: store.SetInt(key, i); break;
            case PrefKind::Float: store.SetFloat(key, f); break;
            case PrefKind::Text: {
                // The rest of the line is the text (a saved time holds a space).
                std::string text = args[3];
                // Words are rejoined with one space: 2024-01-05 10:30:00 arrives as two arguments
                // and is stored as one text.
                for (size_t a = 4; a < args.size(); ++a) text += " " + args[a];
                store.SetString(key, text);
                break;
            }
        }
        // The setter only changed memory; closing explicitly commits it and reports a failure,
        // which the destructor could not.
        if (!store.Close()) {
            err << "prefs: the value could not be stored\n";
            return 1;
        }
        return 0;
    }
    return Usage(err, "unknown command '" + cmd + "'");
}

}  // namespace eng

// Store file bytes: whatever is found as prefs.db is opened, every key read, new values
// written, flushed and closed, and the store opened again. A damaged file must be moved aside or
// read as far as it goes, never crash; values a clean close reported saved must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/prefs/PrefStore.h"
#include "fuzz/FuzzScratch.h"

namespace {

void ReadAll(const eng::PrefStore& store) {
    for (const std::string& key : store.Keys()) {
        auto kind = store.KindOf(key);
        if (!kind) fuzz::FuzzScratch::Broken("listed key '" + key + "' has no kind");
        switch (*kind) {
            case eng::PrefKind::Int:
                (void)store.GetInt(key);
                break;
            case eng::PrefKind::Float:
                (void)store.GetFloat(key);
                break;
            case eng::PrefKind::Text:
                (void)store.GetString(key);
                break;
        }
        eng::Value v;
        if (!store.ReadValue(eng::PrefKindName(*kind), key, v))
            fuzz::FuzzScratch::Broken("key '" + key + "' does not read as its own kind");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string dir = fuzz::FuzzScratch::FreshDir("store");
    fuzz::FuzzScratch::WriteFile(dir + "/prefs.db", data, size);

    bool closed = false;
    bool onDisk = false;
    {
        eng::PrefStore store;
        onDisk = store.Open(dir);
        ReadAll(store);
        // A key that changes kind, and fresh keys of each kind.
        auto keys = store.Keys();
        if (!keys.empty()) store.SetString(keys.front(), "changed kind");
        store.SetInt("fuzz.int", -123456);
        store.SetFloat("fuzz.float", 2.5f);
        store.SetString("fuzz.text", "saved 'text' \"quoted\"");
        store.Flush();
        closed = store.Close();
        if (store.GetInt("fuzz.int") != -123456) fuzz::FuzzScratch::Broken("a written value was lost at close");
    }

    eng::PrefStore again;
    bool reopened = again.Open(dir);
    ReadAll(again);
    if (onDisk && closed) {
        if (!reopened) fuzz::FuzzScratch::Broken("a store closed cleanly does not open again");
        if (again.GetInt("fuzz.int") != -123456 || again.GetFloat("fuzz.float") != 2.5f ||
            again.GetString("fuzz.text") != "saved 'text' \"quoted\"")
            fuzz::FuzzScratch::Broken("values reported saved did not read back");
    }
    again.Close();
    return 0;
}

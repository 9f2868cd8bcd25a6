#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/prefs/PrefStore.h"

// Every key the game keeps in the preference store, with its kind and the value a read gives
// when the key is absent. Scripts use these names only; family keys append a decimal index.
struct PrefKeys {
    enum class Kind { Int, Float, Text };

    // One key (or key family prefix) of the store.
    struct Key {
        const char* name;
        Kind kind;
        int32_t absentInt;      // integer keys: what a read gives when the key is absent
        bool family;            // true when the name is a prefix that takes an index
    };

    static constexpr Key Oncee{"Oncee", Kind::Int, 0, false};
    static constexpr Key Profile{"Profile", Kind::Int, 0, false};
    static constexpr Key TotalCash{"TotalCash", Kind::Int, 0, false};    // start bonus counter
    static constexpr Key totalcash{"totalcash", Kind::Int, 0, false};    // level completion cash
    static constexpr Key totalscore{"totalscore", Kind::Int, 0, false};  // daily reward total
    static constexpr Key MobileControl{"MobileControl", Kind::Int, 0, false};
    static constexpr Key Vehicle{"Vehicle", Kind::Int, 0, true};
    static constexpr Key ButtonState{"ButtonState", Kind::Int, 0, true};
    static constexpr Key CurrentDay{"CurrentDay", Kind::Int, 0, false};
    static constexpr Key CooldownTimer{"CooldownTimer", Kind::Float, 0, false};
    static constexpr Key LastSavedTime{"LastSavedTime", Kind::Text, 0, false};
    static constexpr Key ExtraButtonInteractable{"ExtraButtonInteractable", Kind::Int, 1, false};
    static constexpr Key ExtraButtonCooldownTimer{"ExtraButtonCooldownTimer", Kind::Float, 0, false};
    static constexpr Key ExtraButtonLastSavedTime{"ExtraButtonLastSavedTime", Kind::Text, 0, false};
    static constexpr Key RewardTime{"RewardTime", Kind::Text, 0, true};
    static constexpr Key RewardClaimed{"RewardClaimed", Kind::Int, 0, true};

    // Every key of the game, in table order.
    static constexpr Key All[] = {Oncee,         Profile,       TotalCash,     totalcash,
                                  totalscore,    MobileControl, Vehicle,       ButtonState,
                                  CurrentDay,    CooldownTimer, LastSavedTime, ExtraButtonInteractable,
                                  ExtraButtonCooldownTimer,     ExtraButtonLastSavedTime,
                                  RewardTime,    RewardClaimed};

    // A family key built without touching the heap: prefix + decimal index, no leading zeros.
    struct FamilyName {
        char text[48];
        operator std::string_view() const { return text; }
    };
    static FamilyName Family(const Key& prefix, int index) {
        FamilyName n{};
        std::snprintf(n.text, sizeof n.text, "%s%d", prefix.name, index);
        return n;
    }

    // Reads an integer key, giving its absent value when the key is missing.
    static int32_t ReadInt(const Key& key) { return eng::PrefStore::Instance().GetInt(key.name, key.absentInt); }
    static void WriteInt(const Key& key, int32_t value) { eng::PrefStore::Instance().SetInt(key.name, value); }

    // Read-modify-write of a total: read (absent gives 0), add, write the sum. Returns the sum.
    static int32_t AddToTotal(const Key& key, int32_t amount) {
        eng::PrefStore& store = eng::PrefStore::Instance();
        // No upper bound: the sum wraps like the device's 32-bit integers instead of overflowing.
        const auto sum = static_cast<int32_t>(static_cast<uint32_t>(store.GetInt(key.name, key.absentInt)) +
                                              static_cast<uint32_t>(amount));
        store.SetInt(key.name, sum);
        return sum;
    }
};

#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

template <class T>
class FieldTable;
class Text;
class AudioSource;

// Types out the Text on its object letter by letter. Each time it is enabled it starts again
// from an empty label; disabling it (or deactivating the object) shows the whole text at once.
// Text the game writes into the label while it types becomes the new text to type.
class Typewriter : public Component {
public:
    float charactersPerSecond = 30.0f;  // reveal speed
    Ref<AudioSource> tickSound;         // optional key click, played as letters appear
    int tickEvery = 1;                  // a click every this many letters (spaces never click)
    bool unscaledTime = false;          // keep typing while the game is paused

    // True while letters are still to come.
    bool IsTyping() const { return typing_; }
    // Letters (code points) shown so far and in the whole text.
    int Shown() const { return shownChars_; }
    int Total() const { return totalChars_; }
    // Starts typing the current text again from empty.
    void Restart();
    // Shows the whole text now.
    void Finish();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Describe(FieldTable<Typewriter>& t);

private:
    void Begin();
    Text* text_ = nullptr;
    std::string full_;
    size_t shownBytes_ = 0;
    int shownChars_ = 0;
    int totalChars_ = 0;
    int sinceTick_ = 0;
    float elapsed_ = 0;
    bool typing_ = false;
    bool warned_ = false;
};

}  // namespace eng

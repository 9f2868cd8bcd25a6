/*
 * Reveals a label's text over time, counting whole UTF-8 characters so that none is ever cut in
 * half. The full string is kept in full_ while the label holds only the typed prefix, and Update
 * compares the two to notice text written by the game. OnEnable and Restart go through Begin,
 * which resets the progress; Finish puts the full string back.
 */
#include "engine/kit/text/Typewriter.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

bool Continuation(char c) {
    // UTF-8 continuation bytes have the top bits 10, so a two-byte letter such as C3 A9 counts
    // once.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

int CodePoints(const std::string& s) {
    int n = 0;
    for (char c : s) n += Continuation(c) ? 0 : 1;
    return n;
}

}  // namespace

void Typewriter::OnEnable() {
    text_ = GetObject().GetComponent<Text>();
    if (!text_) {
        if (!warned_) LogWarning("Typewriter on '" + GetObject().Path() + "' has no Text to type");
        warned_ = true;
        return;
    }
    full_ = text_->text;
    Begin();
}

void Typewriter::OnDisable() {
    // Without this the label would keep a partial text, and the next OnEnable would take that as
    // the whole.
    Finish();
}

void Typewriter::Begin() {
    text_->text.clear();  // keeps the capacity: typing never reallocates
    shownBytes_ = 0;
    shownChars_ = 0;
    totalChars_ = CodePoints(full_);
    sinceTick_ = 0;
    elapsed_ = 0;
    typing_ = totalChars_ > 0;
}

void Typewriter::Restart() {
    if (!text_) return;
    // While typing, the label holds only a prefix, so full_ is re-read only once typing has ended.
    if (!typing_) full_ = text_->text;
    Begin();
}

void Typewriter::Finish() {
    // Written only while typing, so text the game set after the end is not overwritten.
    if (text_ && typing_) text_->text = full_;
    typing_ = false;
    shownBytes_ = full_.size();
    shownChars_ = totalChars_;
}

void Typewriter::Update() {
    if (!typing_ || !text_) return;
    const std::string& now = text_->text;
    if (now.size() != shownBytes_ || full_.compare(0, shownBytes_, now) != 0) {
        // The game put a new text in the label: type that one instead.
        full_ = now;
        Begin();
        // The new text was empty, so there is nothing to type.
        if (!typing_) return;
    }
    elapsed_ += unscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
    // At 30 characters per second, 0.25 s gives 7.5, so 7 are due; a negative speed counts as 0.
    const int target =
        std::min(totalChars_, static_cast<int>(std::floor(elapsed_ * std::max(0.0f, charactersPerSecond))));
    if (target <= shownChars_) return;

    bool click = false;
    while (shownChars_ < target) {
        const char first = full_[shownBytes_];
        ++shownBytes_;
        while (shownBytes_ < full_.size() && Continuation(full_[shownBytes_])) ++shownBytes_;
        ++shownChars_;
        // Whitespace fails before the counter is raised: with tickEvery 3, "ab cd" clicks on the
        // c.
        if (first != ' ' && first != '\n' && first != '\t' && ++sinceTick_ >= std::max(1, tickEvery)) {
            sinceTick_ = 0;
            click = true;
        }
    }
    text_->text.assign(full_, 0, shownBytes_);
    // One click at most per update, however many letters a slow frame reveals.
    if (click && tickSound) tickSound->Play();
    if (shownChars_ >= totalChars_) typing_ = false;
}

void Typewriter::Describe(FieldTable<Typewriter>& t) {
    t.Field("charactersPerSecond", &Typewriter::charactersPerSecond);
    t.Field("tickSound", &Typewriter::tickSound);
    t.Field("tickEvery", &Typewriter::tickEvery);
    t.Field("unscaledTime", &Typewriter::unscaledTime);
    // Typing state is for reading: the setter does nothing, and load and set are cleared.
    auto& typing = t.Property(
        "isTyping", [](Typewriter& w) { return w.IsTyping(); }, [](Typewriter&, bool) {});
    typing.load = nullptr;
    typing.set = nullptr;
    t.Method("Restart", &Typewriter::Restart);
    t.Method("Finish", &Typewriter::Finish);
}

}  // namespace eng

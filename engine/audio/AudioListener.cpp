/*
 * Keeps a shared list that listeners join when built and leave when destroyed, so that a lookup
 * can return the earliest built one that is active and enabled, or null.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/Registry.h"

namespace eng {

std::vector<AudioListener*>& AudioListener::All() {
    static std::vector<AudioListener*> all;
    return all;
}

AudioListener::AudioListener() {
    All().push_back(this);
}

AudioListener::~AudioListener() {
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

AudioListener* AudioListener::Active() {
    for (AudioListener* l : All())
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

void AudioListener::Describe(FieldTable<AudioListener>&) {}

}  // namespace eng

/*
 * Makes the two audio component types known to the Registry under their scene file names.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"

namespace eng {

void RegisterAudioTypes() {
    Registry::Register<AudioSource>("AudioSource");
    Registry::Register<AudioListener>("AudioListener");
}

}  // namespace eng

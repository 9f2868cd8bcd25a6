#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace eng {

template <class T>
class FieldTable;

// The ears of the scene: 3D sounds are attenuated and panned from this object's pose. With
// several, the first one active and enabled is used.
class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;
    // The listener in use, or nullptr.
    static AudioListener* Active();
    static void Describe(FieldTable<AudioListener>& t);

private:
    static std::vector<AudioListener*>& All();
};

}  // namespace eng

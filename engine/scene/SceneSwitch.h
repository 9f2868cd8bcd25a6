#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

namespace eng {

// Lets a button load a scene by name or quit the game, for menus that need nothing more.
class SceneSwitch : public Component {
public:
    std::string scene;  // the scene Load() opens
    // Loads `scene` at the end of the frame.
    void Load();
    // Asks the runtime to quit.
    void Quit();
    static void Describe(FieldTable<SceneSwitch>& t);
};

}  // namespace eng

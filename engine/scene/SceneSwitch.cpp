/*
 * Forwards a menu's named actions to the scene manager and the device; an unset scene name is
 * refused with a warning giving the object's path.
 */
#include "engine/scene/SceneSwitch.h"

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

namespace eng {

void SceneSwitch::Load() {
    if (scene.empty()) {
        LogWarning("SceneSwitch on " + GetObject().Path() + " has no scene to load");
        return;
    }
    SceneManager::LoadScene(scene);
}

void SceneSwitch::Quit() { Device::Quit(); }

void SceneSwitch::Describe(FieldTable<SceneSwitch>& t) {
    t.Field("scene", &SceneSwitch::scene);
    t.Method("Load", &SceneSwitch::Load);
    t.Method("Quit", &SceneSwitch::Quit);
}

}  // namespace eng

/*
 * Enters the UI component classes in the engine's type registry, each under a string name.
 */
#include "engine/ui/UITypes.h"

#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "engine/ui/controls/ActionButton.h"
#include "engine/ui/controls/Joystick.h"
#include "engine/ui/controls/SteeringWheel.h"
#include "engine/ui/controls/TouchControls.h"

namespace eng {

void RegisterUITypes() {
    Registry::Register<Canvas>("Canvas");
    Registry::Register<UIRect>("UIRect");
    // Image and Text give this entry's string as their second argument, so all three lines must
    // change together if the name does. The template argument is the C++ class, the string the
    // name it is registered by.
    Registry::Register<Graphic>("Graphic", nullptr, false);
    Registry::Register<Image>("Image", "Graphic");
    Registry::Register<Text>("Text", "Graphic");
    Registry::Register<Button>("Button");
    Registry::Register<Slider>("Slider");
    Registry::Register<RectMask>("RectMask");
    Registry::Register<ActionButton>("ActionButton");
    Registry::Register<Joystick>("Joystick");
    Registry::Register<SteeringWheel>("SteeringWheel");
    Registry::Register<TouchControls>("TouchControls");
}

}  // namespace eng

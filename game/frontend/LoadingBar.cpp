#include "game/frontend/LoadingBar.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

bool LoadingBarStep(float& value, float speed, eng::Ref<eng::Text>& label, eng::Ref<eng::Image>& fill) {
    if (value < 100.0f) {
        value += speed * eng::Time::deltaTime;
        // Truncated toward zero, printed from a double so that no value can overflow an integer.
        double whole = std::trunc(static_cast<double>(value));
        if (whole == 0.0) whole = 0.0;  // no "-0%"
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.0f%%", whole);
        label->text.assign(buf);
        if (fill) fill->fillAmount = std::isnan(value) ? 1.0f : std::fmin(std::fmax(value / 100.0f, 0.0f), 1.0f);
        return false;
    }
    label->text.assign("Done");
    if (fill) fill->fillAmount = 1.0f;
    return true;
}

#pragma once
#include <string>
#include <variant>

#include "engine/core/Transform.h"

namespace eng {

class Entity;

// A field's value as the scene loader and the scenario player see it.
using Value = std::variant<std::monostate, bool, int, float, std::string, Vec3, Vec4, Entity*>;

// Text form of a value (for scenario messages): true/false, numbers, "none" for an absent reference.
std::string ValueToString(const Value& v);

}  // namespace eng

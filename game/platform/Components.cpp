/*
 * Looks components up by the text of their type name, with Find as the single-object step that the
 * other two build on.
 */
#include "game/platform/Components.h"

#include <cstring>
#include <string>

#include "engine/core/MissingReference.h"
#include "engine/core/Object.h"

eng::Component* Components::Find(const eng::Object& o, const char* typeName) {
    for (auto& c : o.Components())
        if (std::strcmp(c->TypeName(), typeName) == 0) return c.get();
    return nullptr;
}

// Starts at the object itself, so its own component wins over one on an ancestor.
eng::Component* Components::FindUpwards(const eng::Object& o, const char* typeName) {
    for (const eng::Object* p = &o; p; p = p->Parent())
        if (eng::Component* c = Find(*p, typeName)) return c;
    return nullptr;
}

eng::Component& Components::Require(const eng::Object& o, const char* typeName, bool upwards) {
    eng::Component* c = upwards ? FindUpwards(o, typeName) : Find(o, typeName);
    // The message names the starting object, even after an upward search.
    if (!c) throw eng::MissingReference(o.name + "#" + typeName);
    return *c;
}

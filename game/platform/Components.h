#pragma once

namespace eng {
class Component;
class Object;
}  // namespace eng

// Finding the ready-made components the game only switches on and off, by their registered
// type name, so that a script needs no more of them than the enabled flag.
class Components {
public:
    // First component registered under `typeName` on `o`, or nullptr.
    static eng::Component* Find(const eng::Object& o, const char* typeName);
    // The same, on `o` or else on its nearest ancestor that has one; nullptr when none has.
    static eng::Component* FindUpwards(const eng::Object& o, const char* typeName);
    // Find or FindUpwards that throws MissingReference ("Man#WaypointFollower") when absent.
    static eng::Component& Require(const eng::Object& o, const char* typeName, bool upwards = false);
};

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Object;

// A reference to an object, or to a component on it, as scene files and scenarios write it:
//   "City/Cars/Car3"           an object, by child names from the scene root (or a prefab's root)
//   "Garage/Car0/#6"           "#N" is the child at index N of its parent, counting from 0 in the
//                              order of the scene file: the index Object::Child(N) takes
//   "Audio/Siren#AudioSource"  the component of that type on the object
//   "Body/#Holder", "#Holder"  the same, on the object the path before names (or on the root the
//                              reference is relative to)
// The view refers to the text it was made from, which must outlive it.
class ObjectPath {
public:
    // Splits `text` into its object path and component type; Check() tells whether it is well formed.
    explicit ObjectPath(std::string_view text);

    // The whole reference.
    std::string_view Text() const { return text_; }
    // The object part ("" when the reference is only "#Type").
    std::string_view Path() const { return path_; }
    // The component type after '#', or "" for the object itself.
    std::string_view Type() const { return type_; }

    // False with the reason in `why` for an empty segment, an index that is not a number of int
    // range, a '#' inside the path or an empty type.
    bool Check(std::string& why) const;

    // The object Path() names, from `roots` down; nullptr when a segment names nothing or the path
    // is empty. The type part is left to the caller.
    Object* FindIn(const std::vector<std::unique_ptr<Object>>& roots) const;
    // The object Path() names below `base`; an empty path names `base` itself.
    Object* FindBelow(Object& base) const;

    // One segment among siblings: the live entry with that name, or for "#N" the entry at index N
    // (nullptr when it is past the end or destroyed).
    static Object* FindSegment(const std::vector<std::unique_ptr<Object>>& siblings, std::string_view segment);
    // True for "#N" with N a decimal number of int range, stored in `index`.
    static bool IsIndex(std::string_view segment, int& index);

private:
    std::string_view text_, path_, type_;
};

}  // namespace eng

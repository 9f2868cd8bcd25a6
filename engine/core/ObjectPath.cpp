/*
 * Splits a textual reference such as Garage/Car0#AudioSource into an object path and a component
 * type, and walks the path through lists of siblings. The constructor only cuts the text and
 * accepts malformed input, Check explains what is wrong with it, and FindIn and FindBelow share
 * Walk, which resolves one segment at a time through FindSegment. Lookups do not call Check; a
 * malformed segment simply finds nothing.
 */
#include "engine/core/ObjectPath.h"

#include <cctype>
#include <climits>

#include "engine/core/Object.h"

namespace eng {
namespace {

// "#" followed by digits only is always an index (one past int range is a bad index, not a type).
bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

ObjectPath::ObjectPath(std::string_view text) : text_(text), path_(text) {
    size_t slash = text.rfind('/');
    size_t segStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::string_view seg = text.substr(segStart);
    // Searching from 1 skips a leading '#', which marks an index or a type. For
    // City/Car#RigidBody, segStart is 5 and hash is 3, so the path is the first 8 characters,
    // City/Car.
    size_t hash = seg.find('#', 1);
    if (hash != std::string_view::npos) {
        // "Car#RigidBody", "#3#RigidBody"
        path_ = text.substr(0, segStart + hash);
        type_ = seg.substr(hash + 1);
    } else if (!seg.empty() && seg[0] == '#' && !AllDigits(seg.substr(1))) {
        // "Body/#Holder", "#Holder": a component of the object before it
        path_ = text.substr(0, slash == std::string_view::npos ? 0 : slash);
        type_ = seg.substr(1);
    }
}

bool ObjectPath::IsIndex(std::string_view segment, int& index) {
    if (segment.size() < 2 || segment[0] != '#') return false;
    long long n = 0;
    for (size_t i = 1; i < segment.size(); ++i) {
        char c = segment[i];
        if (c < '0' || c > '9') return false;
        // n is at most INT_MAX before each step, so n * 10 + 9 stays near 2.1e10 and cannot
        // overflow a long long.
        n = n * 10 + (c - '0');
        if (n > INT_MAX) return false;
    }
    index = static_cast<int>(n);
    return true;
}

bool ObjectPath::Check(std::string& why) const {
    // A bare #Type has an empty path that is still valid, so the segment loop is skipped for it.
    bool onlyType = path_.empty() && !type_.empty();
    if (text_.empty() || (path_.empty() && !onlyType)) return why = "an empty path", false;
    size_t start = 0;
    while (!onlyType) {
        size_t slash = path_.find('/', start);
        std::string_view seg =
            path_.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        int index;
        if (seg.empty()) return why = "an empty segment in '" + std::string(text_) + "'", false;
        if (seg[0] == '#' && !IsIndex(seg, index))
            return why = "'" + std::string(seg) + "' is neither a name nor #N with N a child index (0 to 2147483647)",
                   false;
        if (seg[0] != '#' && seg.find('#') != std::string_view::npos)
            return why = "a component type can only end a path ('" + std::string(text_) + "')", false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Catches Car# and Body/#, where the constructor cut off the '#' and left the type empty.
    if (type_.empty() && !text_.empty() && text_.back() == '#') return why = "a component type after '#'", false;
    // Also rejects a second '#', as in Car#A#B, whose type comes out as A#B.
    for (char c : type_)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return why = "'" + std::string(type_) + "' is not a type name", false;
    return true;
}

Object* ObjectPath::FindSegment(const std::vector<std::unique_ptr<Object>>& siblings, std::string_view segment) {
    int index;
    if (IsIndex(segment, index)) {
        if (index >= static_cast<int>(siblings.size())) return nullptr;
        // Destroyed entries still in the list keep their index, so #N never slides on to the next
        // live sibling.
        Object* o = siblings[static_cast<size_t>(index)].get();
        return o->IsDestroyed() ? nullptr : o;
    }
    if (segment.empty() || segment.find('#') != std::string_view::npos) return nullptr;
    for (auto& o : siblings)
        if (!o->IsDestroyed() && o->name == segment) return o.get();
    return nullptr;
}

namespace {

// Walks `path` segment by segment from `list`; `at` is what an empty path names.
Object* Walk(const std::vector<std::unique_ptr<Object>>* list, std::string_view path, Object* at) {
    size_t start = 0;
    while (start < path.size()) {
        size_t slash = path.find('/', start);
        std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        at = ObjectPath::FindSegment(*list, seg);
        if (!at) return nullptr;
        if (slash == std::string_view::npos) return at;
        list = &at->Children();
        start = slash + 1;
        if (start == path.size()) return nullptr;  // a trailing '/'
    }
    return at;
}

}  // namespace

Object* ObjectPath::FindIn(const std::vector<std::unique_ptr<Object>>& roots) const {
    // With nullptr as the start, a reference that is only #Type finds no object here, whereas
    // FindBelow returns base.
    return Walk(&roots, path_, nullptr);
}

Object* ObjectPath::FindBelow(Object& base) const {
    return Walk(&base.Children(), path_, &base);
}

}  // namespace eng

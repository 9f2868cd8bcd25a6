#pragma once
#include <exception>
#include <string>

namespace eng {

// Thrown when a script reaches through an empty or dead reference, or past an array's end.
// Only the engine catches it, at the boundary of each callback and sequence step.
class MissingReference : public std::exception {
public:
    explicit MissingReference(std::string member) : member_(std::move(member)) {}
    const char* what() const noexcept override { return member_.c_str(); }
    // The member that was reached through ("Black_Panel", "Levels[7]").
    const std::string& Member() const { return member_; }

private:
    std::string member_;
};

}  // namespace eng

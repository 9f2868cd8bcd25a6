#pragma once
#include <string>
#include <vector>

#include "engine/runtime/ScenarioPlayer.h"

namespace eng {

// The shape of a step's words, read from its usage text, e.g. "teleport TARGET to TARGET [offset X Y Z]":
//   - the step's name: its leading plain words ("teleport", "expect no log")
//   - then one token per word: a literal ("to"), alternatives ("on|off"), a placeholder in
//     capitals checked by its kind, or alternatives of both ("down|up|SECONDS", "none|TARGET")
//   - an optional tail in brackets, all or nothing ("[offset X Y Z]")
//   - a placeholder ending in "..." takes the words the tokens after it leave ("VALUE...")
// Placeholders: TARGET, FIELD (a target ending on a field), SECONDS (0 to a day), +SECONDS and
// -SECONDS (a signed clock step), FRAMES (1 to a day of frames), MB (1 to 2^24), DISTANCE and
// TOLERANCE (0 or more), X Y Z (finite), ACTION (an input action); any other takes any word.
class ScenarioShape {
public:
    explicit ScenarioShape(const char* usage);

    const char* Usage() const { return usage_; }
    // The step's name and the number of its words.
    const std::string& Name() const { return name_; }
    size_t NameWords() const { return nameWords_; }

    // How the words after the name fit: in count and literal words (nothing else is checked).
    enum class Fit { Ok, Count, Literal };
    Fit Match(const std::vector<std::string>& words) const;
    // Makes one argument per token from words that Match()ed, checking every placeholder; false
    // with the reason.
    bool Read(const std::vector<std::string>& words, std::vector<ScenarioArg>& args, std::string& why) const;

private:
    struct Token {
        std::vector<std::string> alts;
        bool optional = false;
        bool rest = false;
    };
    static bool IsPlaceholder(const std::string& alt);
    static bool CheckPlaceholder(const std::string& kind, ScenarioArg& arg, std::string& why);
    // The words each token takes (0 for an absent optional token).
    bool Spread(size_t words, std::vector<size_t>& take) const;

    const char* usage_;
    std::string name_;
    size_t nameWords_ = 0;
    std::vector<Token> tokens_;
};

}  // namespace eng

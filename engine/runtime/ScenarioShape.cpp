/*
 * Turns a step's usage line into a name and a list of argument tokens, then tests and reads a
 * script's words against it. The constructor parses the usage once; Match and Read take the words
 * after the name, and both first ask Spread how many words each token gets. Match checks only the
 * count and the fixed words, while Read also checks values through CheckPlaceholder and builds the
 * arguments. A capital letter marks a placeholder, such as SECONDS; other alternatives must be
 * matched exactly.
 */
#include "engine/runtime/ScenarioShape.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <sstream>

#include "engine/core/Input.h"
#include "engine/runtime/ScenarioValue.h"

namespace eng {
namespace {

std::string Num(double x) {
    // Prints limits without padding: 3600 gives 3600, where std::to_string gives 3600.000000.
    std::ostringstream s;
    s.precision(12);
    s << x;
    return s.str();
}

}  // namespace

ScenarioShape::ScenarioShape(const char* usage) : usage_(usage) {
    std::istringstream in(usage);
    std::string word;
    bool optional = false, inName = true;
    while (in >> word) {
        bool opens = word.front() == '[', closes = word.back() == ']';
        // The flag holds until the closing bracket, so in [X Y Z] all three tokens are optional.
        if (opens) word.erase(0, 1), optional = true;
        if (closes) word.pop_back();
        bool plain = !optional && word.find('|') == std::string::npos && !IsPlaceholder(word);
        // Plain words count towards the name only up to the first argument: in "move TARGET to X"
        // the name is move, and to becomes a token that must be matched literally.
        if (inName && plain) {
            name_ += (name_.empty() ? "" : " ") + word;
            ++nameWords_;
        } else {
            inName = false;
            Token t;
            t.optional = optional;
            // The brackets are already off here, so [VALUE...] is recognised too.
            if (word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0) {
                t.rest = true;
                word.resize(word.size() - 3);
            }
            std::istringstream alts(word);
            std::string alt;
            while (std::getline(alts, alt, '|')) t.alts.push_back(alt);
            tokens_.push_back(std::move(t));
        }
        if (closes) optional = false;
    }
}

bool ScenarioShape::IsPlaceholder(const std::string& alt) {
    // A leading sign is skipped: +SECONDS is a placeholder, a lone + is not.
    size_t i = !alt.empty() && (alt[0] == '+' || alt[0] == '-') ? 1 : 0;
    return i < alt.size() && std::isupper(static_cast<unsigned char>(alt[i]));
}

bool ScenarioShape::Spread(size_t words, std::vector<size_t>& take) const {
    size_t required = 0, optional = 0;
    bool rest = false;
    for (const Token& t : tokens_) {
        (t.optional ? optional : required) += 1;
        rest = rest || t.rest;
    }
    take.assign(tokens_.size(), 1);
    if (rest) {
        if (words < required) return false;
        for (size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].rest) take[i] = words - (required - 1);
        return true;
    }
    // Without a rest token, optional tokens are all present or all absent: TARGET [X Y Z] fits one
    // word or four, not two.
    if (words == required) {
        for (size_t i = 0; i < tokens_.size(); ++i)
            if (tokens_[i].optional) take[i] = 0;
        return true;
    }
    return words == required + optional;
}

ScenarioShape::Fit ScenarioShape::Match(const std::vector<std::string>& words) const {
    std::vector<size_t> take;
    if (!Spread(words.size(), take)) return Fit::Count;
    size_t w = 0;
    // w advances by the current token's share before i moves on, so words[w] stays the first word
    // of token i.
    for (size_t i = 0; i < tokens_.size(); w += take[i], ++i) {
        if (take[i] != 1 || tokens_[i].rest) continue;
        bool literalOnly = true, literalHit = false;
        for (const std::string& alt : tokens_[i].alts) {
            // One placeholder among the alternatives lets any word through here; Read judges its
            // value.
            if (IsPlaceholder(alt))
                literalOnly = false;
            else if (alt == words[w])
                literalHit = true;
        }
        if (literalOnly && !literalHit) return Fit::Literal;
    }
    return Fit::Ok;
}

bool ScenarioShape::Read(const std::vector<std::string>& words, std::vector<ScenarioArg>& args,
                         std::string& why) const {
    std::vector<size_t> take;
    if (!Spread(words.size(), take)) return why = std::string("expected ") + usage_, false;
    args.clear();
    size_t w = 0;
    for (size_t i = 0; i < tokens_.size(); w += take[i], ++i) {
        // An absent optional token adds no argument, so args can be shorter than tokens_.
        if (take[i] == 0) continue;
        ScenarioArg arg;
        for (size_t k = 0; k < take[i]; ++k) arg.word += (k ? " " : "") + words[w + k];
        std::vector<const std::string*> kinds;
        bool literal = false;
        for (const std::string& alt : tokens_[i].alts) {
            if (IsPlaceholder(alt))
                kinds.push_back(&alt);
            else if (alt == arg.word)
                literal = true;
        }
        // A literal match skips the value checks: "now" given for now|SECONDS leaves number at 0.
        if (!literal) {
            if (kinds.empty()) return why = std::string("expected ") + usage_, false;
            if (kinds.size() == 1) {
                if (!CheckPlaceholder(*kinds[0], arg, why)) return false;
            } else {
                bool ok = false;
                std::string ignored;
                // The first placeholder that accepts the word wins. If none does, their separate
                // reasons are dropped and the whole usage is shown instead.
                for (const std::string* k : kinds) ok = ok || CheckPlaceholder(*k, arg, ignored);
                if (!ok) return why = std::string("expected ") + usage_ + ", not '" + arg.word + "'", false;
            }
        }
        args.push_back(std::move(arg));
    }
    return true;
}

bool ScenarioShape::CheckPlaceholder(const std::string& kind, ScenarioArg& arg, std::string& why) {
    const std::string& w = arg.word;
    double& x = arg.number;
    using V = ScenarioValue;
    if (kind == "TARGET") return arg.target.Compile(w, why);
    if (kind == "FIELD") {
        if (!arg.target.Compile(w, why)) return false;
        if (!arg.target.GetShape().endsOnField) return why = "expected TARGET.FIELD, not '" + w + "'", false;
        return true;
    }
    if (kind == "SECONDS") {
        if (!V::ParseNumber(w, x)) return why = "expected a number of seconds, not '" + w + "'", false;
        if (x < 0 || x > V::kMaxSeconds)
            return why = w + " seconds is out of range (0 to " + Num(V::kMaxSeconds) + ")", false;
        return true;
    }
    if (kind == "+SECONDS" || kind == "-SECONDS") {
        bool plus = kind[0] == '+';
        // The sign must be written, so a bare 5 fits neither kind, and an empty quoted word fails
        // because w[0] is then the terminating null.
        return w[0] == kind[0] && V::ParseNumber(w, x) && (plus ? x >= 0 : x <= 0) &&
               std::abs(x) <= V::kMaxClockSeconds;
    }
    if (kind == "FRAMES") {
        if (!V::ParseWhole(w, 1, V::kMaxFrames, x))
            return why = "expected a whole number of frames from 1 to " + std::to_string(V::kMaxFrames) + ", not '" +
                         w + "'",
                   false;
        return true;
    }
    if (kind == "MB") {
        if (!V::ParseWhole(w, 1, 1 << 24, x))
            return why = "expected a whole number of megabytes from 1 to " + std::to_string(1 << 24) + ", not '" + w +
                         "'",
                   false;
        return true;
    }
    if (kind == "DISTANCE" || kind == "TOLERANCE") {
        // The FLT_MAX limit keeps the value within a float's range.
        if (!V::ParseNumber(w, x) || x < 0 || x > FLT_MAX)
            return why = "expected a " + kind + " of 0 or more, not '" + w + "'", false;
        return true;
    }
    if (kind == "X" || kind == "Y" || kind == "Z") {
        if (!V::ParseNumber(w, x) || std::abs(x) > FLT_MAX)
            return why = "expected a finite number for " + kind + ", not '" + w + "'", false;
        return true;
    }
    if (kind == "ACTION") {
        if (Input::ActionByName(w) == Action::Count) return why = "unknown action '" + w + "'", false;
        // The action travels in number as its enum value.
        x = static_cast<double>(Input::ActionByName(w));
        return true;
    }
    return true;  // NAME, KEY, TEXT, VALUE...: any word; the step's own check looks further
}

}  // namespace eng

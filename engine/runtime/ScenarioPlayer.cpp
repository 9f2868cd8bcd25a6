/*
 * Reads a scenario script into checked steps and plays them between frames. Load hands the file's
 * text to Parse, which strips comments, splits each line into words and lets ScenarioSteps turn
 * them into a step; StartRecording then begins collecting log lines and advert calls. BeforeFrame
 * runs steps until one asks for frames through LetFrames, one fails or none are left. Fail and
 * Malformed both end the run and set what ExitCode and Failure report.
 */
#include "engine/runtime/ScenarioPlayer.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/runtime/ScenarioRun.h"
#include "engine/runtime/ScenarioSteps.h"

namespace eng {
namespace {

// A line's words; a quoted string is one word without its quotes.
std::vector<std::string> Words(const std::string& line, bool& badQuote) {
    std::vector<std::string> out;
    badQuote = false;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        if (i >= line.size()) break;
        // A quote opens a quoted word only where a word starts; inside a bare word, as in a"b, it
        // is an ordinary character.
        if (line[i] == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                badQuote = true;
                return out;
            }
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            out.push_back(line.substr(start, i - start));
        }
    }
    return out;
}

// The line without its comment: '#' at the start or after a space, outside quotes.
std::string WithoutComment(const std::string& line) {
    bool inQuote = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') inQuote = !inQuote;
        // The # in Players[0]/#6 stays, since it follows a slash.
        if (line[i] == '#' && !inQuote && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1]))))
            return line.substr(0, i);
    }
    return line;
}

std::string Trimmed(std::string t) {
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    size_t start = 0;
    while (start < t.size() && std::isspace(static_cast<unsigned char>(t[start]))) ++start;
    return t.substr(start);
}

}  // namespace

ScenarioPlayer::~ScenarioPlayer() {
    // Both callbacks capture this, so they must be gone before the player is.
    if (logSink_) LogSink::Remove(logSink_);
    if (watchingAds_ && hooks.watchAdCalls) hooks.watchAdCalls(nullptr);
}

bool ScenarioPlayer::Load(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // The comma expression fills error and then returns false.
    if (ec || !fs::exists(st)) return error = path + ": cannot read the scenario (no such file)", false;
    if (fs::is_directory(st)) return error = path + ": is a directory, not a scenario script", false;
    if (!fs::is_regular_file(st)) return error = path + ": is not a regular file", false;
    std::ifstream f(path, std::ios::binary);
    if (!f) return error = path + ": cannot read the scenario", false;
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (f.bad()) return error = path + ": cannot read the scenario", false;
    return Parse(text, path, error);
}

bool ScenarioPlayer::Parse(const std::string& text, const std::string& file, std::string& error) {
    file_ = file;
    steps_.clear();
    log_ = ScenarioLog();
    ads_ = ScenarioLog();
    std::istringstream in(text);
    std::string line;
    ScenarioRun run(*this);
    // n also counts blank and comment-only lines, so a reported number is the line's place in the
    // file.
    for (int n = 1; std::getline(in, line); ++n) {
        line = WithoutComment(line);
        bool badQuote;
        auto words = Words(line, badQuote);
        if (badQuote) return error = file + ":" + std::to_string(n) + ": unterminated quote", false;
        if (words.empty()) continue;
        ScenarioStep step;
        step.line = n;
        step.text = Trimmed(line);
        std::string why;
        if (!ScenarioSteps::Read(words, run, step, why))
            return error = file + ":" + std::to_string(n) + ": " + why, false;
        steps_.push_back(std::move(step));
    }
    if (steps_.empty()) return error = file + ": the scenario has no steps", false;
    StartRecording();
    return true;
}

void ScenarioPlayer::StartRecording() {
    // Find yields -1 for a line equal to no registered word, and Record drops it. The sink is
    // added once, even if Parse runs again.
    if (!logSink_) logSink_ = LogSink::Add([this](LogLevel, std::string_view l) { log_.Record({log_.Find(l)}); });
    bool wantsAds = false;
    for (const ScenarioStep& s : steps_)
        wantsAds = wantsAds || s.row->shape.Name().find("ads call") != std::string::npos;
    if (wantsAds && hooks.watchAdCalls && !watchingAds_) {
        watchingAds_ = true;
        hooks.watchAdCalls([this](std::string_view call, std::string_view corner) {
            // An unregistered corner also becomes -1, so the call still matches an expectation
            // that names no corner.
            ads_.Record({ads_.Find(call), corner.empty() ? -1 : ads_.Find(corner)});
        });
    }
}

bool ScenarioPlayer::Fail(const ScenarioStep& s, const std::string& what) {
    failed_ = true;
    done_ = true;
    failure_ = file_ + ":" + std::to_string(s.line) + ": " + s.text + ": " + what;
    LogError("scenario failed at " + failure_);
    return false;
}

bool ScenarioPlayer::Malformed(const ScenarioStep& s, const std::string& what) {
    failed_ = true;
    // ExitCode tests malformed_ before failed_, so setting both gives 2.
    malformed_ = true;
    done_ = true;
    failure_ = file_ + ":" + std::to_string(s.line) + ": " + what;
    LogError("malformed scenario: " + failure_);
    return false;
}

void ScenarioPlayer::LetFrames(int frames, std::function<void()> then) {
    waitFrames_ = frames;
    afterWait_ = std::move(then);
}

void ScenarioPlayer::BeforeFrame() {
    if (done_) return;
    if (waitFrames_ > 0) {
        // After LetFrames(2), the next call lowers the count to 1 and returns, and the one after
        // reaches 0 and goes on, so two frames have run in between.
        --waitFrames_;  // one frame of the wait has run
        if (waitFrames_ > 0) return;
    }
    if (afterWait_) {
        auto f = std::move(afterWait_);
        // Cleared before the call, because f may itself call LetFrames and set a new afterWait_
        // that must not be lost.
        afterWait_ = nullptr;
        f();
        if (done_) return;
    }
    ScenarioRun run(*this);
    while (next_ < steps_.size() && waitFrames_ == 0 && !afterWait_) {
        // next_ moves on first, so a step that waits is not run again when its frames are over.
        const ScenarioStep& s = steps_[next_++];
        if (!s.row->run(run, s)) return;
        if (waitFrames_ > 0 || afterWait_) return;  // let the frames run
    }
    // A last step that waits does not end the run at once; a later call does, when its frames and
    // callback are through.
    if (next_ >= steps_.size() && waitFrames_ == 0 && !afterWait_) done_ = true;
}

bool ScenarioPlayer::Evaluate(const std::string& expr, Value& out, std::string& why) const {
    ScenarioTarget t;
    ScenarioTarget::Result r;
    if (!t.Compile(expr, why) || !t.Evaluate(world_, r, why)) return false;
    // out changes only on success.
    out = r.value;
    return true;
}

}  // namespace eng

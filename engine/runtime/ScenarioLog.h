#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The events of a run that a scenario can still match, in order: log lines for `expect log`,
// advert calls for `expect ads call`. Only events whose words the script names are kept, a
// repeat of the newest event only counts up, and at most kCapacity runs are held (the oldest go
// first), so however long a run logs, the record stays bounded and records without allocating.
class ScenarioLog {
public:
    static constexpr size_t kCapacity = 1024;

    // An event as two word ids: a log line has only `what`; an advert call its name and its
    // corner (-1: none, or one the script never names).
    struct Event {
        int what = -1;
        int detail = -1;
    };
    // What an expectation looks for: `detail` -1 matches any.
    using Want = Event;

    ScenarioLog();
    // Registers a word the script matches (while it is read); returns its id.
    int Intern(std::string_view word);
    // The id of a registered word, or -1.
    int Find(std::string_view word) const;

    // Records an event; one whose `what` is -1 is dropped.
    void Record(Event e);
    // Consumes the held events up to and including the first that matches; false when none does
    // (then nothing is consumed).
    bool Consume(Want want);
    // Whether a held event matches.
    bool Contains(Want want) const;
    // Runs of events held now (tests).
    size_t Held() const { return size_; }
    void Clear() { start_ = size_ = 0; }

private:
    struct Run {
        Event event;
        uint32_t count = 0;
    };
    static bool Matches(const Event& e, Want want) {
        return e.what == want.what && (want.detail < 0 || e.detail == want.detail);
    }
    Run& At(size_t i) { return runs_[(start_ + i) % kCapacity]; }
    const Run& At(size_t i) const { return runs_[(start_ + i) % kCapacity]; }

    std::vector<std::string> words_;
    std::vector<Run> runs_;  // a ring of kCapacity runs
    size_t start_ = 0, size_ = 0;
};

}  // namespace eng

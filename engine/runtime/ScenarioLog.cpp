/*
 * Keeps a ring of event runs, oldest first, matched by word ids. Find turns a word into the id
 * that Intern gave it, Record adds at the new end, and Consume and Contains search from the old
 * end; At hides the wrap-around.
 */
#include "engine/runtime/ScenarioLog.h"

namespace eng {

ScenarioLog::ScenarioLog() : runs_(kCapacity) {}

int ScenarioLog::Intern(std::string_view word) {
    int id = Find(word);
    if (id >= 0) return id;
    words_.emplace_back(word);
    return static_cast<int>(words_.size()) - 1;
}

int ScenarioLog::Find(std::string_view word) const {
    for (size_t i = 0; i < words_.size(); ++i)
        if (words_[i] == word) return static_cast<int>(i);
    return -1;
}

void ScenarioLog::Record(Event e) {
    if (e.what < 0) return;
    if (size_ > 0) {
        Run& newest = At(size_ - 1);
        if (newest.event.what == e.what && newest.event.detail == e.detail) {
            if (newest.count < UINT32_MAX) ++newest.count;
            return;
        }
    }
    if (size_ == kCapacity) {  // the oldest run goes
        start_ = (start_ + 1) % kCapacity;
        --size_;
    }
    At(size_++) = {e, 1};
}

bool ScenarioLog::Consume(Want want) {
    for (size_t i = 0; i < size_; ++i) {
        if (!Matches(At(i).event, want)) continue;
        // With start_ 1000 and i 30, the front moves to slot 1030 % 1024 = 6.
        start_ = (start_ + i) % kCapacity;
        size_ -= i;
        // Only one repeat is used up: a run counted 3 stays at the front with 2.
        if (--At(0).count == 0) {
            start_ = (start_ + 1) % kCapacity;
            --size_;
        }
        return true;
    }
    return false;
}

bool ScenarioLog::Contains(Want want) const {
    for (size_t i = 0; i < size_; ++i)
        if (Matches(At(i).event, want)) return true;
    return false;
}

}  // namespace eng

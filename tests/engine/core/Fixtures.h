#pragma once
// Small scripts the engine tests attach to objects.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace fixtures {

// Records every callback it gets, in order, into a shared journal.
class Recorder : public eng::Component {
public:
    static inline std::vector<std::string>* journal = nullptr;
    std::string label = "r";
    void Note(const char* what) {
        if (journal) journal->push_back(label + "." + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    static void Describe(eng::FieldTable<Recorder>& t) { t.Field("label", &Recorder::label); }
};

// Collects log lines while alive.
class LogCapture {
public:
    LogCapture() {
        id_ = eng::LogSink::Add([this](eng::LogLevel, std::string_view l) { lines.emplace_back(l); });
    }
    ~LogCapture() { eng::LogSink::Remove(id_); }
    int Count(const std::string& fragment) const {
        int n = 0;
        for (auto& l : lines)
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::string> lines;

private:
    int id_;
};

// Runs n frames of 1/60 s.
inline void Frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) w.Frame(1.0f / 60.0f);
}

}  // namespace fixtures

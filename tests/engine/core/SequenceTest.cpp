/*
 * Runs coroutine-like sequences on a component in a small world and checks at which frame each
 * step resumes. The Timeline script adds a labelled frame number to a list at every step; the
 * tests start its sequences, advance the world by whole frames and compare that list. The expected
 * numbers count 60 frames to a second.
 */
#include <gtest/gtest.h>

#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"

using namespace eng;

namespace {

// A script that notes the frame at which each of its sequence steps ran.
class Timeline : public Component {
public:
    std::vector<std::string> steps;
    Ref<Object> missing;
    void Note(const std::string& s) { steps.push_back(s + "@" + std::to_string(Time::frameCount)); }
    Sequence Timed(double a, double b) {
        Note("begin");
        co_await Wait(a);
        Note("a");
        co_await Wait(b);
        Note("b");
    }
    Sequence Real(double s) {
        co_await WaitRealtime(s);
        Note("real");
    }
    Sequence Frames() {
        co_await NextFrame();
        Note("next");
        co_await EndOfFrame();
        Note("eof");
    }
    // No test here sets missing, so using it ends the sequence after the wait and "after" is not
    // noted.
    Sequence Broken() {
        Note("before");
        co_await Wait(0.1);
        missing->SetActive(true);
        Note("after");
    }
    void LateUpdate() override {
        // rfind with position 0 is a prefix test. Once "late" is added the last entry no longer
        // begins with "next", so the same step is not marked twice.
        if (!steps.empty() && steps.back().rfind("next", 0) == 0) steps.push_back("late@" + std::to_string(Time::frameCount));
    }
    static void Describe(FieldTable<Timeline>& t) { t.Field("missing", &Timeline::missing); }
};

class Sequences : public ::testing::Test {
protected:
    void SetUp() override {
        // The frame count is shared by the whole process, so it is reset for the expected frame
        // numbers to start from 0.
        Time::Reset();
        Registry::Register<Timeline>("Timeline");
        tl = w.CreateObject("T")->AddComponent<Timeline>();
    }
    World w;
    Timeline* tl = nullptr;
};

TEST_F(Sequences, RunAtOnceThenWaitScaledSeconds) {
    tl->StartSequence(tl->Timed(1.0, 5.0));
    EXPECT_EQ(tl->steps, (std::vector<std::string>{"begin@0"}));
    fixtures::Frames(w, 60);
    EXPECT_EQ(tl->steps.back(), "a@60");
    // The second wait counts from where the first ended: 60 + 5 × 60 = 360.
    fixtures::Frames(w, 300);
    EXPECT_EQ(tl->steps.back(), "b@360");
    EXPECT_EQ(w.SequenceCount(), 0);
}

TEST_F(Sequences, TimeScaleZeroFreezesScaledWaitsButNotRealtimeOrUpdates) {
    tl->StartSequence(tl->Timed(1.0, 1.0));
    tl->StartSequence(tl->Real(0.5));
    Time::timeScale = 0.0f;
    fixtures::Frames(w, 120);
    EXPECT_EQ(tl->steps, (std::vector<std::string>{"begin@0", "real@30"}));
    Time::timeScale = 1.0f;
    // The 120 frozen frames add nothing to the scaled wait, so its 60 frames end at 180.
    fixtures::Frames(w, 60);
    EXPECT_EQ(tl->steps.back(), "a@180");
}

TEST_F(Sequences, NextFrameAndEndOfFrame) {
    tl->StartSequence(tl->Frames());
    fixtures::Frames(w, 2);
    // next-frame resumes in the sequence phase, end-of-frame after LateUpdate of the same frame
    EXPECT_EQ(tl->steps, (std::vector<std::string>{"next@1", "late@1", "eof@1"}));
}

TEST_F(Sequences, SeveralWaitAtOnceAndStopEndsOnlyOne) {
    auto h1 = tl->StartSequence(tl->Timed(0.5, 0.5));
    tl->StartSequence(tl->Timed(0.25, 10));
    EXPECT_EQ(w.SequenceCount(), 2);
    tl->StopSequence(h1);
    tl->StopSequence(h1);  // a second stop does nothing
    // The stopped sequence would have noted "a" at frame 30. The other one does so at 15 and is
    // still in its ten-second wait.
    fixtures::Frames(w, 61);
    EXPECT_EQ(tl->steps, (std::vector<std::string>{"begin@0", "begin@0", "a@15"}));
    EXPECT_EQ(w.SequenceCount(), 1);
}

TEST_F(Sequences, EndWithTheirObject) {
    tl->StartSequence(tl->Timed(1, 1));
    w.Destroy(&tl->GetObject());
    fixtures::Frames(w, 1);
    EXPECT_EQ(w.SequenceCount(), 0);
    fixtures::Frames(w, 120);  // nothing resumes into freed memory (ASan checks this)
}

TEST_F(Sequences, MissingReferenceEndsTheSequenceAndNamesTheMember) {
    fixtures::LogCapture log;
    tl->StartSequence(tl->Broken());
    // Ten frames are enough to pass the wait of 0.1 s, which is six frames.
    fixtures::Frames(w, 10);
    EXPECT_EQ(tl->steps, (std::vector<std::string>{"before@0"}));
    EXPECT_EQ(log.Count("MissingReference in Timeline.sequence: missing"), 1);
    EXPECT_EQ(w.SequenceCount(), 0);
}

TEST_F(Sequences, DeactivatedOwnerKeepsWaiting) {
    tl->StartSequence(tl->Timed(0.5, 0.5));
    tl->GetObject().SetActive(false);
    fixtures::Frames(w, 30);
    EXPECT_EQ(tl->steps.back(), "a@30");
}

}  // namespace

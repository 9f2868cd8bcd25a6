/*
 * Runs small worlds through attaching, activation, frames and destruction, and compares the
 * callbacks a Recorder logs with the expected sequence. The fixture owns the journal and lends it
 * out through a static pointer. Some callbacks come straight from calls such as SetActive, others
 * only from a frame, so checks are placed on both sides of a frame. Later tests use empty
 * references: they read as false and throw MissingReference when used.
 */
#include <gtest/gtest.h>

#include "engine/core/Fixtures.h"
#include "engine/core/Time.h"

using namespace eng;
using fixtures::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Recorder::journal = &journal;
    }
    // The static pointer outlives the fixture. The worlds are locals of the test bodies and are
    // gone by now, so what they log while dying still reaches a live vector.
    void TearDown() override { Recorder::journal = nullptr; }
    // The label is set after attaching, so Awake and OnEnable log the default "r" unless they are
    // held back.
    Recorder* Add(Object* o, const char* label) {
        auto* r = o->AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    std::vector<std::string> journal;
};

TEST_F(Lifecycle, FirstFrameOrder) {
    World w;
    Object* o = w.CreateObject("O");
    // Held back so that both labels are in place before Awake; ActivateTree then delivers Awake
    // and OnEnable for a before b gets either.
    w.suspendCallbacks = true;
    Add(o, "a");
    Add(o, "b");
    w.suspendCallbacks = false;
    w.ActivateTree(o);
    fixtures::Frames(w, 1);
    std::vector<std::string> want = {"a.Awake", "a.OnEnable", "b.Awake",      "b.OnEnable",
                                     "a.Start", "b.Start",    "a.Update",     "b.Update",
                                     "a.LateUpdate", "b.LateUpdate"};
    EXPECT_EQ(journal, want);
}

TEST_F(Lifecycle, InactiveParentHoldsBackAwakeUntilActivated) {
    World w;
    Object* parent = w.CreateObject("P");
    parent->SetActive(false);
    Object* child = w.CreateObject("C", parent);
    Add(child, "c");
    fixtures::Frames(w, 2);
    EXPECT_TRUE(journal.empty());
    parent->SetActive(true);
    // No frame has run since the activation: these two come from SetActive itself, while Start
    // waits for a frame.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    parent->SetActive(false);
    EXPECT_EQ(journal.back(), "c.OnDisable");
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
    World w;
    Object* o = w.CreateObject("O");
    Recorder* r = Add(o, "r");
    r->SetEnabled(false);
    // Drops what attaching and disabling logged. Awake therefore must not appear again below.
    journal.clear();
    fixtures::Frames(w, 2);
    EXPECT_TRUE(journal.empty());
    r->SetEnabled(true);
    fixtures::Frames(w, 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndEmptiesEveryRef) {
    World w;
    Object* o = w.CreateObject("Car");
    Object* child = w.CreateObject("Siren", o);
    Recorder* r = Add(child, "r");
    Ref<Object> ref(o), childRef(child);
    Ref<Recorder> compRef(r);
    // Static storage: this reference outlives the world and must be emptied like the local ones.
    static Ref<Object> staticRef;
    staticRef = o;
    w.Destroy(o);
    EXPECT_TRUE(ref);  // still there until the frame ends
    fixtures::Frames(w, 1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(staticRef);
    EXPECT_THROW(ref->SetActive(true), MissingReference);
    EXPECT_EQ(journal.back(), "r.OnDestroy");
    EXPECT_EQ(w.Find("Car"), nullptr);
}

TEST_F(Lifecycle, ClearKeepsPersistentObjects) {
    World w;
    Object* service = w.CreateObject("Ads");
    service->persistent = true;
    Object* scene = w.CreateObject("Scene");
    Ref<Object> s(service), sc(scene);
    w.Clear();
    EXPECT_TRUE(s);
    EXPECT_FALSE(sc);
}

// A script whose Update reaches through an empty reference half-way.
class HalfDone : public Component {
public:
    Ref<Object> Black_Panel;
    Ref<Object> Mission_Panel;
    int before = 0, after = 0;
    void Update() override {
        ++before;
        Black_Panel->SetActive(false);
        ++after;
    }
    static void Describe(FieldTable<HalfDone>& t) {
        t.Field("Black_Panel", &HalfDone::Black_Panel);
        t.Field("Mission_Panel", &HalfDone::Mission_Panel);
    }
};

TEST_F(Lifecycle, MissingReferenceEndsOnlyThatCallbackWithOneWarning) {
    Registry::Register<HalfDone>("HalfDone");
    World w;
    fixtures::LogCapture log;
    Object* o = w.CreateObject("GameController");
    auto* h = o->AddComponent<HalfDone>();
    Recorder* other = Add(w.CreateObject("Other"), "other");
    (void)other;
    fixtures::Frames(w, 3);
    EXPECT_EQ(h->before, 3);
    EXPECT_EQ(h->after, 0);
    // One warning per frame: the component stays enabled and its Update is tried again, as before
    // == 3 shows.
    EXPECT_EQ(log.Count("MissingReference in HalfDone.Update: Black_Panel"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "other.Update"), 3);  // the game ran on
}

TEST(RefArray, IndexPastTheEndIsMissingReference) {
    RefArray<Object> levels;
    levels.Named("Levels").Resize(5);
    // Five elements give indices 0 to 4. The element is an empty reference, but only using it
    // would throw, not indexing.
    EXPECT_NO_THROW(levels[4]);
    try {
        levels[5];
        FAIL();
    } catch (const MissingReference& e) {
        EXPECT_EQ(e.Member(), "Levels[5]");
    }
    EXPECT_THROW(levels[-1], MissingReference);
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/core/Input.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/TimeTypes.h"
#include "engine/runtime/ScenarioPlayer.h"

using namespace eng;

namespace {

// A script with the field kinds scenarios read and write.
class Panel : public Component {
public:
    static inline int LevelNo = 0;
    static inline Ref<Object> current;
    Ref<Object> Exit_Btn;
    RefArray<Object> Players;
    float drag = 10;
    bool flag = false;
    int calls = 0;
    void Pause() { ++calls; }
    void Add(int n) { calls += n; }
    static void Describe(FieldTable<Panel>& t) {
        t.Static("LevelNo", &Panel::LevelNo);
        t.Static("current", &Panel::current);
        t.Field("Exit_Btn", &Panel::Exit_Btn);
        t.Field("Players", &Panel::Players);
        t.Field("drag", &Panel::drag);
        t.Field("flag", &Panel::flag);
        t.Field("calls", &Panel::calls);
        t.Method("Pause", &Panel::Pause);
        t.Method("Add", &Panel::Add);
    }
};

class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Registry::Register<Panel>("Panel");
        RegisterCoreTypes();
        Object* gc = w.CreateObject("GameController");
        panel = gc->AddComponent<Panel>();
        Object* garage = w.CreateObject("Garage");
        for (int i = 0; i < 2; ++i) {
            Object* car = w.CreateObject("Car" + std::to_string(i), garage);
            for (int k = 0; k < 7; ++k) w.CreateObject("c" + std::to_string(k), car);
        }
        panel->Players.Resize(2);
        panel->Players[0] = w.Find("Garage/Car0");
        panel->Players[1] = w.Find("Garage/Car1");
        panel->Exit_Btn = w.Find("Garage/Car1/#3");
        Panel::LevelNo = 2;
        Panel::current = nullptr;
    }
    // Plays a script to its end; returns the exit code.
    int Play(const std::string& text, std::string* failure = nullptr) {
        ScenarioPlayer p(w);
        std::string error;
        if (!p.Parse(text, "t.scn", error)) {
            if (failure) *failure = error;
            return 2;
        }
        for (int guard = 0; guard < 100000 && !p.Done(); ++guard) {
            p.BeforeFrame();
            if (p.Done()) break;
            w.Frame(1.0f / 60.0f);
            Input::EndFrame();
        }
        if (failure) *failure = p.Failure();
        return p.ExitCode();
    }
    World w;
    Panel* panel = nullptr;
};

struct Malformed {
    const char* name;
    const char* script;
    const char* error;
};

class MalformedScripts : public Scenario, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScripts, ReportTheLine) {
    std::string error;
    EXPECT_EQ(Play(GetParam().script, &error), 2);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, MalformedScripts,
    ::testing::Values(Malformed{"UnknownStep", "wait 1\n# fine\nwiat 2\n", "t.scn:3: unknown step 'wiat'"},
                      Malformed{"BadNumber", "wait soon\n", "t.scn:1: expected a number"},
                      Malformed{"NegativeWait", "wait -1\n", "t.scn:1: a wait cannot be negative"},
                      Malformed{"Quote", "expect text A \"open\n", "t.scn:1: unterminated quote"},
                      Malformed{"Teleport", "teleport A B\n", "t.scn:1: wrong number of words"},
                      Malformed{"TeleportTo", "teleport A onto B\n", "t.scn:1: expected teleport TARGET to TARGET"},
                      Malformed{"Key", "key Warp down\n", "t.scn:1: unknown action 'Warp'"},
                      Malformed{"Ads", "ads fill maybe\n", "t.scn:1: expected ads fill on|off"},
                      Malformed{"ExpectValue", "expect value A.b = 3\n", "t.scn:1: expected expect value"},
                      Malformed{"ExpectPref", "expect pref long K == 3\n", "t.scn:1: expected expect pref"},
                      Malformed{"Clock", "clock 5\n", "t.scn:1: expected clock +SECONDS"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Eval {
    const char* expr;
    const char* expect;  // ValueToString of the result, or "!" + a fragment of the failure
};

TEST_F(Scenario, EvaluatesTargets) {
    Panel::current = w.Find("Garage/Car0");
    const Eval cases[] = {
        {"Garage/Car1/#3", "Garage/Car1/c3"},
        {"Panel.Exit_Btn", "Garage/Car1/c3"},
        {"Panel.Players[1]/#6", "Garage/Car1/c6"},
        {"Panel.Players[2]", "!Players[2] is past the end (2 entries)"},
        {"Panel.current", "Garage/Car0"},
        {"Panel.LevelNo", "2"},
        {"Panel.drag", "10"},
        {"GameController#Panel.flag", "false"},
        {"Panel.nope", "!has no field 'nope'"},
        {"Garage/Car9", "!no object at 'Garage/Car9'"},
        {"Garage/Car0/#7", "!no object at 'Garage/Car0/#7'"},
        {"Panel.Players[0]/#7", "!has no child '#7'"},
        {"tag:Nothing", "!no active object tagged 'Nothing'"},
    };
    ScenarioPlayer p(w);
    for (const Eval& c : cases) {
        Value v;
        std::string why;
        bool ok = p.Evaluate(c.expr, v, why);
        if (c.expect[0] == '!') {
            EXPECT_FALSE(ok) << c.expr;
            EXPECT_NE(why.find(c.expect + 1), std::string::npos) << c.expr << ": " << why;
        } else {
            EXPECT_TRUE(ok) << c.expr << ": " << why;
            EXPECT_EQ(ValueToString(v), c.expect) << c.expr;
        }
    }
}

TEST_F(Scenario, StepsActAndExpectationsCompare) {
    std::string failure;
    EXPECT_EQ(Play("set Panel.drag 0.01\n"
                   "expect value Panel.drag == 0.01\n"
                   "set Panel.LevelNo 4\n"
                   "expect value Panel.LevelNo == 4\n"
                   "set Panel.current Garage/Car1\n"
                   "expect value Panel.current == Panel.Players[1]\n"
                   "set Panel.current none\n"
                   "expect value Panel.current == none\n"
                   "call Panel Pause\n"
                   "call GameController#Panel Add 5\n"
                   "expect value Panel.calls == 6\n"
                   "call Garage/Car0/#2 SetActive false\n"
                   "expect inactive Garage/Car0/#2\n"
                   "key Throttle down\n"
                   "frames 3\n"
                   "expect value Time.frameCount == 3\n"
                   "wait 1\n"
                   "expect value Time.frameCount == 63\n",
                   &failure),
              0)
        << failure;
    EXPECT_TRUE(Input::Held(Action::Throttle));
}

TEST_F(Scenario, FirstFailingStepIsNamedWithWhatWasFound) {
    std::string failure;
    EXPECT_EQ(Play("expect value Panel.drag == 10\n"
                   "expect value Panel.drag == 0.01\n"
                   "expect value Panel.drag == 5\n",
                   &failure),
              1);
    EXPECT_EQ(failure, "t.scn:2: expect value Panel.drag == 0.01: found 10");
}

TEST_F(Scenario, WaitWhilePausedStillEnds) {
    Time::timeScale = 0;
    std::string failure;
    EXPECT_EQ(Play("wait 2\nexpect value Time.frameCount == 120\nexpect value Time.time == 0\n", &failure), 0) << failure;
}

}  // namespace

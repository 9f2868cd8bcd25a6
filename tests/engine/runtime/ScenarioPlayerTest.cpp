#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/TimeTypes.h"
#include "engine/runtime/ScenarioPlayer.h"
#include "engine/runtime/ScenarioValue.h"

using namespace eng;

namespace {

// A script with the field kinds scenarios read and write.
class Panel : public Component {
public:
    // Statics outlive a test's world, so SetUp gives this and `current` their starting values
    // again.
    static inline int LevelNo = 0;
    static inline Ref<Object> current;
    // Where the advert calls of Banner and Interstitial go (the scenario's recorder, when watching).
    static inline ScenarioHooks::AdCallRecorder adCalls;
    Ref<Object> Exit_Btn;
    RefArray<Object> Players;
    std::vector<int> scores{1, 2, 3};  // a kind the registry cannot tell before the scene runs
    float drag = 10;
    bool flag = false;
    // Pause adds one and Add adds its argument, so a single number shows which handlers ran and
    // with what: Pause then Add 5 leaves 6.
    int calls = 0;
    void Pause() { ++calls; }
    void Add(int n) { calls += n; }
    void Scale(float f) { drag *= f; }
    // The corner indexes a table of two names, so scripts must pass 0 or 1. Without a recorder
    // installed the call does nothing.
    void Banner(int corner) {
        static const char* corners[] = {"TopLeft", "TopRight"};
        if (adCalls) adCalls("ShowBanner", corners[corner]);
    }
    void Interstitial() {
        if (adCalls) adCalls("ShowInterstitial", "");
    }
    // These strings are the names scripts write after `Panel.` or in `call`. A member left out
    // here cannot be reached from a script, and parsing reports its name as unknown.
    static void Describe(FieldTable<Panel>& t) {
        t.Static("LevelNo", &Panel::LevelNo);
        t.Static("current", &Panel::current);
        t.Field("Exit_Btn", &Panel::Exit_Btn);
        t.Field("Players", &Panel::Players);
        t.Field("scores", &Panel::scores);
        t.Field("drag", &Panel::drag);
        t.Field("flag", &Panel::flag);
        t.Field("calls", &Panel::calls);
        t.Method("Pause", &Panel::Pause);
        t.Method("Add", &Panel::Add);
        t.Method("Scale", &Panel::Scale);
        t.Method("Banner", &Panel::Banner);
        t.Method("Interstitial", &Panel::Interstitial);
    }
};

// Logs two lines a frame, and a diagnostic that no scenario looks for.
class Ticker : public Component {
public:
    void Update() override {
        // The text changes with each frame's parity, so neighbouring lines differ and do not fold
        // into one repeated run. That is what puts pressure on the size of the log record.
        Log(Time::frameCount % 2 ? "tick" : "tock");
        LogDebug("frame diagnostic");
    }
    static void Describe(FieldTable<Ticker>&) {}
};

// The scene, hooks and script runner shared by the tests below. The paths and numbers in the
// scripts, such as Garage/Car1/#3 or a distance of 5, depend on what SetUp builds, so a change
// there has to be matched in the case tables.
class Scenario : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        // Registration has to come before any Parse, since targets are checked against the
        // registered types and their fields while the script is read.
        Registry::Register<Panel>("Panel");
        Registry::Register<Ticker>("Ticker");
        RegisterCoreTypes();
        Object* gc = w.CreateObject("GameController");
        panel = gc->AddComponent<Panel>();
        Object* garage = w.CreateObject("Garage");
        for (int i = 0; i < 2; ++i) {
            Object* car = w.CreateObject("Car" + std::to_string(i), garage);
            // Seven children, c0 to c6, so #6 is the last valid index and #7 is the first one past
            // the end.
            for (int k = 0; k < 7; ++k) w.CreateObject("c" + std::to_string(k), car);
        }
        panel->Players.Resize(2);
        panel->Players[0] = w.Find("Garage/Car0");
        panel->Players[1] = w.Find("Garage/Car1");
        // Child indexes count from zero, so #3 is c3.
        panel->Exit_Btn = w.Find("Garage/Car1/#3");
        Panel::LevelNo = 2;
        Panel::current = nullptr;
        // Car0 stays at the origin, so the two cars are 5 apart (3, 4, 5 triangle), the figure the
        // distance cases test from both sides.
        w.Find("Garage/Car1")->SetPosition({3, 4, 0});
        Object* vault = w.CreateObject("Vault");
        vault->tag = "Secret";
        // An inactive tagged object tells the two lookups apart: `tag:` must pass over it and
        // `tag-any:` must find it.
        vault->SetActive(false);
        // A store in memory and an advert log the scripts reach through the hooks.
        hooks.prefWrite = [this](const std::string& key, const Value& v) { prefs[key] = v; };
        // A key that is missing and a key stored as another kind both count as not found, and
        // `out` is then left alone. An int saved under K therefore does not answer a request for a
        // float.
        hooks.prefRead = [this](const std::string& kind, const std::string& key, Value& out) {
            auto it = prefs.find(key);
            if (it == prefs.end() || ScenarioValue::KindName(ScenarioValue::KindOf(it->second)) !=
                                         (kind == "text" ? std::string("text") : kind))
                return false;
            out = it->second;
            return true;
        };
        // The recorder is moved into a static that Panel's advert handlers call. An empty recorder
        // handed in here stops the recording, since the handlers test it before each call.
        hooks.watchAdCalls = [](ScenarioHooks::AdCallRecorder r) { Panel::adCalls = std::move(r); };
        // The names and corners a script may mention. Parsing checks against these lists, which is
        // how a misspelt ShowBaner is caught before the scene runs.
        hooks.adCallNames = {"ShowBanner", "ShowInterstitial"};
        hooks.adCorners = {"TopLeft", "TopRight"};
    }
    // Plays a script to its end; returns the exit code.
    int Play(const std::string& text, std::string* failure = nullptr) {
        ScenarioPlayer p(w);
        // The hooks must be in place before Parse, because Parse is what starts watching advert
        // calls and what checks their names.
        p.hooks = hooks;
        std::string error;
        if (!p.Parse(text, "t.scn", error)) {
            if (failure) *failure = error;
            // The same code a malformed script gives when it is caught later, while running; no
            // frame has been played at this point.
            return 2;
        }
        // The guard ends a script that would not finish by itself. 100000 frames are about 27
        // minutes of game time, far more than these scripts ask for.
        for (int guard = 0; guard < 100000 && !p.Done(); ++guard) {
            p.BeforeFrame();
            // BeforeFrame may carry out the last step. Stopping here keeps an extra frame from
            // running after it, which would throw off scripts that compare exact frame counts.
            if (p.Done()) break;
            w.Frame(1.0f / 60.0f);
            // Input's frame is closed after the world has run, so the components see what the
            // steps pressed before it is cleared or carried over.
            Input::EndFrame();
        }
        if (failure) *failure = p.Failure();
        return p.ExitCode();
    }
    World w;
    // Points at the component on GameController in `w`, so it is good for as long as that world
    // is.
    Panel* panel = nullptr;
    ScenarioHooks hooks;
    // Lives in the fixture and not in the player, so the hooks, which capture `this`, keep one
    // store across several Play calls in a test.
    std::map<std::string, Value> prefs;
};

struct Malformed {
    const char* name;
    const char* script;
    // A fragment that must occur in the message. Rows that start with "t.scn:" also pin the file
    // and line number.
    const char* error;
};

// Deriving from the fixture as well gives each row a newly built scene, so no row sees what
// another changed.
class MalformedScripts : public Scenario, public ::testing::WithParamInterface<Malformed> {};

TEST_P(MalformedScripts, ReportTheLine) {
    std::string error;
    EXPECT_EQ(Play(GetParam().script, &error), 2);
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

// The limits come from the types and units. 5184000 frames is one day of 86400 seconds at 60
// frames a second; 3e9 is past the largest 32-bit int, 2147483647, and #2147483648 is one past it;
// 1e39 is beyond a 32-bit float. 1e300 still fits a double, so it fails as out of range, while
// 1e400 does not even read as a number. The lambda at the end turns each row's name into the
// test's name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Scenario, MalformedScripts,
    ::testing::Values(
        Malformed{"UnknownStep", "wait 1\n# fine\nwiat 2\n", "t.scn:3: unknown step 'wiat'"},
        Malformed{"BadNumber", "wait soon\n", "t.scn:1: expected a number"},
        Malformed{"NegativeWait", "wait -1\n", "t.scn:1: -1 seconds is out of range (0 to 86400)"},
        Malformed{"Quote", "expect text A \"open\n", "t.scn:1: unterminated quote"},
        Malformed{"Teleport", "teleport A B\n", "t.scn:1: wrong number of words"},
        Malformed{"TeleportTo", "teleport A onto B\n", "t.scn:1: expected teleport TARGET to TARGET"},
        Malformed{"Key", "key Warp down\n", "t.scn:1: unknown action 'Warp'"},
        Malformed{"Ads", "ads fill maybe\n", "t.scn:1: expected ads fill on|off"},
        Malformed{"ExpectValue", "expect value A.b = 3\n", "t.scn:1: expected expect value"},
        Malformed{"ExpectPref", "expect pref long K == 3\n", "t.scn:1: expected expect pref"},
        Malformed{"Clock", "clock 5\n", "t.scn:1: expected clock +SECONDS|-SECONDS, not '5'"},
        // Every number is checked against what its step or its field can take.
        Malformed{"FramesNegative", "frames -5\n", "t.scn:1: expected a whole number of frames from 1 to 5184000"},
        Malformed{"FramesHuge", "frames 1e30\n", "expected a whole number of frames"},
        Malformed{"FramesNan", "frames nan\n", "expected a whole number of frames"},
        Malformed{"FramesZero", "frames 0\n", "expected a whole number of frames"},
        Malformed{"FramesFraction", "frames 2.5\n", "expected a whole number of frames"},
        Malformed{"WaitPastADay", "wait 4e7\n", "t.scn:1: 4e7 seconds is out of range (0 to 86400)"},
        Malformed{"WaitNan", "wait nan\n", "expected a number of seconds, not 'nan'"},
        Malformed{"WaitHuge", "wait 1e300\n", "out of range"},
        Malformed{"WaitInfinite", "wait inf\n", "expected a number of seconds"},
        Malformed{"WaitPastDouble", "wait 1e400\n", "expected a number of seconds"},
        Malformed{"WaitHex", "wait 0x10\n", "expected a number of seconds"},
        Malformed{"HoldPastADay", "hold Panel 1e9\n", "out of range"},
        Malformed{"KeyNan", "key Throttle nan\n", "expected a number of seconds"},
        Malformed{"MemoryHuge", "memory 1e30\n", "expected a whole number of megabytes"},
        Malformed{"MemoryZero", "memory 0\n", "expected a whole number of megabytes"},
        Malformed{"ClockHuge", "clock +1e30\n", "expected clock +SECONDS|-SECONDS"},
        Malformed{"SetIntHuge", "set Panel.calls 1e30\n",
                  "t.scn:1: expected a whole number that fits 32 bits, not '1e30'"},
        Malformed{"SetIntFraction", "set Panel.calls 2.5\n", "expected a whole number"},
        Malformed{"SetFloatHuge", "set Panel.drag 1e39\n", "expected a finite number that fits a 32-bit float"},
        Malformed{"SetFloatNan", "set Panel.drag nan\n", "expected a finite number"},
        Malformed{"SetBool", "set Panel.flag maybe\n", "expected true or false, not 'maybe'"},
        Malformed{"SetStaticInt", "set Panel.LevelNo 3e9\n", "expected a whole number that fits 32 bits"},
        Malformed{"SetVector", "set Garage.position (1, nan, 2)\n", "expected (x, y, z) of finite numbers"},
        Malformed{"CallIntHuge", "call Panel Add 1e30\n", "t.scn:1: expected a whole number that fits 32 bits"},
        Malformed{"CallFloatHuge", "call Panel Scale 1e39\n", "expected a finite number"},
        Malformed{"CallNoArgument", "call Panel Add\n", "handler 'Add' needs an argument"},
        Malformed{"CallExtraArgument", "call Panel Pause 3\n", "handler 'Pause' takes no argument"},
        Malformed{"CallUnknownHandler", "call Panel Nope\n", "'Panel' has no handler 'Nope'"},
        Malformed{"ExpectIntHuge", "expect value Panel.calls == 1e30\n", "expected a whole number"},
        Malformed{"OrderingABool", "expect value Panel.flag < true\n", "'<' cannot compare a bool"},
        Malformed{"NearWithoutTolerance", "expect value Panel.drag ~= 1\n",
                  "expected expect value FIELD ==|!=|<|<=|>|>= VALUE... or expect value FIELD ~= VALUE... TOLERANCE"},
        Malformed{"NearNegativeTolerance", "expect value Panel.drag ~= 1 -1\n", "expected a TOLERANCE of 0 or more"},
        Malformed{"NearAReference", "expect value Panel.current ~= none 1\n", "'~=' cannot compare a reference"},
        Malformed{"DistanceNegative", "expect distance Garage Panel < -1\n", "expected a DISTANCE of 0 or more"},
        Malformed{"DistanceEquals", "expect distance Garage Panel == 1\n", "expected expect distance"},
        Malformed{"OffsetShort", "teleport Garage to Panel offset 1 2\n", "wrong number of words"},
        Malformed{"OffsetNan", "teleport Garage to Panel offset 1 2 nan\n", "expected a finite number for Z"},
        Malformed{"PrefIntHuge", "set pref int K 1e30\n", "expected a whole number that fits 32 bits"},
        Malformed{"PrefFloatInfinite", "set pref float K inf\n", "expected a finite number"},
        Malformed{"PrefKind", "set pref long K 1\n", "expected set pref int|float|text KEY VALUE"},
        Malformed{"ExpectPrefFraction", "expect pref int K == 2.5\n", "expected a whole number"},
        Malformed{"AdCallUnknown", "expect ads call ShowBaner\n", "unknown advert call 'ShowBaner'"},
        Malformed{"AdCornerUnknown", "expect ads call ShowBanner Middle\n", "unknown corner 'Middle'"},
        // Targets are read when the script is.
        Malformed{"UnknownField", "expect value Panel.nope == 1\n", "'Panel' has no field 'nope'"},
        Malformed{"UnknownType", "expect active GameController#Nothing\n", "unknown component type 'Nothing'"},
        Malformed{"HashWordIsAType", "expect active Garage/#x\n", "unknown component type 'x'"},
        Malformed{"ChildIndexPastInt", "expect active Garage/#2147483648/a\n",
                  "'#2147483648' is neither a name nor #N"},
        Malformed{"EmptySegment", "expect active Garage//Car0\n", "an empty segment"},
        Malformed{"ArrayNotIndexed", "expect value Panel.Players == none\n", "'Players' is an array: index it"},
        Malformed{"BadIndex", "expect value Panel.Players[-1] == none\n", "expected an index from 0 up"},
        Malformed{"PastAPlainValue", "expect value Panel.drag.x == 1\n", "'drag' holds a plain value"},
        Malformed{"NotAField", "set Garage 1\n", "expected TARGET.FIELD, not 'Garage'"},
        Malformed{"UnknownExpectation", "expect foo X\n", "unknown step 'expect foo' (steps: expect active"},
        Malformed{"NoSteps", "# nothing but a comment\n\n", "t.scn: the scenario has no steps"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Eval {
    const char* expr;
    const char* expect;  // ValueToString of the result, or "!" + a fragment of the failure
};

TEST_F(Scenario, EvaluatesTargets) {
    // The static starts out null, so the row that reads Panel.current needs it set first.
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
        {"tag:Secret", "!no active object tagged 'Secret'"},
        {"tag-any:Secret", "Vault"},
        {"GameController/#Panel.flag", "false"},
        {"Garage/Car0#Panel", "!'Garage/Car0' has no Panel"},
        {"Garage/#1/#6", "Garage/Car1/c6"},
        {"Garage/Car0/#2147483648", "!is neither a name nor #N"},
        {"Panel.scores[2]", "3"},
        {"Panel.scores[3]", "!scores[3] is past the end (3 entries)"},
    };
    // No script is parsed here: Evaluate resolves one target directly against the live scene, so
    // one player serves all the rows.
    ScenarioPlayer p(w);
    for (const Eval& c : cases) {
        Value v;
        std::string why;
        bool ok = p.Evaluate(c.expr, v, why);
        if (c.expect[0] == '!') {
            EXPECT_FALSE(ok) << c.expr;
            // The + 1 skips the "!" marker, so the rest of the string is what the reason must
            // contain.
            EXPECT_NE(why.find(c.expect + 1), std::string::npos) << c.expr << ": " << why;
        } else {
            EXPECT_TRUE(ok) << c.expr << ": " << why;
            EXPECT_EQ(ValueToString(v), c.expect) << c.expr;
        }
    }
}

// One long script whose later lines depend on the earlier ones. Storing 0.01 in a float field and
// comparing it with a typed 0.01 must give equality, so the comparison has to work at the field's
// own precision. Pause and Add 5 bring calls to 0 + 1 + 5 = 6. Three frames and then one second at
// 60 frames a second make a frame count of 63.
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
    // The script sends no `up`, so the key must still be held after 63 frames and after the player
    // is gone.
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
    // With time stopped, a wait that counted scaled time would not end. Two seconds must take 2 *
    // 60 = 120 frames while Time.time stays at 0.
    Time::timeScale = 0;
    std::string failure;
    EXPECT_EQ(Play("wait 2\nexpect value Time.frameCount == 120\nexpect value Time.time == 0\n", &failure), 0)
        << failure;
}

// What the steps do, and what a failed one reports: {script, exit status, fragment of the failure}.
struct StepCase {
    const char* name;
    const char* script;
    // 0 when all steps pass, 1 when a step or expectation fails, 2 when the script is malformed.
    int exit;
    const char* failure;
};

// Built on the fixture, so each row plays against a new scene and an empty preference store.
class Steps : public Scenario, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, ActAndCompare) {
    std::string failure;
    EXPECT_EQ(Play(GetParam().script, &failure), GetParam().exit) << failure;
    // An empty fragment is found in any string, so for passing rows the exit code above does the
    // checking.
    EXPECT_NE(failure.find(GetParam().failure), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Scenario, Steps,
    ::testing::Values(
        StepCase{"Comparisons",
                 "expect value Panel.drag > 9.5\nexpect value Panel.drag <= 10\nexpect value Panel.calls != 3\n"
                 "expect value Panel.drag ~= 10.4 0.5\nexpect value Panel.current != Garage\n",
                 0, ""},
        StepCase{"LessFails", "expect value Panel.drag < 10\n", 1, "t.scn:1: expect value Panel.drag < 10: found 10"},
        StepCase{"NearFails", "expect value Panel.drag ~= 10.6 0.5\n", 1, "found 10"},
        StepCase{"NearVector", "expect value Garage/Car1.position ~= (3.3, 4, 0) 0.5\n", 0, ""},
        StepCase{"Distance",
                 "expect distance Garage/Car0 Garage/Car1 < 5.01\nexpect distance Garage/Car0 Garage/Car1 >= 5\n", 0,
                 ""},
        StepCase{"DistanceFails", "expect distance Garage/Car0 Garage/Car1#Panel > 5.1\n", 1,
                 "'Garage/Car1' has no Panel"},
        StepCase{"DistanceFar", "expect distance Garage/Car0 Garage/Car1 > 5.1\n", 1, "the distance is 5"},
        StepCase{"Parent",
                 "expect parent Garage/Car1/#3 == Garage/Car1\nexpect parent Garage == none\n"
                 "expect parent Panel.Exit_Btn != Garage/Car0\n",
                 0, ""},
        StepCase{"ParentFails", "expect parent Garage/Car1/#3 == Garage/Car0\n", 1, "its parent is Garage/Car1"},
        StepCase{"TeleportOffsetInTheTargetsAxes",
                 "set Garage/Car1.eulerAngles (0, 90, 0)\nteleport GameController to Garage/Car1 offset 0 0 2\n"
                 "expect value GameController.position ~= (5, 4, 0) 0.001\n",
                 0, ""},
        StepCase{"SetArrayEntries",
                 "set Panel.Players[0] Garage/Car1\nexpect value Panel.Players[0] == Garage/Car1\n"
                 "set Panel.scores[1] 7\nexpect value Panel.scores[1] == 7\n",
                 0, ""},
        StepCase{"SetPastTheEnd", "set Panel.Players[5] none\n", 1, "Players[5] is past the end (2 entries)"},
        StepCase{"SetAMissingTarget", "set Panel.current Garage/Car7\n", 1, "no object at 'Garage/Car7'"},
        StepCase{"TagAny", "expect value tag-any:Secret.name == Vault\nexpect inactive tag-any:Secret\n", 0, ""},
        StepCase{"TagSkipsInactive", "expect inactive tag:Secret\n", 1, "no active object tagged 'Secret'"},
        StepCase{"NoLog", "log hello\nexpect no log \"bye\"\nexpect log \"hello\"\nlog bye\nexpect no log \"hello\"\n",
                 0, ""},
        StepCase{"NoLogFails", "log bye\nexpect no log \"bye\"\n", 1, "the line was logged since the last expect log"},
        StepCase{"LogInOrder", "log a\nlog b\nexpect log \"b\"\nexpect log \"a\"\n", 1,
                 "t.scn:4: expect log \"a\": no such line"},
        StepCase{"RepeatedLines", "log a\nlog a\nexpect log \"a\"\nexpect log \"a\"\nexpect no log \"a\"\n", 0, ""},
        StepCase{
            "Prefs",
            "set pref int Oncee 1\nexpect pref int Oncee == 1\nset pref float Speed 2.5\n"
            "expect pref float Speed > 2\nset pref text Name \"Officer K\"\nexpect pref text Name == \"Officer K\"\n",
            0, ""},
        StepCase{"PrefCompareFails", "set pref int Cash 700\nexpect pref int Cash >= 800\n", 1, "found 700"},
        StepCase{"AdCallsInOrder",
                 "call Panel Interstitial\ncall Panel Banner 0\nexpect ads call ShowInterstitial\n"
                 "expect ads call ShowBanner TopLeft\nexpect no ads call ShowBanner\n",
                 0, ""},
        StepCase{"AdCallsOutOfOrder",
                 "call Panel Banner 0\ncall Panel Interstitial\nexpect ads call ShowInterstitial\nexpect ads call "
                 "ShowBanner\n",
                 1, "t.scn:4: expect ads call ShowBanner: no such advert call since the last expect ads call"},
        StepCase{"AdCallAtAnotherCorner", "call Panel Banner 1\nexpect ads call ShowBanner TopLeft\n", 1,
                 "no such advert call"},
        StepCase{"AdCallMade", "call Panel Interstitial\nexpect no ads call ShowInterstitial\n", 1,
                 "the game made that call"},
        StepCase{"AdCallAnyCorner",
                 "call Panel Banner 1\nexpect no ads call ShowBanner TopLeft\nexpect ads call ShowBanner\n", 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Values whose kind only the live field tells are checked when their step runs: still a
// malformed script (exit 2, file and line), never a cast of a number that does not fit.
TEST_F(Scenario, ValuesTheLiveFieldCannotTakeAreMalformed) {
    // The registry cannot tell the kind of an entry of `scores`, so Parse lets these through. The
    // error must still name the line of the step that ran into it, as in the second row, where a
    // frame passes first.
    const StepCase cases[] = {
        {"SetArrayEntryHuge", "set Panel.scores[0] 1e30\n", 2,
         "t.scn:1: expected a whole number that fits 32 bits, not '1e30'"},
        {"ExpectArrayEntryNan", "frames 1\nexpect value Panel.scores[0] == nan\n", 2,
         "t.scn:2: expected a whole number"},
        {"OrderingAText", "expect value tag-any:Secret.name < 3\n", 2, "'<' cannot compare a text"},
    };
    for (const StepCase& c : cases) {
        std::string failure;
        EXPECT_EQ(Play(c.script, &failure), c.exit) << c.name << ": " << failure;
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.name << ": " << failure;
    }
    // The rejected 1e30 must leave the entry at its starting value.
    EXPECT_EQ(panel->scores[0], 1);
}

TEST_F(Scenario, StepsWithoutTheirHookFail) {
    // Default hooks are all empty. Play copies this member into its player, so clearing it here is
    // enough.
    hooks = ScenarioHooks();
    // The scripts themselves are well formed, so the result is a failed step (1) and not a
    // malformed script (2).
    const StepCase cases[] = {
        {"SetPref", "set pref int K 1\n", 1, "this build has no preference store"},
        {"ExpectPref", "expect pref int K == 1\n", 1, "this build has no preference store"},
        {"AdCall", "expect ads call ShowInterstitial\n", 1, "this build records no advert calls"},
        {"Tap", "tap Garage\n", 1, "this build has no UI to press"},
    };
    for (const StepCase& c : cases) {
        std::string failure;
        EXPECT_EQ(Play(c.script, &failure), c.exit) << c.name;
        EXPECT_NE(failure.find(c.failure), std::string::npos) << c.name << ": " << failure;
    }
}

// The player installs its recorder during Parse and must take it away when destroyed; otherwise
// Panel's static would keep calling into a player that is gone. The inner scope is there to force
// that destruction before the check.
TEST_F(Scenario, AdvertCallsAreWatchedOnlyWhileTheScriptPlays) {
    {
        ScenarioPlayer p(w);
        p.hooks = hooks;
        std::string error;
        ASSERT_TRUE(p.Parse("expect ads call ShowInterstitial\n", "t.scn", error)) << error;
        EXPECT_TRUE(Panel::adCalls);
        // Calls the recorder directly, as Panel's handlers would, without running a frame.
        Panel::adCalls("ShowInterstitial", "");
        Panel::adCalls("HideBanner", "TopLeft");  // never matched by this script: not kept
        // One held call out of two: a name the script does not expect is dropped on arrival
        // instead of taking up room.
        EXPECT_EQ(p.HeldAdCalls(), 1u);
    }
    EXPECT_FALSE(Panel::adCalls);
    // A script that checks no advert call does not watch them.
    ScenarioPlayer p(w);
    // The hook is offered here as well, so an empty recorder shows that the script's content
    // decides whether to watch.
    p.hooks = hooks;
    std::string error;
    ASSERT_TRUE(p.Parse("frames 1\n", "t.scn", error));
    EXPECT_FALSE(Panel::adCalls);
}

// A long run logs every frame; the record keeps only what an expectation can still match.
TEST_F(Scenario, LogRecordStaysBoundedOverALongRun) {
    w.CreateObject("Ticker")->AddComponent<Ticker>();
    struct Run {
        const char* script;
        size_t maxHeld;
    };
    // The first run offers about 20000 lines that do not fold, so the record must shed old ones
    // and still hold the last "tock" and "tick". The second names a line that does not occur, so
    // the record must stay empty throughout.
    const Run runs[] = {
        {"frames 20000\nexpect log \"tock\"\nexpect log \"tick\"\n", ScenarioLog::kCapacity},
        {"frames 20000\nexpect no log \"boom\"\n", 0},  // nothing logged is ever matched
    };
    for (const Run& run : runs) {
        // Both runs share one world and the frame count is checked after each, so it has to start
        // from zero again.
        Time::Reset();
        ScenarioPlayer p(w);
        std::string error;
        ASSERT_TRUE(p.Parse(run.script, "t.scn", error)) << error;
        size_t peak = 0;
        // Play's loop is written out here because the player must be at hand after each frame to
        // read how much it holds.
        while (!p.Done()) {
            p.BeforeFrame();
            if (p.Done()) break;
            w.Frame(1.0f / 60.0f);
            // Sampled right after the frame, when its lines have just been logged. The peak
            // matters, since the expectations at the end use lines up and would hide an earlier
            // excess.
            peak = std::max(peak, p.HeldLogLines());
        }
        EXPECT_EQ(p.ExitCode(), 0) << p.Failure();
        EXPECT_LE(peak, run.maxHeld) << run.script;
        EXPECT_GE(Time::frameCount, 20000);
    }
}

TEST_F(Scenario, LoadRefusesWhatIsNoScript) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("scenario-load-" + std::to_string(::getpid()));
    // A directory with a script's extension, so the name alone cannot make Load accept it.
    fs::create_directories(dir / "folder.scn");
    std::ofstream(dir / "empty.scn").close();
    std::ofstream(dir / "good.scn") << "frames 1\n";
    const std::pair<const char*, const char*> cases[] = {
        {"folder.scn", "folder.scn: is a directory, not a scenario script"},
        {"missing.scn", "missing.scn: cannot read the scenario (no such file)"},
        {"empty.scn", "empty.scn: the scenario has no steps"},
        {"good.scn", ""},
    };
    for (auto [name, want] : cases) {
        ScenarioPlayer p(w);
        std::string error;
        bool ok = p.Load((dir / name).string(), error);
        // An empty `want` marks the one file that must load. The search below finds an empty
        // string in any message, so this line is the real check for that row.
        EXPECT_EQ(ok, *want == '\0') << name << ": " << error;
        EXPECT_NE(error.find(want), std::string::npos) << name << ": " << error;
    }
    // The checks above are EXPECTs, which do not return early, so a failed row still reaches this
    // clean-up.
    fs::remove_all(dir);
}

}  // namespace

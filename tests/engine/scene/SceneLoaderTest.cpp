#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"

using namespace eng;

namespace {

// A script with one field of each kind the scene files use.
class Holder : public Component {
public:
    Ref<Object> self;
    RefArray<Object> kids;
    Ref<Holder> holder;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vec3 offset{0};
    ActionList onClick;
    int bumps = 0;
    bool awake = false;
    void Awake() override { awake = true; }
    void Bump() { ++bumps; }
    static void Describe(FieldTable<Holder>& t) {
        t.Field("self", &Holder::self);
        t.Field("kids", &Holder::kids);
        t.Field("holder", &Holder::holder);
        t.Field("speed", &Holder::speed);
        t.Field("label", &Holder::label);
        t.Field("flag", &Holder::flag);
        t.Field("offset", &Holder::offset);
        t.Field("onClick", &Holder::onClick);
        t.Method("Bump", &Holder::Bump);
    }
};

// A script that indexes its array by level: five entries are required.
class Leveled : public Component {
public:
    RefArray<Object> Levels;
    static void Describe(FieldTable<Leveled>& t) { t.Field("Levels", &Leveled::Levels).MinLength(5); }
};

const std::string kDir = std::string(SC_SOURCE_DIR) + "/tests/fixtures/scenes";

class SceneLoading : public ::testing::Test {
protected:
    void SetUp() override {
        Registry::Register<Holder>("Holder");
        Registry::Register<Leveled>("Leveled");
    }
    bool LoadText(const std::string& text) {
        problems.clear();
        SceneLoader l(w, kDir);
        return l.LoadText(text, "test.json", problems);
    }
    World w;
    std::vector<SceneProblem> problems;
};

TEST_F(SceneLoading, PrefabsOverridesReferencesAndHandlers) {
    SceneLoader l(w, kDir);
    ASSERT_TRUE(l.Load("Good", problems)) << (problems.empty() ? "" : problems[0].ToString());
    Object* car1 = w.Find("Garage/Car1");
    ASSERT_TRUE(car1);
    EXPECT_EQ(car1->tag, "Quard");
    EXPECT_EQ(w.Find("Garage/Car0")->tag, "Car");
    EXPECT_NEAR(w.Find("Garage/Car0")->Position().x, 5.0f, 1e-6);
    auto* main = w.Find("Controller")->GetComponent<Holder>();
    EXPECT_TRUE(main->awake);
    EXPECT_EQ(main->self.Get(), w.Find("Garage/Car0"));
    EXPECT_EQ(main->kids[1].Get(), w.Find("Garage/Car1/Lights/Siren"));
    EXPECT_EQ(main->holder.Get(), car1->GetComponent<Holder>());
    EXPECT_EQ(main->offset, Vec3(1, 2, 3));
    EXPECT_TRUE(main->flag);
    // prefab-relative references resolve inside each instance
    EXPECT_EQ(car1->GetComponent<Holder>()->self.Get(), w.Find("Garage/Car1/Body"));
    EXPECT_EQ(car1->GetComponent<Holder>()->kids[1].Get(), w.Find("Garage/Car1/Lights"));
    // overrides patch the instance only
    EXPECT_FLOAT_EQ(car1->GetComponent<Holder>()->speed, 9.0f);
    EXPECT_FLOAT_EQ(w.Find("Garage/Car0")->GetComponent<Holder>()->speed, 1.5f);
    EXPECT_FALSE(w.Find("Garage/Car1/Lights/Siren")->ActiveSelf());
    EXPECT_TRUE(w.Find("Garage/Car0/Lights/Siren")->ActiveSelf());
    EXPECT_EQ(w.Find("Garage/Car1/Body")->GetComponent<Holder>()->label, "b");
    // button handlers run in order
    main->onClick.Invoke();
    EXPECT_FALSE(w.Find("Garage/Car1/Lights")->ActiveSelf());
    EXPECT_EQ(main->bumps, 1);
}

struct BadScene {
    const char* name;
    const char* json;
    const char* pointer;
    const char* reason;
};

class BadScenes : public SceneLoading, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, AreRefusedWithPointerAndReasonAndLeaveNothing) {
    const BadScene& c = GetParam();
    EXPECT_FALSE(LoadText(c.json));
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (auto& p : problems)
        if (p.pointer == c.pointer && p.reason.find(c.reason) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "first problem: " << problems[0].ToString();
    EXPECT_EQ(problems[0].file, "test.json");
    EXPECT_TRUE(w.Roots().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Scene, BadScenes,
    ::testing::Values(
        BadScene{"NotJson", "{ \"objects\": [ ", "", "not valid JSON"},
        BadScene{"NoObjects", "{ }", "/objects", "missing"},
        BadScene{"UnknownTopKey", "{ \"objects\": [], \"objcts\": [] }", "/objcts", "unknown key"},
        BadScene{"NoName", "{ \"objects\": [ {} ] }", "/objects/0/name", "needs a name"},
        BadScene{"UnknownObjectKey", "{ \"objects\": [ { \"name\": \"A\", \"postion\": [0,0,0] } ] }", "/objects/0/postion", "unknown key"},
        BadScene{"BadVector", "{ \"objects\": [ { \"name\": \"A\", \"position\": [0,0] } ] }", "/objects/0/position", "[x, y, z]"},
        BadScene{"UnknownType", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Nope\" } ] } ] }",
                 "/objects/0/components/0/type", "unknown component type 'Nope'"},
        BadScene{"UnknownField", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"sped\": 1 } ] } ] }",
                 "/objects/0/components/0/sped", "no field 'sped'"},
        BadScene{"WrongType", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"speed\": \"fast\" } ] } ] }",
                 "/objects/0/components/0/speed", "expected float"},
        BadScene{"DanglingPath", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"kids\": [\"A\", \"B/C\"] } ] } ] }",
                 "/objects/0/components/0/kids/1", "no object at path 'B/C'"},
        BadScene{"WrongComponent", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"holder\": \"B\" } ] }, { \"name\": \"B\" } ] }",
                 "/objects/0/components/0/holder", "has no component"},
        BadScene{"ShortArray", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Leveled\", \"Levels\": [\"A\", \"A\"] } ] } ] }",
                 "/objects/0/components/0/Levels", "has 2 entries; the script uses 5"},
        BadScene{"MissingArray", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Leveled\" } ] } ] }",
                 "/objects/0/components/0", "needs 5 entries"},
        BadScene{"UnknownHandler", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"onClick\": [ { \"target\": \"A#Holder\", \"method\": \"Pause\" } ] } ] } ] }",
                 "/objects/0/components/0/onClick/0/method", "no handler 'Pause'"},
        BadScene{"HandlerWithoutArg", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"onClick\": [ { \"target\": \"A\", \"method\": \"SetActive\" } ] } ] } ] }",
                 "/objects/0/components/0/onClick/0/arg", "needs a bool argument"},
        BadScene{"MissingPrefab", "{ \"objects\": [ { \"prefab\": \"Nope\" } ] }", "/objects/0/prefab", "no prefab 'Nope'"},
        BadScene{"PrefabPathEscape", "{ \"objects\": [ { \"prefab\": \"../Good\" } ] }", "/objects/0/prefab", "no prefab"},
        BadScene{"BadOverridePath", "{ \"objects\": [ { \"prefab\": \"TestCar\", \"overrides\": { \"Lights/Horn\": { \"active\": false } } } ] }",
                 "/objects/0/overrides/Lights~1Horn", "no object at 'Lights/Horn'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneLoading, EveryProblemIsReportedNotJustTheFirst) {
    EXPECT_FALSE(LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "speed": "x", "label": 3, "kids": ["Q"] } ] } ] })"));
    EXPECT_EQ(problems.size(), 3u);
}

TEST_F(SceneLoading, SceneManagerDefersLoadToTheEndOfTheFrameAndKeepsStatics) {
    static Ref<Object> keep;
    SceneManager::Instance().SetScenesDir(kDir);
    ASSERT_TRUE(SceneManager::Instance().LoadNow("Good"));
    keep = w.Find("Garage/Car0");
    SceneManager::LoadScene("Good");
    EXPECT_TRUE(keep);  // nothing happens before the frame ends
    w.Frame(1.0f / 60.0f);
    EXPECT_FALSE(keep);  // the old scene's objects are gone
    EXPECT_TRUE(w.Find("Garage/Car0"));
    EXPECT_EQ(SceneManager::Instance().ActiveScene(), "Good");
}

}  // namespace

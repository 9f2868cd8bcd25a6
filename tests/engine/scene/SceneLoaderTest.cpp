/*
 * Exercises the JSON scene loader end to end: scene text or fixture files go into a fresh world,
 * and the tests check either the objects that result or the list of problems reported. Small
 * component types defined here describe their fields by name, are registered, and then receive
 * values from the JSON. The recurring contract is that a failed load returns false, reports a
 * file, a pointer and a reason, and leaves none of its own objects behind. Component types must be
 * registered before any scene that names them is loaded. The last test goes through the scene
 * manager, where a requested load waits for the end of the frame.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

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
    int count = 0;
    Vec4 tint{1.0f};
    std::string label;
    bool flag = false;
    Vec3 offset{0};
    ActionList onClick;
    // This counter and the awake flag below are absent from Describe, so a scene file cannot set
    // them. They change only when Bump or Awake runs, which lets a test observe those calls.
    int bumps = 0;
    bool awake = false;
    void Awake() override { awake = true; }
    void Bump() { ++bumps; }
    // The strings are the JSON keys, matched independently of the C++ member names. A key without
    // an entry here is refused, as "sped" is in the UnknownField case.
    static void Describe(FieldTable<Holder>& t) {
        t.Field("self", &Holder::self);
        t.Field("kids", &Holder::kids);
        t.Field("holder", &Holder::holder);
        t.Field("speed", &Holder::speed);
        t.Field("count", &Holder::count);
        t.Field("tint", &Holder::tint);
        t.Field("label", &Holder::label);
        t.Field("flag", &Holder::flag);
        t.Field("offset", &Holder::offset);
        t.Field("onClick", &Holder::onClick);
        // Makes "Bump" usable as the "method" of an onClick entry whose target names this
        // component, such as "A#Holder". An unlisted method like "Pause" is reported as having no
        // handler.
        t.Method("Bump", &Holder::Bump);
    }
};

// A script that indexes its array by level: five entries are required.
class Leveled : public Component {
public:
    RefArray<Object> Levels;
    // The minimum applies whether the key is present or not. Two entries are reported at the
    // Levels field itself, while an absent key is reported at the component, since there is no
    // JSON value to point to.
    static void Describe(FieldTable<Leveled>& t) { t.Field("Levels", &Leveled::Levels).MinLength(5); }
};

// Root for scene names: "Good" is loaded from here, and prefab names are looked up in its prefabs
// folder.
const std::string kDir = std::string(SC_SOURCE_DIR) + "/tests/fixtures/scenes";

// GoogleTest builds a new fixture object for every test, so each starts with an empty world and an
// empty problem list.
class SceneLoading : public ::testing::Test {
protected:
    // Runs before each test, so the same two names are registered again and again within one
    // process.
    void SetUp() override {
        Registry::Register<Holder>("Holder");
        Registry::Register<Leveled>("Leveled");
    }
    // Clears the previous problems first, so a test may call this repeatedly and still count only
    // the latest ones. The name "test.json" is just a label that comes back in each problem's
    // file; the text itself comes from memory. Objects already in the world are not cleared here.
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
    // The message checks for an empty list because a load could fail here without having recorded
    // a problem to index.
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
    // The JSON reference resolves to the component on the object, not to the object itself,
    // because the field is a Ref to a component type.
    EXPECT_EQ(main->holder.Get(), car1->GetComponent<Holder>());
    EXPECT_EQ(main->offset, Vec3(1, 2, 3));
    EXPECT_TRUE(main->flag);
    // prefab-relative references resolve inside each instance
    EXPECT_EQ(car1->GetComponent<Holder>()->self.Get(), w.Find("Garage/Car1/Body"));
    EXPECT_EQ(car1->GetComponent<Holder>()->kids[1].Get(), w.Find("Garage/Car1/Lights"));
    // overrides patch the instance only
    EXPECT_FLOAT_EQ(car1->GetComponent<Holder>()->speed, 9.0f);
    // Car0 keeps the speed of 1.5 while Car1 has 9, which shows that overriding one instance does
    // not alter what the other receives.
    EXPECT_FLOAT_EQ(w.Find("Garage/Car0")->GetComponent<Holder>()->speed, 1.5f);
    EXPECT_FALSE(w.Find("Garage/Car1/Lights/Siren")->ActiveSelf());
    EXPECT_TRUE(w.Find("Garage/Car0/Lights/Siren")->ActiveSelf());
    EXPECT_EQ(w.Find("Garage/Car1/Body")->GetComponent<Holder>()->label, "b");
    // button handlers run in order
    main->onClick.Invoke();
    // Two effects come from one Invoke: an object is switched off and a component method is called
    // once.
    EXPECT_FALSE(w.Find("Garage/Car1/Lights")->ActiveSelf());
    EXPECT_EQ(main->bumps, 1);
}

// One refused scene and the problem it must produce. The name becomes part of the test's name, so
// it has to be unique and made of characters GoogleTest accepts there.
struct BadScene {
    const char* name;
    const char* json;
    // Compared for exact equality. An empty pointer means the whole document, used when the text
    // cannot be parsed and no value inside it can be named.
    const char* pointer;
    // Matched as a substring, so the rest of the message may change without breaking the case.
    const char* reason;
};

// The fixture already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class BadScenes : public SceneLoading, public ::testing::WithParamInterface<BadScene> {};

TEST_P(BadScenes, AreRefusedWithPointerAndReasonAndLeaveNothing) {
    const BadScene& c = GetParam();
    EXPECT_FALSE(LoadText(c.json));
    // Must be an ASSERT, because problems[0] is read further down.
    ASSERT_FALSE(problems.empty());
    bool found = false;
    // Any of the reported problems may match, since one mistake in a scene can lead to several
    // entries.
    for (auto& p : problems)
        if (p.pointer == c.pointer && p.reason.find(c.reason) != std::string::npos) found = true;
    EXPECT_TRUE(found) << "first problem: " << problems[0].ToString();
    EXPECT_EQ(problems[0].file, "test.json");
    EXPECT_TRUE(w.Roots().empty());
}

// Pointers follow JSON Pointer escaping, so the override key "Lights/Horn" appears as
// "Lights~1Horn". The numeric cases fail at different stages: 1e400 exceeds a double (about
// 1.8e308) and stops the parse, leaving an empty pointer, while 1e39 fits a double but not a float
// (about 3.4e38) and is reported at its field. Likewise -2147483649 is one below the smallest int.
INSTANTIATE_TEST_SUITE_P(
    Scene, BadScenes,
    ::testing::Values(
        BadScene{"NotJson", "{ \"objects\": [ ", "", "not valid JSON"},
        BadScene{"NoObjects", "{ }", "/objects", "missing"},
        BadScene{"UnknownTopKey", "{ \"objects\": [], \"objcts\": [] }", "/objcts", "unknown key"},
        BadScene{"NoName", "{ \"objects\": [ {} ] }", "/objects/0/name", "needs a name"},
        BadScene{"UnknownObjectKey", "{ \"objects\": [ { \"name\": \"A\", \"postion\": [0,0,0] } ] }",
                 "/objects/0/postion", "unknown key"},
        BadScene{"BadVector", "{ \"objects\": [ { \"name\": \"A\", \"position\": [0,0] } ] }", "/objects/0/position",
                 "[x, y, z]"},
        BadScene{"UnknownType", "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Nope\" } ] } ] }",
                 "/objects/0/components/0/type", "unknown component type 'Nope'"},
        BadScene{"UnknownField",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"sped\": 1 } ] } ] }",
                 "/objects/0/components/0/sped", "no field 'sped'"},
        BadScene{"WrongType",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"speed\": \"fast\" } "
                 "] } ] }",
                 "/objects/0/components/0/speed", "expected float"},
        BadScene{"DanglingPath",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"kids\": [\"A\", "
                 "\"B/C\"] } ] } ] }",
                 "/objects/0/components/0/kids/1", "no object at path 'B/C'"},
        BadScene{"WrongComponent",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"holder\": \"B\" } ] "
                 "}, { \"name\": \"B\" } ] }",
                 "/objects/0/components/0/holder", "has no component"},
        BadScene{"ShortArray",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Leveled\", \"Levels\": [\"A\", "
                 "\"A\"] } ] } ] }",
                 "/objects/0/components/0/Levels", "has 2 entries; the script uses 5"},
        BadScene{"MissingArray",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Leveled\" } ] } ] }",
                 "/objects/0/components/0", "needs 5 entries"},
        BadScene{"UnknownHandler",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"onClick\": [ { "
                 "\"target\": \"A#Holder\", \"method\": \"Pause\" } ] } ] } ] }",
                 "/objects/0/components/0/onClick/0/method", "no handler 'Pause'"},
        BadScene{"HandlerWithoutArg",
                 "{ \"objects\": [ { \"name\": \"A\", \"components\": [ { \"type\": \"Holder\", \"onClick\": [ { "
                 "\"target\": \"A\", \"method\": \"SetActive\" } ] } ] } ] }",
                 "/objects/0/components/0/onClick/0/arg", "needs a bool argument"},
        BadScene{"MissingPrefab", "{ \"objects\": [ { \"prefab\": \"Nope\" } ] }", "/objects/0/prefab",
                 "no prefab 'Nope'"},
        BadScene{"PrefabPathEscape", "{ \"objects\": [ { \"prefab\": \"../Good\" } ] }", "/objects/0/prefab",
                 "no prefab"},
        BadScene{"BadOverridePath",
                 "{ \"objects\": [ { \"prefab\": \"TestCar\", \"overrides\": { \"Lights/Horn\": { \"active\": false } "
                 "} } ] }",
                 "/objects/0/overrides/Lights~1Horn", "no object at 'Lights/Horn'"},
        // Numbers that do not fit: the JSON reader's own limit, then the field's.
        BadScene{"NumberBeyondJson", R"({ "objects": [ { "name": "A", "position": [1e400, 0, 0] } ] })", "",
                 "not valid JSON: number overflow parsing '1e400'"},
        BadScene{"NegativeNumberBeyondJson",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "speed": -1e400 } ] } ] })", "",
                 "not valid JSON: number overflow"},
        BadScene{"IntTooBig",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "count": 9999999999 } ] } ] })",
                 "/objects/0/components/0/count", "9999999999 is out of range for int"},
        BadScene{"IntTooSmall",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "count": -2147483649 } ] } ] })",
                 "/objects/0/components/0/count", "out of range for int"},
        BadScene{"FloatTooBig",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "speed": 1e39 } ] } ] })",
                 "/objects/0/components/0/speed", "out of range for float"},
        BadScene{"VectorTooBig", R"({ "objects": [ { "name": "A", "scale": [1, -1e39, 1] } ] })", "/objects/0/scale",
                 "out of range for float"},
        BadScene{"ColorTooBig",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "tint": [1, 1, 4e38] } ] } ] })",
                 "/objects/0/components/0/tint", "out of range for float"},
        // "Path#Type" for an object reference still names a component the object must have.
        BadScene{
            "ObjectRefMissingComponent",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "self": "B#Holder" } ] }, { "name": "B" } ] })",
            "/objects/0/components/0/self", "object 'B' has no component 'Holder'"},
        BadScene{
            "ObjectArrayRefUnknownType",
            R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "kids": ["A", "A#Nope"] } ] } ] })",
            "/objects/0/components/0/kids/1", "object 'A' has no component 'Nope'"},
        BadScene{"RefWithEmptyType",
                 R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "self": "A#" } ] } ] })",
                 "/objects/0/components/0/self", "no component type after '#'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The three mistakes are a string for a float, a number for a string and a path with no object.
// The count of 3 requires the loader to go on after a bad value and still check references.
TEST_F(SceneLoading, EveryProblemIsReportedNotJustTheFirst) {
    EXPECT_FALSE(LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "speed": "x", "label": 3, "kids": ["Q"] } ] } ] })"));
    EXPECT_EQ(problems.size(), 3u);
}

// Lo refers to Hi, which comes later in the same text, so references have to be resolved after the
// objects exist rather than while each entry is read.
TEST_F(SceneLoading, ValuesAtTheEndsOfTheirRangeLoad) {
    ASSERT_TRUE(LoadText(R"({ "objects": [
        { "name": "Lo", "components": [ { "type": "Holder", "count": -2147483648, "speed": -3.4e38, "self": "Hi#Holder" } ] },
        { "name": "Hi", "position": [3.4e38, 1e-60, 0], "components": [ { "type": "Holder", "count": 2147483647, "speed": 1e-50 } ] } ] })"))
        << problems[0].ToString();
    auto* lo = w.Find("Lo")->GetComponent<Holder>();
    auto* hi = w.Find("Hi")->GetComponent<Holder>();
    // Written as a subtraction because 2147483648 is not an int literal, and the minus sign would
    // be applied only after the literal.
    EXPECT_EQ(lo->count, -2147483647 - 1);
    EXPECT_EQ(hi->count, 2147483647);
    EXPECT_FLOAT_EQ(lo->speed, -3.4e38f);
    EXPECT_EQ(hi->speed, 0.0f);  // too small for a float: zero, not an error
    EXPECT_FLOAT_EQ(w.Find("Hi")->Position().x, 3.4e38f);
    EXPECT_EQ(lo->self.Get(), w.Find("Hi"));  // "Path#Type" on an object field: the object that has it
}

// A value type whose loader reads its JSON without looking first, as a module's own codec might.
struct Careless {
    int v = 0;
};

}  // namespace

namespace eng {
// The specialization has to live in the engine's namespace and appear before CarelessHolder's
// Describe uses it, which is why the unnamed namespace is closed and reopened around it.
template <>
struct FieldCodec<Careless> {
    static constexpr bool defined = true;
    static const char* Kind() { return "careless"; }
    // Both calls can throw: at() when the key is missing or the value is not an object, and
    // get<int>() when the value is not a number. Nothing is caught here, so the exception reaches
    // the code that called the loader.
    static void Load(Careless& m, const Json& j, FieldBinder&, const std::string&) { m.v = j.at("v").get<int>(); }
    static Value Get(const Careless& m) { return Value(m.v); }
    // Always refuses and leaves the value untouched, so this type is filled only through Load.
    static bool Set(Careless&, const Value&) { return false; }
};
}  // namespace eng

namespace {

class CarelessHolder : public Component {
public:
    Careless value;
    static void Describe(FieldTable<CarelessHolder>& t) { t.Field("value", &CarelessHolder::value); }
};

// Errors thrown by the field's loader must come back as one ordinary problem carrying the field's
// pointer, and must not escape from LoadText.
TEST_F(SceneLoading, AJsonErrorInsideAFieldLoaderIsAProblemAtThatField) {
    Registry::Register<CarelessHolder>("CarelessHolder");
    struct Case {
        const char* value;
        // Null marks the case that is expected to load.
        const char* reason;
    };
    // Each failing value breaks at a different step: "three" gets past at() and fails in the
    // number conversion, the object with only "w" fails the key lookup, and 7 fails because at()
    // needs an object or array.
    for (Case c : {Case{R"({ "v": 3 })", nullptr}, Case{R"({ "v": "three" })", "type must be number"},
                   Case{R"({ "w": 3 })", "key 'v' not found"}, Case{R"(7)", "cannot use at()"}}) {
        // The world is shared by all the cases. Without this, the object from the successful first
        // case would make the later check for empty roots fail.
        w.Clear();
        std::string text =
            std::string(R"({ "objects": [ { "name": "A", "components": [ { "type": "CarelessHolder", "value": )") +
            c.value + " } ] } ] }";
        bool ok = LoadText(text);
        if (!c.reason) {
            EXPECT_TRUE(ok) << c.value;
            // Skips the checks below, which expect exactly one problem and search for the reason,
            // neither of which applies to a successful load.
            continue;
        }
        EXPECT_FALSE(ok) << c.value;
        ASSERT_EQ(problems.size(), 1u) << c.value;
        EXPECT_EQ(problems[0].pointer, "/objects/0/components/0/value");
        EXPECT_NE(problems[0].reason.find(c.reason), std::string::npos) << problems[0].ToString();
        EXPECT_TRUE(w.Roots().empty());
    }
}

TEST_F(SceneLoading, DeeplyNestedJsonIsRefusedNotOverflowed) {
    // Deep enough that copying or printing the value recursively would overflow the stack.
    const size_t depth = 300000;
    // Tries the nested value both on a known field and on an unknown key, since these lead to
    // different error reports. Opening and closing brackets match in number, so the depth is the
    // only fault in the nesting.
    for (const char* where : {"\"speed\": ", "\"unknown\": "}) {
        std::string text = std::string(R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", )") +
                           where + std::string(depth, '[') + std::string(depth, ']') + " } ] } ] }";
        EXPECT_FALSE(LoadText(text));
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].file, "test.json");
        EXPECT_NE(problems[0].reason.find("nested deeper than"), std::string::npos) << problems[0].ToString();
    }
    // Brackets inside strings are text, not nesting.
    std::string label(5000, '[');
    // The 5000 opening brackets are never closed, so this loads only if string contents are left
    // out of the depth count.
    EXPECT_TRUE(LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "label": ")" + label +
                         R"(" } ] } ] })"))
        << problems[0].ToString();
}

// A scratch scenes directory with a prefabs folder.
class ScratchScenes {
public:
    ScratchScenes() {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array rather
        // than a pointer to a literal.
        char tmpl[] = "/tmp/sc-scenes-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::filesystem::create_directories(dir_ + "/prefabs");
    }
    ~ScratchScenes() {
        // Passing an error code keeps a failed removal from throwing, which inside a destructor
        // would end the program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The path is relative to the scratch directory, and its folder must already exist. The
    // temporary stream is closed at the end of the statement, so the file is complete before a
    // loader opens it.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(dir_ + "/" + relative) << text;
    }
    const std::string& Dir() const { return dir_; }

private:
    std::string dir_;
};

// The prefab holds two extreme numbers, but only -1e400 is reported. The tiny 1e-400 comes earlier
// in the text and passes without a problem.
TEST_F(SceneLoading, APrefabWithANumberBeyondJsonIsReportedInThePrefabFile) {
    ScratchScenes dir;
    dir.Write("Main.json", R"({ "objects": [ { "prefab": "Huge" } ] })");
    dir.Write("prefabs/Huge.json", R"({ "name": "H", "position": [0, 1e-400, 0], "scale": [1, 1, -1e400] })");
    SceneLoader l(w, dir.Dir());
    EXPECT_FALSE(l.Load("Main", problems));
    ASSERT_EQ(problems.size(), 1u);
    // The problem names the prefab's own file, not Main.json, which refers to it.
    EXPECT_EQ(problems[0].file, dir.Dir() + "/prefabs/Huge.json");
    EXPECT_NE(problems[0].reason.find("number overflow parsing '-1e400'"), std::string::npos) << problems[0].ToString();
    EXPECT_TRUE(w.Roots().empty());
}

TEST_F(SceneLoading, ABigSceneThatFailsAtItsLastEntryLeavesNothing) {
    // Objects before this load stay.
    Object* keep = w.CreateObject("Keep");
    const int n = 50000;
    std::string text = R"({ "objects": [)";
    // Every entry ends with a comma, which is valid only because the "Last" entry follows. Each
    // one also has a child, so 100000 good objects come before the faulty one.
    for (int i = 0; i < n; ++i)
        text += R"({ "name": "O)" + std::to_string(i) +
                R"(", "children": [ { "name": "C", "components": [ { "type": "Holder", "speed": 1 } ] } ] },)";
    text += R"({ "name": "Last", "components": [ { "type": "Holder", "speed": "fast" } ] } ] })";
    EXPECT_FALSE(LoadText(text));
    ASSERT_EQ(problems.size(), 1u);
    // The loop fills indexes 0 to 49999, so the bad entry is at n, giving
    // "/objects/50000/components/0/speed".
    EXPECT_EQ(problems[0].pointer, "/objects/" + std::to_string(n) + "/components/0/speed");
    // Only the object made before the load may remain. The size is asserted first because the next
    // line indexes the list.
    ASSERT_EQ(w.Roots().size(), 1u);
    EXPECT_EQ(w.Roots()[0].get(), keep);
    // The world still works: a good scene loads beside what was kept.
    EXPECT_TRUE(
        LoadText(R"({ "objects": [ { "name": "A", "components": [ { "type": "Holder", "self": "Keep" } ] } ] })"));
    // "Keep" does not occur among the loaded objects, so reference paths are looked up in the
    // whole world and not just in the new scene.
    EXPECT_EQ(w.Find("A")->GetComponent<Holder>()->self.Get(), keep);
}

TEST_F(SceneLoading, SceneManagerDefersLoadToTheEndOfTheFrameAndKeepsStatics) {
    // Being static, this reference outlives the scene it points into, as a script's static would.
    // It has to turn false when its object is destroyed, not dangle.
    static Ref<Object> keep;
    SceneManager::Instance().SetScenesDir(kDir);
    // Loads at once, unlike LoadScene below, so the next line can already find the car.
    ASSERT_TRUE(SceneManager::Instance().LoadNow("Good"));
    keep = w.Find("Garage/Car0");
    SceneManager::LoadScene("Good");
    EXPECT_TRUE(keep);  // nothing happens before the frame ends
    // The pending load is carried out within this call, replacing the old objects.
    w.Frame(1.0f / 60.0f);
    EXPECT_FALSE(keep);  // the old scene's objects are gone
    // The path is the same but the object is a new one, as the expired reference above shows.
    EXPECT_TRUE(w.Find("Garage/Car0"));
    EXPECT_EQ(SceneManager::Instance().ActiveScene(), "Good");
}

}  // namespace

#include <gtest/gtest.h>

#include "engine/core/ObjectPath.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

struct SplitCase {
    const char* text;
    const char* path;
    const char* type;
    const char* problem;  // a fragment of Check()'s reason, or "" when well formed
};

TEST(ObjectPath, SplitsAndChecksReferences) {
    const SplitCase cases[] = {
        {"City/Cars/Car3", "City/Cars/Car3", "", ""},
        {"Audio/Siren#AudioSource", "Audio/Siren", "AudioSource", ""},
        {"Garage/Car0/#6", "Garage/Car0/#6", "", ""},
        {"#3#RigidBody", "#3", "RigidBody", ""},
        {"Body/#Holder", "Body", "Holder", ""},
        {"#Holder", "", "Holder", ""},
        {"Car#", "Car", "", "a component type after '#'"},
        {"A//B", "A//B", "", "an empty segment"},
        {"A/", "A/", "", "an empty segment"},
        {"A#B/C", "A#B/C", "", "a component type can only end a path"},
        {"A/#12345678901", "A/#12345678901", "", "neither a name nor #N"},
        {"A#Not-a-type", "A", "Not-a-type", "is not a type name"},
        {"", "", "", "an empty path"},
    };
    for (const SplitCase& c : cases) {
        ObjectPath p(c.text);
        EXPECT_EQ(p.Path(), c.path) << c.text;
        EXPECT_EQ(p.Type(), c.type) << c.text;
        std::string why;
        EXPECT_EQ(p.Check(why), *c.problem == '\0') << c.text << ": " << why;
        EXPECT_NE(why.find(c.problem), std::string::npos) << c.text << ": " << why;
    }
}

// Looks itself up by index while it is being destroyed; what it found outlives it.
struct Found {
    Object* atOwnIndex = nullptr;
    Object* next = nullptr;
};
class SelfFinder : public Component {
public:
    Found* found = nullptr;
    void OnDestroy() override {
        found->atOwnIndex = GetObject().GetWorld().Find("P/#1");
        found->next = GetObject().GetWorld().Find("P/#2");
    }
};

class ObjectPathFind : public ::testing::Test {
protected:
    void SetUp() override {
        p = w.CreateObject("P");
        a = w.CreateObject("a", p);
        b = w.CreateObject("b", p);
        c = w.CreateObject("c", p);
        b->SetActive(false);
        w.CreateObject("x", a);
    }
    World w;
    Object *p, *a, *b, *c;
};

TEST_F(ObjectPathFind, NamesAndIndicesFromTheRoots) {
    const std::pair<const char*, Object*> cases[] = {
        {"P", p},
        {"P/b", b},
        {"P/#1", b},  // an inactive child keeps its index
        {"P/#0/x", a->ChildAt(0)},
        {"P/#0/#0", a->ChildAt(0)},
        {"#0/#2", c},
        {"P/#3", nullptr},
        {"P/d", nullptr},
        {"P/", nullptr},
        {"", nullptr},
        {"P/b#Comp", nullptr},  // a component reference names no object
    };
    for (auto [text, want] : cases) EXPECT_EQ(w.Find(text), want) << text;
    EXPECT_EQ(ObjectPath("#2").FindBelow(*p), c);
    EXPECT_EQ(ObjectPath("").FindBelow(*p), p);
    EXPECT_EQ(ObjectPath("#1").FindBelow(*p), p->ChildAt(1));
}

// "#N" is the child's index in its parent's list, the index Object::Child(N) takes: the indices
// of its siblings do not shift while one of them is being destroyed.
TEST_F(ObjectPathFind, IndexIsTheRawChildIndex) {
    Found found;
    b->AddComponent<SelfFinder>()->found = &found;
    b->SetActive(true);
    w.DestroyImmediate(b);
    EXPECT_EQ(found.atOwnIndex, nullptr);
    EXPECT_EQ(found.next, c);
    EXPECT_EQ(w.Find("P/#1"), c);  // gone from the list afterwards
}

}  // namespace

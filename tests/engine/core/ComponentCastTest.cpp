// GetComponent<T> remembers per concrete class whether it is a T; the answers must stay those of
// dynamic_cast whatever was asked before, and past the size of its table.
#include <gtest/gtest.h>

#include <utility>

#include "engine/core/ComponentCast.h"
#include "engine/core/World.h"

using namespace eng;

namespace {

struct Vehicle : Component {};
struct Car : Vehicle {};
struct Taxi : Car {};
struct Horn : Component {};
struct Listener {
    virtual ~Listener() = default;
};
struct Siren : Component, Listener {};

template <int N>
struct Many : Component {};

TEST(ComponentCast, FindsTheFirstComponentOfTheTypeOrADerivedOne) {
    World w;
    Object* a = w.CreateObject("A");
    Horn* horn = a->AddComponent<Horn>();
    Taxi* taxi = a->AddComponent<Taxi>();
    Car* car = a->AddComponent<Car>();
    Object* b = w.CreateObject("B");
    Vehicle* plain = b->AddComponent<Vehicle>();
    Siren* siren = b->AddComponent<Siren>();
    // Asked twice each: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(a->GetComponent<Vehicle>(), taxi);
        EXPECT_EQ(a->GetComponent<Car>(), taxi);
        EXPECT_EQ(a->GetComponent<Taxi>(), taxi);
        EXPECT_EQ(a->GetComponent<Horn>(), horn);
        EXPECT_EQ(a->GetComponent<Siren>(), nullptr);
        EXPECT_EQ(b->GetComponent<Vehicle>(), plain);
        EXPECT_EQ(b->GetComponent<Car>(), nullptr);  // a Vehicle is no Car
        EXPECT_EQ(b->GetComponent<Listener>(), static_cast<Listener*>(siren));
        EXPECT_EQ(ComponentCast<Listener>(siren), static_cast<Listener*>(siren));
        EXPECT_EQ(ComponentCast<Car>(static_cast<Component*>(car)), car);
        EXPECT_EQ(ComponentCast<Car>(nullptr), nullptr);
    }
}

template <int... N>
void AddMany(Object* o, std::integer_sequence<int, N...>) {
    (o->AddComponent<Many<N>>(), ...);
}

TEST(ComponentCast, StaysRightWithMoreClassesThanItsTable) {
    World w;
    Object* o = w.CreateObject("Crowded");
    AddMany(o, std::make_integer_sequence<int, 80>{});
    Car* car = o->AddComponent<Car>();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(o->GetComponent<Vehicle>(), car);
        EXPECT_EQ(o->GetComponent<Horn>(), nullptr);
        EXPECT_NE(o->GetComponent<Many<79>>(), nullptr);
    }
}

}  // namespace

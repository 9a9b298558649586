// Reference counting, without the host.
#include "vexa/cobject.hpp"
#include <gtest/gtest.h>

namespace vexa {

namespace {
// The constructor and destructor of Thing keep this equal to the number of live objects, so a test
// can see when a deletion happens.
int alive = 0;
struct Thing : CObject {
    int v;
    explicit Thing(int v) : v(v) { alive++; }
    ~Thing() override { alive--; }
};
}  // namespace

TEST(CObject, CountsReferencesAndDeletesWithTheLast) {
    {
        P<Thing> a(new Thing(1));
        EXPECT_EQ(a->refcount, 1);
        P<Thing> b = a;
        EXPECT_EQ(a->refcount, 2);
        // A move hands over b's reference instead of adding one: b ends up empty and the count
        // stays 2.
        P<Thing> c(std::move(b));
        EXPECT_FALSE(b);
        EXPECT_EQ(c->refcount, 2);
        c = a;  // the same pointee
        EXPECT_EQ(a->refcount, 2);
        a = a;
        EXPECT_EQ(a->refcount, 2);
        c = new Thing(2);
        EXPECT_EQ(alive, 2);
        EXPECT_EQ(a->refcount, 1);
        // a held the last reference to the first Thing, so this assignment deletes it and alive
        // drops from 2 to 1.
        a = c;
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(a->v, 2);
        EXPECT_EQ((*c).v, 2);
    }
    EXPECT_EQ(alive, 0);
}

TEST(CObject, ConstraintIsOnlyRecorded) {
    static int calls = 0;
    // calls is static, so the lambda needs no capture.
    GridConstraint k = [](const Dim&, NumberTypeE) { calls++; };
    P<Thing> a;
    a.but(k) = new Thing(3);
    EXPECT_EQ(a.dc, k);
    EXPECT_EQ(calls, 0);
    Thing* raw = a;
    EXPECT_EQ(raw->v, 3);
}

// A P member destroyed where its pointee type is only declared.
struct Later;
struct Holder {
    P<Later> p;
};
TEST(CObject, HolderOfADeclaredType) {
    Holder h;
    EXPECT_FALSE(h.p);
}
}  // namespace vexa

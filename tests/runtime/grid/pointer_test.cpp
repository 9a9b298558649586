// Reference counting through P and grid constraints.
#include "support.hpp"
#include <gtest/gtest.h>

namespace vexa {

namespace {
int alive = 0;
struct Counted : CObject {
    Counted() { alive++; }
    ~Counted() { alive--; }
};

int constraint_calls = 0;
void only_2d(const Dim& d, NumberTypeE) {
    constraint_calls++;
    if (d.count() != 2) RAISE("expecting two dimensions, got %s", d.to_s().c_str());
}
}  // namespace

TEST(P, CountsHolders) {
    alive = 0;
    {
        P<Counted> a = new Counted;
        EXPECT_EQ(a->refcount, 1);
        {
            P<Counted> b = a;
            P<Counted> c;
            c = b;
            EXPECT_EQ(a->refcount, 3);
            EXPECT_TRUE(b == a && c == a && !!c);
        }
        EXPECT_EQ(a->refcount, 1);
        a = a.get();  // assigning what is held keeps it alive
        a = a;
        EXPECT_EQ(alive, 1);
        a = new Counted;  // lets go of the first
        EXPECT_EQ(alive, 1);
        a = nullptr;
        EXPECT_EQ(alive, 0);
        EXPECT_FALSE(a);
    }
    Counted unheld;  // never taken by a P: the counting never frees it
    EXPECT_EQ(unheld.refcount, 0);
}

TEST(P, ConstraintIsRecordedNotCopied) {
    P<Grid> a;
    a.but(only_2d);
    P<Grid> b = a;
    EXPECT_EQ(a.dc, (GridConstraint)only_2d);
    EXPECT_EQ(b.dc, nullptr);
    a = b;  // assignment leaves the target's constraint
    EXPECT_EQ(a.dc, (GridConstraint)only_2d);
}

TEST(P, PlainAssignmentSkipsTheConstraintCheckedStoreRunsIt) {
    constraint_calls = 0;
    P<Grid> g;
    g.but(only_2d);
    g = new Grid(Dim(3), int32_e);
    EXPECT_EQ(constraint_calls, 0);
    EXPECT_EQ(g->dim, Dim(3));

    P<Grid> keep = g;
    EXPECT_EQ(barf_text([&] { assign_checked(g, new Grid(Dim(4), int32_e)); }),
              "expecting two dimensions, got Dim[4]");  // freed, not stored (ASan checks the leak)
    EXPECT_EQ(g, keep);
    EXPECT_EQ(keep->refcount, 2);

    assign_checked(g, new Grid(Dim(2, 2), int32_e));
    EXPECT_EQ(g->dim, Dim(2, 2));
    EXPECT_EQ(constraint_calls, 2);
    assign_checked(g, nullptr);
    EXPECT_FALSE(g);

    P<Grid> free_of_constraint;
    assign_checked(free_of_constraint, new Grid(Dim(7), uint8_e));
    EXPECT_EQ(free_of_constraint->dim, Dim(7));
}
}  // namespace vexa

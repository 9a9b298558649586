// The shape checks and the pending-successor swap shared by the grid objects.
#include "vexa/vexa.hpp"
#include "grid_objects/defaults_and_checks.hpp"
#include <gtest/gtest.h>
#include <string>

namespace vexa {

namespace {

std::string barf_of(void (*f)()) {
    try {
        f();
    } catch (const Barf& b) {
        return b.text;
    }
    return "(no error)";
}

TEST(SameDim, ComparesTheRangesGiven) {
    EXPECT_NO_THROW(SAME_DIM(2, Dim(4, 3, 2), 1, Dim(3, 2), 0));
    EXPECT_NO_THROW(SAME_DIM(0, Dim(), 0, Dim(), 0));
    EXPECT_EQ(barf_of([] { SAME_DIM(2, Dim(4, 3, 2), 1, Dim(3, 5), 0); }),
              "mismatch: left dim #2 is 2, right dim #1 is 5");
    EXPECT_EQ(barf_of([] { SAME_DIM(2, Dim(4, 7, 2), 1, Dim(3, 5), 0); }),
              "mismatch: left dim #1 is 7, right dim #0 is 3");
    // the left side is looked at first, even when the right is short too
    EXPECT_EQ(barf_of([] { SAME_DIM(3, Dim(3, 2), 0, Dim(3, 2, 1), 0); }), "left hand: not enough dimensions");
    EXPECT_EQ(barf_of([] { SAME_DIM(3, Dim(3, 2), 0, Dim(1), 0); }), "left hand: not enough dimensions");
    EXPECT_EQ(barf_of([] { SAME_DIM(1, Dim(3, 2), 1, Dim(3), 1); }), "right hand: not enough dimensions");
}

TEST(GridConstraints, AcceptAndRefuseByDimensionCount) {
    EXPECT_NO_THROW(expect_max_one_dim(Dim(), int32_e));
    EXPECT_NO_THROW(expect_max_one_dim(Dim(5), float32_e));
    EXPECT_EQ(barf_of([] { expect_max_one_dim(Dim(1, 1), int32_e); }), "expecting Dim[] or Dim[n], got Dim[1,1]");
    EXPECT_NO_THROW(expect_dim_dim_list(Dim(3), int32_e));
    EXPECT_EQ(barf_of([] { expect_dim_dim_list(Dim(), int32_e); }), "dimension list should be Dim[n], not Dim[]");
    EXPECT_EQ(barf_of([] { expect_dim_dim_list(Dim(2, 3), int32_e); }),
              "dimension list should be Dim[n], not Dim[2,3]");
}

TEST(SnapBackstore, SwapsInThePendingGridOnly) {
    P<Grid> empty;
    snap_backstore(empty);
    EXPECT_FALSE(empty);

    P<Grid> r(new Grid(Dim(2), int32_e, true));
    Grid* old = r.get();
    snap_backstore(r);
    EXPECT_EQ(r.get(), old);

    // the successor is not held to the slot's constraint, and the slot keeps it
    r.but(expect_max_one_dim);
    Grid* first = new Grid(Dim(1, 1), int16_e);
    r->next = first;
    Grid* second = new Grid(Dim(3, 2), float32_e);
    r->next = second;  // a later pending grid replaces the earlier one
    P<Grid> watch(second);
    snap_backstore(r);
    EXPECT_EQ(r.get(), second);
    EXPECT_EQ(second->refcount, 2);  // r and watch: the old grid let go of it
    EXPECT_FALSE(r->next);
    EXPECT_EQ(r.dc, &expect_max_one_dim);
}

}  // namespace
}  // namespace vexa

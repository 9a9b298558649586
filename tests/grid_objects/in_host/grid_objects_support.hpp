// Support for the tests of the core grid objects: a sink that keeps every
// grid it gets whole, and a fixture that wires boxes to it.
//
//   [vxtest/gkeep L]   all four types; keeps each grid as dimensions, type,
//                      values (as doubles), packet sizes and whether it ended.
#pragma once

#include "host_test.hpp"

namespace vxtest {

struct KeptGrid {
    Dim dim;
    NumberTypeE nt = int32_e;
    std::vector<double> values;
    std::vector<long> packets;
    bool ended = false;
    std::string dims() const { return dim.to_s(); }
    std::string type() const { return number_type_name(nt); }
};
// Every grid each label got, in order.
extern std::map<std::string, std::vector<KeptGrid>> kept;

// One handler call of a keeping sink, entered under label.
template <class T> void keep_call(const std::string& label, GridInlet& in, long n, T* data) {
    std::vector<KeptGrid>& v = kept[label];
    if (n == GRID_BEGIN) {
        v.push_back(KeptGrid());
        v.back().dim = in.dim;
        v.back().nt = in.nt;
        return;
    }
    if (v.empty()) return;  // a grid begun before the test cleared kept
    if (n == GRID_END) {
        v.back().ended = true;
        return;
    }
    v.back().packets.push_back(n);
    for (long i = 0; i < n; i++) v.back().values.push_back(double(data[i]));
}

class GridObjects : public ::testing::Test {
protected:
    Patch p;
    Console con;
    void SetUp() override { kept.clear(); records.clear(); }
    t_object* box(const std::string& text) {
        t_object* o = p.obj(text);
        EXPECT_TRUE(o) << text << "\n" << con.text;
        return o;
    }
    // The box of text, its outlet 0 wired to a new [vxtest/gkeep label].
    t_object* kept_box(const std::string& text, const std::string& label = "out") {
        t_object* o = box(text);
        if (o) p.connect(o, 0, box("vxtest/gkeep " + label), 0);
        return o;
    }
    // The one grid label got since the last take, or a failed expectation.
    KeptGrid take(const std::string& label = "out") {
        std::vector<KeptGrid>& v = kept[label];
        EXPECT_EQ(v.size(), 1u) << label << "\n" << con.text;
        if (v.size() != 1) return KeptGrid();
        KeptGrid g = v[0];
        v.clear();
        EXPECT_TRUE(g.ended) << label;
        return g;
    }
    bool got_nothing(const std::string& label = "out") { return kept[label].empty(); }
};

typedef std::vector<double> Values;

// The values of grid i of a [vxtest/gsrc] with no "values": 0, 1, 2, ...
inline Values iota(long n, double from = 0) {
    Values v;
    for (long i = 0; i < n; i++) v.push_back(from + double(i));
    return v;
}

}  // namespace vxtest

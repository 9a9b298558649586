// What the tests of the analysis objects share: grid messages built from
// values, and tables of refused messages.
#pragma once

#include "grid_patch_support.hpp"
#include <functional>

namespace vxtest {

// A new box of that text, one message to one of its inlets, and the text of
// the error it must report.
struct Refusal {
    const char* box;
    int inlet;
    const char* msg;
    const char* error;
};

class AnalysisPatch : public GridPatch {
protected:
    typedef std::function<void(t_object*, const Refusal&)> Step;
    // Each case on a box of its own with outlet 0 kept at "out": the error
    // shows and no grid leaves. before runs on the box ahead of the message,
    // after once the message is judged.
    void expect_refusals(const std::vector<Refusal>& cases, const Step& before = nullptr, const Step& after = nullptr) {
        for (const Refusal& c : cases) {
            kept.clear();
            con.clear();
            t_object* o = kept_box(c.box);
            if (!o) continue;
            if (before) before(o, c);
            p.send(o, c.inlet, c.msg);
            EXPECT_TRUE(con.has(c.error)) << c.box << " <- " << c.msg << ": wanted " << c.error << "\n" << con.text;
            for (const KeptGrid& g : kept["out"]) EXPECT_TRUE(g.values.empty()) << c.box << " <- " << c.msg;
            if (after) after(o, c);
        }
    }
    // "d0 d1 ... type # v0 v1 ...".
    static std::string grid_msg(const std::vector<int>& dims, const std::string& type, const Values& v) {
        std::ostringstream os;
        for (int d : dims) os << d << " ";
        os << type << " #";
        for (double x : v) os << " " << x;
        return os.str();
    }
};

}  // namespace vxtest

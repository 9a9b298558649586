// Objects that pass a message on to one of several outlets, or name its kind.
#include "vexa/vexa.hpp"
#include <algorithm>

namespace vexa {
static int sgn(int32 a, int32 b) { return a < b ? -1 : a > b ? 1 : 0; }

// Floored modulo: the result has the sign of m (m > 0). In 64 bits: the
// width of a range can exceed what an int32 holds.
static int64 floor_mod(int64 a, int64 m) {
    int64 r = a % m;
    return r < 0 ? r + m : r;
}

static int32 saturate(int64 v) {
    return int32(std::min<int64>(std::max<int64>(v, INT32_MIN), INT32_MAX));
}

static bool is_simple_selector(t_symbol* s) {
    return s == &s_bang || s == &s_float || s == &s_symbol || s == &s_pointer;
}

// Steps through its outlets, one message at a time, when mode is set.
struct Shunt : FObject {
    int32 n = 2;
    int32 index = 0;
    int32 mode = 0;
    int32 lo = 0;
    int32 hi = 1;

    // The host adds outlets one by one along a list: a mistyped count in the
    // millions would hold the host for hours.
    static const int32 max_outlets = 10000;
    void constructor(int32 n_, int32 index_) {
        if (n_ > max_outlets) RAISE("%d outlets are too many (at most %d)", n_, max_outlets);
        noutlets_set(n_, false);
        n = n_;
        index = index_;
        hi = n - 1;
    }
    // In 64 bits: settings at the ends of the int32 range must not overflow.
    void step() {
        if (mode == 0) return;
        int64 i = int64(index) + sgn(mode, 0);
        if (lo <= i && i <= hi) {
            index = int32(i);
        } else if (mode == 1 || mode == -1) {
            int64 k = int64(hi) - lo + 1;
            // An empty range has no place to wrap into but its lower bound.
            index = k <= 0 ? lo : int32(int64(lo) + floor_mod(i - lo, k));
        } else {
            mode = saturate(-int64(mode));
            index = saturate(i + mode);
        }
    }
    void anything(int32 inlet, t_symbol* sel, int argc, t_atom2* argv) {
        if (inlet != 0) RAISE("no such method");
        int32 target = index;
        bool exists = target >= 0 && target < noutlets;
        if (exists) out[size_t(target)](sel, argc, argv);
        // The step runs either way, so that a stepping shunt that left its
        // outlets finds its way back.
        step();
        if (!exists) RAISE("index %d names no outlet (the shunt has %d)", target, noutlets);
    }
    void _1_float(int32 i) {
        if (n <= 0) RAISE("the shunt has no outlet to choose");
        index = int32(floor_mod(i, n));
    }
};
VX_CLASS(Shunt, FObject, messages, Route3) {
    c.constructor<&Shunt::constructor>(int32(2), int32(0));
    c.attr<&Shunt::index>("index");
    c.attr<&Shunt::mode>("mode");
    c.attr<&Shunt::lo>("lo");
    c.attr<&Shunt::hi>("hi");
    c.method<&Shunt::_1_float>(1, "float");
    c.method<&Shunt::_1_float>(1, "list");
    c.anything<&Shunt::anything>();
    c.install("shunt", 2, 0);
}

// Makes sels exactly the atoms, which must all be symbols; on a refusal
// nothing is changed.
static void setsels(std::vector<t_symbol*>& sels, int argc, t_atom2* argv) {
    for (int i = 0; i < argc; i++)
        if (argv[i].a_type != A_SYMBOL) RAISE("$%d: expected symbol", i + 1);
    sels.clear();
    for (int i = 0; i < argc; i++) sels.push_back(argv[i].a_w.w_symbol);
}

struct Route2 : FObject {
    std::vector<t_symbol*> sels;

    void constructor(int argc, t_atom2* argv) {
        setsels(sels, argc, argv);
        noutlets_set(int(sels.size()) + 1, false);
    }
    size_t outlet_of(t_symbol* sel) const {
        size_t i = 0;
        while (i < sels.size() && sels[i] != sel) i++;
        return i;
    }
    void anything(int32, t_symbol* sel, int argc, t_atom2* argv) { out[outlet_of(sel)](sel, argc, argv); }
};
VX_CLASS(Route2, FObject, messages, ParallelPort) {
    c.constructor<&Route2::constructor>();
    c.anything<&Route2::anything>();
    c.install("route2", 1, 1);
}

// route2 whose matched messages, other than the plain kinds, leave as lists.
struct Route3 : Route2 {
    void anything(int32, t_symbol* sel, int argc, t_atom2* argv) {
        size_t i = outlet_of(sel);
        if (i < sels.size() && !is_simple_selector(sel)) out[i](argc, argv);
        else out[i](sel, argc, argv);
    }
};
VX_CLASS(Route3, FObject, messages, Route2) {
    c.constructor<&Route3::constructor>();
    c.anything<&Route3::anything>();
    c.install("route3", 1, 1);
}

// A float leaves through the outlet of the first separator above it.
struct Range : FObject {
    std::vector<float32> mosusses;

    void constructor(int argc, t_atom2* argv) {
        for (int i = 0; i < argc; i++)
            if (argv[i].a_type != A_FLOAT) RAISE("$%d: expected float", i + 1);
        for (int i = 0; i < argc; i++) mosusses.push_back(argv[i].a_w.w_float);
        ninlets_set(argc + 1, false);
        noutlets_set(argc + 1, false);
    }
    void _0_float(float32 x) {
        size_t i = 0;
        while (i < mosusses.size() && !(x < mosusses[i])) i++;
        out[i](x);
    }
    void _n_float(int32 inlet, float32 x) {
        if (inlet < 1 || size_t(inlet) > mosusses.size()) RAISE("no separator at inlet %d", inlet);
        mosusses[size_t(inlet - 1)] = x;
    }
};
VX_CLASS(Range, FObject, messages, ListRead) {
    c.constructor<&Range::constructor>();
    c.method<&Range::_0_float>(0, "float");
    c.method<&Range::_n_float>(INLET_ANY, "float");
    c.install("range", 1, 1);
    c.creator("vx/range");
}

struct VXSelector : FObject {
    void anything(int32, t_symbol* sel, int, t_atom2*) { out[0](sel); }
};
VX_CLASS(VXSelector, FObject, messages, VXGetCwd) {
    c.anything<&VXSelector::anything>();
    c.install("vx/selector", 1, 1);
}
}  // namespace vexa

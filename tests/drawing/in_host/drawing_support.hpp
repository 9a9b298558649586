// Support for the tests of the drawing and geometry objects: one object under
// test, fed on its left inlet by a [vxtest/gsrc] in chosen packets and types,
// its outlet kept whole by a [vxtest/gkeep], and small grid texts.
#pragma once

#include "grid_patch_support.hpp"
#include <cmath>
#include <functional>

namespace vxtest {

// The streamed types by alias, with the range their values keep.
struct TypeCase {
    const char* alias;
    const char* name;
    double lo, hi;
};
inline const std::vector<TypeCase>& streamed_types() {
    static const std::vector<TypeCase> t = {
        {"b", "uint8", 0, 255}, {"s", "int16", -32768, 32767}, {"i", "int32", -2147483648.0, 2147483647.0},
        {"f", "float32", -1e30, 1e30}};
    return t;
}

inline std::string words(const Values& v) {
    std::ostringstream os;
    os.precision(9);
    for (size_t i = 0; i < v.size(); i++) os << (i ? " " : "") << v[i];
    return os.str();
}
inline std::string words(const std::vector<int>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); i++) s += (i ? " " : "") + std::to_string(v[i]);
    return s;
}
// The list message of a grid: "2 3 b # 1 2 3 4 5 6".
inline std::string grid_text(const std::vector<int>& dims, const std::string& type, const Values& v) {
    return words(dims) + " " + type + " # " + words(v);
}

// A small deterministic generator, so that failures repeat.
struct Lcg {
    uint32 s;
    explicit Lcg(uint32 seed) : s(seed) {}
    uint32 next() { return s = s * 1664525u + 1013904223u; }
    int range(int lo, int hi) { return lo + int(next() >> 8) % (hi - lo + 1); }
};

// A message to an inlet of the object under test and the error it must give.
struct Refusal {
    int inlet;
    std::string msg, error;
};

class DrawingTest : public GridPatch {
protected:
    t_object* obj = nullptr;
    t_object* src = nullptr;

    // The object under test, with a source on inlet 0 and a keeper on outlet 0.
    t_object* make(const std::string& text) {
        kept.clear();
        obj = kept_box(text);
        src = box("vxtest/gsrc");
        if (obj && src) p.connect(src, 0, obj, 0);
        return obj;
    }
    // Streams a grid of type alias t into inlet 0, in packets of the sizes given.
    void feed(const std::string& t, const std::vector<int>& dims, const Values& v,
              const std::string& packets = "4096") {
        p.send(src, 0, "outtype " + t);
        p.send(src, 0, "datatype " + t);
        p.send(src, 0, "packets " + packets);
        p.send(src, 0, "values " + words(v));
        p.send(src, 0, "send " + words(dims));
    }
    // feed, then the one grid that came out.
    KeptGrid run(const std::string& t, const std::vector<int>& dims, const Values& v,
                 const std::string& packets = "4096") {
        feed(t, dims, v, packets);
        return take();
    }
    // A right grid sent to an inlet as a list message.
    void right(int inlet, const std::vector<int>& dims, const std::string& t, const Values& v) {
        p.send(obj, inlet, grid_text(dims, t, v));
    }
    // A message whose one argument is a nested list, as a box's comma
    // group "sel (words)" gives it: "polygon", "4 2 # 0 0 0 4 4 4 4 0".
    void send_nested(const std::string& sel, const std::string& text, int inlet = 0) {
        std::vector<t_atom> a = atoms(text);
        t_atom2 l;
        atom_set_type(l, A_LIST);
        l.a_w.w_binbuf = list_new(int(a.size()), a.data());
        p.send(obj, inlet, gensym(sel.c_str()), 1, &l);
        list_free(l.a_w.w_binbuf);
    }
    void expect_refusals(std::initializer_list<Refusal> cases) {
        for (const Refusal& c : cases) {
            p.send(obj, c.inlet, c.msg);
            expect_error(c.error);
        }
    }
    // The answer of get NAME, as the words after the selector.
    std::string get(const std::string& name) {
        t_object* rec = box("vxtest/record g");
        p.connect(obj, 0, rec, 0);
        records.clear();
        p.send(obj, 0, "get " + name);
        std::string r = records.empty() ? "" : records.back();
        records.clear();
        return r;
    }
};

// A picture of h x w x ch values filled by f(y, x, c).
inline Values picture(int h, int w, int ch, const std::function<double(int, int, int)>& f) {
    Values v;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < ch; c++) v.push_back(f(y, x, c));
    return v;
}

}  // namespace vxtest

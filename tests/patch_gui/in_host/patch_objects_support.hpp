// Patches with sub-patches and abstractions for the patch and canvas
// objects: a top-level patch in a folder of its own, into which the tests
// write the abstractions they use.
#pragma once

#include "host_test.hpp"
#include "patch_gui/patch_objects.hpp"
#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace vxtest {

struct Folder {
    std::string path;
    Folder() {
        char t[] = "/tmp/vexa_patch_XXXXXX";
        path = mkdtemp(t) ? t : "/tmp";
    }
    ~Folder() { (void)!std::system(("rm -rf '" + path + "'").c_str()); }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path + "/" + name) << text;
    }
};

// The last box of a canvas.
inline t_object* last_box(t_glist* c) {
    t_gobj* g = c->gl_list;
    if (!g) return nullptr;
    while (g->g_next) g = g->g_next;
    return pd_checkobject(&g->g_pd);
}

// A box typed into canvas c; null when it could not be created.
inline t_object* box_in(t_glist* c, const std::string& text, int x = 10, int y = 10) {
    std::vector<t_atom> v = atoms(std::to_string(x) + " " + std::to_string(y) + " " + text);
    for (t_atom& a : v)
        if (a.a_type == A_COMMA) SETSYMBOL(&a, gensym(","));
    t_gobj* before = c->gl_list;
    int n = 0;
    for (t_gobj* g = before; g; g = g->g_next) n++;
    pd_typedmess(&c->gl_pd, gensym("obj"), int(v.size()), v.data());
    int m = 0;
    for (t_gobj* g = c->gl_list; g; g = g->g_next) m++;
    if (m == n || !pd_newest()) return nullptr;
    return last_box(c);
}

inline void connect_in(t_glist* c, t_object* from, int outlet, t_object* to, int inlet) {
    t_atom a[4];
    SETFLOAT(&a[0], canvas_getindex(c, &from->te_g));
    SETFLOAT(&a[1], outlet);
    SETFLOAT(&a[2], canvas_getindex(c, &to->te_g));
    SETFLOAT(&a[3], inlet);
    pd_typedmess(&c->gl_pd, gensym("connect"), 4, a);
}

// A message from its text to a host object.
inline void send_to(t_pd* to, const std::string& text) {
    std::vector<t_atom> v = atoms(text);
    if (v.empty()) pd_bang(to);
    else if (v[0].a_type == A_SYMBOL) pd_typedmess(to, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
    else pd_typedmess(to, &s_list, int(v.size()), v.data());
}
inline void send_to(t_object* to, const std::string& text) { send_to(&to->ob_pd, text); }

// The n-th box of a canvas, from 0.
inline t_object* nth_box(t_glist* c, int n) {
    t_gobj* g = c->gl_list;
    while (g && n--) g = g->g_next;
    return g ? pd_checkobject(&g->g_pd) : nullptr;
}

// A top-level patch whose folder is folder.path.
struct FolderPatch : testing::Test {
    Folder folder;
    Patch patch;
    Console console;
    void SetUp() override {
        canvas_getenv(patch.canvas)->ce_dir = gensym(folder.path.c_str());
        records.clear();
    }
    t_glist* top() const { return patch.canvas; }
    // A box with a vxtest/record on each of its first n outlets, labelled
    // label0, label1...
    t_object* recorded(t_glist* c, const std::string& text, int n, const std::string& label = "out") {
        t_object* o = box_in(c, text);
        if (!o) return nullptr;
        for (int i = 0; i < n; i++) connect_in(c, o, i, box_in(c, "vxtest/record " + label + std::to_string(i)), 0);
        return o;
    }
};

}  // namespace vxtest

// The test plug-in: pd loads it with -lib instead of vexa; it holds the
// library, starts it as vexa's own entry point does, installs the test
// classes, then runs every test once the scheduler runs and quits pd with the
// result.
#include "host_test.hpp"
#include <cstdio>
#include <cstdlib>
extern "C" {
#include <m_imp.h>
#include <s_stuff.h>
}

namespace vxtest {

static std::vector<void (*)()>& startups() {
    static std::vector<void (*)()> v;
    return v;
}
Startup::Startup(void (*fn)()) { startups().push_back(fn); }

static Console* console = nullptr;
static t_printhook previous_hook = nullptr;
static void hook(const char* s) {
    if (console) console->text += s;
}
Console::Console() {
    previous_hook = STUFF->st_printhook;
    STUFF->st_printhook = hook;
    console = this;
}
Console::~Console() {
    STUFF->st_printhook = previous_hook;
    console = nullptr;
}

std::vector<std::string> records;

std::vector<t_atom> atoms(const std::string& text) {
    t_binbuf* b = binbuf_new();
    binbuf_text(b, text.c_str(), text.size());
    std::vector<t_atom> v(binbuf_getvec(b), binbuf_getvec(b) + binbuf_getnatom(b));
    binbuf_free(b);
    return v;
}

Patch::Patch() {
    // A file name gives the canvas the environment that boxes ask for.
    glob_setfilename(nullptr, gensym("vxtest.pd"), gensym("."));
    canvas = canvas_new(nullptr, nullptr, 0, nullptr);
    pd_popsym(&canvas->gl_pd);
}
Patch::~Patch() { pd_free(&canvas->gl_pd); }

int Patch::count() const {
    int n = 0;
    for (t_gobj* g = canvas->gl_list; g; g = g->g_next) n++;
    return n;
}

t_object* Patch::obj(const std::string& text) {
    std::vector<t_atom> v = atoms("10 10 " + text);
    // Commas and semicolons travel to the box as the symbols a patch file has.
    for (t_atom& a : v)
        if (a.a_type == A_COMMA) SETSYMBOL(&a, gensym(","));
    int before = count();
    pd_typedmess(&canvas->gl_pd, gensym("obj"), int(v.size()), v.data());
    if (count() == before || !pd_newest()) return nullptr;
    t_gobj* g = canvas->gl_list;
    while (g->g_next) g = g->g_next;
    return pd_checkobject(&g->g_pd);
}

void Patch::connect(t_object* from, int outlet, t_object* to, int inlet) {
    t_atom a[4];
    SETFLOAT(&a[0], canvas_getindex(canvas, &from->te_g));
    SETFLOAT(&a[1], outlet);
    SETFLOAT(&a[2], canvas_getindex(canvas, &to->te_g));
    SETFLOAT(&a[3], inlet);
    pd_typedmess(&canvas->gl_pd, gensym("connect"), 4, a);
}

FObject* self_of(t_object* o) { return reinterpret_cast<BFObject*>(o)->self; }

void Patch::send(t_object* to, int inlet, t_symbol* sel, int argc, t_atom* argv) {
    t_pd* target = &to->ob_pd;
    if (inlet > 0) target = &self_of(to)->inlets.at(size_t(inlet))->pd;
    pd_typedmess(target, sel, argc, argv);
}

void Patch::send(t_object* to, int inlet, const std::string& text) {
    std::vector<t_atom> v = atoms(text);
    if (v.empty()) {
        send(to, inlet, &s_bang, 0, nullptr);
        return;
    }
    if (v[0].a_type == A_SYMBOL) send(to, inlet, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
    else send(to, inlet, &s_list, int(v.size()), v.data());
}

void Patch::canvas_send(const std::string& text) {
    std::vector<t_atom> v = atoms(text);
    pd_typedmess(&canvas->gl_pd, v[0].a_w.w_symbol, int(v.size()) - 1, v.data() + 1);
}

// Records every message it gets, named by its first creation argument.
struct Record : FObject {
    std::string label;
    void constructor(int argc, t_atom2* argv) {
        label = argc && argv[0].a_type == A_SYMBOL ? argv[0].a_w.w_symbol->s_name : "record";
    }
    void anything(int argc, t_atom2* argv) {
        std::ostringstream os;
        os << label << ": ";
        pd_oprint(os, argc - 1, argv + 1);
        records.push_back(os.str());
    }
};
VX_CLASS(Record) {
    c.constructor<&Record::constructor>();
    c.anything<&Record::anything>();
    c.install("vxtest/record", 1, 0);
}

}  // namespace vxtest

static void run_all(void*) {
    int argc = 1;
    char name[] = "vexa_test";
    char* argv[] = {name, nullptr};
    testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::fflush(stdout);
    glob_exit(nullptr, rc);
}

VX_ENTRY void vexa_test_setup() {
    using namespace vxtest;
    vexa_setup_main(vexa_startup_units);
    try {
        fclass_install(&ciRecord, &ciFObject);
        for (auto fn : startups()) fn();
    } catch (const Barf& b) {
        b.error(static_cast<BFObject*>(nullptr), -3, gensym("vexa_test_setup"));
    }
    // With VEXA_TEST_CLASSES_ONLY set, only the test classes are installed,
    // for patches that use them.
    if (std::getenv("VEXA_TEST_CLASSES_ONLY")) return;
    // Runs once the host's scheduler starts, after the patches are loaded.
    static t_clock* clock = clock_new(&clock, host_fn<t_method>(run_all));
    clock_delay(clock, 0);
}

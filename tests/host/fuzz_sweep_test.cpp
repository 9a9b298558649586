// A seeded crash hunt over every class of the library, in the real host:
// boxes made with creation arguments drawn from a small vocabulary, then fed
// random messages, grids of every type and odd shape, their own method
// selectors, feedback through [t a a] and deletions in the middle of a stream.
// What is refused does not matter here; the sanitizers, the watchdog and the
// host staying alive are the checks.
//
// A second sweep builds random graphs of grid objects, as a patch would
// (obj, connect and disconnect messages to the canvas), with wires back into
// themselves, and reactors that answer announcements and values by deleting
// boxes, cutting or adding wires, making boxes, re-sending grids mid-grid or
// reloading an abstraction that receives.
//
// VEXA_FUZZ_SEED=n changes the sweep, VEXA_FUZZ_CLASS=name runs one class,
// VEXA_FUZZ_GRAPHS=n the number of random graphs (a long run by hand),
// VEXA_FUZZ_GRAPH=n replays graph n alone,
// VEXA_FUZZ_TRACE=1 prints every step (to find the step of a report),
// VEXA_FUZZ_WATCHDOG=s sets the seconds after which a hang aborts the host.
#include "host_test.hpp"
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <functional>
#include <mutex>
#include <thread>
#include <unistd.h>

using namespace vxtest;

namespace {

// A bounded pass-through: feedback loops can fan out faster than the host's
// own stack limit can stop them, so each top-level message gets a budget.
t_class* fuse_class;
int fuse_budget = 0;
struct Fuse {
    t_object te;
    t_outlet* out;
};
void* fuse_new() {
    Fuse* x = reinterpret_cast<Fuse*>(pd_new(fuse_class));
    x->out = outlet_new(&x->te, nullptr);
    return x;
}
void fuse_anything(Fuse* x, t_symbol* s, int argc, t_atom* argv) {
    if (fuse_budget-- > 0) outlet_anything(x->out, s, argc, argv);
}
void fuse_setup() {
    fuse_class = class_new(gensym("vxtest/fuse"), t_newmethod(fuse_new), nullptr, sizeof(Fuse), 0, A_NULL);
    class_addanything(fuse_class, t_method(fuse_anything));
}
VX_TEST_STARTUP(fuse_setup);

// Classes that open windows, devices or the GUI's interpreter.
const char* const skipped[] = {"#io.sdl", "parallel_port", "vx/sys_gui"};

// The step being run, for the watchdog and the trace.
std::mutex step_mutex;
std::string step;
bool trace = std::getenv("VEXA_FUZZ_TRACE") != nullptr;
void at(const std::string& s) {
    if (trace) std::fprintf(stderr, "fuzz: %s\n", s.c_str());
    std::lock_guard<std::mutex> l(step_mutex);
    step = s;
}

// Ends the host with the step it hangs in.
struct Watchdog {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread t;
    explicit Watchdog(int seconds) {
        t = std::thread([this, seconds] {
            std::unique_lock<std::mutex> l(m);
            if (cv.wait_for(l, std::chrono::seconds(seconds), [this] { return done; })) return;
            std::lock_guard<std::mutex> s(step_mutex);
            std::fprintf(stderr, "FAIL: fuzz watchdog: no end after %d s at: %s\n", seconds, step.c_str());
            std::fflush(stderr);
            std::abort();  // a core or a debugger shows where the host hangs
        });
    }
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> l(m);
            done = true;
        }
        cv.notify_all();
        t.join();
    }
};

struct Rng {
    uint32 s;
    explicit Rng(uint32 seed) : s(seed * 2654435761u + 12345u) {}
    uint32 next() { return s = s * 1664525u + 1013904223u; }
    int below(int n) { return int((next() >> 8) % uint32(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N> const T& pick(const T (&a)[N]) { return a[below(int(N))]; }
    template <class T> const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }
};

uint32 hash(const char* s) {
    uint32 h = 2166136261u;
    for (; *s; s++) h = (h ^ uint8(*s)) * 16777619u;
    return h;
}

const char* const number_words[] = {"0", "-1", "1", "2", "3", "0.5", "255", "1e10", "-1e10", "nan", "inf", "-inf",
                                    "2147483647", "-2147483648", "-2147483649", "4294967296", "17", "15"};
const char* const symbol_words[] = {"uint8", "int16", "int32", "float32", "b", "s", "i", "f", "+", "-", "*", "/",
                                    "%", "inv+", "sqrt", "atan2", "gamma", "hello", "x.png", "foo", "#", "$1",
                                    "list", "float", "bang", "symbol", "get", "set", "pd", "-1e10"};
const char* const nested_words[] = {"(2 2 # 1 2 3 4)", "(1 2 3)", "()", "(0 #)", "(3 # 0)", "((1) 2)",
                                    "(15 # 1)", "(2 b # 255 0)", "(1 f # nan)", "(2 0 # )"};

double number(const char* w) {
    std::string s = w;
    if (s == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (s == "inf") return std::numeric_limits<float>::infinity();
    if (s == "-inf") return -std::numeric_limits<float>::infinity();
    return std::strtod(w, nullptr);
}

// The creation text: nothing, numbers, symbols, nested lists and commas.
std::string creation_text(Rng& r) {
    std::string t;
    int n = r.below(5);
    for (int i = 0; i < n; i++) {
        switch (r.below(7)) {
        case 0: case 1: case 2: t += std::string(" ") + r.pick(number_words); break;
        case 3: case 4: t += std::string(" ") + r.pick(symbol_words); break;
        case 5: t += std::string(" ") + r.pick(nested_words); break;
        default: t += " ,"; break;
        }
    }
    return t;
}

// The selectors a box answers to on an inlet, from its class record and those above it.
std::vector<t_symbol*> selectors(FClass* fc, int inlet) {
    std::vector<t_symbol*> v;
    for (; fc; fc = fc->super) {
        for (auto& m : fc->methods)
            if (m.first.inlet == inlet || m.first.inlet == INLET_ANY) v.push_back(m.first.sel);
        for (auto& a : fc->attrs) v.push_back(a.first);
    }
    return v;
}

static bool is_library(t_object* o) { return fclasses_pd.count(pd_class(&o->te_g.g_pd)) != 0; }
// Boxes whose right inlets set the size of what they make: values wired
// back there would make grids of millions of elements for each value
// (a patch's own runaway, not the runtime's); they are fed on the left.
static bool sized_by_right_inlets(t_object* o) {
    auto it = fclasses_pd.find(pd_class(&o->te_g.g_pd));
    if (it == fclasses_pd.end()) return false;
    for (const char* n : {"#redim", "#import", "#for", "#inner", "#store"})
        if (it->second->name == gensym(n)) return true;
    return false;
}

class Sweep {
public:
    Sweep(Patch& p, uint32 seed) : p(p), seed(seed) {}

    void run_class(FClass* fc) {
        const char* name = fc->name->s_name;
        Rng r(hash(name) ^ seed);
        for (int round = 0; round < 10; round++) {
            std::string text = name + (round ? creation_text(r) : std::string());
            at(std::string("create [") + text + "]");
            t_object* o = p.obj(text);
            if (!o) continue;
            std::vector<t_object*> boxes{o};
            wire_feedback(r, o, boxes);
            for (int k = 0; k < 60 && !boxes.empty(); k++) {
                t_object* to = boxes[size_t(r.below(int(boxes.size())))];
                if (r.chance(3) && boxes.size() > 1) {
                    remove(to, boxes);
                    continue;
                }
                fuse_budget = 200;
                message(r, fc, to, boxes);
            }
            at(std::string("clear after [") + text + "]");
            for (t_object* b : boxes) glist_delete(p.canvas, &b->te_g);
        }
    }

private:
    Patch& p;
    uint32 seed;
    std::vector<t_object*> helpers;

    static int inlets_of(t_object* o) { return obj_ninlets(o); }

    void remove(t_object* o, std::vector<t_object*>& boxes) {
        at(std::string("delete a box in the middle"));
        boxes.erase(std::find(boxes.begin(), boxes.end(), o));
        glist_delete(p.canvas, &o->te_g);
    }

    // An outlet back into the box through [t a a] and a fuse, the trigger's
    // other outlet into a second fuzzed box.
    void wire_feedback(Rng& r, t_object* o, std::vector<t_object*>& boxes) {
        int nout = obj_noutlets(o), nin = inlets_of(o);
        if (!nout || !nin || !r.chance(60)) return;
        t_object* t = p.obj("t a a");
        t_object* f = p.obj("vxtest/fuse");
        boxes.push_back(t);
        boxes.push_back(f);
        p.connect(o, r.below(nout), t, 0);
        p.connect(t, 0, f, 0);
        p.connect(f, 0, o, r.below(nin));
        FClass* other = nullptr;
        int k = r.below(int(fclasses.size()));
        for (auto& c : fclasses)
            if (!k--) other = c.second;
        if (!other || !other->name || is_skipped(other->name->s_name)) return;
        std::string text = other->name->s_name + creation_text(r);
        at("partner [" + text + "]");
        t_object* q = p.obj(text);
        if (!q) return;
        boxes.push_back(q);
        if (inlets_of(q)) p.connect(t, 1, q, r.below(inlets_of(q)));
    }

    void send(t_object* to, int inlet, t_symbol* sel, std::vector<t_atom2>& v) {
        // Only inlets the library made have a proxy to send to (signal
        // inlets are the host's).
        if (inlet > 0 && (!is_library(to) || inlet >= int(self_of(to)->inlets.size()))) inlet = 0;
        std::string s = std::string("send to inlet ") + std::to_string(inlet) + ": " + sel->s_name;
        for (t_atom2& a : v) {
            char buf[64];
            if (atom_type(a) == A_LIST) std::snprintf(buf, sizeof buf, "(...)");
            else atom_string(&a, buf, sizeof buf);
            s += std::string(" ") + buf;
        }
        at(s);
        p.send(to, inlet, sel, int(v.size()), v.data());
    }

    t_atom2 atom(Rng& r, std::vector<t_binbuf*>& lists) {
        t_atom2 a;
        switch (r.below(6)) {
        case 0: case 1: case 2: SETFLOAT(&a, t_float(number(r.pick(number_words)))); break;
        case 3: case 4: SETSYMBOL(&a, gensym(r.pick(symbol_words))); break;
        default: {
            std::vector<t_atom> in = atoms(std::string(r.pick(nested_words)));
            // "(a b)" read as plain words: drop the parentheses into a real nested list
            std::vector<t_atom> inner;
            for (t_atom& x : in) {
                if (x.a_type == A_SYMBOL) {
                    std::string w = x.a_w.w_symbol->s_name;
                    while (!w.empty() && (w[0] == '(' || w.back() == ')')) w = w[0] == '(' ? w.substr(1) : w.substr(0, w.size() - 1);
                    if (w.empty()) continue;
                    char* end;
                    double d = std::strtod(w.c_str(), &end);
                    if (*end) SETSYMBOL(&x, gensym(w.c_str()));
                    else SETFLOAT(&x, t_float(d));
                }
                inner.push_back(x);
            }
            atom_set_type(a, A_LIST);
            a.a_w.w_binbuf = list_new(int(inner.size()), inner.data());
            lists.push_back(a.a_w.w_binbuf);
        }
        }
        return a;
    }

    // A grid from a source box on the inlet: every type, empty and
    // fifteen-dimensional shapes, odd packets, and sometimes left unfinished
    // while its receiver or its source is deleted.
    void grid(Rng& r, t_object* to, int inlet, std::vector<t_object*>& boxes) {
        static const char* const types[] = {"uint8", "int16", "int32", "float32", "float64", "int64"};
        static const char* const shapes[] = {"", "0", "1", "3", "2 2", "0 3", "3 0 2", "2 3 3", "4 4 3", "5 1 4",
                                             "1 1 1 1 1 1 1 1 1 1 1 1 1 1 2", "17", "2 2 2", "300", "1 2 3 4"};
        static const char* const packets[] = {"1", "7", "3 1 5", "4096", "2 9", "13"};
        static const char* const values[] = {"", "0", "-1 1 255 256", "2147483647 -2147483648 nan inf -inf",
                                             "1e10 -1e10 0.5 3", "1 2 3"};
        t_object* src = p.obj("vxtest/gsrc");
        if (!src) return;
        p.connect(src, 0, to, inlet);
        std::string type = r.pick(types), shape = r.pick(shapes);
        at("grid " + type + " (" + shape + ") to inlet " + std::to_string(inlet));
        p.send(src, 0, "outtype " + type);
        p.send(src, 0, std::string("datatype ") + r.pick(types));
        p.send(src, 0, std::string("packets ") + r.pick(packets));
        p.send(src, 0, std::string("values ") + r.pick(values));
        if (r.chance(20)) {
            p.send(src, 0, "partial 2 " + shape);
            if (r.chance(50) && boxes.size() > 1) {
                remove(to, boxes);  // the receiver goes with a grid half in
                p.send(src, 0, "more 3");
            } else {
                at("grid source deleted in the middle of its grid");
            }
            glist_delete(p.canvas, &src->te_g);
            return;
        }
        p.send(src, 0, "send " + shape);
        glist_delete(p.canvas, &src->te_g);
    }

    void message(Rng& r, FClass* fc, t_object* to, std::vector<t_object*>& boxes) {
        int nin = inlets_of(to);
        int inlet = nin ? r.below(nin) : 0;
        std::vector<t_binbuf*> lists;
        std::vector<t_atom2> v;
        int n = r.below(4);
        int kind = r.below(9);
        if (!nin) return;
        FClass* own = is_library(to) ? fclasses_pd[pd_class(&to->te_g.g_pd)] : nullptr;
        switch (kind) {
        case 0: send(to, inlet, &s_bang, v); break;
        case 1: {
            v.emplace_back();
            SETFLOAT(&v.back(), t_float(number(r.pick(number_words))));
            send(to, inlet, &s_float, v);
            break;
        }
        case 2: {
            for (int i = 0; i < n + 2; i++) v.push_back(atom(r, lists));
            send(to, inlet, &s_list, v);
            break;
        }
        case 3: {
            v.emplace_back();
            SETSYMBOL(&v.back(), gensym(r.pick(symbol_words)));
            send(to, inlet, &s_symbol, v);
            break;
        }
        case 4: case 5: {
            std::vector<t_symbol*> sels = own ? selectors(own, inlet) : std::vector<t_symbol*>{};
            t_symbol* sel = sels.empty() ? gensym(r.pick(symbol_words)) : r.pick(sels);
            if (sel == gensym("grid")) break;  // grid packets only come from grid outlets
            for (int i = 0; i < n; i++) v.push_back(atom(r, lists));
            send(to, inlet, sel, v);
            break;
        }
        case 6: {
            if (own && r.chance(50) && !own->attrs.empty()) {
                int k = r.below(int(own->attrs.size()));
                for (auto& a : own->attrs)
                    if (!k--) {
                        v.emplace_back();
                        SETSYMBOL(&v.back(), a.first);
                    }
            }
            send(to, 0, gensym("get"), v);
            break;
        }
        default:
            if (own) grid(r, to, inlet, boxes);
            break;
        }
        (void)fc;
        for (t_binbuf* b : lists) list_free(b);
    }

public:
    static bool is_skipped(const char* name) {
        if (!std::strncmp(name, "vxtest/", 7)) return true;
        for (const char* s : skipped)
            if (!std::strcmp(s, name)) return true;
        return false;
    }
};

// A folder of its own for whatever the sweep writes, removed afterwards.
struct TempDir {
    std::string path, old;
    TempDir() {
        char cwd[4096];
        old = getcwd(cwd, sizeof cwd) ? cwd : ".";
        char t[] = "/tmp/vexa-fuzz-XXXXXX";
        path = mkdtemp(t) ? t : "";
        if (!path.empty() && chdir(path.c_str()) != 0) path.clear();
    }
    ~TempDir() {
        if (chdir(old.c_str()) != 0) return;
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
};

// ---------------------------------------------------------------- graphs

// The grid objects of the graphs, with arguments that make them take grids.
// No #outer: fed its own answers as its right grid, it squares their size
// with each grid, and the sweep would time grids of millions of elements.
const char* const graph_boxes[] = {
    "# + 1", "# * 2", "# - (1 2)", "#fold +", "#scan +", "#store", "#store (4 # 1)", "#cast f", "#cast b",
    "#cast s", "#to_float", "#to_list", "#finished", "#dim", "#type", "#redim (4)", "#redim (2 3)",
    "#import (3)", "#import (2 2)", "#for 0 5 1", "#inner", "#transpose",
    "#reverse", "#join", "#grade", "#pack 3", "#unpack 3", "#labelling", "#finished", "# + 0", "fz_abs"};
const char* const graph_shapes[] = {"3", "2 2", "1", "0", "17", "50", "10 10", "4 4 3", "300", "3000", "64 64"};

// A reactor has no outlet: what reaches it (an announcement, a value, a bang
// at a grid's end) makes it change the graph around it, from inside the
// send, within a budget for each top-level message.
t_class* react_class;
struct React {
    t_object te;
};
struct GraphSweep;
GraphSweep* reacting = nullptr;
int react_budget = 0;
void* react_new() { return pd_new(react_class); }
void react_anything(React* x, t_symbol* s, int argc, t_atom* argv);
void react_setup() {
    react_class = class_new(gensym("vxtest/react"), t_newmethod(react_new), nullptr, sizeof(React), 0, A_NULL);
    class_addanything(react_class, t_method(react_anything));
}
VX_TEST_STARTUP(react_setup);

extern "C" void canvas_reload(t_symbol* name, t_symbol* dir, t_glist* except);

struct GraphSweep {
    Patch& p;
    Rng r;
    GraphSweep(Patch& p, uint32 seed) : p(p), r(seed) {}

    // The boxes as they are now: reactions delete and replace them.
    std::vector<t_object*> boxes() {
        std::vector<t_object*> v;
        for (t_gobj* g = p.canvas->gl_list; g; g = g->g_next)
            if (t_object* o = pd_checkobject(&g->g_pd)) v.push_back(o);
        return v;
    }
    static bool is_react(t_object* o) { return pd_class(&o->te_g.g_pd) == react_class; }
    static bool is_abstraction(t_object* o) { return pd_class(&o->te_g.g_pd) == canvas_class; }
    t_object* any(const std::vector<t_object*>& v) { return v.empty() ? nullptr : v[size_t(r.below(int(v.size())))]; }
    int index(t_object* o) { return canvas_getindex(p.canvas, &o->te_g); }

    t_object* make() {
        std::string text = r.chance(15) ? "vxtest/react" : r.chance(15) ? "vxtest/gsrc" : r.pick(graph_boxes);
        at("graph: make [" + text + "]");
        return p.obj(text);
    }
    // A wire from a random outlet into a random inlet, the box's own
    // included. The abstraction's outlet is the host's own: a reactor it
    // reaches may not cut the wires it is walking, so it is left unwired.
    void wire(t_object* from = nullptr) {
        std::vector<t_object*> v = boxes();
        if (!from) from = any(v);
        t_object* to = any(v);
        if (!from || !to || !obj_noutlets(from) || !obj_ninlets(to) || is_abstraction(from)) return;
        int o = r.below(obj_noutlets(from)), i = r.below(obj_ninlets(to));
        if (sized_by_right_inlets(to)) i = 0;
        if (obj_issignaloutlet(from, o) || obj_issignalinlet(to, i)) return;
        at("graph: connect " + std::to_string(index(from)) + " " + std::to_string(o) + " " + std::to_string(index(to)) +
           " " + std::to_string(i));
        p.connect(from, o, to, i);
    }
    void unwire() {
        t_object* from = any(boxes());
        if (!from || !obj_noutlets(from)) return;
        int o = r.below(obj_noutlets(from));
        t_outlet* out;
        t_outconnect* oc = obj_starttraverseoutlet(from, &out, o);
        if (!oc) return;
        t_object* to;
        t_inlet* in;
        int which;
        obj_nexttraverseoutlet(oc, &to, &in, &which);
        std::string m = "disconnect " + std::to_string(index(from)) + " " + std::to_string(o) + " " +
                        std::to_string(index(to)) + " " + std::to_string(which);
        at("graph: " + m);
        p.canvas_send(m);
    }
    // A reactor deletes no abstraction: the host's own inlet or outlet
    // objects inside it may be delivering (the host's hazard).
    void remove(t_object* self) {
        t_object* o = any(boxes());
        if (!o || o == self || (self && is_abstraction(o))) return;
        at("graph: delete box " + std::to_string(index(o)));
        glist_delete(p.canvas, &o->te_g);
    }
    // A grid into a random box: from a source (whole, half and left, or
    // continued), or as a list or a float at one of its inlets.
    void feed() {
        std::vector<t_object*> v = boxes();
        t_object* o = any(v);
        t_class* source = fclasses[gensym("vxtest/gsrc")]->bfclass;
        if (r.chance(50))
            for (t_object* b : v)
                if (pd_class(&b->te_g.g_pd) == source && r.chance(50)) o = b;
        if (!o || !is_library(o)) return;
        std::string shape = r.pick(graph_shapes);
        if (pd_class(&o->te_g.g_pd) == source) {
            static const char* const types[] = {"uint8", "int16", "int32", "float32"};
            p.send(o, 0, std::string("outtype ") + r.pick(types));
            p.send(o, 0, std::string("packets ") + (r.chance(50) ? "7" : "4096"));
            std::string m = r.chance(60) ? "send " + shape : r.chance(50) ? "partial 5 " + shape : "more 50";
            at("graph: source " + std::to_string(index(o)) + ": " + m);
            p.send(o, 0, m);
            return;
        }
        int inlet = obj_ninlets(o) ? r.below(obj_ninlets(o)) : 0;
        if (inlet >= int(self_of(o)->inlets.size())) inlet = 0;
        std::string m = r.chance(50) ? "1 2 3" : r.chance(50) ? "5" : "bang";
        at("graph: to box " + std::to_string(index(o)) + " inlet " + std::to_string(inlet) + ": " + m);
        p.send(o, inlet, m);
    }
    // Only between top-level messages, for the same reason; a grid left
    // half-way may still be coming into it.
    void reload(t_object* self) {
        if (self) return;
        for (t_object* o : boxes())
            if (is_abstraction(o)) {
                at("graph: reload fz_abs");
                canvas_reload(gensym("fz_abs"), canvas_getdir(reinterpret_cast<t_canvas*>(o)), nullptr);
                return;
            }
    }
    void react(t_object* self) {
        switch (r.below(8)) {
        case 0: case 1: return remove(self);
        case 2: return unwire();
        case 3: return wire();
        case 4: {
            t_object* o = make();
            if (o) wire(o), wire();
            return;
        }
        case 5: case 6: return feed();
        default: return reload(self);
        }
    }

    void run(int steps) {
        int n = 3 + r.below(8);
        for (int i = 0; i < n; i++) make();
        p.obj("vxtest/gsrc");
        p.obj("vxtest/react");
        for (int i = 0; i < n * 2; i++) wire();
        for (int k = 0; k < steps; k++) {
            react_budget = 20;
            if (r.chance(10)) react(nullptr);
            else feed();
        }
        at("graph: clear");
        p.canvas_send("clear");
    }
};

void react_anything(React* x, t_symbol*, int, t_atom*) {
    if (!reacting || react_budget-- <= 0) return;
    reacting->react(&x->te);  // nothing of x is read after this: it may be gone
}

}  // namespace

TEST(FuzzSweep, GridGraphsSurviveFeedbackDeletionAndRepatching) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // An abstraction that the graphs use and that reactors reload.
    FILE* f = std::fopen("fz_abs.pd", "w");
    ASSERT_TRUE(f);
    std::fputs("#N canvas 0 0 450 300 12;\n#X obj 10 10 inlet;\n#X obj 10 40 # + 1;\n#X obj 10 70 #to_float;\n"
               "#X obj 10 100 outlet;\n#X obj 100 10 inlet;\n#X connect 0 0 1 0;\n#X connect 1 0 2 0;\n"
               "#X connect 2 0 3 0;\n#X connect 4 0 1 1;\n", f);
    std::fclose(f);
    const char* seed_text = std::getenv("VEXA_FUZZ_SEED");
    uint32 seed = seed_text ? uint32(std::strtoul(seed_text, nullptr, 10)) : 1;
    const char* graphs_text = std::getenv("VEXA_FUZZ_GRAPHS");
    int graphs = graphs_text ? std::atoi(graphs_text) : 100;
    const char* first_text = std::getenv("VEXA_FUZZ_GRAPH");  // replays one graph of a long run
    int first = first_text ? std::atoi(first_text) : 0;
    if (first_text) graphs = first + 1;
    const char* limit = std::getenv("VEXA_FUZZ_WATCHDOG");
    Watchdog dog(limit ? std::atoi(limit) : 200);
    for (int g = first; g < graphs; g++) {
        at("graph " + std::to_string(g));
        Console con;
        Patch p;
        GraphSweep s(p, hash("graphs") ^ (seed * 7919u + uint32(g)));
        reacting = &s;
        s.run(40);
        reacting = nullptr;
    }
    at("done");
    SUCCEED();
}

TEST(FuzzSweep, EveryClassSurvivesRandomBoxesMessagesAndGrids) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const char* only = std::getenv("VEXA_FUZZ_CLASS");
    const char* seed_text = std::getenv("VEXA_FUZZ_SEED");
    uint32 seed = seed_text ? uint32(std::strtoul(seed_text, nullptr, 10)) : 1;
    const char* limit = std::getenv("VEXA_FUZZ_WATCHDOG");
    Watchdog dog(limit ? std::atoi(limit) : 200);
    std::vector<FClass*> classes;
    for (auto& c : fclasses)
        if (c.second->name && c.second->bfclass && !Sweep::is_skipped(c.second->name->s_name) && (!only || !std::strcmp(only, c.second->name->s_name)))
            classes.push_back(c.second);
    ASSERT_FALSE(classes.empty());
    int made = 0;
    for (FClass* fc : classes) {
        Console con;
        Patch p;
        Sweep s(p, seed);
        s.run_class(fc);
        made++;
    }
    at("done");
    EXPECT_EQ(made, int(classes.size()));
}

// Every message to every inlet of a library object arrives here.
#include "vexa/vexa.hpp"

namespace vexa {
static t_symbol* simple_selector(const t_atom& a) {
    switch (a.a_type) {
    case A_FLOAT: return &s_float;
    case A_SYMBOL: return &s_symbol;
    case A_POINTER: return &s_pointer;
    default: return nullptr;
    }
}

// Where a message of one selector at one inlet of one class goes: the same
// few messages reach the same objects again and again, and each lookup walks
// ordered maps up the superclass chain. A direct-mapped table remembers the
// answers; declaring a method or a class anywhere forgets them all.
namespace {
enum Route { to_inlet, to_any_inlet, to_anything, unrouted };
struct Resolved {
    t_class* pc = nullptr;
    int inlet = 0;
    t_symbol* sel = nullptr;
    unsigned generation = 0;
    FClass* fc = nullptr;
    Route route = unrouted;
    FMethod m = nullptr;
    const GridHandler* grid = nullptr;  // for "grid" at a grid inlet: its handlers
};
Resolved routes[1024];

// The handlers of the grid inlet whose "grid" method m is, in the class or
// one it derives from; null for any other method.
const GridHandler* grid_inlet_of(FClass* fc, int inlet, FMethod m) {
    for (; fc; fc = fc->super)
        for (const GridInletEntry& e : fc->grid_inlets)
            if (e.inlet == inlet && e.begin == m) return e.handler;
    return nullptr;
}

const Resolved& resolve(BFObject* bself, int winlet, t_symbol* sel) {
    t_class* pc = pd_class(&bself->te.ob_pd);
    size_t h = (reinterpret_cast<uintptr_t>(pc) >> 4) ^ (reinterpret_cast<uintptr_t>(sel) >> 3) ^
               (size_t(unsigned(winlet)) * 0x9e3779b1u);
    Resolved& r = routes[(h ^ (h >> 10)) & 1023];
    if (r.pc == pc && r.inlet == winlet && r.sel == sel && r.generation == method_generation) return r;
    r = Resolved();
    r.pc = pc, r.inlet = winlet, r.sel = sel, r.generation = method_generation;
    // Not a library class (a host object that an announcement reaches): remembered as such.
    FClass* fc = fclass_of(bself);
    if (!fc) return r;
    Route route = unrouted;
    FMethod m = method_lookup(fc, winlet, sel);
    if (m) route = to_inlet;
    else if ((m = method_lookup(fc, INLET_ANY, sel))) route = to_any_inlet;
    else if ((m = method_lookup(fc, INLET_NONE, &s_anything))) route = to_anything;
    r.fc = fc, r.route = route, r.m = m;
    if (sel == s_grid && route == to_inlet) r.grid = grid_inlet_of(fc, winlet, m);
    return r;
}
}  // namespace

// The private copy of the atoms has two free places in front, for the inlet
// number and the selector. Short messages stay on the stack; long lists go to
// the heap, so that the stack does not grow with the length of a list.
static void dispatch(BFObject* bself, int winlet, t_symbol* sel, int argc, t_atom2* argv) {
    FObject* self = bself->self;
    const Resolved& to = resolve(bself, winlet, sel);
    FClass* fc = to.fc;
    if (!self || !fc) RAISE("the object is not constructed");
    Route route = to.route;
    FMethod m = to.m;
    const int on_stack = 64;
    t_atom local[on_stack + 2];
    std::vector<t_atom> heap;
    t_atom* buf = local;
    if (argc > on_stack) {
        heap.resize(size_t(argc) + 2);
        buf = heap.data();
    }
    if (argc == 1) buf[2] = argv[0];  // most messages: no call to copy one atom
    else if (argc > 0) std::memcpy(buf + 2, argv, sizeof(t_atom) * size_t(argc));
    t_atom2* v = atom2(buf);

    switch (route) {
    case to_inlet: return m(self, argc, v + 2);
    case to_any_inlet:
        SETFLOAT(&v[1], t_float(winlet));
        return m(self, argc + 1, v + 1);
    case to_anything:
        SETFLOAT(&v[0], t_float(winlet));
        SETSYMBOL(&v[1], sel);
        return m(self, argc + 2, v);
    case unrouted: break;
    }
    if (sel == &s_list) {
        if (argc == 0) {
            if (FMethod m = method_lookup(fc, winlet, &s_bang)) return m(self, 0, v + 2);
        } else if (argc == 1) {
            if (t_symbol* s = simple_selector(v[2])) return BFObject_anything(bself, winlet, s, 1, v + 2);
        } else if (winlet == 0) {
            // Spread right to left: the leftmost inlet receives last. An
            // answer at one inlet may delete the object (held here, but
            // without its box): the rest of the list then goes nowhere.
            for (int i = std::min(argc, self->ninlets) - 1; i >= 0 && !self->gone; i--)
                if (t_symbol* s = simple_selector(v[2 + i]); s && i < self->ninlets) BFObject_anything(bself, i, s, 1, v + 2 + i);
            return;
        }
    }
    pd_error(bself, "method '%s' not found for inlet %d in class '%s'", sel->s_name, winlet,
             fc->name ? fc->name->s_name : "?");
}

namespace {
// Runs a method of an object: a failure ends the grids it started and left
// short, and is reported against its box (while it has one).
template <class F> void run_method(BFObject* bself, int winlet, t_symbol* sel, F&& f) {
    FObject* self = bself->self;
    ObjectHold hold(self);
    const uint64 mark = grid_serial_now();
    guarded(f, [&](const Barf& b) {
        grid_end_since(self, mark);
        b.error(self && self->gone ? nullptr : bself, winlet, sel);
    });
}
}  // namespace

void BFObject_anything(BFObject* bself, int winlet, t_symbol* sel, int argc, t_atom2* argv) {
    // A box the host deleted while its code runs takes no more messages.
    if (bself->self && bself->self->gone) return;
    run_method(bself, winlet, sel, [&] { dispatch(bself, winlet, sel, argc, argv); });
}

void object_entry(BFObject* bself, t_symbol* what, void (*f)(FObject* self, void* ctx), void* ctx) {
    FObject* self = bself->self;
    if (!self || self->gone) return;
    run_method(bself, 0, what, [&] { f(self, ctx); });
}

const GridHandler* grid_left_inlet_of(t_object* o) {
    return is_library_object(o) ? resolve(reinterpret_cast<BFObject*>(o), 0, s_grid).grid : nullptr;
}

void grid_begin_direct(t_object* receiver, const GridHandler* handler, GridOut* go) {
    BFObject* bself = reinterpret_cast<BFObject*>(receiver);
    run_method(bself, 0, s_grid, [&] { grid_inlet_at(bself->self, 0, handler).begin_held(go); });
}

void BFObject_anything0(BFObject* bself, t_symbol* sel, int argc, t_atom2* argv) {
    BFObject_anything(bself, 0, sel, argc, argv);
}

void BFProxy_anything(BFProxy* p, t_symbol* sel, int argc, t_atom2* argv) {
    BFObject_anything(p->parent, p->id, sel, argc, argv);
}
}  // namespace vexa

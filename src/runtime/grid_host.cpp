// Where grid transfers meet the host: object texts, reports, the "grid"
// announcement and the senders an object holds. Only these functions live here, so that host-free
// programs (tests, benchmarks) can stand in for them and drive the whole
// protocol without pd.
#include "vexa/vexa.hpp"
extern "C" {
#include <m_imp.h>
}

namespace vexa {
// An object whose box the host deleted while its code ran has no box any more.
std::string grid_object_text(FObject* o) { return o && !o->gone ? o->bself->binbuf_string() : "[???]"; }

void grid_report(FObject* o, const Barf& b) { b.error(o && !o->gone ? o->bself : nullptr, -1, s_grid); }

namespace {
// Every announcement asks of each receiver whether its left inlet is a
// library grid inlet: remembered by host class.
struct LeftGridInlet {
    t_class* pc = nullptr;
    unsigned generation = 0;
    const GridHandler* handler = nullptr;
};
LeftGridInlet left_grid_inlets[256];

const GridHandler* left_grid_inlet(t_object* o) {
    t_class* pc = pd_class(&o->ob_pd);
    LeftGridInlet& c = left_grid_inlets[(reinterpret_cast<uintptr_t>(pc) >> 4) & 255];
    if (c.pc != pc || c.generation != method_generation) {
        c.pc = pc;
        c.generation = method_generation;
        c.handler = grid_left_inlet_of(o);
    }
    return c.handler;
}
}  // namespace

void grid_announce(FObject* parent, int outlet, GridOut* go) {
    if (parent->gone) return;  // no outlets left: nobody hears of it
    if (outlet < 0 || outlet >= parent->noutlets) RAISE("GridOut: no outlet %d", outlet);
    // Each connection in the host's order. The left grid inlet of a library
    // object is begun directly, as its "grid" method would be; every other
    // receiver gets the message as the outlet would send it. No loop of
    // grid objects can announce forever: a grid coming round again meets
    // its own inlet busy and is refused.
    outlet_walk(parent, outlet, [](t_pd* r, void* v) {
        GridOut* go = static_cast<GridOut*>(v);
        const GridHandler* h = nullptr;
        if (pd_class(r)->c_patchable) {
            t_object* to = reinterpret_cast<t_object*>(r);
            h = left_grid_inlet(to);
            if (h && reinterpret_cast<BFObject*>(to)->self) return grid_begin_direct(to, h, go);
        }
        t_atom2 a = grid_announcement(go);
        pd_typedmess(r, s_grid, 1, &a);
    }, go);
}

GridOut* grid_held_sender(FObject* o, int outlet) {
    return outlet >= 0 && size_t(outlet) < o->grid_out.size() ? o->grid_out[size_t(outlet)].get() : nullptr;
}

void grid_hold_sender(FObject* o, int outlet, GridOut* go) {
    if (outlet < 0) return;
    if (o->grid_out.size() <= size_t(outlet)) o->grid_out.resize(size_t(outlet) + 1);
    o->grid_out[size_t(outlet)] = go;
}

void grid_object_enter(FObject* o) { object_hold(o); }

bool grid_object_running(FObject* o) { return o->gone && o->holds > 0; }

void grid_object_leave(FObject* o) { object_release(o); }

bool grid_send_enter(FObject* o) { return send_enter(o && !o->gone ? &o->bself->te : nullptr); }

void grid_send_leave() { send_leave(); }

FObject* grid_walking_object() { return walking_object; }
}  // namespace vexa

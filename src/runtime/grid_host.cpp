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
    t_atom2 a = grid_announcement(go);
    // Each connection in the host's order. The left grid inlet of a library
    // object is begun directly, as its "grid" method would be; every other
    // receiver gets the message as the outlet would send it. The next
    // connection is read after each delivery, as the host reads it.
    t_object* from = &parent->bself->te;
    t_outlet* o;
    t_outconnect* oc = obj_starttraverseoutlet(from, &o, outlet);
    // No loop of grid objects can announce forever: a grid coming round
    // again meets its own inlet busy and is refused.
    while (oc) {
        t_object* to;
        t_inlet* in;
        int which;
        obj_nexttraverseoutlet(oc, &to, &in, &which);
        const GridHandler* h = in ? nullptr : left_grid_inlet(to);
        if (h && reinterpret_cast<BFObject*>(to)->self) grid_begin_direct(to, h, go);
        else pd_typedmess(in ? reinterpret_cast<t_pd*>(in) : &to->ob_pd, s_grid, 1, &a);
        oc = obj_nexttraverseoutlet(oc, &to, &in, &which);
    }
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
}  // namespace vexa

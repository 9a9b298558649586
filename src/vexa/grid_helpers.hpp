// Helpers the grid classes of several subsystems share: the dispatch on an
// element type, scratch blocks, and right inlets that store their grid.
#pragma once

#include "vexa/stream.hpp"
#include <cstring>
#include <vector>

namespace vexa {
// A scratch block of n elements of T, kept by an object from packet to packet
// so that packets need no allocation of their own.
template <class T> T* scratch_of(std::vector<uint64>& s, long n) {
    s.resize(size_t((n * long(sizeof(T)) + 7) / 8));
    return reinterpret_cast<T*>(s.data());
}

// A grid kept whole as it arrives. While every packet is the sender's own
// grid's memory, in order (GridOut::send_from), that grid is held instead of
// copied: whoever writes into a grid in place unshares it first, so what is
// held stays as it was sent. A packet from anywhere else (converted, gathered,
// queued, fed by hand) turns it into a copy of its own, what came before
// included.
struct ArrivingGrid {
    P<Grid> grid;
    bool own = false;     // grid is this transfer's copy
    bool failed = false;  // the copy could not be made: the grid is dropped
    template <class T> void take(GridInlet& in, long n, const T* data) {
        if (failed) return;
        if (!own) {
            Grid* s = in.sender() ? in.sender()->source() : nullptr;
            bool same = s && (grid ? grid.get() == s : in.dex == 0 && s->nt == in.nt && s->dim == in.dim);
            if (same && data == s->as<T>() + in.dex) {
                if (!grid) grid = s;
                return;
            }
            P<Grid> copy;
            try {
                copy = new Grid(in.dim, in.nt);
            } catch (...) {
                failed = true;
                grid = nullptr;
                throw;
            }
            if (grid) std::memcpy(copy->data, grid->data, size_t(in.dex) * sizeof(T));
            grid = copy;
            own = true;
        }
        std::memcpy(grid->as<T>() + in.dex, data, size_t(n) * sizeof(T));
    }
    // At the end of the transfer: the grid, or null when it did not come whole.
    P<Grid> whole(GridInlet& in) {
        if (failed || !in.whole()) return nullptr;
        if (!grid) grid = new Grid(in.dim, in.nt);  // no elements were sent: none were needed
        return grid;
    }
};

// The right inlet of a class that keeps a right grid: the grid is built aside
// as it comes (or held, see ArrivingGrid) and takes the slot's place at its
// end, only if it came whole; until then, and after a grid that stopped
// short, the previous one stays, so nothing ever reads elements that were
// never written. A message that set the slot meanwhile wins over the grid
// under way. True at the end of the grid that took the slot's place.
struct RightGrid {
    ArrivingGrid incoming;
    P<Grid> was;  // the slot at the begin, held so that its address is not reused
    bool dropped = false;
};
template <class T> bool store_right(P<Grid>& slot, GridInlet& in, long n, T* data, bool checked = false) {
    if (n == GRID_BEGIN) {
        if (checked && slot.dc) slot.dc(in.dim, in.nt);
        in.keep(RightGrid{{}, slot});
        return false;
    }
    RightGrid& g = in.kept<RightGrid>();
    if (grid_data(n)) {
        if (!g.dropped) g.incoming.take(in, n, data);
        return false;
    }
    if (n != GRID_END || g.dropped || slot.get() != g.was.get()) return false;
    P<Grid> w = g.incoming.whole(in);
    if (!w) return false;
    slot = w;
    return true;
}
// A setting that clears the slot while its right grid is under way wins too:
// that grid is dropped at its end (one that sets another grid is noticed
// without this).
inline void drop_right_grid(FObject* self, int inlet) {
    if (size_t(inlet) >= self->in.size() || !self->in[size_t(inlet)]) return;
    if (RightGrid* g = self->in[size_t(inlet)]->kept_if<RightGrid>()) {
        g->dropped = true;
        g->incoming = ArrivingGrid();
    }
}
// The same for a right grid checked by its slot's constraint at the begin: a
// refusal keeps the old grid and refuses the transfer.
template <class T> bool store_right_checked(P<Grid>& slot, GridInlet& in, long n, T* data) {
    return store_right(slot, in, n, data, true);
}
}  // namespace vexa

// Helpers the grid classes of several subsystems share: the dispatch on an
// element type, scratch blocks, and right inlets that store their grid.
#pragma once

#include "vexa/stream.hpp"
#include <cstring>
#include <vector>

namespace vexa {
// Calls f with a null pointer of the C++ type of nt; int64 and float64 are
// refused with "type '%s' not available here".
template <class F> void with_type(NumberTypeE nt, F&& f) {
    switch (nt) {
    case uint8_e: return f((uint8*)nullptr);
    case int16_e: return f((int16*)nullptr);
    case int32_e: return f((int32*)nullptr);
    case float32_e: return f((float32*)nullptr);
    default: RAISE("type '%s' not available here", number_type_name(nt));
    }
}

// A scratch block of n elements of T, kept by an object from packet to packet
// so that packets need no allocation of their own.
template <class T> T* scratch_of(std::vector<uint64>& s, long n) {
    s.resize(size_t((n * long(sizeof(T)) + 7) / 8));
    return reinterpret_cast<T*>(s.data());
}

// The right inlet of a class that keeps its right grid as it comes: a new
// grid replaces r at the begin and fills as the data arrives. A message that
// sets r meanwhile wins: the rest is dropped unless r keeps the shape.
template <class T> void store_right(P<Grid>& r, GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) r = new Grid(in.dim, in.nt);
    if (!grid_data(n) || !r || r->nt != in.nt || r->dim != in.dim) return;
    std::memcpy(r->as<T>() + in.dex, data, size_t(n) * sizeof(T));
}

// The same for a right grid checked by its slot's constraint (a refusal keeps
// the old grid and refuses the transfer). It starts cleared, so that a left
// grid that comes before all of it, or a transfer that stops short, reads
// zeros rather than stale memory.
template <class T> void store_right_checked(P<Grid>& slot, GridInlet& in, long n, T* data) {
    if (n == GRID_BEGIN) assign_checked(slot, new Grid(in.dim, in.nt, true));
    if (!grid_data(n) || !slot || slot->nt != in.nt || slot->dim != in.dim) return;
    std::memcpy(slot->as<T>() + in.dex, data, size_t(n) * sizeof(T));
}
}  // namespace vexa

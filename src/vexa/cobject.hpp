// Reference counting for grids, grid inlets, grid outlets and bit packings.
#pragma once

#include "vexa/base.hpp"

namespace vexa {
struct Dim;

// Base of every reference-counted object; deleted when the last P lets go.
struct CObject {
    int refcount = 0;
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

inline void cobject_ref(CObject* c) { if (c) c->refcount++; }
inline void cobject_unref(CObject* c) { if (c && --c->refcount == 0) delete c; }

// Checks that a grid suits the place it is recorded in; throws Barf otherwise.
typedef void (*GridConstraint)(const Dim& dim, NumberTypeE nt);

// The counting pointer. The pointee is held as its CObject part, so that a
// P<T> member can be destroyed where T is only declared (FObject holds its
// grid inlets and grid outlet this way); T must be complete only where the
// pointer is set or followed.
template <class T> struct P {
    CObject* c = nullptr;
    GridConstraint dc = nullptr;  // recorded with but(); never evaluated here

    P() = default;
    P(T* t) : c(t) { cobject_ref(c); }
    P(const P& o) : c(o.c) { cobject_ref(c); }
    P(P&& o) noexcept : c(o.c) { o.c = nullptr; }
    ~P() { cobject_unref(c); }
    P& operator=(const P& o) { reset(o.c); return *this; }
    P& operator=(P&& o) noexcept {
        if (this != &o) { cobject_unref(c); c = o.c; o.c = nullptr; }
        return *this;
    }
    P& operator=(T* t) { reset(t); return *this; }
    P& but(GridConstraint k) { dc = k; return *this; }

    T* get() const { return static_cast<T*>(c); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return c != nullptr; }

private:
    void reset(CObject* n) {
        cobject_ref(n);   // before the release: n may be the current pointee
        CObject* old = c;
        c = n;
        cobject_unref(old);
    }
};
}  // namespace vexa

// The spy on a patch window's pointer and keys, and the proxy that listens to
// the window's receive name for it. The proxy outlives its spy by one clock
// tick, so that a spy may go away while the host is still delivering to it.
#pragma once

#include "vexa/vexa.hpp"

namespace vexa {
struct MouseSpyProxy : FObject {
    t_clock* clock = nullptr;
    t_symbol* rcv = nullptr;
    t_pd* snd = nullptr;

    void constructor(t_symbol* name);
    ~MouseSpyProxy() noexcept(false) override;
    void anything(int argc, t_atom2* argv);
    // Listens to name instead of the current receive name (null: to none).
    void rebind(t_symbol* name);
    // Detaches from the spy now and frees itself once the current message is handled.
    void release();
    static void bye(BFObject* bself);
};

struct MouseSpy : FObject {
    int32 y = 0;
    int32 x = 0;
    int32 flags = 0;
    t_pd* snd = nullptr;
    BFObject* proxy = nullptr;

    void constructor(t_symbol* name);
    ~MouseSpy() noexcept(false) override;
    void _0_mouse(int32 x, int32 y, int32 b, int32 m);
    void _0_mouseup(int32 x, int32 y, int32 b, int32 m);
    void _0_motion(int32 x, int32 y, int32 m);
    void _0_key(int32 state, t_atom2 key, int32 shift);
    void anything(int argc, t_atom2* argv);

    MouseSpyProxy* the_proxy() const { return static_cast<MouseSpyProxy*>(proxy->self); }

private:
    void send(t_symbol* sel, t_symbol* key = nullptr);
};

extern t_symbol *s_default, *s_empty;
// Makes an object by name as a typed box would, without a box (null: none made).
BFObject* make_inner_object(const char* name, int argc, t_atom* argv);
}  // namespace vexa

// One object listening on many receive names at once.
#include "vexa/vexa.hpp"

namespace vexa {
struct Receives;

// A bare host receiver bound to one name; it reports to its object.
struct ReceivesProxy {
    t_pd x_pd;
    Receives* parent;
    t_symbol* suffix;
};
static t_class* ReceivesProxy_class;

struct Receives : FObject {
    // Bound entries must keep their address: the vector is resized only
    // while none of them is bound.
    std::vector<ReceivesProxy> rp;
    size_t nbound = 0;  // entries 0..nbound-1 are bound
    t_symbol* prefix = &s_;

    t_symbol* local(t_symbol* suffix) const { return symprintf("%s%s", prefix->s_name, suffix->s_name); }

    void do_bind(int argc, t_atom2* argv) {
        rp.assign(size_t(argc), ReceivesProxy{nullptr, nullptr, nullptr});
        for (int i = 0; i < argc; i++) {
            ReceivesProxy& e = rp[size_t(i)];
            e.x_pd = ReceivesProxy_class;
            e.parent = this;
            e.suffix = argv[i];  // a non-symbol ends the binding here
            pd_bind(&e.x_pd, local(e.suffix));
            nbound = size_t(i) + 1;
        }
    }
    void do_unbind() {
        for (size_t i = 0; i < nbound; i++) pd_unbind(&rp[i].x_pd, local(rp[i].suffix));
        nbound = 0;
    }
    void constructor(int argc, t_atom2* argv) {
        if (argc < 1) return;
        t_symbol* p = argv[0];
        prefix = p == gensym("empty") ? &s_ : p;
        do_bind(argc - 1, argv + 1);
    }
    ~Receives() { do_unbind(); }

    void _0_list(int argc, t_atom2* argv) {
        do_unbind();
        do_bind(argc, argv);
    }
    void _0_symbol(t_symbol* s) {
        t_atom2 a(A_SYMBOL, s);
        _0_list(1, &a);
    }
};
// Every message sent to a bound name: the name first, then the message.
static void ReceivesProxy_anything(ReceivesProxy* e, t_symbol* s, int argc, t_atom* argv) {
    // The first send may replace the names and free this entry: what the
    // second send needs is read before it. A receiver may delete the object
    // too: it is held as through a method.
    struct Message {
        t_symbol* suffix;
        t_symbol* s;
        int argc;
        t_atom* argv;
    } m{e->suffix, s, argc, argv};
    object_entry(e->parent->bself, "receive", [&m](FObject* self) {
        self->out[1](m.suffix);
        self->out[0](m.s, m.argc, m.argv);
    });
}

VX_CLASS(Receives, FObject, messages, Shunt) {
    c.constructor<&Receives::constructor>();
    c.method<&Receives::_0_list>(0, "list");
    c.method<&Receives::_0_symbol>(0, "symbol");
    c.install("receives", 1, 2);
    ReceivesProxy_class = class_new(gensym("receives.proxy"), nullptr, nullptr, sizeof(ReceivesProxy),
                                    CLASS_PD | CLASS_NOINLET, A_NULL);
    class_addanything(ReceivesProxy_class, host_fn<t_method>(ReceivesProxy_anything));
}
}  // namespace vexa

// The host object and the library object: creation from a typed box, inlets
// and outlets, loadbang, destruction.
#include "vexa/vexa.hpp"
extern "C" {
#include <g_canvas.h>
#include <m_imp.h>
}

namespace vexa {
const FObject::Creation* FObject::creating = nullptr;

int handle_parens(int argc, t_atom* argv) {
    std::vector<t_binbuf*> made;
    return handle_parens(argc, argv, &made);
}

int handle_parens(int argc, t_atom* argv, std::vector<t_binbuf*>* made) {
    const int max_depth = 16;
    int j = 0, d = 0;
    int stack[max_depth];
    t_binbuf* scratch = binbuf_new();
    auto fail = [&](const Barf& b) {
        binbuf_free(scratch);
        throw b;
    };
    for (int i = 0; i < argc; i++) {
        t_atom a = argv[i];  // j <= i: read before writing
        int closes = 0;
        if (a.a_type == A_SYMBOL) {
            const char* name = a.a_w.w_symbol->s_name;
            const char* b = name;
            const char* e = name + std::strlen(name);
            while (b < e && *b == '(') {
                if (d == max_depth) fail(Barf("too many nested lists (>%d)", max_depth));
                stack[d++] = j;
                b++;
            }
            while (e > b && e[-1] == ')') {
                closes++;
                e--;
            }
            if (b == name && !closes) {
                if (a.a_w.w_symbol == s_comma) SETCOMMA(&a);
                argv[j++] = a;
            } else if (e > b) {
                std::string text(b, size_t(e - b));
                binbuf_text(scratch, text.c_str(), text.size());
                int n = binbuf_getnatom(scratch);
                t_atom* v = binbuf_getvec(scratch);
                if (n == 1 && v[0].a_type == A_FLOAT) argv[j] = v[0];
                else if (n > 0 && v[0].a_type == A_COMMA) argv[j] = v[0];
                else SETSYMBOL(&argv[j], gensym(text.substr(0, 999).c_str()));
                j++;
            }
        } else {
            argv[j++] = a;
        }
        for (int k = 0; k < closes; k++) {
            if (!d) fail(Barf("close-paren without open-paren"));
            int p = stack[--d];
            t_binbuf* l = list_new(j - p, argv + p);
            made->push_back(l);
            argv[p].a_type = A_LIST;
            argv[p].a_w.w_binbuf = l;
            j = p + 1;
        }
    }
    binbuf_free(scratch);
    if (d) RAISE("too many open-paren (%d)", d);
    return j;
}

static void boxes_sized_again();

void* BFObject_new(t_symbol* s, int argc, t_atom* argv) {
    auto it = fclasses.find(s);
    if (it == fclasses.end() || !it->second->bfclass) {
        post("VX: class not found: '%s'", s->s_name);
        return nullptr;
    }
    FClass* fc = it->second;
    boxes_sized_again();
    BFObject* bself = reinterpret_cast<BFObject*>(pd_new(fc->bfclass));
    std::vector<t_atom> args(argv, argv + argc);
    int n = argc;
    bool failed = false;
    guarded(
        [&] {
            if (fc->flags & CLASS_NOPARENS) {
                for (t_atom& a : args)
                    if (a.a_type == A_SYMBOL && a.a_w.w_symbol == s_comma) SETCOMMA(&a);
            } else {
                n = handle_parens(argc, args.data());
            }
            int nalloc = n;
            if (fc->flags & CLASS_NOCOMMA) {
                for (int i = 0; i < n; i++)
                    if (args[size_t(i)].a_type == A_COMMA) SETSYMBOL(&args[size_t(i)], s_comma);
            } else {
                for (int i = 0; i < n; i++)
                    if (args[size_t(i)].a_type == A_COMMA) { nalloc = i; break; }
            }
            bself->self = nullptr;
            bself->te.te_binbuf = nullptr;
            bself->self = fc->allocator(bself, s, nalloc, atom2(args.data()));
            if (nalloc == n) n = 0;  // no creation messages
        },
        [&](const Barf& b) {
            b.error(s, argc, argv);
            failed = true;
        });
    if (failed) {
        bself->self = nullptr;
        pd_free(&bself->te.ob_pd);
        return nullptr;
    }
    // The comma-separated groups after the first go to the object as messages.
    // The host gives the box its text only after this returns: until then
    // errors from these messages name the box by the text it is made from.
    if (n) {
        bself->te.te_binbuf = binbuf_new();
        t_atom head;
        SETSYMBOL(&head, s);
        binbuf_add(bself->te.te_binbuf, 1, &head);
        binbuf_add(bself->te.te_binbuf, argc, argv);
    }
    for (int i = 0; i < n;) {
        if (args[size_t(i)].a_type != A_COMMA) { i++; continue; }
        int b = ++i;
        while (i < n && args[size_t(i)].a_type != A_COMMA) i++;
        if (i > b && args[size_t(b)].a_type == A_SYMBOL)
            pd_typedmess(&bself->te.ob_pd, args[size_t(b)].a_w.w_symbol, i - b - 1, args.data() + b + 1);
    }
    if (n) {
        binbuf_free(bself->te.te_binbuf);
        bself->te.te_binbuf = nullptr;
    }
    return bself;
}

// A box whose code still runs when the host deletes it outlives the
// deletion until that code returns, so that whatever the code touches of it
// afterwards is still there (a box without inlets, outlets or text, in no
// canvas). The host frees a box's memory after its free method only when its
// class has a size: the class has none for that moment, and gets it back
// before anything else of the library's is made or freed.
static std::vector<t_class*> unsized_classes;

static void boxes_sized_again() {
    for (t_class* c : unsized_classes) c->c_size = sizeof(BFObject);
    unsized_classes.clear();
}

static void keep_box(BFObject* bself) {
    // Its text goes now, as the host would free it.
    if (bself->te.te_binbuf) binbuf_free(bself->te.te_binbuf);
    bself->te.te_binbuf = nullptr;
    t_class* c = pd_class(&bself->te.ob_pd);
    c->c_size = 0;
    unsized_classes.push_back(c);
}

void BFObject_delete(BFObject* bself) {
    boxes_sized_again();
    FObject* self = bself->self;
    bool failed = false;
    bool kept = false;
    if (self)
        guarded(
            [&] {
                // Its code still runs further up the stack (a handler, a
                // method, a generator loop): the host parts go now, the rest
                // when that code returns.
                if (self->holds) {
                    self->gone = true;
                    grid_object_gone(self);
                    self->ninlets_set(1, false);
                    for (PtrOutlet& o : self->out) o.p = nullptr;
                    kept = true;
                    return;
                }
                // The object's grids end while all of the object still
                // exists: its own inlets may be among the receivers.
                grid_object_gone(self);
                delete self;
            },
            [&](const Barf& b) {
                b.error(bself, -1, gensym("destructor"));
                failed = true;
            });
    // Last: anything deleted on the way (the grids ending above) was freed
    // with its class's size.
    if (kept) keep_box(bself);
    else if (!failed) bself->self = reinterpret_cast<FObject*>(uintptr_t(0xDEADBEEF));
}

void object_destroy_gone(FObject* self) {
    boxes_sized_again();
    BFObject* bself = self->bself;
    guarded([&] { delete self; }, [&](const Barf& b) { b.error((BFObject*)nullptr, -1, gensym("destructor")); });
    bself->self = reinterpret_cast<FObject*>(uintptr_t(0xDEADBEEF));
    freebytes(bself, sizeof(BFObject));
}

void BFObject_loadbang(BFObject* bself, t_floatarg action) {
    // The host also sends loadbang when an abstraction is initialised and
    // when its patch closes: only the load itself counts.
    if (action != LB_LOAD) return;
    FMethod m = method_lookup(fclass_of(bself), 0, s_loadbang);
    if (!m) return;
    FObject* self = bself->self;
    if (!self) return;
    ObjectHold hold(self);
    guarded([&] { m(self, 0, nullptr); }, [&](const Barf& b) { b.error(self->gone ? nullptr : bself, 0, s_loadbang); });
}

FObject::FObject() {
    if (!creating) RAISE("FObject built outside an allocator");
    init(creating->bself, creating->name);
}

FObject::FObject(BFObject* bself, t_symbol* name, int, t_atom2*) { init(bself, name); }

void FObject::init(BFObject* b, t_symbol* name) {
    bself = b;
    bself->self = this;
    mom = canvas_getcurrent();
    ninlets = 1;
    noutlets = 0;
    inlets.assign(1, nullptr);
    auto it = fclasses.find(name);
    if (it == fclasses.end()) RAISE("VX: class not found: '%s'", name->s_name);
    ninlets_set(it->second->ninlets, false);
    noutlets_set(it->second->noutlets, false);
}

FObject::~FObject() noexcept(false) {
    grid_object_gone(this);  // done already when the host deletes it; others may not have
    ninlets_set(1, false);
}

// The drawing of the object's box, when it is on a visible canvas.
static t_rtext* drawn_box(FObject* o, bool draw) {
    if (!draw || !o->bself->te.te_binbuf || !o->mom || !glist_isvisible(o->mom)) return nullptr;
    return glist_findrtext(o->mom, &o->bself->te);
}

static void redraw_box(FObject* o, t_rtext* box) {
    if (!box) return;
    gobj_vis(reinterpret_cast<t_gobj*>(o->bself), o->mom, 0);
    gobj_vis(reinterpret_cast<t_gobj*>(o->bself), o->mom, 1);
    canvas_fixlinesfor(o->mom, &o->bself->te);
}

// Drops the wires of one inlet or one outlet of the object. The host's search
// takes a null inlet for the left one, whose wires are not to be touched here
// (one of them may be delivering the very message that changes the outlets,
// and the host's send loop still reads it): a pointer that is no inlet or
// outlet of anything stands for the side not asked for.
static void drop_wires(FObject* o, t_inlet* in, t_outlet* outp) {
    if (!o->mom || !o->bself->te.te_binbuf) return;
    t_object* te = &o->bself->te;
    canvas_deletelinesforio(o->mom, te, in ? in : reinterpret_cast<t_inlet*>(te),
                            outp ? outp : reinterpret_cast<t_outlet*>(te));
}

void FObject::ninlets_set(int n, bool draw) {
    if (n < 1) RAISE("ninlets_set: n=%d must be at least 1", n);
    t_rtext* box = drawn_box(this, draw);
    if (box) glist_eraseiofor(mom, &bself->te, rtext_gettag(box));
    while (ninlets < n) {
        BFProxy* p = reinterpret_cast<BFProxy*>(pd_new(BFProxy_class));
        p->parent = bself;
        p->id = ninlets;
        p->inlet = inlet_new(&bself->te, &p->pd, nullptr, nullptr);
        inlets.push_back(p);
        ninlets++;
    }
    while (ninlets > n) {
        BFProxy* p = inlets.back();
        // The host does not drop the wires into a freed inlet by itself.
        drop_wires(this, p->inlet, nullptr);
        inlet_free(p->inlet);
        pd_free(&p->pd);
        inlets.pop_back();
        ninlets--;
    }
    redraw_box(this, box);
}

void FObject::noutlets_set(int n, bool draw) {
    if (n < 0) RAISE("noutlets_set: n=%d must be at least 0", n);
    // Deleted by the host while its code runs (what it sent set that off):
    // its outlets went with its box, and the box is no more to be touched.
    if (gone) return;
    // An outlet whose grid goes on stays until that grid has ended: its
    // receivers would otherwise wait for elements that no outlet can carry.
    if (n < noutlets && !grid_out.empty()) {
        FClass* fc = fclass_of(bself);
        grid_outlets_going(this, n, fc && fc->name ? fc->name->s_name : "?");
    }
    t_rtext* box = drawn_box(this, draw);
    if (box) glist_eraseiofor(mom, &bself->te, rtext_gettag(box));
    while (noutlets < n) {
        out.push_back(PtrOutlet{outlet_new(&bself->te, &s_anything), this, noutlets});
        noutlets++;
    }
    while (noutlets > n) {
        drop_wires(this, nullptr, out.back().p);
        outlet_free(out.back().p);
        out.pop_back();
        noutlets--;
    }
    redraw_box(this, box);
}

void FObject::_0_get(t_symbol* s) {
    FClass* fc = fclass_of(bself);
    if (!s) {
        static t_symbol* s_get = gensym("get");
        for (auto& kv : fc->attrs) {
            t_atom2 a(A_SYMBOL, kv.first);
            pd_typedmess(&bself->te.ob_pd, s_get, 1, &a);
        }
        return;
    }
    static t_symbol* s___get = gensym("___get");
    FMethod m = method_lookup(fc, INLET_NONE, s___get);
    if (!m) RAISE("missing ___get");
    t_atom2 a(A_SYMBOL, s);
    m(this, 1, &a);
}

int send_depth = 0;
FObject* walking_object = nullptr;
char* send_stack_floor = nullptr;

bool send_refused(const void* owner) {
    --send_depth;
    pd_error(const_cast<void*>(owner), "stack overflow");
    return false;
}

namespace {
// What a connection delivers to: an inlet of the receiver, or the receiver.
t_pd* receiver_of(t_object* dest, t_inlet* in) { return in ? reinterpret_cast<t_pd*>(in) : &dest->ob_pd; }

// Whether a connection to receiver is still on the outlet.
bool still_connected(t_object* from, int index, t_pd* receiver) {
    t_outlet* o;
    for (t_outconnect* oc = obj_starttraverseoutlet(from, &o, index); oc;) {
        t_object* to;
        t_inlet* in;
        int which;
        oc = obj_nexttraverseoutlet(oc, &to, &in, &which);
        if (receiver_of(to, in) == receiver) return true;
    }
    return false;
}

// Held and counted until the walk is over, whatever a receiver does.
struct Walking {
    ObjectHold hold;
    FObject* outer = walking_object;
    explicit Walking(FObject* o) : hold(o) { walking_object = o; }
    Walking(const Walking&) = delete;
    Walking& operator=(const Walking&) = delete;
    ~Walking() {
        walking_object = outer;
        send_leave();
    }
};

// Two or more receivers: they are taken first, since each may change the
// outlet for those after it.
void walk_several(FObject* owner, int index, t_outlet* outlet, int host_index, t_pd* first, t_outconnect* oc,
                  void (*to)(t_pd*, void*), void* what) {
    t_object* const from = &owner->bself->te;
    // Most outlets have a few connections: they are taken on the stack.
    t_pd* few[8];
    std::vector<t_pd*> many;
    few[0] = first;
    size_t n = 1;
    while (oc) {
        t_object* dest;
        t_inlet* in;
        int which;
        oc = obj_nexttraverseoutlet(oc, &dest, &in, &which);
        t_pd* r = receiver_of(dest, in);
        if (n == 8) many.assign(few, few + 8);
        if (n >= 8) many.push_back(r);
        else few[n] = r;
        n++;
    }
    t_pd** at = n > 8 ? many.data() : few;
    if (!send_enter(from)) return;
    Walking walking(owner);
    for (size_t i = 0; i < n; i++) {
        if (i > 0) {
            // What the earlier receivers did: the object or its outlet may
            // be gone, or this receiver's wire.
            if (owner->gone || size_t(index) >= owner->out.size() || owner->out[size_t(index)].p != outlet) break;
            if (!still_connected(from, host_index, at[i])) continue;
        }
        to(at[i], what);
    }
}
}  // namespace

void outlet_walk(FObject* owner, int index, void (*to)(t_pd* receiver, void* what), void* what) {
    if (owner->gone || size_t(index) >= owner->out.size()) return;
    t_outlet* const outlet = owner->out[size_t(index)].p;
    if (!outlet) return;
    t_object* const from = &owner->bself->te;
    // The host's number of the outlet: the same as ours unless the class
    // made outlets of its own (signal outlets) before some of ours.
    int host_index = index;
    t_outlet* o;
    t_outconnect* oc = obj_starttraverseoutlet(from, &o, host_index);
    if (o != outlet) {
        for (host_index = 0; host_index < obj_noutlets(from); host_index++) {
            oc = obj_starttraverseoutlet(from, &o, host_index);
            if (o == outlet) break;
        }
        if (o != outlet) return;
    }
    if (!oc) return;
    t_object* dest;
    t_inlet* in;
    int which;
    oc = obj_nexttraverseoutlet(oc, &dest, &in, &which);
    t_pd* const first = receiver_of(dest, in);
    if (oc) return walk_several(owner, index, outlet, host_index, first, oc, to, what);
    // One receiver, the usual case: no later receiver to check for.
    if (!send_enter(from)) return;
    Walking walking(owner);
    to(first, what);
}

void PtrOutlet::operator()() {
    if (p) outlet_walk(owner, index, [](t_pd* r, void*) { pd_bang(r); }, nullptr);
}

void PtrOutlet::send_float(t_float f) {
    if (p) outlet_walk(owner, index, [](t_pd* r, void* v) { pd_float(r, *static_cast<t_float*>(v)); }, &f);
}

void PtrOutlet::operator()(t_symbol* s) {
    if (p) outlet_walk(owner, index, [](t_pd* r, void* v) { pd_symbol(r, static_cast<t_symbol*>(v)); }, s);
}

void PtrOutlet::operator()(t_gpointer* g) {
    if (!p) return;
    // Each receiver gets a copy, as from the host's outlet.
    outlet_walk(owner, index, [](t_pd* r, void* v) {
        t_gpointer copy = *static_cast<t_gpointer*>(v);
        pd_pointer(r, &copy);
    }, g);
}

void PtrOutlet::operator()(t_symbol* sel, int argc, t_atom* argv) {
    if (!p) return;
    struct Message {
        t_symbol* sel;
        int argc;
        t_atom* argv;
    } m{sel, argc, argv};
    if (sel == &s_list)
        outlet_walk(owner, index, [](t_pd* r, void* v) {
            auto* m = static_cast<Message*>(v);
            pd_list(r, m->sel, m->argc, m->argv);
        }, &m);
    else
        outlet_walk(owner, index, [](t_pd* r, void* v) {
            auto* m = static_cast<Message*>(v);
            typedmess(r, m->sel, m->argc, m->argv);
        }, &m);
}

void PtrOutlet::operator()(const t_atom& a) {
    if (!p) return;
    t_atom* v = const_cast<t_atom*>(&a);
    switch (atom_type(a)) {
    case A_FLOAT: return send_float(a.a_w.w_float);
    case A_SYMBOL: return (*this)(a.a_w.w_symbol);
    case A_POINTER: return (*this)(a.a_w.w_gpointer);
    case 12: return (*this)(gensym("blob"), 1, v);  // the host's blob type
    case A_LIST: return (*this)(gensym("binbuf"), 1, v);
    default: RAISE("can't send atom whose type is %s", atomtype_to_s(atom_type(a)).c_str());
    }
}
}  // namespace vexa

// Class records, their registration with the host, and method lookup.
#include "vexa/vexa.hpp"
extern "C" {
#include <m_imp.h>
}

namespace vexa {
// Keyed by creation name, so one class may stand here under several names. The map below is keyed
// by host class and gets its entry in install2 alone; the two creator functions add names without
// touching it.
std::map<t_symbol*, FClass*, SymbolLess> fclasses;
std::map<t_class*, FClass*> fclasses_pd;
// Starts at 1 because an empty route record in the dispatcher carries generation 0 and must not
// match. Any change to a class's methods or host class has to raise it, or cached routes keep
// calling the old method.
unsigned method_generation = 1;
FClass ciFObject(FObject_allocator, FObject_startup, "FObject");

std::vector<FClass*> fclasses_installed;

// The superclass is linked before startup runs, so a method lookup made from startup already
// climbs to the inherited methods.
void fclass_install(FClass* fc, FClass* super) {
    fclasses_installed.push_back(fc);
    fc->super = super;
    method_generation++;
    if (fc->startup) fc->startup(fc);
}

// The host's creation and free functions, with the host's own signatures.
static void* bfobject_new(t_symbol* s, int argc, t_atom* argv) { return BFObject_new(s, argc, argv); }
static void bfobject_free(t_object* x) { BFObject_delete(reinterpret_cast<BFObject*>(x)); }
static void bfobject_anything(t_object* x, t_symbol* s, int argc, t_atom* argv) {
    BFObject_anything0(reinterpret_cast<BFObject*>(x), s, argc, atom2(argv));
}
static void bfobject_loadbang(t_object* x, t_floatarg action) {
    BFObject_loadbang(reinterpret_cast<BFObject*>(x), action);
}

// Tells by the host class's catch-all handler, which install2 sets, so no map lookup is needed.
// Callers rely on it before casting a t_object to BFObject.
bool is_library_object(const t_object* o) {
    return pd_class(&o->ob_pd)->c_anymethod == host_fn<t_anymethod>(bfobject_anything);
}

void install2(FClass* fc, const char* name, int ninlets, int noutlets, int flags) {
    fc->ninlets = ninlets;
    fc->noutlets = noutlets;
    fc->flags = flags;
    fc->name = gensym(name);
    // The library's own flag bits stay out of the host's hands.
    int host_flags = flags & ~(CLASS_NOPARENS | CLASS_NOCOMMA);
    fc->bfclass = class_new(fc->name, host_fn<t_newmethod>(bfobject_new), host_fn<t_method>(bfobject_free),
                            sizeof(BFObject), host_flags, A_GIMME, A_NULL);
    fclasses[fc->name] = fc;
    fclasses_pd[fc->bfclass] = fc;
    method_generation++;
    class_addanything(fc->bfclass, host_fn<t_method>(bfobject_anything));
    // Looked up once, at registration: a loadbang method has to be declared at inlet 0 of the
    // class or a superclass before install2 runs, or the host gets no loadbang entry. Other
    // selectors need none, as the catch-all receives them.
    if (method_lookup(fc, 0, s_loadbang))
        class_addmethod(fc->bfclass, host_fn<t_method>(bfobject_loadbang), s_loadbang, A_DEFFLOAT, A_NULL);
}

// An alias: the host calls the same creation function for each name, and the name it passes
// selects the class through fclasses. Cached routes depend on the host class and not on the
// creation name, so the generation stays.
void add_creator2(FClass* fc, const char* name) {
    t_symbol* s = gensym(name);
    fclasses[s] = fc;
    class_addcreator(host_fn<t_newmethod>(bfobject_new), s, A_GIMME, A_NULL);
}

// Takes over a name the host already creates objects under. The host's entry is redirected in
// place, and its former function is registered again as "pd/" plus the name. If the host has no
// such entry, only fclasses changes.
void add_creator3(FClass* fc, const char* name) {
    t_symbol* s = gensym(name);
    fclasses[s] = fc;
    t_class* maker = pd_objectmaker;
    for (int i = maker->c_nmethod - 1; i >= 0; i--) {
        t_methodentry* m = &maker->c_methods[i];
        if (m->me_name != s) continue;
        t_gotfn old = m->me_fun;
        // The argument types are saved before the entry is overwritten with A_GIMME, since the old
        // function must be registered with its old signature. Adding a creator can move the host's
        // method table, so m must not be used after that call.
        unsigned char args[MAXPDARG + 1];
        std::memcpy(args, m->me_arg, sizeof args);
        m->me_fun = host_fn<t_gotfn>(bfobject_new);
        m->me_arg[0] = A_GIMME;
        m->me_arg[1] = A_NULL;
        // The host's object keeps its own argument list under the new name.
        class_addcreator(host_fn<t_newmethod>(old), symprintf("pd/%s", name), t_atomtype(args[0]), t_atomtype(args[1]),
                         t_atomtype(args[2]), t_atomtype(args[3]), t_atomtype(args[4]), t_atomtype(args[5]),
                         A_NULL);
        return;
    }
}

static FMethod find_in(FClass* fc, int inlet, t_symbol* sel) {
    auto it = fc->methods.find(MethodKey{inlet, sel});
    return it == fc->methods.end() ? nullptr : it->second;
}

// The nearest class wins, and within each class the exact selector is tried before its list
// method. So a float sent to a class with only a list method goes there, even if its superclass
// has a float method. Null means neither was found; the any-inlet and anything fallbacks are the
// dispatcher's.
FMethod method_lookup(FClass* fc, int inlet, t_symbol* sel) {
    bool simple = sel == &s_bang || sel == &s_float || sel == &s_symbol || sel == &s_pointer;
    for (; fc; fc = fc->super) {
        if (FMethod m = find_in(fc, inlet, sel)) return m;
        if (simple)
            if (FMethod m = find_in(fc, inlet, &s_list)) return m;
    }
    return nullptr;
}

FClass* fclass_of(BFObject* bself) {
    auto it = fclasses_pd.find(pd_class(&bself->te.ob_pd));
    return it == fclasses_pd.end() ? nullptr : it->second;
}

void FObject_startup(FClass* fc) {
    vx::ClassDecl<FObject> c(fc);
    c.method<&FObject::_0_get>(0, "get", (t_symbol*)nullptr);
    fc->name = gensym("<FObject>");
}

FObject* FObject_allocator(BFObject* bself, t_symbol* name, int argc, t_atom2* argv) {
    return vx::allocate<FObject>(bself, name, argc, argv);
}

void call_super(int, t_atom*) {}

namespace vx {

void check_count(int argc, int n) {
    if (argc != n) RAISE("got %d args instead of %d", argc, n);
}
void check_count_min(int argc, int lo) {
    if (argc < lo) RAISE("got %d args instead of at least %d", argc, lo);
}
void check_count_range(int argc, int lo, int hi) {
    if (argc < lo || argc > hi) RAISE("got %d args instead of at least %d, at most %d", argc, lo, hi);
}

// A method the class declares itself outranks a generated one in either order of declaration. If
// an attribute made a setter "foo" and the class then adds its own "foo", the setter is replaced
// and the key leaves the generated set, so a second own "foo" raises.
void add_method(FClass* fc, int inlet, const char* selector, FMethod m, bool generated) {
    MethodKey key{inlet, gensym(selector)};
    auto it = fc->methods.find(key);
    if (it != fc->methods.end()) {
        bool was_generated = fc->generated.count(key) != 0;
        if (generated && was_generated && it->second == m) return;  // one glue entry made twice (___get)
        if (generated && !was_generated) return;                    // the class's own stays
        if (generated == was_generated)
            RAISE("class %s: two methods for '%s' at inlet %d", fc->cname, selector, inlet);
    }
    fc->methods[key] = m;
    if (generated) fc->generated.insert(key);
    else fc->generated.erase(key);
    // Reached only when the table changed; the early returns above leave cached routes valid.
    method_generation++;
}

// The setter answers the attribute's name at inlet 0. The ___get entry is shared by the class's
// attributes, so each further attribute adds it again and depends on add_method accepting the same
// function twice.
void add_attr(FClass* fc, const char* name, const char* type, FMethod setter,
              void (*get)(FObject*, t_atom2*), FMethod ___get) {
    t_symbol* s = gensym(name);
    AttrDecl* d = new AttrDecl(s, type);
    d->get = get;
    fc->attrs[s] = d;
    add_method(fc, 0, name, setter, true);
    add_method(fc, INLET_NONE, "___get", ___get, true);
}

// Searches only the attributes of the given class, not its superclasses. The value leaves by the
// last outlet with the attribute's name as selector: with three outlets, out[2]. Without outlets
// the getter still runs and its value is dropped.
void attr_get(FClass* fc, FObject* self, t_symbol* s) {
    auto it = fc->attrs.find(s);
    if (it == fc->attrs.end()) RAISE("unknown attr %s", s->s_name);
    t_atom2 a;
    it->second->get(self, &a);
    if (self->noutlets > 0) self->out[size_t(self->noutlets - 1)](s, 1, &a);
}

// Finds the nearest constructor from the named class upward; null if the name is unknown or no
// class in the chain has one.
FMethod constructor_of(t_symbol* name) {
    auto it = fclasses.find(name);
    for (FClass* fc = it == fclasses.end() ? nullptr : it->second; fc; fc = fc->super)
        if (fc->constructor) return fc->constructor;
    return nullptr;
}

}  // namespace vx
}  // namespace vexa

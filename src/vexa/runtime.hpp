// The object runtime: atoms and their conversions, class records, the host
// object and the library object, dispatch, and the text forms used in
// messages. The per-class glue that classes declare is in vexa/glue.hpp.
#pragma once

#include "vexa/base.hpp"
#include "vexa/cobject.hpp"
#include <m_pd.h>
#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// Declared by the host's sources but not by its 0.53 header.
extern "C" void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
extern "C" void canvas_iemguis(t_glist* gl, t_symbol* guiobjname);

namespace vexa {
// Types of later subsystems, named here so that FObject can refer to them;
// their headers add the conversions (convert, put_atom).
struct Grid;
struct GridInlet;
struct GridOut;

struct FObject;
struct FClass;
struct BFProxy;

// ---------------------------------------------------------------- atoms

// Atom types of the library beyond the host's.
constexpr t_atomtype A_LIST = t_atomtype(13);     // a_w.w_binbuf: a nested list
constexpr t_atomtype A_GRID = t_atomtype(14);     // a pointer to a Grid
constexpr t_atomtype A_GRIDOUT = t_atomtype(15);  // a pointer to a GridOut
// Tokens of the expression object. They lie outside the host enumeration's
// range, so they are read and written with atom_type/atom_set_type only.
enum {
    A_OPEN = 0x1000, A_CLOSE = 0x1001, A_VAR = 0x1002, A_OP1 = 0x1003, A_OP = 0x1004,
    A_VAR_A = 0x1006, A_SQOPEN = 0x1008, A_SQCLOSE = 0x1009
};

inline int atom_type(const t_atom& a) {
    int t;
    static_assert(sizeof(t) == sizeof(a.a_type), "atom type size");
    std::memcpy(&t, &a.a_type, sizeof t);
    return t;
}
inline void atom_set_type(t_atom& a, int t) { std::memcpy(&a.a_type, &t, sizeof t); }

// The host atom with conversions to every type a method parameter can have.
// It has no fields of its own: arrays of host atoms can be read as t_atom2.
struct t_atom2 : t_atom {
    t_atom2() { a_type = A_NULL; a_w.w_gpointer = nullptr; }
    t_atom2(t_atomtype t, int v) { a_type = t; a_w.w_gpointer = nullptr; a_w.w_index = v; }
    t_atom2(t_atomtype t, float v) { a_type = t; a_w.w_gpointer = nullptr; a_w.w_float = v; }
    t_atom2(t_atomtype t, t_symbol* v) { a_type = t; a_w.w_symbol = v; }
    t_atom2(t_atomtype t, t_gpointer* v) { a_type = t; a_w.w_gpointer = v; }
    t_atom2(const t_atom2&) = default;
    t_atom2& operator=(const t_atom2&) = default;

    std::string to_s() const;
    bool operator==(const t_atom2& o) const;
    bool operator!=(const t_atom2& o) const { return !(*this == o); }

    operator float() const;  // out of line: the OpenGL wrappers call it
    inline operator int32() const;
    inline operator int16() const;
    inline operator uint8() const;
    inline operator bool() const;
    inline operator t_symbol*() const;
    inline operator std::string() const;
    inline operator t_binbuf*() const;
};
static_assert(sizeof(t_atom2) == sizeof(t_atom), "t_atom2 must stay a plain host atom");

inline t_atom2* atom2(t_atom* a) { return static_cast<t_atom2*>(a); }

// Conversions, one overload per target type; the pointer only selects the
// overload. The grid headers add those for Grid*, GridOut*, P<Grid> and
// NumberTypeE next to those types, the operators' header those for Numop*.
[[noreturn]] void atom_expected(const char* what, const t_atom2& a);
[[noreturn]] void atom_out_of_range(float r);

// Rounds to the nearest integer (halves away from zero) and checks lo <= r < hi.
// NaN and infinities fail the range test: no out-of-range value is converted.
inline float atom_rounded(const t_atom2& a, float lo, float hi) {
    if (a.a_type != A_FLOAT) atom_expected("float", a);
    float r = float(std::round(double(a.a_w.w_float)));
    if (!(r >= lo && r < hi)) atom_out_of_range(r);
    return r;
}
inline float convert(const t_atom2& a, float*) {
    if (a.a_type != A_FLOAT) atom_expected("float", a);
    return a.a_w.w_float;
}
inline int32 convert(const t_atom2& a, int32*) { return int32(atom_rounded(a, -2147483648.f, 2147483648.f)); }
inline int16 convert(const t_atom2& a, int16*) { return int16(atom_rounded(a, -32768.f, 32768.f)); }
inline uint32 convert(const t_atom2& a, uint32*) { return uint32(atom_rounded(a, 0.f, 4294967296.f)); }
inline uint16 convert(const t_atom2& a, uint16*) { return uint16(atom_rounded(a, 0.f, 65536.f)); }
inline uint8 convert(const t_atom2& a, uint8*) { return uint8(atom_rounded(a, 0.f, 256.f)); }
inline bool convert(const t_atom2& a, bool*) { return atom_rounded(a, 0.f, 2.f) != 0; }
inline t_symbol* convert(const t_atom2& a, t_symbol**) {
    if (a.a_type != A_SYMBOL) atom_expected("symbol", a);
    return a.a_w.w_symbol;
}
inline std::string convert(const t_atom2& a, std::string*) { return convert(a, (t_symbol**)nullptr)->s_name; }
inline t_binbuf* convert(const t_atom2& a, t_binbuf**) {
    if (a.a_type != A_LIST) atom_expected("nested list", a);
    return a.a_w.w_binbuf;
}
inline t_atom2 convert(const t_atom2& a, t_atom2*) { return a; }

t_atom2::operator int32() const { return convert(*this, (int32*)nullptr); }
t_atom2::operator int16() const { return convert(*this, (int16*)nullptr); }
t_atom2::operator uint8() const { return convert(*this, (uint8*)nullptr); }
t_atom2::operator bool() const { return convert(*this, (bool*)nullptr); }
t_atom2::operator t_symbol*() const { return convert(*this, (t_symbol**)nullptr); }
t_atom2::operator std::string() const { return convert(*this, (std::string*)nullptr); }
t_atom2::operator t_binbuf*() const { return convert(*this, (t_binbuf**)nullptr); }

// A nested-list payload: a message buffer holding a copy of the atoms,
// shared by every list of the same contents and kept until the process ends,
// so that whatever holds the atom may read it for as long as it likes.
t_binbuf* list_new(int argc, t_atom* argv);
// Does nothing: the lists of list_new are never freed.
void list_free(t_binbuf* b);

// ---------------------------------------------------------------- records

typedef void (*FMethod)(FObject* self, int argc, t_atom2* argv);
struct BFObject;
typedef FObject* (*t_allocator)(BFObject* bself, t_symbol* name, int argc, t_atom2* argv);

// Library flags next to the host's class flags; only creation reads them.
enum { CLASS_NOPARENS = 0x10000, CLASS_NOCOMMA = 0x20000 };

struct AttrDecl {
    t_symbol* name;
    std::string type;  // for display only
    void (*get)(FObject* self, t_atom2* out) = nullptr;  // the field as one atom
    AttrDecl(t_symbol* name, std::string type) : name(name), type(std::move(type)) {}
};

// Method tables are keyed by (inlet, selector): inlet first, then symbol identity.
struct MethodKey {
    int inlet;
    t_symbol* sel;
    bool operator<(const MethodKey& o) const {
        return inlet != o.inlet ? inlet < o.inlet : std::less<t_symbol*>()(sel, o.sel);
    }
};
// Inlet keys beyond the inlet numbers.
enum { INLET_ANY = -1, INLET_NONE = -2 };

struct SymbolLess {
    bool operator()(t_symbol* a, t_symbol* b) const { return std::less<t_symbol*>()(a, b); }
};

struct GridHandler;
// A grid inlet of a class: the method that begins it on "grid" and its
// handlers, so that an announcement can reach it without the host's lookup.
struct GridInletEntry {
    int inlet;
    FMethod begin;
    const GridHandler* handler;
};

// The static record of one class.
struct FClass {
    t_allocator allocator;
    void (*startup)(FClass*);
    const char* cname;  // the C++ name, for errors before the class has a host name
    FClass* super = nullptr;
    int ninlets = 0;
    int noutlets = 0;
    t_class* bfclass = nullptr;
    t_symbol* name = nullptr;
    std::map<MethodKey, FMethod> methods;
    std::map<t_symbol*, AttrDecl*, SymbolLess> attrs;
    int flags = 0;
    FMethod constructor = nullptr;  // glue of the class's creation parameters, if declared
    std::vector<GridInletEntry> grid_inlets;
    // The entries of methods that glue made (attribute setters, grid inlets):
    // a method the class declares itself replaces one, whichever comes first.
    std::set<MethodKey> generated;
    FClass(t_allocator allocator, void (*startup)(FClass*), const char* cname = "?")
        : allocator(allocator), startup(startup), cname(cname) {}
};

extern std::map<t_symbol*, FClass*, SymbolLess> fclasses;
extern std::map<t_class*, FClass*> fclasses_pd;
// Counts the changes to the classes and their methods, so that what was
// looked up in them can tell that it is out of date.
extern unsigned method_generation;
extern FClass ciFObject;

void fclass_install(FClass* fc, FClass* super);
void install2(FClass* fc, const char* name, int ninlets, int noutlets, int flags);
void add_creator2(FClass* fc, const char* name);
void add_creator3(FClass* fc, const char* name);
FMethod method_lookup(FClass* fc, int inlet, t_symbol* selector);
void FObject_startup(FClass* fc);
FObject* FObject_allocator(BFObject* bself, t_symbol* name, int argc, t_atom2* argv);
// Kept because the library's interface names it: there is no message to pass
// on to a base here, so it does nothing.
void call_super(int argc, t_atom* argv);

// ---------------------------------------------------------------- objects

// The host object of every library class.
struct BFObject {
    t_object te;
    FObject* self;
    std::string binbuf_string() const;
};

// Receives the messages of one extra inlet.
struct BFProxy {
    t_pd pd;
    BFObject* parent;
    t_inlet* inlet;
    int id;
};

// One outlet of an object; null once the object's box went (what its code
// still sends then goes nowhere). It reaches its receivers as the host's
// outlet would, but a receiver may delete the object, another receiver or
// the very wire: the connections are taken before the first delivery and
// each later one is delivered only while it is still there.
struct PtrOutlet {
    t_outlet* p = nullptr;
    FObject* owner = nullptr;
    int index = 0;
    void operator()();
    void operator()(int f) { send_float(t_float(f)); }
    void operator()(long f) { send_float(t_float(f)); }
    void operator()(unsigned int f) { send_float(t_float(f)); }
    void operator()(float f) { send_float(f); }
    void operator()(double f) { send_float(t_float(f)); }
    void operator()(t_symbol* s);
    void operator()(t_gpointer* g);
    void operator()(int argc, t_atom* argv) { (*this)(&s_list, argc, argv); }
    void operator()(t_symbol* sel, int argc, t_atom* argv);
    void operator()(const t_atom& a);
    operator t_outlet*() const { return p; }

private:
    void send_float(t_float f);
};

// Sends through outlets nest: a chain of objects each sending on from inside
// its receiver's method. The runtime counts the nesting of its own sends
// (plain outlets, grid announcements, packets and ends) with the host's
// limit, and past it, or near the end of the thread's stack, refuses the send
// with the host's "stack overflow" error against the sending object.
constexpr int SEND_DEPTH_LIMIT = 1000;
extern int send_depth;
extern char* send_stack_floor;  // below it the stack is too short to go deeper
bool send_refused(const void* owner);  // reports, undoes the count, false
inline bool send_enter(const void* owner) {
    ++send_depth;
    // Only the thread whose stack the floor was taken on is near it: another
    // thread's stack lies far from it.
    char* here = static_cast<char*>(__builtin_frame_address(0));
    if (send_depth < SEND_DEPTH_LIMIT && !(here < send_stack_floor && here + (64 << 20) > send_stack_floor))
        return true;
    return send_refused(owner);
}
inline void send_leave() { --send_depth; }
// Delivers to every receiver of outlet index of owner (one call of to per
// connection, in the host's order), held and counted as above: connections
// made meanwhile are not reached, those removed meanwhile are not, and the
// walk stops when the object or its outlet went.
void outlet_walk(FObject* owner, int index, void (*to)(t_pd* receiver, void* what), void* what);
// The library object whose outlet is delivering now (the innermost walk),
// null when none: what set off a message that carries no sender of its own.
extern FObject* walking_object;

// Base class of every library object. Classes derive from it, declare their
// methods and attributes with the glue of vexa/glue.hpp and get built by it.
struct FObject {
    BFObject* bself;
    int ninlets;
    int noutlets;
    std::vector<BFProxy*> inlets;  // entry 0 is null: the first inlet is the host object's own
    std::vector<PtrOutlet> out;
    t_glist* mom;                  // the canvas current at construction
    std::vector<P<GridInlet>> in;  // grid inlets by inlet number, made on demand
    std::vector<P<GridOut>> grid_out;  // the latest grid started on each outlet (GridOut::start)
    // The runtime holds an object while its code runs (a method, a grid
    // handler); the host deleting it meanwhile leaves it gone, without box,
    // inlets or outlets, until the outermost hold lets go.
    int holds = 0;
    bool gone = false;

    // Takes the host object, name and arguments from the allocator that is
    // running (vx::allocate), so that classes need no constructor of their own.
    FObject();
    FObject(BFObject* bself, t_symbol* name, int argc, t_atom2* argv);
    FObject(const FObject&) = delete;
    FObject& operator=(const FObject&) = delete;
    virtual ~FObject() noexcept(false);
    virtual void changed(t_symbol* attribute) {}

    void ninlets_set(int n, bool draw = true);
    void noutlets_set(int n, bool draw = true);
    void _0_get(t_symbol* s);

    // The arguments of the allocator that is running, for FObject().
    struct Creation {
        BFObject* bself;
        t_symbol* name;
        int argc;
        t_atom2* argv;
        const Creation* outer;
    };
    static const Creation* creating;

private:
    void init(BFObject* bself, t_symbol* name);
};

void* BFObject_new(t_symbol* s, int argc, t_atom* argv);
void BFObject_delete(BFObject* bself);
// Destroys an object the host deleted while it was held, once nothing holds it.
void object_destroy_gone(FObject* self);
// The holds of an object while its code runs: deleted meanwhile, it goes
// when the last one lets go.
inline void object_hold(FObject* o) { o->holds++; }
inline void object_release(FObject* o) {
    if (--o->holds == 0 && o->gone) object_destroy_gone(o);
}
// Holds an object for as long as its code runs (a method, a handler, an
// outlet's walk, a host entry): deleted meanwhile, it is destroyed when the
// outermost hold lets go. One guard for all of them; ObjectHold counts inline.
template <void (*Enter)(FObject*), void (*Leave)(FObject*)> struct HoldGuard {
    FObject* const o;
    explicit HoldGuard(FObject* o) : o(o) {
        if (o) Enter(o);
    }
    ~HoldGuard() {
        if (o) Leave(o);
    }
    HoldGuard(const HoldGuard&) = delete;
    HoldGuard& operator=(const HoldGuard&) = delete;
};
using ObjectHold = HoldGuard<object_hold, object_release>;
void BFObject_loadbang(BFObject* bself, t_floatarg action);
// Code of an object that the host enters outside its methods (a clock, a
// receive name of its own, a queued redraw, the audio chain's set-up): held
// as a method is, so that a deletion from inside waits for it to return,
// and a failure is reported against the box as a method's is.
void object_entry(BFObject* bself, t_symbol* what, void (*f)(FObject* self, void* ctx), void* ctx);
template <class F> void object_entry(BFObject* bself, const char* what, F&& f) {
    using Fn = std::remove_reference_t<F>;
    object_entry(bself, gensym(what), [](FObject* self, void* c) { (*static_cast<Fn*>(c))(self); }, &f);
}
int handle_parens(int argc, t_atom* argv);
int handle_parens(int argc, t_atom* argv, std::vector<t_binbuf*>* made);

void BFObject_anything(BFObject* bself, int winlet, t_symbol* selector, int argc, t_atom2* argv);
void BFObject_anything0(BFObject* bself, t_symbol* selector, int argc, t_atom2* argv);
void BFProxy_anything(BFProxy* p, t_symbol* selector, int argc, t_atom2* argv);

// The host keeps every function of a class as a generic pointer; this casts
// one there without a warning (through the exempt type void (*)()).
template <class To, class From> To host_fn(From f) { return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f)); }

// Runs body at a host boundary: every exception reaches report as a Barf
// (others by their text), so that none crosses into the host's frames.
template <class Body, class Report> void guarded(Body&& body, Report&& report) {
    try {
        body();
    } catch (const Barf& b) {
        report(b);
    } catch (const std::exception& e) {
        report(Barf("%s", e.what()));
    } catch (...) {
        report(Barf("unknown exception"));
    }
}

// Finds the record of an existing object through its host class.
FClass* fclass_of(BFObject* bself);
// Whether a host object is one of this library's (a BFObject); a cheap test.
bool is_library_object(const t_object* o);

// ---------------------------------------------------------------- start-up

extern t_symbol* vexa_folder;
extern std::vector<std::string> vx_data_path;
extern t_class* BFProxy_class;
extern t_symbol *s_grid, *s_sharp, *s_comma, *s_semi, *s_loadbang;

std::string vx_find_file(std::string name);
// A Tcl word that stands for s exactly, for anything a patch puts into GUI commands.
std::string tcl_escape(const std::string& s);
void blargh();  // what terminate prints
// Kept because the library's interface names them; neither has work to do
// (nothing to undo at exit, and the host's stack suffices).
void vexa_unsetup();
void allow_big_stack();

// Start-up units. The operator registry fills its dictionaries first
// (startup_numop2 and startup_numop1, vexa/numop.hpp) and the base record
// follows; then each unit of classes runs: what it prepares, then its
// classes. A class enters its unit with VX_CLASS(C, Base, unit, Prev): it is
// installed right after Prev, the first of its unit with VX_CLASS(C, Base,
// unit). The order thus stands at each class, named by classes rather than
// numbers, and does not depend on the order of linking.
void startup_fobject();  // the base record, between the operators and the classes

struct StartupUnit {
    const char* name;
    void (*prepare)() = nullptr;  // before the classes: what they look up
    struct Entry {
        FClass* fc;
        FClass* super;
        const char* after;  // the C++ name of the class installed right before, null for the first
        const char* file;  // where the class is declared, for errors
    };
    std::vector<Entry> classes;  // entered at load time, in no particular order
    explicit StartupUnit(const char* name) : name(name) {}
    // prepare, then the classes one after the other from the first. What
    // leaves no single chain (two firsts, two classes after one, a class
    // after one outside the unit, a loop) or puts a class before its base
    // stops the start-up before any class of the unit is installed, with an
    // error naming the classes.
    void run();
};

// The library's units, listed here alone, in the order setup runs them
// (vexa_startup_units): the operator registry, then the base record, then the
// units of classes. X(name) stands for the unit unit_<name>().
#define VX_CLASS_UNITS(X)                                                   \
    X(grid)      /* the core grid classes */                                \
    X(image)     /* drawing and geometry; analysis and signal bridges */    \
    X(messages)  /* message utilities, patch and canvas objects */          \
    X(expr)      /* #expr */                                                \
    X(patch_gui) /* objects drawn inside the patch window */                \
    X(formats)   /* the format base and the formats without libraries */    \
    X(sdl)                                                                  \
    X(jpeg)                                                                 \
    X(png)                                                                  \
    X(fft)                                                                  \
    X(opengl)
#define VX_STARTUP_UNITS(X) X(operators) /* no classes */ VX_CLASS_UNITS(X)
#define VX_DECLARE_UNIT(name) StartupUnit& unit_##name();
VX_STARTUP_UNITS(VX_DECLARE_UNIT)
#undef VX_DECLARE_UNIT

// VX_UNIT_PREPARE(unit) { ... }: what the unit prepares before its classes.
struct UnitPreparation {
    UnitPreparation(StartupUnit& unit, void (*prepare)()) { unit.prepare = prepare; }
};
#define VX_UNIT_PREPARE(unit)                                                     \
    static void unit##_prepare();                                                 \
    static const UnitPreparation unit##_preparation(unit_##unit(), unit##_prepare); \
    static void unit##_prepare()

// Every class installed so far, in the order of installation.
extern std::vector<FClass*> fclasses_installed;

// The fixed order above, and setup run with a list of units (tests run it
// with units of their own).
extern const std::vector<void (*)()> vexa_startup_units;
void vexa_setup_main(const std::vector<void (*)()>& units);
// What a plug-in's entry point, called by the host, is declared with: the one
// kind of symbol a plug-in exports.
#define VX_ENTRY extern "C" __attribute__((visibility("default")))

// ---------------------------------------------------------------- text

std::string atomtype_to_s(int t);
std::ostream& operator<<(std::ostream& self, const t_atom& a);
void pd_oprint(std::ostream& o, int argc, t_atom* argv);
void pd_post(const char* s, int argc, t_atom* argv);
void pd_oprintf(std::ostream& o, const char* s, int argc, t_atom* argv);
int oprintf(std::ostream& buf, const char* s, ...) __attribute__((format(printf, 2, 3)));
t_symbol* symprintf(const char* s, ...) __attribute__((format(printf, 1, 2)));
float eatfloat(int argc, t_atom* argv, int& i);
t_symbol* eatsymbol(int argc, t_atom* argv, int& i);
}  // namespace vexa

#include "vexa/glue.hpp"

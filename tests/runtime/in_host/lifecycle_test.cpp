// Class records and lookup, loadbang, inlets and outlets of live objects,
// outlets, destruction, and what setup left behind.
#include "runtime_classes.hpp"
#include <unistd.h>
extern "C" {
#include <s_stuff.h>
}

extern "C" int sys_onloadlist(const char* classname);

using namespace vxtest;
using Calls = std::vector<std::string>;

static FClass* record(const char* name) { return fclasses.at(gensym(name)); }
static FMethod entry(FClass* fc, int inlet, const char* sel) {
    auto it = fc->methods.find(MethodKey{inlet, gensym(sel)});
    return it == fc->methods.end() ? nullptr : it->second;
}

TEST(Registration, RecordsAndLookup) {
    FClass* glue = record("vxtest/glue");
    EXPECT_EQ(record("vxtest/glue2"), glue);
    EXPECT_EQ(glue->name, gensym("vxtest/glue"));
    EXPECT_EQ(glue->ninlets, 2);
    EXPECT_EQ(glue->noutlets, 2);
    EXPECT_EQ(fclasses_pd.at(glue->bfclass), glue);
    EXPECT_EQ(ciFObject.name, gensym("<FObject>"));
    EXPECT_EQ(ciFObject.bfclass, nullptr);
    EXPECT_EQ(glue->super, &ciFObject);
    // get comes from the base record; attributes have setters and ___get.
    EXPECT_EQ(method_lookup(glue, 0, gensym("get")), entry(&ciFObject, 0, "get"));
    EXPECT_TRUE(entry(glue, 0, "count"));
    EXPECT_TRUE(entry(glue, INLET_NONE, "___get"));
    EXPECT_EQ(glue->attrs.at(gensym("count"))->type, "int");
    EXPECT_EQ(glue->attrs.at(gensym("flag"))->type, "bool");
    EXPECT_EQ(glue->attrs.at(gensym("label"))->type, "t_symbol *");
    // Exact on the inlet: an any-inlet entry is not found at inlet 2.
    EXPECT_TRUE(entry(glue, INLET_ANY, "foo"));
    EXPECT_EQ(method_lookup(glue, 2, gensym("foo")), nullptr);
    EXPECT_EQ(method_lookup(nullptr, 0, gensym("foo")), nullptr);
    // A list method answers the simple selectors, a class's own entry first.
    FClass* l = record("vxtest/listat1");
    FClass* f = record("vxtest/floatat1");
    EXPECT_EQ(method_lookup(l, 1, &s_float), entry(l, 1, "list"));
    EXPECT_EQ(method_lookup(l, 1, &s_bang), entry(l, 1, "list"));
    EXPECT_EQ(method_lookup(f, 1, &s_float), entry(f, 1, "float"));
    EXPECT_EQ(method_lookup(f, 1, &s_symbol), entry(l, 1, "list"));
    EXPECT_EQ(method_lookup(f, 1, gensym("set")), nullptr);
}

TEST(Registration, HostLoadbangOnlyWhereAClassHasOne) {
    EXPECT_TRUE(zgetfn(reinterpret_cast<t_pd*>(&record("vxtest/glue")->bfclass), s_loadbang));
    EXPECT_TRUE(zgetfn(reinterpret_cast<t_pd*>(&record("vxtest/gluesub")->bfclass), s_loadbang));
    EXPECT_FALSE(zgetfn(reinterpret_cast<t_pd*>(&record("vxtest/spread")->bfclass), s_loadbang));
}

// A host class whose creator has a signature of its own, to be taken over.
static t_class* host_class;
static void* host_new(t_symbol* label) {
    t_object* x = reinterpret_cast<t_object*>(pd_new(host_class));
    calls.push_back(std::string("host ") + label->s_name);
    return x;
}
static void takeover_startup() {
    host_class = class_new(gensym("vxtest_host"), host_fn<t_newmethod>(host_new), nullptr, sizeof(t_object),
                           0, A_DEFSYMBOL, A_NULL);
    add_creator3(&ciGlue, "vxtest_host");
    add_creator3(&ciGlue, "vxtest_unknown_to_the_host");
}
VX_TEST_STARTUP(takeover_startup);

TEST(Registration, TakingOverAHostName) {
    Patch patch;
    Console console;
    calls.clear();
    ASSERT_TRUE(patch.obj("vxtest_host 4 y"));
    EXPECT_EQ(calls, Calls{"ctor 4 y"});
    calls.clear();
    // The host's own object keeps its argument list under pd/NAME.
    ASSERT_TRUE(patch.obj("pd/vxtest_host foo"));
    EXPECT_EQ(calls, Calls{"host foo"});
    EXPECT_EQ(fclasses.at(gensym("vxtest_unknown_to_the_host")), record("vxtest/glue"));
    EXPECT_FALSE(patch.obj("vxtest_unknown_to_the_host"));
}

struct Lifecycle : testing::Test {
    Patch patch;
    Console console;
    void SetUp() override {
        calls.clear();
        records.clear();
    }
};

TEST_F(Lifecycle, LoadbangRunsOnLoadOnly) {
    t_object* g = patch.obj("vxtest/gluesub");
    ASSERT_TRUE(g);
    calls.clear();
    for (float action : {0.f, 1.f, 2.f}) {
        t_atom a;
        SETFLOAT(&a, action);
        pd_typedmess(&g->ob_pd, s_loadbang, 1, &a);
    }
    EXPECT_EQ(calls, Calls{"loadbang"});
    calls.clear();
    canvas_loadbang(patch.canvas);
    EXPECT_EQ(calls, Calls{"loadbang"});
}

TEST_F(Lifecycle, InletsAndOutletsChange) {
    t_object* shape = patch.obj("vxtest/shape");
    t_object* src = patch.obj("vxtest/spread");
    ASSERT_TRUE(shape && src);
    EXPECT_EQ(obj_ninlets(shape), 3);
    patch.connect(src, 0, shape, 1);
    patch.connect(src, 0, shape, 2);
    patch.send(shape, 0, "inlets 2");
    EXPECT_EQ(obj_ninlets(shape), 2);
    EXPECT_EQ(self_of(shape)->ninlets, 2);
    // The surviving connection still delivers; the removed one is gone.
    t_outlet* out;
    t_outconnect* oc = obj_starttraverseoutlet(src, &out, 0);
    int n = 0;
    for (; oc; n++) {
        t_object* dest;
        t_inlet* in;
        int which;
        oc = obj_nexttraverseoutlet(oc, &dest, &in, &which);
        EXPECT_EQ(which, 1);
    }
    EXPECT_EQ(n, 1);
    patch.send(shape, 0, "inlets 0");
    EXPECT_TRUE(console.has("inlet 0 method inlets: ninlets_set: n=0 must be at least 1")) << console.text;
    patch.send(shape, 0, "outlets -1");
    EXPECT_TRUE(console.has("inlet 0 method outlets: noutlets_set: n=-1 must be at least 0")) << console.text;
    EXPECT_EQ(obj_noutlets(shape), 1);
    patch.send(shape, 0, "outlets 3");
    EXPECT_EQ(obj_noutlets(shape), 3);
    patch.send(shape, 0, "outlets 0");
    EXPECT_EQ(obj_noutlets(shape), 0);
    EXPECT_EQ(self_of(shape)->noutlets, 0);
}

TEST_F(Lifecycle, OutletsSendAtomsByType) {
    t_object* shape = patch.obj("vxtest/shape");
    t_object* r = patch.obj("vxtest/record rec");
    patch.connect(shape, 0, r, 0);
    patch.send(shape, 0, "send list");
    EXPECT_EQ(records, Calls{"rec: binbuf [1 2]"});
    patch.send(shape, 0, "send gridout");
    EXPECT_TRUE(console.has("method send: can't send atom whose type is A_GRIDOUT")) << console.text;
}

TEST_F(Lifecycle, DestructorFailuresAreReported) {
    t_object* shape = patch.obj("vxtest/shape");
    ASSERT_TRUE(shape);
    fail_destructor = true;
    glist_delete(patch.canvas, &shape->te_g);
    fail_destructor = false;
    EXPECT_TRUE(console.has("[vxtest/shape] inlet -1 method destructor: destructor failed")) << console.text;
}

TEST(Setup, FoldersAndPaths) {
    std::string folder = vexa_folder->s_name;
    ASSERT_GE(folder.size(), 5u);
    EXPECT_EQ(folder.substr(folder.size() - 5), "/vexa");
    EXPECT_EQ(access((folder + "/vexa.pd_linux").c_str(), R_OK), 0);
    ASSERT_FALSE(vx_data_path.empty());
    EXPECT_EQ(vx_data_path[0], folder + "/images");
    auto has = [](t_namelist* l, const std::string& s) {
        for (; l; l = l->nl_next)
            if (s == l->nl_string) return true;
        return false;
    };
    EXPECT_TRUE(has(STUFF->st_searchpath, folder + "/abstractions"));
    EXPECT_TRUE(has(STUFF->st_searchpath, folder + "/deprecated"));
    EXPECT_TRUE(has(STUFF->st_helppath, folder + "/doc/flow_classes"));
    EXPECT_EQ(BFProxy_class->c_name, gensym("vx.proxy"));
    EXPECT_EQ(s_grid, gensym("grid"));
    EXPECT_EQ(s_sharp, gensym("#"));
    EXPECT_EQ(s_semi, gensym(";"));
    EXPECT_TRUE(zgetfn(reinterpret_cast<t_pd*>(&canvas_class), gensym("put")));
}

TEST(Setup, LoadsTheSiblingThatIsBuilt) {
    EXPECT_TRUE(sys_onloadlist("vexa/vexa_keyhook"));
    EXPECT_FALSE(sys_onloadlist("vexa/vexa_x11"));
}

TEST(Setup, FindsFilesInTheDataPath) {
    std::string images = vx_data_path[0];
    // One name per process: other test runs may share the folder.
    std::string name = "vxtest-find-file-" + std::to_string(getpid()) + ".txt";
    FILE* fp = std::fopen((images + "/" + name).c_str(), "w");
    ASSERT_TRUE(fp);
    std::fclose(fp);
    EXPECT_EQ(vx_find_file(name), images + "/" + name);
    EXPECT_EQ(vx_find_file("no-such-file.png"), "no-such-file.png");
    // An absolute name is still tried behind the folder first.
    EXPECT_EQ(vx_find_file("/" + name), images + "//" + name);
    std::remove((images + "/" + name).c_str());
}

namespace vxtest {
// A clock of its own: each tick sends its count, counts on and sends again,
// reading itself after each send.
struct Ticker : FObject {
    t_clock* clock = nullptr;
    int32 count = 0;
    void constructor() { clock = clock_new(bself, host_fn<t_method>(&tick)); }
    ~Ticker() { clock_free(clock); }
    void _0_bang() { clock_delay(clock, 0); }
    static void tick(BFObject* bself) {
        object_entry(bself, "clock", [](FObject* o) {
            Ticker* self = static_cast<Ticker*>(o);
            self->out[0](self->count);
            self->count++;
            self->out[0](self->count);
        });
    }
};
VX_CLASS(Ticker) {
    c.constructor<&Ticker::constructor>();
    c.method<&Ticker::_0_bang>(0, "bang");
    c.install("vxtest/ticker", 1, 1);
}

// A host box that deletes another box of its canvas at its first message.
t_class* killer_class;
struct Killer {
    t_object te;
    t_glist* canvas;
    t_gobj* target;
};
void* killer_new() { return pd_new(killer_class); }
void killer_anything(Killer* x, t_symbol*, int, t_atom*) {
    if (t_gobj* t = x->target) {
        x->target = nullptr;
        glist_delete(x->canvas, t);
    }
}
// Sends, then reads its own box and sends a message to it, checking nothing:
// what a class may do after a send whose receiver deleted it.
struct Toucher : FObject {
    static int touched;
    static bool wired;
    static std::string text;
    void _0_bang() {
        out[0](1);
        t_outlet* o = nullptr;
        wired = obj_starttraverseoutlet(&bself->te, &o, 0) != nullptr;
        text = bself->binbuf_string();
        pd_typedmess(&bself->te.ob_pd, gensym("touch"), 0, nullptr);
        out[0](2);
    }
    void _0_touch() { touched++; }
};
int Toucher::touched = 0;
bool Toucher::wired = false;
std::string Toucher::text;
VX_CLASS(Toucher) {
    c.method<&Toucher::_0_bang>(0, "bang");
    c.method<&Toucher::_0_touch>(0, "touch");
    c.install("vxtest/toucher", 1, 1);
}

void ticker_startup() {
    fclass_install(&ciTicker, &ciFObject);
    fclass_install(&ciToucher, &ciFObject);
    killer_class = class_new(gensym("vxtest/killer"), t_newmethod(killer_new), nullptr, sizeof(Killer), 0, A_NULL);
    class_addanything(killer_class, t_method(killer_anything));
}
VX_TEST_STARTUP(ticker_startup);

// A box of class `name` whose outlet feeds a killer, then a recorder: the
// killer deletes the box at its first message when `deleted`.
t_object* doomed_box(Patch& p, const char* name, const char* record, bool deleted) {
    t_object* t = p.obj(name);
    t_object* k = p.obj("vxtest/killer");
    t_object* r = p.obj(std::string("vxtest/record ") + record);
    if (!t || !k || !r) return nullptr;
    Killer* killer = reinterpret_cast<Killer*>(k);
    killer->canvas = p.canvas;
    killer->target = deleted ? &t->te_g : nullptr;
    p.connect(t, 0, k, 0);
    p.connect(t, 0, r, 0);
    return t;
}
}  // namespace vxtest

// A clock's code holds its object as a method does: deleted by a receiver
// of its first send, the object lives until the callback returns, and its
// second send goes nowhere.
TEST_F(Lifecycle, AClockCallbackHoldsItsObject) {
    Patch& p = patch;
    t_object* t = doomed_box(p, "vxtest/ticker", "tick", true);
    ASSERT_TRUE(t);
    p.send(t, 0, "bang");
    sched_tick();
    EXPECT_EQ(p.count(), 2);
    EXPECT_EQ(records, Calls{});
    EXPECT_FALSE(console.has("error")) << console.text;
}

// A box deleted by a receiver of its method's send stays there for the rest
// of the method, without wires or text: reading it and sending to it touch
// no freed memory, and what is sent to it goes nowhere.
TEST_F(Lifecycle, ABoxDeletedWhileItsCodeRunsCanStillBeTouched) {
    Patch& p = patch;
    for (bool deleted : {false, true}) {
        Toucher::touched = 0;
        t_object* t = doomed_box(p, "vxtest/toucher", "touch", deleted);
        ASSERT_TRUE(t);
        records.clear();
        p.send(t, 0, "bang");
        EXPECT_EQ(Toucher::wired, !deleted);
        EXPECT_EQ(Toucher::text, deleted ? "[???]" : "[vxtest/toucher]");
        EXPECT_EQ(Toucher::touched, deleted ? 0 : 1);
        EXPECT_EQ(records.size(), deleted ? 0u : 2u);
        EXPECT_FALSE(console.has("error")) << console.text;
    }
}

// vexa, vx/class_info and class_exists.
#include "utilities_support.hpp"

using namespace vxtest;

// Asks the running host and the library about themselves and checks the answers. The first tests
// go through objects that report versions, class records and class names. Expected values that
// depend on the host or the run, such as its version or the order of symbol addresses, are worked
// out in the test. The last test uses no object and reads the host's class table and the library's
// own registry directly.
struct Introspection : Utilities {};

TEST_F(Introspection, VexaAnswersItsItemsInOrder) {
    t_object* o = box("vexa");
    ASSERT_TRUE(o);
    int major, minor, bugfix;
    // The expected version comes from the host itself, so the test holds for whichever host runs
    // it.
    sys_getversion(&major, &minor, &bugfix);
    const std::string host = std::to_string(major) + " " + std::to_string(minor) + " " + std::to_string(bugfix);
    send(o, "get");
    EXPECT_EQ(sent(), (Lines{"o0: version 9 14 0", std::string("o0: folder ") + vexa_folder->s_name, "o0: os linux",
                             "o0: pd_version " + host}));
    send(o, "get os;get pd_version");
    EXPECT_EQ(sent(), (Lines{"o0: os linux", "o0: pd_version " + host}));
    expect_quiet();
    const std::pair<const char*, const char*> bad[] = {
        {"get colour", "[vexa] inlet 0 method get: unknown attr 'colour'"},
        {"get a b", "method get: got 2 args instead of at least 0, at most 1"},
        {"get 1", "method get: expected symbol, got 1"},
    };
    for (auto& b : bad) {
        send(o, b.first);
        expect_error(b.second);
    }
    // A refused get reports to the console and sends nothing from the outlet.
    EXPECT_TRUE(sent().empty());
    refused("vexa 1", "[vexa 1]: got 1 args instead of 0");
}

TEST_F(Introspection, ClassInfoDescribesTheRecord) {
    t_object* o = box("vx/class_info");
    ASSERT_TRUE(o);
    send(o, "symbol #sprintf");
    Lines got = sent();
    // Four lines of general facts come first, then the methods by rising inlet key from -2, then
    // the attributes.
    ASSERT_EQ(got.size(), 9u);
    EXPECT_EQ(Lines(got.begin(), got.begin() + 5),
              (Lines{"o0: name #sprintf", "o0: flags 0", "o0: inlets 2", "o0: outlets 1", "o0: method -2 ___get"}));
    // the inlet-0 methods stand in the order of their symbols' addresses
    Lines zero(got.begin() + 5, got.begin() + 7);
    // The address order can differ from run to run, so the test works it out for itself. std::less
    // is used because a plain < between unrelated pointers has no guaranteed order.
    bool cast_first = std::less<t_symbol*>()(gensym("cast"), gensym("list"));
    EXPECT_EQ(zero, cast_first ? (Lines{"o0: method 0 cast", "o0: method 0 list"})
                               : (Lines{"o0: method 0 list", "o0: method 0 cast"}));
    EXPECT_EQ(got[7], "o0: method 1 list");
    EXPECT_EQ(got[8], "o0: attr cast");

    // an extra name answers with the class's own; catch-alls and methods of
    // every inlet show their inlet keys
    send(o, "symbol vx/range");
    got = sent();
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(Lines(got.begin(), got.begin() + 4),
              (Lines{"o0: name range", "o0: flags 0", "o0: inlets 1", "o0: outlets 1"}));
    EXPECT_EQ(Lines(got.begin() + 4, got.end()), (Lines{"o0: method -1 float", "o0: method 0 float"}));
    send(o, "symbol shunt");
    got = sent();
    EXPECT_NE(std::find(got.begin(), got.end(), "o0: method -2 anything"), got.end());
    EXPECT_EQ(got[3], "o0: outlets 0");

    // float is a class of the host, yet it is answered with a bang just like an unknown name: the
    // answer covers the library's own records only.
    send(o, "symbol float;symbol no_such_class_here");
    EXPECT_EQ(sent(), (Lines{"o0: bang", "o0: bang"}));
    send(o, "float 1");
    expect_error("method 'float' not found for inlet 0 in class 'vx/class_info'");
}

TEST_F(Introspection, ClassExistsAsksTheHost) {
    t_object* o = box("class_exists");
    ASSERT_TRUE(o);
    // Unlike vx/class_info, the host's own classes print and metro count here too. An extra name
    // such as vx/range is found as well as a class's main name.
    const std::pair<const char*, int> cases[] = {
        {"print", 1}, {"metro", 1}, {"shunt", 1}, {"#sprintf", 1}, {"vx/range", 1}, {"usertime", 1},
        {"no_such_class_here", 0},
    };
    for (auto& c : cases) {
        t_atom a;
        SETSYMBOL(&a, gensym(c.first));
        p.send(o, 0, &s_symbol, 1, &a);
        EXPECT_EQ(sent(), Lines{"o0: float " + std::to_string(c.second)}) << c.first;
    }
    expect_quiet();
}

// The message utilities are installed in their fixed order: the host's
// object maker holds the names in the order the classes were made.
TEST(UtilitiesStartup, ClassesAreInstalledInTheirOrder) {
    const char* const order[] = {
        "attr", "listreverse", "listflatten", "listfind", "listread", "range", "vx/range", "unix_time",
        "parallel_port", "route2", "route3", "shunt", "receives", "class_exists", "list.==", "usertime",
        "systemtime", "tsctime", "vx/sprintf", "#sprintf", "foreach", "vx/string_replace", "vx/string_<",
        "vx/string_length", "vx/getpid", "vx/getcwd", "vx/selector", "vx/l2s", "vx/s2l", "vexa", "vx/class_info",
    };
    t_class* maker = pd_objectmaker;
    int last = -1;
    for (const char* name : order) {
        t_symbol* s = gensym(name);
        int at = -1;
        // Symbols are unique per name, so comparing pointers is enough. The loop does not stop at
        // a match, so the last entry wins if a name is there more than once.
        for (int i = 0; i < maker->c_nmethod; i++)
            if (maker->c_methods[i].me_name == s) at = i;
        ASSERT_GE(at, 0) << name;
        // Only the relative order matters; other entries may stand between two names. Starting
        // from -1 lets the first name sit at index 0.
        EXPECT_GT(at, last) << name;
        last = at;
        // Each name, extra ones included, must also lead to a record in the library's registry,
        // with the plain base class and no flags.
        auto it = fclasses.find(s);
        ASSERT_NE(it, fclasses.end()) << name;
        EXPECT_EQ(it->second->super, &ciFObject) << name;
        EXPECT_EQ(it->second->flags, 0) << name;
    }
}

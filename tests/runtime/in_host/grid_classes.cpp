/*
 * Supplies small boxes that generate, record, relay or hold grids, so tests can drive transfers
 * with plain messages. A source fills buffers packet by packet and hands them to a sender obtained
 * from begin_grid; a handler on the receiving side is called once to begin, then with data, then
 * once to end. Sinks turn those calls into lines in the shared grid_log, which nothing here
 * empties, so whoever reads it clears it between transfers. The relays open their output during
 * the begin call and send on it for each data call.
 */
#include "grid_classes.hpp"
#include <cmath>
#include <type_traits>

namespace vxtest {

std::vector<std::string> grid_log;

// Works on the text a sink logs: for label "a", the line "a data 300@0: 0..299" loses its
// 7-character prefix and stol reads 300, stopping at the "@". Changing the sink's line format
// breaks this parsing.
std::vector<long> data_sizes(const std::string& label) {
    std::vector<long> r;
    std::string prefix = label + " data ";
    for (const std::string& l : grid_log)
        if (l.compare(0, prefix.size(), prefix) == 0) r.push_back(std::stol(l.substr(prefix.size())));
    return r;
}

// Default stream formatting drops trailing zeros and keeps six significant digits: 5.0 gives "5",
// 1234567 gives "1.23457e+06".
static std::string number(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

struct GSource : FObject {
    // The type announced to receivers; data_type is the type of the buffers handed to the sender.
    // Setting them apart exercises conversion in the sender.
    NumberTypeE out_type = int32_e;
    NumberTypeE data_type = int32_e;
    std::vector<long> packets{4096};
    std::vector<double> values;  // cycled; none: element i is i
    // Negative means the product of the announced dimensions. Other values are taken as they are,
    // so 310 for a grid of 300 deliberately sends too much.
    int32 count = -1;

    void _0_packets(int argc, t_atom2* argv) {
        packets.clear();
        for (int i = 0; i < argc; i++) packets.push_back(long(int32(argv[i])));
        if (packets.empty()) RAISE("packets: at least one size");
    }
    // The message without arguments empties the list, which returns the source to counting
    // elements.
    void _0_values(int argc, t_atom2* argv) {
        values.clear();
        for (int i = 0; i < argc; i++) values.push_back(float(argv[i]));
    }
    static Dim dims(int argc, t_atom2* argv) {
        int32 v[Dim::MAX_DIM + 1];
        // One entry beyond MAX_DIM is let through, so the Dim constructor gets to see a list that
        // is one too long.
        if (argc > Dim::MAX_DIM + 1) RAISE("too many dims for the test");
        for (int i = 0; i < argc; i++) v[i] = int32(argv[i]);
        return Dim(argc, v);
    }
    // Elements from..n-1, in packets of the sizes given in turn.
    template <class T> void give_as(GridOut& o, long from, long n) {
        std::vector<T> buf;
        // i is the element's index in the grid, p the packet's index in this call. Sizes 100 and
        // 300 with 1000 elements from 0 give packets of 100, 300, 100, 300, 100 and a last one cut
        // to 100.
        long i = from, p = 0;
        while (i < n) {
            long m = std::min(packets[size_t(p++) % packets.size()], n - i);
            buf.resize(size_t(m));
            for (long j = 0; j < m; j++) {
                // Indexed by position in the grid, not in the packet, so a continued grid picks up
                // the cycle where it stopped.
                double v = values.empty() ? double(i + j) : values[size_t(i + j) % values.size()];
                // Going through int64 makes narrowing wrap: for uint8, -1.9 becomes -1 and then
                // 255. A direct conversion of an out-of-range double would be undefined.
                buf[size_t(j)] = std::is_integral<T>::value ? T(int64(v)) : T(v);
            }
            o.send(m, buf.data());
            i += m;
        }
    }
    void give(GridOut& o, long n, long from = 0) {
        switch (data_type) {
        case uint8_e: give_as<uint8>(o, from, from + n); break;
        case int16_e: give_as<int16>(o, from, from + n); break;
        case float32_e: give_as<float32>(o, from, from + n); break;
        // Also takes any data_type without a case of its own, which is then sent from int32
        // buffers.
        default: give_as<int32>(o, from, from + n); break;
        }
    }
    long wanted(const Dim& d) { return count >= 0 ? long(count) : long(d.prod()); }
    void _0_send(int argc, t_atom2* argv) {
        Dim d = dims(argc, argv);
        give(*begin_grid(this, 0, d, out_type), wanted(d));
    }
    void _0_local(int argc, t_atom2* argv) {
        Dim d = dims(argc, argv);
        // This reference keeps the sender alive for the whole call, whatever receivers do to the
        // object's own hold on it.
        P<GridOut> o = begin_grid(this, 0, d, out_type);
        give(*o, wanted(d));
    }
    void _0_partial(int32 k, int argc, t_atom2* argv) {
        give(*begin_grid(this, 0, dims(argc, argv), out_type), k);
    }
    void _0_throw(int32 k, int argc, t_atom2* argv) {
        P<GridOut> o = begin_grid(this, 0, dims(argc, argv), out_type);
        give(*o, k);
        RAISE("source fails after %d", k);
    }
    void _0_more(int32 k) {
        P<GridOut> go = held_grid(this, 0);
        if (!go) RAISE("nothing to continue");
        // Starts at the count already given: after "partial 300 600", "more 300" sends elements
        // 300 to 599.
        give(*go, k, go->given());
    }
    void _0_drop() { drop_grid(this, 0); }
};
VX_CLASS(GSource) {
    c.attr<&GSource::out_type>("outtype");
    c.attr<&GSource::data_type>("datatype");
    c.attr<&GSource::count>("count");
    c.method<&GSource::_0_packets>(0, "packets");
    c.method<&GSource::_0_values>(0, "values");
    c.method<&GSource::_0_send>(0, "send");
    c.method<&GSource::_0_local>(0, "local");
    c.method<&GSource::_0_partial>(0, "partial");
    c.method<&GSource::_0_throw>(0, "throw");
    c.method<&GSource::_0_more>(0, "more");
    c.method<&GSource::_0_drop>(0, "drop");
    c.install("vxtest/gsrc", 1, 1);
}

struct GSink : FObject {
    std::string label;
    // Kept apart from chunk so that any number, zero and negatives included, can be passed to
    // set_chunk.
    bool chunked = false;
    long chunk = 0;
    t_symbol* fail = gensym("never");

    void constructor(t_symbol* l, int argc, t_atom2* argv) {
        label = l->s_name;
        if (argc) {
            chunked = true;
            chunk = long(int32(argv[0]));
        }
    }
    void log(const std::string& s) { grid_log.push_back(label + " " + s); }
    void maybe_fail(const char* where) {
        // Symbols are interned, so comparing pointers compares names. The default "never" matches
        // none of the three places.
        if (fail == gensym(where)) RAISE("%s fails at %s", label.c_str(), where);
    }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            log("begin " + in.dim.to_s() + " " + number_type_name(in.nt));
            // Set before the possible failure and before data arrives, since it decides how
            // packets are grouped for this handler.
            if (chunked) in.set_chunk(chunk);
            return maybe_fail("begin");
        }
        if (n == GRID_END) {
            // Here dex is the number of elements received, which is below the grid's size when the
            // sender stopped short.
            log("end " + std::to_string(in.dex));
            return maybe_fail("end");
        }
        // During a data call dex is still the index of data[0]; the second packet of 300 logs
        // "data 300@300: 300..599".
        std::string s = "data " + std::to_string(n) + "@" + std::to_string(in.dex) + ":";
        if (n <= 8) {
            for (long i = 0; i < n; i++) s += " " + number(double(data[i]));
        } else {
            s += " " + number(double(data[0])) + ".." + number(double(data[n - 1]));
        }
        // Logged before maybe_fail, so a call that throws still leaves its line.
        log(s);
        maybe_fail("data");
    }
};
VX_CLASS(GSink) {
    c.constructor<&GSink::constructor>();
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GSink::fail>("fail");
    c.install("vxtest/gsink", 1, 0);
}
// Reuses the handler and constructor; only the list of element types accepted by the inlet
// differs.
struct GSinkInt32 : GSink {};
VX_CLASS(GSinkInt32) {
    c.constructor<&GSink::constructor>();
    VX_GRID_INLET(0, int32);
    c.install("vxtest/gsink_i", 1, 0);
}
struct GSinkUint8 : GSink {};
VX_CLASS(GSinkUint8) {
    c.constructor<&GSink::constructor>();
    VX_GRID_INLET(0, uint8);
    c.install("vxtest/gsink_b", 1, 0);
}

struct GPass : FObject {
    bool fail_after_begin_out = false;
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            // Same dimensions and type as the input, so packets can be forwarded unchanged. The
            // end call needs no branch, as the output ends with the input.
            in.begin_out(0, in.dim, in.nt);
            if (fail_after_begin_out) RAISE("a check after begin_out");
        } else if (grid_data(n)) {
            in.output()->send(n, data);
        }
    }
};
VX_CLASS(GPass) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GPass::fail_after_begin_out>("late_check");
    c.install("vxtest/gpass", 1, 1);
}

// Passes each packet on in two halves and lets go of its grid between them,
// as a reaction to the first half could make it: the second half must still
// reach a live sender.
struct GDrop : FObject {
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) in.begin_out(0, in.dim, in.nt);
        if (!grid_data(n)) return;
        // An odd packet puts the extra element in the second half: 5 splits into 2 and 3.
        long h = n / 2;
        in.output()->send(h, data);
        drop_grid(this, 0);
        in.output()->send(n - h, data + h);
    }
};
VX_CLASS(GDrop) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.install("vxtest/gdrop", 1, 1);
}

struct GAttr : FObject {
    P<Grid> g;
};
VX_CLASS(GAttr) {
    c.attr<&GAttr::g>("g");
    c.install("vxtest/gattr", 1, 1);
}

// A source with a grid inlet of its own: wired into itself, it receives
// what it sends. What it saw lives in a member, so that a handler called
// after the object is destroyed shows in the sanitizer build.
struct GLoop : GSource {
    std::vector<std::string> seen;
    // Room for 16 entries up front, so the first 16 handler calls don't move the vector's storage.
    void constructor() { seen.reserve(16); }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        seen.push_back("handler call of the grid loop " + std::to_string(n));
        // Logs n raw, so begin and end show up as -1 and -2 beside the data sizes.
        grid_log.push_back("loop " + std::to_string(n));
    }
};
VX_CLASS(GLoop) {
    c.constructor<&GLoop::constructor>();
    VX_GRID_INLET(0, int32);
    c.install("vxtest/gloop", 1, 1);
}

// A source that passes on the grids it gets, and changes its outlet count
// when told: by the message "outlets n", or in its handler at every data call
// ("at_data n").
struct GOutlets : GSource {
    // Negative leaves the outlets alone; 0 is a real request that removes them all.
    int32 at_data = -1;
    void _0_outlets(int32 n) { noutlets_set(n); }
    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) in.begin_out(0, in.dim, in.nt);
        if (!grid_data(n)) return;
        in.output()->send(n, data);
        // Comes after the send, so the last packet has already completed the output and the change
        // is accepted. With 600 elements in packets of 300, the first call is refused and the
        // second succeeds.
        if (at_data >= 0) noutlets_set(at_data);
    }
};
VX_CLASS(GOutlets) {
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    c.attr<&GOutlets::at_data>("at_data");
    c.method<&GOutlets::_0_outlets>(0, "outlets");
    c.install("vxtest/gouts", 1, 1);
}

// Each base is installed before the classes that name it as parent; keep that order when adding
// one.
static void grid_classes_startup() {
    fclass_install(&ciGSource, &ciFObject);
    fclass_install(&ciGSink, &ciFObject);
    fclass_install(&ciGSinkInt32, &ciGSink);
    fclass_install(&ciGSinkUint8, &ciGSink);
    fclass_install(&ciGPass, &ciFObject);
    fclass_install(&ciGDrop, &ciFObject);
    fclass_install(&ciGAttr, &ciFObject);
    fclass_install(&ciGLoop, &ciGSource);
    fclass_install(&ciGOutlets, &ciGSource);
}
VX_TEST_STARTUP(grid_classes_startup);

}  // namespace vxtest

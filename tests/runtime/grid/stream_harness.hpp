// A stand-in for the host around grid transfers: objects are names, outlets
// are wired to sinks by hand, and the announcement begins each wired sink's
// inlet as the host's dispatch would (a refusal goes to the console).
#pragma once

#include "support.hpp"
#include <functional>
#include <map>

// What the protocol tests look at inside the two ends.
namespace vexa {
struct GridTestAccess {
    static long packet(const GridOut& g) { return g.bufn; }
    static const uint8* block(const GridOut& g) { return g.block; }
    static bool block_inside(const GridOut& g) { return g.block == g.small_block; }
    static void callback(GridOut& g, GridInlet* in) { g.callback(in); }
    static P<Grid>& chunk_buf(GridInlet& in) { return in.buf; }
    static long bufi(const GridInlet& in) { return in.bufi; }
};

struct FakeObject {
    std::string name;
    GridOut* held = nullptr;  // the grid the object would hold on its outlets, set by hand
    explicit FakeObject(std::string n) : name(std::move(n)) {}
    virtual ~FakeObject();
    FObject* fobject() { return reinterpret_cast<FObject*>(this); }
};

// One handler call: n (-1 begin, -2 end), the inlet's dex, and the elements.
struct Call {
    long n;
    long dex;
    std::vector<double> values;
    bool operator==(const Call& o) const { return n == o.n && dex == o.dex && values == o.values; }
};
std::ostream& operator<<(std::ostream& o, const Call& c);

enum { TAKES_UINT8 = 1, TAKES_INT16 = 2, TAKES_INT32 = 4, TAKES_FLOAT32 = 8, TAKES_ALL = 15 };

// An object with one grid inlet that records what its handler sees.
struct Sink : FakeObject {
    GridHandler hand;
    P<GridInlet> in;
    bool chunked = false;
    long chunk = 0;              // set_chunk argument at n = -1 when chunked
    bool keep_values = true;
    std::function<void(Sink&, long)> hook;  // runs inside each call, after recording
    const char* throw_at = nullptr;  // "begin", "data" or "end": the handler throws there
    std::vector<Call> calls;

    explicit Sink(std::string name, int types = TAKES_ALL);
    GridInlet& inlet();  // made on first use, as the generated glue does
    std::vector<long> data_sizes() const;
    long received() const;
};

// Connects outlet `outlet` of `from` to the sink's grid inlet.
void connect(FakeObject& from, int outlet, Sink& to);
void disconnect_all();

// Console lines since the last call, cleared.
std::vector<std::string> take_console();
bool console_has(const std::vector<std::string>& lines, const std::string& prefix);
}  // namespace vexa

/*
 * Carries grids from senders to recording sinks without a host. The state a test shares is a map
 * of wires keyed by object and outlet: connect fills it, grid_announce looks it up and begins the
 * inlet of each sink found, and record then stores what the inlet hands its handler. Refusals and
 * failures become console lines, which the tests compare. Wires are plain pointers, so they must
 * be removed before a later announcement could reach a sink that is gone.
 */
#include "stream_harness.hpp"
#include <ostream>

namespace vexa {

FakeObject::~FakeObject() {}

static std::map<std::pair<FObject*, int>, std::vector<Sink*>>& wires() {
    static std::map<std::pair<FObject*, int>, std::vector<Sink*>> w;
    return w;
}

void connect(FakeObject& from, int outlet, Sink& to) { wires()[{from.fobject(), outlet}].push_back(&to); }
void disconnect_all() { wires().clear(); }

// Undoes FakeObject::fobject, so the pointer must have come from there.
static FakeObject* fake(FObject* o) { return reinterpret_cast<FakeObject*>(o); }

// The places where the streaming meets the host.
std::string grid_object_text(FObject* o) { return o ? "[" + fake(o)->name + "]" : "[???]"; }

void grid_report(FObject* o, const Barf& b) {
    console().push_back(grid_object_text(o) + " inlet -1 method grid: " + b.text);
}

void grid_announce(FObject* parent, int outlet, GridOut* go) {
    auto it = wires().find({parent, outlet});
    if (it == wires().end()) return;
    // Walks a copy, as a handler run by begin may connect more sinks and make the vector move.
    for (Sink* s : std::vector<Sink*>(it->second)) {
        try {
            s->inlet().begin(go);
        } catch (Barf& b) {
            console().push_back(grid_object_text(s->fobject()) + " inlet 0 method grid: " + b.text);
        }
    }
}

// Tests say by hand which sender an object holds (held); starting one does not change it.
GridOut* grid_held_sender(FObject* o, int) { return fake(o)->held; }
void grid_hold_sender(FObject*, int, GridOut*) {}
void grid_object_enter(FObject*) {}
void grid_object_leave(FObject*) {}
bool grid_object_running(FObject*) { return false; }
bool grid_send_enter(FObject*) { return true; }
void grid_send_leave() {}
FObject* grid_walking_object() { return nullptr; }

std::ostream& operator<<(std::ostream& o, const Call& c) {
    o << "{" << c.n << " @" << c.dex;
    for (double v : c.values) o << " " << v;
    return o << "}";
}

template <class T> static void record(GridInlet& in, long n, T* data) {
    // Holds only while the inlet's parent is a Sink, as it is for inlets made by Sink::inlet.
    Sink& s = static_cast<Sink&>(*fake(in.parent));
    Call c{n, in.dex, {}};
    if (grid_data(n) && s.keep_values) c.values.assign(data, data + n);
    // Recorded before the hook or throw_at can throw, so a refused call still shows in calls.
    s.calls.push_back(c);
    // Comes before the hook, which can then read the factor just set.
    if (n == GRID_BEGIN && s.chunked) in.set_chunk(s.chunk);
    if (s.hook) s.hook(s, n);
    const char* where = n == GRID_BEGIN ? "begin" : n == GRID_END ? "end" : "data";
    if (s.throw_at && std::string(s.throw_at) == where) RAISE("%s refuses at %s", s.name.c_str(), where);
}

Sink::Sink(std::string name, int types) : FakeObject(std::move(name)) {
    hand.flow_uint8 = types & TAKES_UINT8 ? record<uint8> : nullptr;
    hand.flow_int16 = types & TAKES_INT16 ? record<int16> : nullptr;
    hand.flow_int32 = types & TAKES_INT32 ? record<int32> : nullptr;
    hand.flow_float32 = types & TAKES_FLOAT32 ? record<float32> : nullptr;
}

GridInlet& Sink::inlet() {
    if (!in) in = new GridInlet(fobject(), &hand);
    return *in;
}

std::vector<long> Sink::data_sizes() const {
    std::vector<long> r;
    for (const Call& c : calls)
        if (c.n >= 0) r.push_back(c.n);
    return r;
}

long Sink::received() const {
    long r = 0;
    for (long n : data_sizes()) r += n;
    return r;
}

std::vector<std::string> take_console() {
    std::vector<std::string> r;
    r.swap(console());
    return r;
}

bool console_has(const std::vector<std::string>& lines, const std::string& prefix) {
    for (const std::string& l : lines)
        if (l.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}
}  // namespace vexa

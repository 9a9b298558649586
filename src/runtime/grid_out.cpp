// The sending end of a grid transfer.
#include "vexa/grid.hpp"
#include "vexa/grid_truncate.hpp"
#include "vexa/isa.hpp"
#include <algorithm>
#include <unordered_map>

namespace vexa {
namespace {

// Marks a sender as inside send and holds it alive meanwhile: a receiver's
// handler may make the sending object let go of the sender it is using.
// Every sender is counted (GridOut::start), so the hold is always real.
struct Sending {
    P<GridOut> go;
    explicit Sending(GridOut* g) : go(g) { go->sending++; }
    ~Sending() {
        if (--go->sending == 0 && !go->busy()) go->release_buf();
    }
};

// One element converted to the announced type: integers keep their low bits,
// floats are truncated toward zero (through 16 bits for uint8), and
// truncations that do not fit give the most negative value.
template <class To, class From> inline To convert_element(From x) {
    if constexpr (std::is_floating_point<From>::value && std::is_same<To, uint8>::value)
        return To(truncate_to<int16>(x));
    else if constexpr (std::is_floating_point<From>::value && std::is_integral<To>::value)
        return truncate_to<To>(x);
    else
        return To(x);
}

// A packet converted, once per vector width: the same element conversion,
// widened by the compiler. Widening bytes (a decoded picture streamed as
// int32) is bound by its stores, which the wider registers halve or quarter.
template <class T, class To> void convert_sse2(long n, const T* from, To* to) {
    for (long i = 0; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> VXK_AVX2 void convert_avx2(long n, const T* from, To* to) {
    for (long i = 0; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> VXK_AVX512 void convert_avx512(long n, const T* from, To* to) {
    for (long i = 0; i < n; i++) to[i] = convert_element<To>(from[i]);
}
template <class T, class To> void convert_packet(long n, const T* from, To* to) {
    switch (vexa_isa::level) {
    case vexa_isa::avx512: return convert_avx512(n, from, to);
    case vexa_isa::avx2: return convert_avx2(n, from, to);
    default: return convert_sse2(n, from, to);
    }
}

long gcd(long a, long b) {
    while (b) {
        long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Every sender that exists, by serial, so that an announcement kept and
// replayed after its sender is gone is refused instead of followed; serials
// are never given twice, so a new sender at the old one's address is not
// taken for it. Never destroyed: a sender may go away during the process's
// exit.
std::unordered_map<uint64, GridOut*>& senders() {
    static auto* live = new std::unordered_map<uint64, GridOut*>;
    return *live;
}
uint64 last_serial = 0;

}  // namespace

static_assert(sizeof(t_int) >= sizeof(uint64), "an announcement carries a 64-bit serial");

t_atom2 grid_announcement(const GridOut* go) {
    t_atom2 a;
    atom_set_type(a, A_GRIDOUT);
    a.a_w.w_index = t_int(go->serial);
    return a;
}

GridOut* grid_out_find(const t_atom2& a) {
    auto it = senders().find(uint64(a.a_w.w_index));
    return it == senders().end() ? nullptr : it->second;
}

bool grid_out_exists(const GridOut* go) {
    auto it = senders().find(go->serial);
    return it != senders().end() && it->second == go;
}

GridOut::GridOut(FObject* parent, int outlet, const Dim& d, NumberTypeE t)
    : parent(parent), dim(d), nt(t), serial(0), sender(this), outlet(outlet) {
    dim.check();
    check_grid_size(dim);  // nothing downstream may see a count it cannot hold
    prod = long(dim.prod());
    serial = ++last_serial;
    senders().emplace(serial, this);
}

P<GridOut> GridOut::start(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt) {
    P<GridOut> g(new GridOut(parent, outlet, dim, nt));
    g->announce();
    return g;
}

void GridOut::announce() {
    if (!parent) return;  // fed by hand (GridInlet::from_grid), which finishes it
    // The object starts a grid on an outlet whose previous grid stopped short
    // and is not being sent any more (its method failed or gave up): that one
    // is over, so its receivers are free for this one. One still being sent
    // further up the stack keeps them (a feedback loop is refused instead).
    P<GridOut> old = grid_held_sender(parent, outlet);
    if (old && old != this && old->busy() && !old->sending && old->outlet == outlet) old->abort();
    // Held by the object before anything can react to it.
    grid_hold_sender(parent, outlet, this);
    old = nullptr;
    try {
        grid_announce(parent, outlet, this);
    } catch (...) {
        // Not announced (no such outlet): nothing waits for it, so it goes
        // idle without reporting a short grid.
        sender = nullptr;
        inlets.clear();
        throw;
    }
    if (busy() && prod == 0) finish();
}

GridOut::~GridOut() {
    senders().erase(serial);
    // Destroyed mid-transfer (a method threw, a file was short, the object
    // went away): no receiver may be left waiting.
    if (busy()) abort();
}

void GridOut::abort() {
    if (dex != prod) post("~GridOut(): dex=%ld prod=%ld", dex, prod);
    guarded([&] { finish(); }, [&](const Barf& b) { grid_report(parent, b); });
    sender = nullptr;
}

P<GridOut> held_grid(FObject* self, int outlet) { return grid_held_sender(self, outlet); }

void drop_grid(FObject* self, int outlet) { grid_hold_sender(self, outlet, nullptr); }

uint64 grid_serial_now() { return last_serial; }

void grid_end_since(FObject* self, uint64 serial) {
    if (!self) return;
    std::vector<P<GridOut>> short_ones;
    for (auto& kv : senders())
        if (kv.first > serial && kv.second->parent == self && kv.second->busy() && !kv.second->sending)
            short_ones.push_back(kv.second);
    std::sort(short_ones.begin(), short_ones.end(),
              [](const P<GridOut>& a, const P<GridOut>& b) { return a->serial < b->serial; });
    for (P<GridOut>& g : short_ones) g->abort();
}

void grid_object_gone(FObject* self) {
    // Its grids end while all of it still exists: the reports name it, and
    // its own inlets may be among the receivers. Whatever still holds one
    // of them afterwards finds no object behind it.
    std::vector<P<GridOut>> held;
    held.swap(self->grid_out);
    std::vector<P<GridOut>> mine;
    // Every sender passes through its object's slots: none there, none anywhere.
    if (!held.empty()) {
        for (auto& kv : senders())
            if (kv.second->parent == self) mine.push_back(kv.second);
    }
    for (P<GridOut>& g : mine)
        if (g->busy()) g->abort();
    for (P<GridOut>& g : mine) g->parent = nullptr;
    held.clear();
    // Its inlets leave their senders: none of its handlers runs once it went.
    for (P<GridInlet>& in : self->in) {
        if (!in) continue;
        if (in->sender) in->sender->unregister(in);
        in->sender = nullptr;
        in->out = nullptr;
        in->parent = nullptr;
    }
}

template <class T> void GridOut::send_2(long n, T* data) {
    if (n == 0) return;
    if (n < 0) RAISE("send: negative count %ld", n);
    if (!busy()) RAISE("outlet not busy (wanting to write %ld values)", n);
    check_alignment(__PRETTY_FUNCTION__, data, sizeof(T));
    Sending keep(this);
    long room = prod - dex;
    if (n > room) {
        // The source gave more than it announced: the surplus is cut off
        // here, once, and the transfer ends normally.
        for (GridInlet* in : inlets)
            if (in)
                post("grid input overflow: %ld of %ld from [%s] to [%s]", dex + n, prod,
                     grid_object_text(parent).c_str(), grid_object_text(in->parent).c_str());
        n = room;
        if (n <= 0) return;
    }
    if (NumberTypeOf<T>::e == nt) return send_same(n, data);
    switch (nt) {
    case uint8_e: return send_converted<T, uint8>(n, data);
    case int16_e: return send_converted<T, int16>(n, data);
    case int32_e: return send_converted<T, int32>(n, data);
    case float32_e: return send_converted<T, float32>(n, data);
    default: RAISE("type '%s' not available here", number_type_name(nt));
    }
}

template <class T, class To> void GridOut::send_converted(long n, T* data) {
    To block[MAX_PACKET_SIZE];
    while (n > 0 && busy()) {
        long m = n < MAX_PACKET_SIZE ? n : MAX_PACKET_SIZE;
        convert_packet(m, data, block);
        send_same(m, block);
        data += m;
        n -= m;
    }
}

template <class T> void GridOut::send_same(long n, T* data) {
    dex += n;
    if (n > MIN_PACKET_SIZE) {
        flush();
        send_direct(n, data);
    } else {
        if (fresh) create_buf();
        if (bufi + n > bufn) flush();
        vxmemcopy((uint8*)buf.as<T>() + bufi * sizeof(T), (const uint8*)data, n * long(sizeof(T)));
        bufi += n;
    }
    if (busy() && dex == prod) finish();
}

template <class T> void GridOut::send_direct(long n, T* data) {
    if (!busy()) RAISE("outlet not busy (wanting to write %ld values)", n);
    if (NumberTypeOf<T>::e != nt)
        RAISE("(%s): type mismatch during transmission (got %s expecting %s)", __PRETTY_FUNCTION__,
              number_type_name(NumberTypeOf<T>::e), number_type_name(nt));
    check_alignment(__PRETTY_FUNCTION__, data, sizeof(T));
    if (n < 1) return;
    // The count is read again each time: a receiver may leave during the loop.
    for (size_t i = 0; i < inlets.size(); i++) {
        GridInlet* in = inlets[i];
        if (!in) continue;
        guarded([&] { in->flow(n, data); }, [&](const Barf& b) { grid_report(parent, b); });
    }
}

void GridOut::callback(GridInlet* in) {
    if (!busy()) RAISE("outlet not busy");
    inlets.push_back(in);
}

void GridOut::unregister(GridInlet* in) {
    for (GridInlet*& x : inlets)
        if (x == in) x = nullptr;
}

void GridOut::create_buf() {
    // Once the common multiple passes MAX_PACKET_SIZE the buffer is that size
    // whatever the rest, so it is never formed beyond that (and cannot wrap).
    long lcm = 1;
    for (GridInlet* in : inlets) {
        if (!in) continue;
        long f = in->factor();
        lcm = lcm / gcd(lcm, f) * f;
        if (lcm > MAX_PACKET_SIZE) break;
    }
    long size = lcm > MAX_PACKET_SIZE ? MAX_PACKET_SIZE : MAX_PACKET_SIZE / lcm * lcm;
    buf.init(Dim(int(size)), nt);
    bufn = size;
    fresh = false;
}

void GridOut::flush() {
    if (fresh || bufi == 0) return;
    long n = bufi;
    bufi = 0;
    // The block is in use until the receivers have it: nothing may free it meanwhile.
    struct Flushing {
        int& n;
        explicit Flushing(int& c) : n(c) { n++; }
        ~Flushing() { n--; }
    } keep(flushing);
    switch (buf.nt) {
    case uint8_e: send_direct(n, buf.as<uint8>()); break;
    case int16_e: send_direct(n, buf.as<int16>()); break;
    case int32_e: send_direct(n, buf.as<int32>()); break;
    case float32_e: send_direct(n, buf.as<float32>()); break;
    default: RAISE("type '%s' not available here", number_type_name(buf.nt));
    }
}

void GridOut::finish() {
    flush();
    for (size_t i = 0; i < inlets.size(); i++) {
        GridInlet* in = inlets[i];
        if (!in) continue;
        guarded([&] { in->finish(); }, [&](const Barf& b) { grid_report(parent, b); });
    }
    sender = nullptr;
    inlets.clear();  // nothing may keep pointers to receivers once idle
}

void GridOut::release_buf() {
    if (sending || flushing || busy()) return;
    // An object keeps its last grid on each outlet: a finished one keeps no
    // packet block with it (the buffer's size stays, for the record; nothing
    // is gathered in it again, since a finished sender sends nothing).
    free(buf.data);
    buf.data = nullptr;
    bufi = 0;
}

template void GridOut::send_2(long, uint8*);
template void GridOut::send_2(long, int16*);
template void GridOut::send_2(long, int32*);
template void GridOut::send_2(long, float32*);
template void GridOut::send_direct(long, uint8*);
template void GridOut::send_direct(long, int16*);
template void GridOut::send_direct(long, int32*);
template void GridOut::send_direct(long, float32*);
}  // namespace vexa

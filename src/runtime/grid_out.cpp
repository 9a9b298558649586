// The sending end of a grid transfer.
#include "vexa/stream.hpp"
#include "runtime/convert_kernels.hpp"
#include <algorithm>
#include <sanitizer/asan_interface.h>
#include <unordered_map>

namespace vexa {
using convert_kernels::convert_packet;
namespace {

long gcd(long a, long b) {
    while (b) {
        long t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Every listed sender that exists, in a table of slots: an announcement
// carries the slot's index and the count of its reuses, so that one kept and
// replayed after its sender is gone is refused instead of followed, and a new
// sender in the same slot (or at the same address) is not taken for it. A
// slot whose count would wrap is retired, so no announcement is given twice.
// Never destroyed: a sender may go away during the process's exit.
struct Slot {
    GridOut* go;
    uint32 reuse;  // of the current or next occupant; never 0
};
struct SenderTable {
    std::vector<Slot> slots;
    std::vector<uint32> free;
};
SenderTable* const the_table = new SenderTable;
inline SenderTable& table() { return *the_table; }

uint64 enlist(GridOut* go) {
    SenderTable& t = table();
    uint32 i;
    if (!t.free.empty()) {
        i = t.free.back();
        t.free.pop_back();
    } else {
        if (t.slots.size() >= 0xffffffffu) RAISE("too many grid senders");
        i = uint32(t.slots.size());
        t.slots.push_back({nullptr, 1});
    }
    t.slots[i].go = go;
    return uint64(t.slots[i].reuse) << 32 | i;
}

// The serial of a sender starting its next grid in the same slot: the
// slot's count moves on, so the announcements of its earlier grids are refused.
uint64 reissue(uint64 serial, GridOut* go) {
    Slot& s = table().slots[uint32(serial)];
    if (++s.reuse != 0) return uint64(s.reuse) << 32 | uint32(serial);
    s.go = nullptr;  // the count wrapped: the slot is retired
    return enlist(go);
}

void delist(uint64 serial) {
    SenderTable& t = table();
    Slot& s = t.slots[uint32(serial)];
    s.go = nullptr;
    if (++s.reuse != 0) t.free.push_back(uint32(serial));
}

GridOut* listed(uint64 serial) {
    const SenderTable& t = table();
    uint32 i = uint32(serial);
    if (serial == 0 || i >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[i];
    return s.reuse == uint32(serial >> 32) ? s.go : nullptr;
}

// The listed senders that pass a test, oldest first.
template <class F> std::vector<P<GridOut>> senders_where(F&& f) {
    std::vector<P<GridOut>> v;
    for (const Slot& s : table().slots)
        if (s.go && f(s.go)) v.push_back(s.go);
    GridOut::oldest_first(v);
    return v;
}

// Recycled memory: senders, and the packet blocks of grids too big for a
// sender's own. Recycling is on in every build, the sanitizer's included: a
// block waiting in its list is poisoned there (the macros do nothing in other
// builds), so that a use after recycling is caught on the very paths that
// ship.
struct FreeList {
    std::vector<void*> blocks;
    size_t keep;
    size_t size;  // of every block
    FreeList(size_t k, size_t s) : keep(k), size(s) {}
    void* take() {
        if (blocks.empty()) return nullptr;
        void* p = blocks.back();
        blocks.pop_back();
        ASAN_UNPOISON_MEMORY_REGION(p, size);
        return p;
    }
    bool give(void* p) {
        if (blocks.size() >= keep) return false;
        blocks.push_back(p);
        ASAN_POISON_MEMORY_REGION(p, size);
        return true;
    }
};
FreeList& sender_memory() {
    static auto* f = new FreeList(256, sizeof(GridOut));
    return *f;
}
// The largest packet of the widest type, its 16 spare bytes, rounded to the alignment.
constexpr size_t PACKET_BLOCK = size_t(GridOut::MAX_PACKET_SIZE) * sizeof(float32) + 64;
FreeList& packet_blocks() {
    static auto* f = new FreeList(8, PACKET_BLOCK);
    return *f;
}

}  // namespace

uint64 grid_sender_order = 0;

// The serial travels in the atom's pointer word, the only one of 64 bits.
static_assert(sizeof(void*) >= sizeof(uint64), "an announcement carries a 64-bit serial");

void GridOut::oldest_first(std::vector<P<GridOut>>& v) {
    std::sort(v.begin(), v.end(), [](const P<GridOut>& a, const P<GridOut>& b) { return a->order < b->order; });
}

void ReceiverList::grow() {
    size_t c = cap * 2;
    GridInlet** a = new GridInlet*[c];
    std::copy(at, at + n, a);
    release();
    at = a;
    cap = c;
}

void* GridOut::operator new(size_t size) {
    if (size == sizeof(GridOut))
        if (void* p = sender_memory().take()) return p;
    return ::operator new(size);
}

void GridOut::operator delete(void* p) {
    if (!sender_memory().give(p)) ::operator delete(p);
}

t_atom2 grid_announcement(const GridOut* go) {
    t_atom2 a;
    atom_set_type(a, A_GRIDOUT);
    a.a_w.w_gpointer = reinterpret_cast<t_gpointer*>(uintptr_t(go->serial));
    return a;
}

GridOut* grid_out_find(const t_atom2& a) { return listed(uint64(reinterpret_cast<uintptr_t>(a.a_w.w_gpointer))); }

bool grid_out_exists(const GridOut* go) { return listed(go->serial) == go; }

// A call of a sender under way: holds it alive (a receiver's handler may make
// the sending object let go of it) and marks it in use; the outermost call
// does, on its way out, what had to wait for it. Only the outermost call
// holds it (the calls inside end before it does); a sender being destroyed
// is not held again.
struct GridOut::Use {
    GridOut* go;
    bool held;
    explicit Use(GridOut* g) : go(g), held(g->use++ == 0 && g->refcount > 0) {
        if (held) cobject_ref(go);
    }
    ~Use() {
        if (--go->use == 0) {
            if (go->state_ == SenderState::stopping) go->abort();
            go->release_buf();
        }
        if (held) cobject_unref(go);
    }
};

namespace {
// Counts the depth of a kind of call for as long as it runs.
struct Depth {
    int& n;
    explicit Depth(int& c) : n(c) { n++; }
    ~Depth() { n--; }
};
}  // namespace

GridOut::GridOut(FObject* parent, int outlet, const Dim& d, NumberTypeE t, bool local)
    : parent(parent), dim_(d), nt_(t), outlet(outlet) {
    if (!number_type_streamed(t)) refuse_type(t);
    dim_.check();
    check_grid_size(dim_);  // nothing downstream may see a count it cannot hold
    prod = long(dim_.prod());
    order = ++grid_sender_order;
    if (!local) serial = enlist(this);
    // Started by an object the host deleted while its code runs: nobody hears it.
    cut = parent && grid_object_running(parent);
}

P<GridOut> GridOut::start(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt) {
    // The object's last grid on this outlet, over and held by nothing else,
    // carries the next one: a source at message rate allocates nothing.
    GridOut* last = parent ? grid_held_sender(parent, outlet) : nullptr;
    P<GridOut> g;
    if (last && last->refcount == 1 && !last->busy() && !last->use) {
        last->restart(dim, nt);
        g = last;
    } else {
        g = new GridOut(parent, outlet, dim, nt);
        g->take_outlet(last);
    }
    g->announce();
    return g;
}

void GridOut::restart(const Dim& d, NumberTypeE t) {
    // Message-rate sources mostly send grids of one shape: that one was checked.
    bool same = d.n == dim_.n;
    for (int i = 0; same && i < d.n; i++) same = d.v[i] == dim_.v[i];
    if (!number_type_streamed(t)) refuse_type(t);
    if (!same) {
        d.check();
        const int64 p = d.prod();
        if (p > MAX_GRID_ELEMENTS) refuse_grid_size(d);
        dim_ = d;
        prod = long(p);
    }
    nt_ = t;
    order = ++grid_sender_order;
    serial = reissue(serial, this);
    state_ = SenderState::open;
    dex = 0;
    bufi = 0;
    bufn = 0;
    quiet = false;
    cut = grid_object_running(parent);
}

void GridOut::take_outlet(GridOut* held) {
    if (!parent) return;
    // The object starts a grid on an outlet whose previous grid stopped short
    // and is not in use any more (its method failed or gave up): that one is
    // over, so its receivers are free for this one. One still announcing,
    // delivering or finishing further up the stack completes; this one meets
    // its receivers busy and is refused by them.
    P<GridOut> old = held;
    if (old && old->outlet == outlet && old->busy() && !old->use) old->abort();
    // Held by the object before anything can react to it.
    grid_hold_sender(parent, outlet, this);
}

void GridOut::announce() {
    if (!parent) return;  // fed by hand (GridInlet::from_grid), which finishes it
    Use keep(this);
    {
        Depth announcing(delivering);
        try {
            grid_announce(parent, outlet, this);
        } catch (...) {
            // Not announced (no such outlet): nothing waits for it, so it goes
            // idle without reporting a short grid.
            go_idle();
            throw;
        }
    }
    // What receivers sent back while hearing of it, then the end of an empty grid.
    drain();
    if (busy() && dex == prod) finish();
}

GridOut::~GridOut() {
    if (serial) delist(serial);
    // Destroyed mid-transfer (a method threw, a file was short, the object
    // went away): no receiver may be left waiting.
    if (busy()) abort();
    drop_block();
}

void GridOut::abort() {
    if (!busy()) return;
    if (use) {
        // An ending one goes idle when its end is delivered anyway.
        if (state_ == SenderState::open) state_ = SenderState::stopping;
        return;
    }
    if (dex != prod && !cut && !quiet) post("~GridOut(): dex=%ld prod=%ld", dex, prod);
    guarded([&] { finish(); }, [&](const Barf& b) { grid_report(parent, b); });
    if (busy()) go_idle();
}

void GridOut::go_idle() {
    state_ = SenderState::idle;
    inlets.clear();  // nothing may keep pointers to receivers once idle
    pending.clear();
    npending = 0;
}

P<GridOut> held_grid(FObject* self, int outlet) { return grid_held_sender(self, outlet); }

void drop_grid(FObject* self, int outlet) { grid_hold_sender(self, outlet, nullptr); }

void grid_outlets_going(FObject* self, int from, const char* class_name) {
    size_t n = self->grid_out.size();
    // A grid that is being sent or that anything but the object holds (the
    // transfer that began it, a method) goes on: its outlet stays.
    for (size_t k = size_t(std::max(from, 0)); k < n; k++) {
        GridOut* g = self->grid_out[k].get();
        if (g && g->busy() && (g->use || g->refcount > 1))
            RAISE("%s: outlet %d is sending a grid; its outlets change only between grids", class_name, int(k));
    }
    // One that stopped short with nothing to continue it is over, as when the
    // object starts its next grid there: its receivers are told and freed.
    for (size_t k = size_t(std::max(from, 0)); k < n && k < self->grid_out.size(); k++) {
        P<GridOut> g = self->grid_out[k];
        if (g && g->busy()) g->abort();
    }
}

void grid_end_since(FObject* self, uint64 serial) {
    if (!self) return;
    auto short_ones = senders_where(
        [&](GridOut* g) { return g->order > serial && g->parent == self && g->busy() && !g->use; });
    for (P<GridOut>& g : short_ones) g->abort();
}

void grid_object_gone(FObject* self) {
    // Called when the host deletes the object and again when it is
    // destroyed; the two are one call unless the object's code was running,
    // in which case it lives on until that returns. Meanwhile its grids end
    // (once none of them is in use) and take no more elements, and its
    // inlets have left their senders but keep what the running handler
    // reads (its output, its transfer state). Afterwards nothing keeps
    // pointing at it.
    const bool running = grid_object_running(self);
    auto mine = senders_where([&](GridOut* g) { return g->parent == self; });
    // Its grids end while all of it still exists: the reports name it, and
    // its own inlets may be among the receivers.
    for (P<GridOut>& g : mine) {
        g->cut = running;
        if (g->busy()) g->abort();
    }
    if (!running) {
        for (P<GridOut>& g : mine) g->parent = nullptr;
        std::vector<P<GridOut>> held;
        held.swap(self->grid_out);
    }
    mine.clear();
    // Its inlets leave their senders: none of its handlers is called again.
    for (P<GridInlet>& in : self->in) {
        if (!in) continue;
        if (in->from) in->from->unregister(in);
        in->from = nullptr;
        in->parent = nullptr;
        if (!running) {
            in->out = nullptr;
            in->drop_kept();
        }
    }
}

// The decision of one send, made before anything is taken.
template <class T> GridOut::Path GridOut::path_of(long n) const {
    // The rest of the grid in one piece of the announced type, nothing
    // gathered or waiting before it (a small grid sent whole); tested in
    // the order that costs least on the common paths.
    const bool same = NumberTypeOf<T>::e == nt_;
    if (inlets.empty() && n == prod - dex && same && !delivering && !npending && !bufi) return Path::unheard;
    if (delivering) return Path::queued;
    if (n >= prod - dex && !bufi && !npending && inlets.size() <= 1 && same) return Path::whole;
    return Path::gathered;
}

template <class T> void GridOut::send_2(long n, T* data) {
    if (n == 0) return;
    if (n < 0) RAISE("send: negative count %ld", n);
    if (cut) return;  // its object went while this code runs: nobody waits for these
    if (!busy()) RAISE("outlet not busy (wanting to write %ld values)", n);
    check_alignment(__PRETTY_FUNCTION__, data, sizeof(T));
    if (state_ == SenderState::ending) return;  // a receiver answers the end: the grid is complete
    const Path path = path_of<T>(n);
    if (path == Path::unheard) {
        // Nothing to pass on (its receivers are host objects, or none), and
        // its end is only going idle.
        dex = prod;
        go_idle();
        release_buf();
        return;
    }
    Use keep(this);
    long room = prod - dex;
    if (n > room) {
        // The source gave more than it announced: the surplus is cut off
        // here, once, and the transfer ends normally.
        report_overflow(n);
        n = room;
        if (n <= 0) return;
    }
    dex += n;
    switch (path) {
    case Path::queued: return queue(n, data);
    case Path::whole:
        if (inlets.empty()) break;
        if (dex == prod && serial) return deliver_last(n, data);
        deliver(n, data);
        break;
    default: pass(n, data); break;
    }
    drain();
    if (busy() && dex == prod) finish();
}

template <class T> void GridOut::pass(long n, T* data) {
    if (NumberTypeOf<T>::e == nt_) return pass_same(n, data);
    // Converted in blocks of a packet, each passed on as given.
    auto in_blocks = [&](auto* type) {
        using To = std::remove_pointer_t<decltype(type)>;
        To block[MAX_PACKET_SIZE];
        for (long i = 0; i < n && busy() && !cut; i += MAX_PACKET_SIZE) {
            long m = std::min(n - i, MAX_PACKET_SIZE);
            convert_packet(m, data + i, block);
            pass_same(m, block);
        }
    };
    with_streamed_type(nt_, in_blocks);
}

template <class T> void GridOut::pass_same(long n, T* data) {
    if (n > MIN_PACKET_SIZE) {
        flush();
        deliver(n, data);
        return;
    }
    if (!bufn) create_buf();
    if (bufi + n > bufn) flush();
    vxmemcopy(block + bufi * long(sizeof(T)), (const uint8*)data, n * long(sizeof(T)));
    bufi += n;
}

template <class T> void GridOut::deliver(long n, T* data) {
    if (!busy() || n < 1) return;
    check_alignment(__PRETTY_FUNCTION__, data, sizeof(T));
    // A grid fed by hand reaches its one receiver as a call, not a send.
    // Counted once for all receivers: each leaves the depth as it found it,
    // so what one would be refused every one would.
    if (serial && !grid_send_enter(parent)) return;  // too deep: the receivers miss the packet
    to_receivers(n, data);
    if (serial) grid_send_leave();
}

template <class T> void GridOut::to_receivers(long n, T* data) {
    Depth keep(delivering);
    // The count is read again each time: a receiver may leave during the loop.
    for (size_t i = 0; i < inlets.size(); i++) {
        GridInlet* in = inlets[i];
        if (!in) continue;
        guarded([&] { in->flow(n, data); }, [&](const Barf& b) { grid_report(parent, b); });
    }
}

namespace {
// A send counted against the host's limit until it returns.
struct Counted {
    ~Counted() { grid_send_leave(); }
};
}  // namespace

// The last packet of a grid and its end, under one count: each receiver is
// as deep in either as it would be were they counted apart. Too deep, they
// go as they would apart (the packet missed, the receivers let go).
template <class T> void GridOut::deliver_last(long n, T* data) {
    if (!grid_send_enter(parent)) {
        drain();
        if (busy() && dex == prod) finish();
        return;
    }
    Counted counted;
    to_receivers(n, data);
    drain();
    if (busy() && dex == prod) finish(true);
}

// Elements taken while a packet or the announcement is being delivered wait,
// in the announced type, until every receiver has it.
template <class T> void GridOut::queue(long n, T* data) {
    const long size = number_type_bytes(nt_);
    pending.resize(size_t(((npending + n) * size + 7) / 8));
    uint8* at = reinterpret_cast<uint8*>(pending.data()) + npending * size;
    with_streamed_type(nt_, [&](auto* type) { convert_packet(n, data, reinterpret_cast<decltype(type)>(at)); });
    npending += n;
}

void GridOut::drain_queue() {
    while (npending && busy() && !delivering) {
        std::vector<uint64> q;  // held here while it is delivered
        q.swap(pending);
        long n = npending;
        npending = 0;
        with_streamed_type(nt_, [&](auto* type) { pass_same(n, reinterpret_cast<decltype(type)>(q.data())); });
    }
}

void GridOut::report_overflow(long n) const {
    for (GridInlet* in : inlets)
        if (in)
            post("grid input overflow: %ld of %ld from [%s] to [%s]", dex + n, prod, grid_object_text(parent).c_str(),
                 grid_object_text(in->parent).c_str());
}

void GridOut::refuse_not_busy() { RAISE("outlet not busy"); }

void GridOut::refuse_type(NumberTypeE t) { refuse_unstreamed(t); }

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
    // No more than the grid's elements are ever gathered at once.
    long bytes = std::min(size, prod) * number_type_bytes(nt_);
    if (bytes <= SMALL_BLOCK) {
        block = small_block;
    } else {
        void* p = packet_blocks().take();
        if (!p) p = aligned_alloc(64, PACKET_BLOCK);
        if (!p) RAISE("out of memory for a packet block");
        block = static_cast<uint8*>(p);
    }
    bufn = size;
}

long GridOut::packet_size() {
    if (!bufn) create_buf();
    return bufn;
}

void GridOut::flush_buf() {
    if (!bufn || bufi == 0) return;
    long n = bufi;
    bufi = 0;
    // The block is in use until the receivers have it (use > 0): nothing frees it meanwhile.
    Use keep(this);
    with_streamed_type(nt_, [&](auto* type) { deliver(n, reinterpret_cast<decltype(type)>(block)); });
}

void GridOut::finish(bool counted) {
    if (!taking_receivers()) return;  // ending or idle: the end is under way or over
    Use keep(this);
    // What was given goes out first, what it sets off included.
    do {
        drain();
        flush();
    } while (npending && busy());
    if (!busy()) return;
    state_ = SenderState::ending;
    // Counted once for all receivers, as a packet is (with the last one, if
    // the caller counted them together).
    const bool too_deep = !counted && serial && !grid_send_enter(parent);
    for (size_t i = 0; i < inlets.size(); i++) {
        GridInlet* in = inlets[i];
        if (!in) continue;
        // Too deep to end it there: the receiver is let go without its end.
        if (too_deep) in->go_idle();
        else guarded([&] { in->finish(); }, [&](const Barf& b) { grid_report(parent, b); });
    }
    if (serial && !too_deep && !counted) grid_send_leave();
    go_idle();
}

void GridOut::release_buf() {
    if (use || busy()) return;
    // An object keeps its last grid on each outlet: an idle one keeps no
    // packet block with it. Its next grid (restart) sizes the buffer anew.
    if (block) drop_block();
    bufi = 0;
}

void GridOut::drop_block() {
    if (block && block != small_block && !packet_blocks().give(block)) free(block);
    block = nullptr;
}

template void GridOut::send_2(long, uint8*);
template void GridOut::send_2(long, int16*);
template void GridOut::send_2(long, int32*);
template void GridOut::send_2(long, float32*);
}  // namespace vexa

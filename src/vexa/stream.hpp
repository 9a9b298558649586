// The streaming of grids between objects: the two ends of a grid transfer
// (GridOut sends, GridInlet receives), where they meet the host, the grid
// announcement as a method parameter and the glue of grid inlets.
#pragma once

#include "vexa/grid.hpp"
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace vexa {
// ---------------------------------------------------------------- streaming

// The steps of a grid handler: it is called with GRID_BEGIN when a grid
// begins, with n > 0 elements at data (a whole number of chunks; in.dex is
// the index of the first), and with GRID_END when it ends.
enum : long { GRID_BEGIN = -1, GRID_END = -2 };
inline bool grid_data(long n) { return n > 0; }

// Calls f with a null pointer of the C++ type of a streamed element type;
// any other type is refused with "type '%s' not available here" (for grids
// of any element type, with_number_type in vexa/grid.hpp).
[[noreturn]] void refuse_unstreamed(NumberTypeE nt);
template <class F> decltype(auto) with_streamed_type(NumberTypeE nt, F&& f) {
    switch (nt) {
    case uint8_e: return f((uint8*)nullptr);
    case int16_e: return f((int16*)nullptr);
    case int32_e: return f((int32*)nullptr);
    case float32_e: return f((float32*)nullptr);
    default: refuse_unstreamed(nt);
    }
}

// The life of a transfer, in one place.
//
// A sender (GridOut) is open from its start until every receiver has had its
// end, ending while the ends are delivered, then idle; an idle sender held
// by nothing but its object carries that object's next grid (restart).
//
//   sender state   start/restart  send          end of elements  abort            object goes
//   open           -              taken         -> ending        (1)              cut (2), abort
//   stopping       -              taken         -> ending        -                cut (2)
//   ending         -              dropped       -               -                cut (2)
//   idle           -> open        refused       -               -                cut (2)
//
// (1) -> ending at once; inside a call of the sender -> stopping (still open,
//     its abort deferred), and -> ending when the outermost call returns. An
//     ending sender asked to abort goes idle when its ends are delivered anyway.
// (2) while its code still runs; otherwise the sender forgets its object.
//
// Two conditions beside the state, each set and cleared in one place:
//   cut    its object went while its code ran (set when the object goes,
//          and by start and restart for an object in that case, cleared by
//          them otherwise): sends go nowhere, remaining() is 0, its end is quiet.
//   quiet  ended short without a line of its own (set by abort_quietly,
//          cleared by restart): its input's shortness was told already.
// Its packet size is 0 until the first packet is gathered (or packet_size
// is asked), then fixed for the grid; restart sets it to 0 again.
//
// An inlet (GridInlet) is idle without a sender (its sender pointer is null
// exactly then), then calls its handler:
//
//   inlet state    announcement       packet            end              object goes
//   idle           -> beginning       -                 -                -
//   beginning      refused, counted   -                 -                leaves sender
//   flowing        refused, counted   handed on         -> ending        leaves sender
//   ending         refused, counted   -                 once only        leaves sender
//
// beginning and ending last as long as the handler's GRID_BEGIN and GRID_END
// calls; the inlet is flowing between them and idle after the end. Beside the
// state, the count of announcements refused during the current transfer
// (cleared by the next begin): the first is told at once, the rest at the end.
//
// An object is held while any of its code runs (ObjectHold); deleted by the
// host meanwhile (gone), it is destroyed when the last hold lets go.
enum class SenderState : unsigned char { open, stopping, ending, idle };  // in this order: see taking_receivers
enum class InletState : unsigned char { idle, beginning, flowing, ending };

// Holds an object for as long as its code runs: deleted meanwhile (by what
// its outlets set off), it is destroyed when the outermost hold lets go.
// The guard of runtime.hpp (ObjectHold) through the host boundary, which
// host-free programs stand in for.
void grid_object_enter(FObject* o);
void grid_object_leave(FObject* o);
using GridObjectHold = HoldGuard<grid_object_enter, grid_object_leave>;

// The handlers of one grid inlet of a class, one per element type it takes
// (null for the others); see GRID_BEGIN.
struct GridHandler {
    void (*flow_uint8)(GridInlet& in, long n, uint8* data);
    void (*flow_int16)(GridInlet& in, long n, int16* data);
    void (*flow_int32)(GridInlet& in, long n, int32* data);
    void (*flow_float32)(GridInlet& in, long n, float32* data);
    void flow(GridInlet& in, long n, uint8* data) const { flow_uint8(in, n, data); }
    void flow(GridInlet& in, long n, int16* data) const { flow_int16(in, n, data); }
    void flow(GridInlet& in, long n, int32* data) const { flow_int32(in, n, data); }
    void flow(GridInlet& in, long n, float32* data) const { flow_float32(in, n, data); }
};

// The receivers of a sender: room for a few in place, more spill to the heap.
// Read by index while it grows (a receiver may register during a delivery).
class ReceiverList {
public:
    ReceiverList() = default;
    ReceiverList(const ReceiverList&) = delete;
    ReceiverList& operator=(const ReceiverList&) = delete;
    ~ReceiverList() { release(); }
    size_t size() const { return n; }
    bool empty() const { return n == 0; }
    GridInlet*& operator[](size_t i) { return at[i]; }
    GridInlet* const* begin() const { return at; }
    GridInlet* const* end() const { return at + n; }
    GridInlet** begin() { return at; }
    GridInlet** end() { return at + n; }
    void push_back(GridInlet* in) {
        if (n == cap) grow();
        at[n++] = in;
    }
    void clear() { n = 0; }

private:
    static constexpr size_t INLINE = 4;
    void grow();
    void release() {
        if (at != inline_) delete[] at;
    }
    GridInlet* inline_[INLINE];
    GridInlet** at = inline_;
    size_t n = 0;
    size_t cap = INLINE;
};

// The sending end of one grid transfer. A transfer is started with
// GridOut::start (or begin_grid, in.begin_out): the sender is counted from
// the first moment, held in the object's slot for that outlet, then
// announced out of the outlet; the receivers register during that call. The
// elements then come through send, in packets of any size and any streamed
// type: they are converted to the announced type, packets of more than
// MIN_PACKET_SIZE go straight to the receivers, smaller ones are gathered in
// a buffer sized to a multiple of every receiver's chunk. When all announced
// elements are in, every receiver is finished, once.
//
// What a class can rely on:
// - Elements sent while this sender is announcing or delivering (a receiver
//   sends values back into the source) are taken, counted and delivered
//   after every receiver has the packet under way, in order: no receiver is
//   entered again inside its own packet, and every receiver sees the same grid.
// - A grid under way is not ended by its object starting another one on
//   the same outlet from inside it (the new one meets busy receivers, which
//   refuse it); only a grid that stopped short and is not in use gives way.
// - An object deleted while its code runs lives on until that code returns;
//   its grids end for their receivers once no delivery of theirs is under
//   way, and what it sends meanwhile goes nowhere, without error.
// - Only the streamed types are announced (others are refused at the start);
//   a sender that is ending takes no new receiver.
// What it relies on: the elements given to send stay as they are until the
// call returns (a stored grid written in place goes through unshare).
// The state is the runtime's own: classes see what is left to give and the
// packet size.
struct GridOut : CObject {
    static constexpr long MIN_PACKET_SIZE = 256;
    static constexpr long MAX_PACKET_SIZE = 4096;
    // Packets of a grid whose elements fit in this many bytes are gathered
    // inside the sender: nothing is allocated for them.
    static constexpr long SMALL_BLOCK = 256;

    // Starts a transfer out of an object's outlet: announces a grid of dim
    // and nt out of the parent's outlet and returns the sender, held.
    // (GridInlet::from_grid feeds one inlet through a local sender of its own.)
    static P<GridOut> start(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt = int32_e);
    ~GridOut();
    // Senders come and go at message rate: their memory is recycled.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    void send(long n, uint8* data) { send_2(n, data); }
    void send(long n, int16* data) { send_2(n, data); }
    void send(long n, int32* data) { send_2(n, data); }
    void send(long n, float32* data) { send_2(n, data); }
    // The same, for elements that are g's own, as they stand (g held by the
    // caller, written by nobody in place meanwhile): a receiver that keeps
    // whole grids may hold g instead of copying every packet out of it.
    template <class T> void send_from(Grid* g, long n, T* data) {
        Grid* was = source_;
        source_ = g;
        try {
            send_2(n, data);
        } catch (...) {
            source_ = was;
            throw;
        }
        source_ = was;
    }
    // The grid of the send_from call under way, null otherwise.
    Grid* source() const { return source_; }
    bool busy() const { return state_ != SenderState::idle; }
    SenderState state() const { return state_; }
    const Dim& dim() const { return dim_; }
    NumberTypeE type() const { return nt_; }
    long given() const { return dex; }                // elements taken so far
    // Elements still to give: none once the grid has ended or its object
    // went, so that a loop bounded by it stops when nothing takes its sends.
    long remaining() const { return busy() && !cut ? prod - dex : 0; }
    // The size of the packets gathered for the receivers: a multiple of each
    // one's chunk, at most MAX_PACKET_SIZE; fixed from the first call.
    long packet_size();
    FObject* object() const { return parent; }  // null once the object went
    const ReceiverList& receivers() const { return inlets; }
    // Ends a transfer that will get no more elements: what was given goes
    // out and every receiver is finished (each reports its incomplete grid).
    // Inside a call of this sender, that happens when the outermost returns.
    void abort();
    // The same without the sender's own line about the missing elements,
    // for a grid whose shortness was reported already (its input's).
    void abort_quietly() {
        quiet = true;
        abort();
    }

private:
    // Senders exist only counted (start): what a receiver sets off may let
    // go of every other reference while one is sending.
    // A local sender (one fed by hand into an inlet) is never announced and
    // is not listed among those an announcement can name.
    GridOut(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt, bool local = false);
    void take_outlet(GridOut* held);  // from the grid the object held there
    void announce();
    void restart(const Dim& dim, NumberTypeE nt);  // a finished sender takes its object's next grid
    template <class T> void send_2(long n, T* data);
    // Where the elements of one send go (send_2 decides once):
    enum class Path : unsigned char {
        unheard,   // the whole rest, and no grid inlet listens: the grid just ends
        queued,    // taken during a delivery: waits until every receiver has the packet
        whole,     // the whole rest in one packet for at most one receiver: passed as given
        gathered,  // everything else: converted, gathered or passed in packets
    };
    template <class T> Path path_of(long n) const;
    template <class T> void pass(long n, T* data);
    template <class T> void pass_same(long n, T* data);
    template <class T> void deliver(long n, T* data);
    template <class T> void deliver_last(long n, T* data);
    template <class T> void to_receivers(long n, T* data);  // each receiver's flow, in turn
    template <class T> void queue(long n, T* data);
    // Both are called on every path; most calls find nothing to do.
    void drain() {
        if (npending) drain_queue();
    }
    void drain_queue();
    void create_buf();
    void flush() {
        if (bufi) flush_buf();
    }
    void flush_buf();
    void finish(bool counted = false);  // counted: the caller counted the ends as a send
    void go_idle();
    void release_buf();
    void drop_block();
    // A receiver may join while the grid is under way, not once it is ending.
    bool taking_receivers() const { return state_ <= SenderState::stopping; }  // open or stopping
    void callback(GridInlet* in) {  // a receiver registers as it begins
        if (!taking_receivers()) refuse_not_busy();
        inlets.push_back(in);
    }
    [[noreturn]] static void refuse_not_busy();
    [[gnu::cold, gnu::noinline]] void report_overflow(long n) const;  // n given where fewer were left
    [[noreturn]] static void refuse_type(NumberTypeE t);
    void unregister(GridInlet* in);
    struct Use;

public:
    static void oldest_first(std::vector<P<GridOut>>& v);  // by when they were made

private:
    FObject* parent;
    Dim dim_;
    NumberTypeE nt_;
    uint64 serial = 0;               // what the announcement carries; never given twice; 0: local
    uint64 order;                    // when it was made, among all senders
    ReceiverList inlets;             // registered receivers; null where one left
    SenderState state_ = SenderState::open;  // see the table above
    long dex = 0;                    // elements taken so far
    long prod;                       // elements announced
    uint8* block = nullptr;          // where small packets are gathered: small_block or a pooled block
    long bufi = 0;
    long bufn = 0;                   // the packet size; 0: not sized yet
    int outlet;
    int use = 0;                     // depth of calls of this sender under way
    int delivering = 0;              // depth of announcements and deliveries under way
    bool cut = false;                // see the table above
    bool quiet = false;              // see the table above
    Grid* source_ = nullptr;         // see send_from
    std::vector<uint64> pending;     // elements taken during a delivery, in the announced type
    long npending = 0;
    alignas(64) uint8 small_block[SMALL_BLOCK + 16];  // 16 spare bytes, as behind a grid's elements

    friend struct GridInlet;
    friend struct GridTestAccess;
    friend void grid_object_gone(FObject* self);
    friend void grid_end_since(FObject* self, uint64 serial);
    friend void grid_outlets_going(FObject* self, int from, const char* class_name);
    friend t_atom2 grid_announcement(const GridOut* go);
    friend bool grid_out_exists(const GridOut* go);
};

// A class's own state of one transfer at one inlet: given at its begin
// (in.keep), reached by the later calls of the same transfer (in.kept), gone
// once the transfer has ended. Nothing a receiver does meanwhile (a new
// setting sent back into the object) changes it.
struct TransferState {
    virtual ~TransferState() = default;
};

// The receiving end of transfers at one grid inlet of one object; reused for
// transfer after transfer. It hands the handler whole multiples of the chunk
// size set at the beginning, carrying partial chunks over between packets.
struct GridInlet : CObject {
    FObject* parent;  // null once the object went
    Dim dim = Dim(0);
    NumberTypeE nt = int32_e;
    long dex = 0;     // elements handed to the handler so far
    long prod = 0;    // elements of the current grid (dim's product)

    GridInlet(FObject* parent, const GridHandler* gh) : parent(parent), gh(gh) {}
    ~GridInlet();
    bool supports_type(NumberTypeE t) const;
    void begin(GridOut* sender);
    // The same from a method of the inlet's object, which holds the object.
    void begin_held(GridOut* sender);
    // Chunks of the dimensions from k to the last (k < 0 counts from the end);
    // only during the handler's GRID_BEGIN call.
    void set_chunk(long k);
    template <class T> void flow(long n, T* data);
    void finish();
    // Feeds a whole grid through this inlet, as if a sender had sent it.
    void from_grid(Grid* g);
    long factor() const { return buf ? long(buf->dim.prod()) : 1; }
    bool busy() const { return from != nullptr; }
    InletState state() const {
        return call_ != InletState::flowing ? call_ : from ? InletState::flowing : InletState::idle;
    }
    // At the end of a transfer: every announced element came (a grid that
    // stopped short, its source deleted or stopped, did not).
    bool whole() const { return dex == prod; }
    GridOut* sender() const { return from; }  // of the current transfer, null when idle

    // Starts the grid that this transfer makes out of the object's outlet;
    // the handler's later calls for this transfer reach it through output(),
    // which no other transfer can replace.
    GridOut& begin_out(int outlet, const Dim& d, NumberTypeE t);
    // The same with the transfer's own state, fixed before the announcement.
    template <class S> S& begin_out(int outlet, const Dim& d, NumberTypeE t, S state) {
        S& s = keep(std::move(state));
        begin_out(outlet, d, t);
        return s;
    }
    // The grid begun by this transfer, null before begin_out.
    GridOut* output() const { return out.get(); }
    // The transfer's own state: keep during the transfer (usually at its
    // begin), kept in its later calls.
    template <class S> S& keep(S state) {
        if (!from) RAISE("keep: inlet not busy");
        drop_kept();
        Held<S>* h;
        // A few words of state, as most classes keep, need no allocation per grid.
        if constexpr (sizeof(Held<S>) <= sizeof(kept_room) && alignof(Held<S>) <= alignof(std::max_align_t))
            h = new (kept_room) Held<S>(std::move(state));
        else
            h = new Held<S>(std::move(state));
        kept_plain = std::is_trivially_destructible_v<S>;
        kept_ = h;
        kept_tag = tag_of<S>();
        return h->s;
    }
    template <class S> S& kept() const {
        S* s = kept_if<S>();
        if (!s) RAISE("no transfer state of this kind");
        return *s;
    }
    template <class S> S* kept_if() const {  // null when none of this kind is kept
        return kept_ && kept_tag == tag_of<S>() ? &static_cast<Held<S>*>(kept_)->s : nullptr;
    }

private:
    void drop_kept() {
        if (!kept_) return;
        TransferState* k = kept_;
        kept_ = nullptr;
        kept_tag = nullptr;
        // A few words of plain state (most classes keep that) need no destructor call.
        if (static_cast<void*>(k) != kept_room) delete k;
        else if (!kept_plain) k->~TransferState();
    }
    template <class S> struct Held : TransferState {
        S s;
        explicit Held(S&& v) : s(std::move(v)) {}
    };
    template <class S> static const void* tag_of() {
        static const char tag = 0;
        return &tag;
    }
    template <class T> void call_handler(long n, T* data);
    void end_output(bool quietly);
    void go_idle();
    [[gnu::cold, gnu::noinline]] void report_overflow(long n) const;  // n given where fewer were left

    const GridHandler* gh;
    GridOut* from = nullptr;     // the sender of the current transfer, null when idle
    P<Grid> buf;                 // the chunk buffer, empty when the chunk is 1
    P<Grid> spare;               // the last one, kept for the next grid of the same chunk
    long bufi = 0;
    InletState call_ = InletState::flowing;  // beginning/ending inside those handler calls; flowing otherwise
    long refused = 0;            // announcements refused during the current transfer
    P<GridOut> out;              // the grid this transfer began (begin_out), held until it ends
    TransferState* kept_ = nullptr;  // in kept_room or on the heap
    const void* kept_tag = nullptr;
    bool kept_plain = false;     // what is kept needs no destructor
    alignas(std::max_align_t) unsigned char kept_room[64];

    friend struct GridOut;
    friend struct GridTestAccess;
    friend void grid_object_gone(FObject* self);
};

// Where the streaming meets the host (grid_host.cpp): an object's box text
// ("[???]" for none), a handler failure reported against an object (or
// without one), the announcement "grid" out of an outlet, and the sender an
// object holds for each outlet (the latest started there).
std::string grid_object_text(FObject* o);
void grid_report(FObject* o, const Barf& b);
void grid_announce(FObject* parent, int outlet, GridOut* go);
GridOut* grid_held_sender(FObject* o, int outlet);
// The handlers of the left inlet of a host object when it is a library
// object whose "grid" method there begins a grid inlet (null otherwise), and
// that beginning with a sender announced to it, as the method would do it,
// reporting a refusal against the object.
const GridHandler* grid_left_inlet_of(t_object* o);
void grid_begin_direct(t_object* receiver, const GridHandler* handler, GridOut* go);
void grid_hold_sender(FObject* o, int outlet, GridOut* go);
bool grid_object_running(FObject* o);  // deleted by the host, its code still running
// Deliveries of packets and ends nest with the host's sends and are counted
// with them: false, reported against o, when one more would be too deep.
bool grid_send_enter(FObject* o);
void grid_send_leave();
// The library object whose outlet is delivering now, null when none.
FObject* grid_walking_object();

// Starts a grid out of an object's outlet from one of its methods (for a
// grid made by a transfer into the object, see GridInlet::begin_out). The
// sender returned is held as long as the caller keeps it; the object holds
// it too, until its next grid on that outlet or its end.
inline P<GridOut> begin_grid(FObject* self, int outlet, const Dim& dim, NumberTypeE nt = int32_e) {
    return GridOut::start(self, outlet, dim, nt);
}
// The sender an object holds on an outlet (its latest grid there, finished
// or not), held for the caller; null when none.
P<GridOut> held_grid(FObject* self, int outlet);
// The object lets go of its grid on an outlet: ended short if nothing else
// holds it, and its announcement no longer answers.
void drop_grid(FObject* self, int outlet);
// A method that fails ends the grids it started and left short (none of
// them is being sent any more): their receivers are free for the next grid.
// The serial of the latest sender, taken before the method, marks them.
extern uint64 grid_sender_order;  // of the latest sender made (GridOut::order)
inline uint64 grid_serial_now() { return grid_sender_order; }
void grid_end_since(FObject* self, uint64 serial);
// Before an object's outlets from `from` on go: refused, naming the class,
// while one of them carries a grid that goes on; a grid that stopped short
// there ends (its receivers are told), as the object's next grid would end it.
void grid_outlets_going(FObject* self, int from, const char* class_name);
// What an object leaving does to its transfers: the grids it holds end,
// its inlets leave their senders, and nothing keeps pointing at it.
void grid_object_gone(FObject* self);

// ---------------------------------------------------------------- atoms

// A "grid" message can outlive its sender (a list object kept it and sends
// it again later): it carries the sender's serial, not its address, so that
// a new sender at a reused address cannot answer for a gone one; only a
// sender that still exists is taken.
t_atom2 grid_announcement(const GridOut* go);
GridOut* grid_out_find(const t_atom2& a);  // null when gone
bool grid_out_exists(const GridOut* go);
inline GridOut* convert(const t_atom2& a, GridOut**) {
    if (atom_type(a) != A_GRIDOUT) atom_expected("grid outlet", a);
    GridOut* go = grid_out_find(a);
    if (!go) RAISE("grid announcement from a sender that no longer exists");
    return go;
}

// ---------------------------------------------------------------- glue

// The grid inlet n of an object, made on first use with the handler record gh.
GridInlet& grid_inlet_make(FObject* self, int n, const GridHandler* gh);
inline GridInlet& grid_inlet_at(FObject* self, int n, const GridHandler* gh) {
    // Asked at every grid and every float or list reaching a grid inlet.
    if (size_t(n) < self->in.size() && self->in[size_t(n)]) return *self->in[size_t(n)];
    return grid_inlet_make(self, n, gh);
}

namespace vx {

template <class D> struct DeclClass;
template <class C> struct DeclClass<ClassDecl<C>> { using type = C; };
template <class D> using decl_class_t = typename DeclClass<std::remove_reference_t<D>>::type;

// The handler record of grid inlet N of class C and the methods "grid",
// "float" and "list" of that inlet: "grid" begins the inlet with the sender
// announced; a float or a list becomes a grid that is fed through it.
template <class C, int N> struct GridInletGlue {
    static inline GridHandler hand = {nullptr, nullptr, nullptr, nullptr};
    static GridInlet& inlet(FObject* self) { return grid_inlet_at(self, N, &hand); }
    static void grid_wrap(FObject* self, int argc, t_atom2* argv) {
        check_count(argc, 1);
        inlet(self).begin_held(convert(argv[0], (GridOut**)nullptr));
    }
    static void float_wrap(FObject* self, int argc, t_atom2* argv) {
        check_count(argc, 1);
        convert(argv[0], (float*)nullptr);
        Grid g;
        g.init_from_atom(argv[0]);
        inlet(self).from_grid(&g);
    }
    static void list_wrap(FObject* self, int argc, t_atom2* argv) {
        Grid g;
        g.init_from_list(argc, argv, int32_e);
        inlet(self).from_grid(&g);
    }
};

template <class T> struct HandlerSlot;
template <> struct HandlerSlot<uint8> { static constexpr auto slot = &GridHandler::flow_uint8; };
template <> struct HandlerSlot<int16> { static constexpr auto slot = &GridHandler::flow_int16; };
template <> struct HandlerSlot<int32> { static constexpr auto slot = &GridHandler::flow_int32; };
template <> struct HandlerSlot<float32> { static constexpr auto slot = &GridHandler::flow_float32; };

template <int N, class... Ts, class C, class F> void grid_inlet(ClassDecl<C>& c, F trampoline) {
    GridHandler& h = GridInletGlue<C, N>::hand;
    ((h.*HandlerSlot<Ts>::slot = trampoline), ...);
    c.entry(N, "grid", &GridInletGlue<C, N>::grid_wrap);
    c.fc->grid_inlets.push_back({N, &GridInletGlue<C, N>::grid_wrap, &h});
    c.entry(N, "float", &GridInletGlue<C, N>::float_wrap);
    c.entry(N, "list", &GridInletGlue<C, N>::list_wrap);
}

}  // namespace vx

// In the body of VX_CLASS(C): grid inlet N of C, for the element types
// listed, handled by C's member template grin_N (n is GRID_BEGIN, a count
// of elements, or GRID_END). It enters the methods "grid",
// "float" and "list" at inlet N.
//
//   struct GridNegate : FObject {
//       template <class T> void grin_0(GridInlet& in, long n, T* data) {
//           if (n == GRID_BEGIN) in.begin_out(0, in.dim, in.nt);
//           if (!grid_data(n)) return;
//           std::vector<T> v(data, data + n);
//           for (T& x : v) x = -x;
//           in.output()->send(n, v.data());
//       }
//   };
//   VX_CLASS(GridNegate, FObject, grid, GridRedim) {
//       VX_GRID_INLET(0, int16, int32, float32);
//       c.install("#negate", 1, 1);
//   }
#define VX_GRID_INLET(N, ...)                                                         \
    vx::grid_inlet<N, __VA_ARGS__>(c, [](GridInlet& in, long n, auto* data) {         \
        static_cast<vx::decl_class_t<decltype(c)>*>(in.parent)->grin_##N(in, n, data); \
    })
}  // namespace vexa

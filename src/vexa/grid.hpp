// Grids and their streaming: dimensions, element-type lookup, byte utilities,
// the grid itself and its builders, pixel bit packing, the two ends of a grid
// transfer (GridOut sends, GridInlet receives) and the glue of grid inlets.
#pragma once

#include "vexa/base.hpp"
#include "vexa/runtime.hpp"
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace vexa {
// ---------------------------------------------------------------- dimensions

// The sizes of a grid's dimensions. The element count is a 64-bit product, so
// no size can wrap; whether a grid of that many elements may exist is decided
// where it is allocated or announced (check_grid_size).
struct Dim {
    static const int MAX_DIM = 15;
    int32 n;
    int32 v[MAX_DIM];

    Dim() : n(0), v{} {}
    Dim(int n, const int32* v);
    explicit Dim(int a) : n(1), v{a} { check(); }
    Dim(int a, int b) : n(2), v{a, b} { check(); }
    Dim(int a, int b, int c) : n(3), v{a, b, c} { check(); }

    int count() const { return n; }
    int operator[](int i) const { return v[i]; }
    // Product of the sizes start..end inclusive; negative indices count from
    // the end. An empty range gives 1. Saturates at INT64_MAX.
    int64 prod(int start = 0, int end = -1) const;
    bool operator==(const Dim& o) const;
    bool operator!=(const Dim& o) const { return !(*this == o); }
    void check() const;
    std::string to_s() const;  // "Dim[240,320,3]"
};

// The largest element count a grid may have: sizes beyond it are refused
// before anything is allocated or sent.
const int64 MAX_GRID_ELEMENTS = 2147483647;
void check_grid_size(const Dim& dim);

// ---------------------------------------------------------------- number types

// Every element-type name and alias, mapped to its row of number_type_table;
// filled by the operator registry's start-up.
typedef std::map<std::string, NumberType*> NumberTypeDict;
extern const NumberTypeDict& number_type_dict;
void startup_number_types();  // fills number_type_dict and the rows' indices

NumberTypeE NumberTypeE_find(const std::string& s);
NumberTypeE NumberTypeE_find(const t_atom& x);

inline int number_type_bytes(NumberTypeE nt) { return number_type_table[nt].size / 8; }
inline const char* number_type_name(NumberTypeE nt) { return number_type_table[nt].name; }
// uint8, int16, int32 and float32: the types that grids are filled and streamed in.
inline bool number_type_streamed(NumberTypeE nt) {
    return nt == uint8_e || nt == int16_e || nt == int32_e || nt == float32_e;
}

// ---------------------------------------------------------------- byte utilities

// Reverse the bytes of each of n words in place (n counts words).
void swap16(long n, uint16* data);
void swap32(long n, uint32* data);
void swap64(long n, uint64* data);
// Forward copy of n bytes; the regions must not overlap.
void vxmemcopy(uint8* out, const uint8* in, long n);
// Microseconds since the epoch.
uint64 vx_timeofday();

// Posts the alignment warning when p is not a multiple of size; data is used
// anyway (the library never builds such pointers itself).
void alignment_warning(const char* where, const void* p, int size);
inline void check_alignment(const char* where, const void* p, int size) {
    if (__builtin_expect((uintptr_t)p % size != 0, 0)) alignment_warning(where, p, size);
}

// ---------------------------------------------------------------- constraints

// CObject, P and GridConstraint are in vexa/cobject.hpp.
void expect_any(const Dim& dim, NumberTypeE nt);

struct Grid;
// Plain assignment to a P<Grid> only records; this stores g after running
// the slot's recorded constraint. A refused grid is not stored (and is freed
// when nothing else holds it).
void assign_checked(P<Grid>& slot, Grid* g);

// ---------------------------------------------------------------- grid

// An n-dimensional array of one element type, row-major, with 16 spare bytes
// behind the last element.
struct Grid : CObject {
    Dim dim;
    NumberTypeE nt = int32_e;
    void* data = nullptr;
    int state = 1;  // 1: the grid owns data
    P<Grid> next;

    Grid() {}
    Grid(const Dim& dim, NumberTypeE nt, bool clear = false);
    explicit Grid(const t_atom& x);
    Grid(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    ~Grid();

    // New shape and type with an uninitialised block. Throws before changing
    // anything when the size is refused or the block cannot be allocated.
    void init(const Dim& dim, NumberTypeE nt);
    void init_from_list(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    void init_from_atom(const t_atom& x);
    void init_from_msg(int argc, t_atom* argv, NumberTypeE nt = int32_e);
    static Grid* from_msg(int argc, t_atom* argv);

    operator uint8*() const { return (uint8*)data; }
    operator int16*() const { return (int16*)data; }
    operator int32*() const { return (int32*)data; }
    operator float32*() const { return (float32*)data; }
    template <class T> T* as() const { return (T*)data; }

    // The elements as dimension sizes (a list of at most 15 non-negative numbers).
    Dim to_dim() const;
    long bytes() const { return long(dim.prod()) * number_type_bytes(nt); }
    Grid* dup() const;
};

// ---------------------------------------------------------------- bit packing

struct BitPacking;

// Packs n pixels of grid elements into bytes.
struct Packer {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, int16* in, uint8* out);
    void (*as_int32)(BitPacking* self, long n, int32* in, uint8* out);
};
// Unpacks n pixels of bytes into grid elements.
struct Unpacker {
    void (*as_uint8)(BitPacking* self, long n, uint8* in, uint8* out);
    void (*as_int16)(BitPacking* self, long n, uint8* in, int16* out);
    void (*as_int32)(BitPacking* self, long n, uint8* in, int32* out);
};

// Conversion between pixels of `size` channels (8-bit intensities, one
// element each) and packed pixels of `bytes` bytes, each channel in the bits
// of its mask. endian 1 or 2: least significant byte first; otherwise most
// significant first.
struct BitPacking : CObject {
    const Packer* packer;
    const Unpacker* unpacker;
    unsigned endian;
    int bytes;
    int size;
    uint32 mask[4];

    // Without routines, the generic ones are used unless the description
    // matches a built-in packing, whose specialised routines are then taken.
    BitPacking(int endian, int bytes, int size, const uint32* mask,
               const Packer* packer = nullptr, const Unpacker* unpacker = nullptr);
    bool eq(const BitPacking* o) const;
    bool is_le() const { return endian == 1 || endian == 2; }

    void pack(long n, uint8* in, uint8* out) { packer->as_uint8(this, n, in, out); }
    void pack(long n, int16* in, uint8* out) { packer->as_int16(this, n, in, out); }
    void pack(long n, int32* in, uint8* out) { packer->as_int32(this, n, in, out); }
    void unpack(long n, uint8* in, uint8* out) { unpacker->as_uint8(this, n, in, out); }
    void unpack(long n, uint8* in, int16* out) { unpacker->as_int16(this, n, in, out); }
    void unpack(long n, uint8* in, int32* out) { unpacker->as_int32(this, n, in, out); }
};

extern const Packer bp_packers[7];
extern const Unpacker bp_unpackers[4];
extern const uint32 bp_masks[3][4];
extern BitPacking builtin_bitpackers[6];
void post_BitPacking(BitPacking* b);

// ---------------------------------------------------------------- streaming

// The handlers of one grid inlet of a class, one per element type it takes
// (null for the others). Each is called with n = -1 when a grid begins, n >= 0
// elements at data (a whole number of chunks; in.dex is the index of the
// first), and n = -2 when it ends.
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

// The sending end of one grid transfer. A transfer is started with
// GridOut::start (or begin_grid, in.begin_out): the sender is counted from
// the first moment, held in the object's slot for that outlet, then
// announced out of the outlet; the receivers register during that call. The
// elements then come through send, in packets of any size and any streamed
// type: they are converted to the announced type, packets of more than
// MIN_PACKET_SIZE go straight to the receivers, smaller ones are gathered in
// a buffer sized to a multiple of every receiver's chunk. When all announced
// elements are in, every receiver is finished. A sender let go of before that
// still finishes every receiver, so none is left waiting.
struct GridOut : CObject {
    static const long MIN_PACKET_SIZE = 256;
    static const long MAX_PACKET_SIZE = 4096;

    FObject* parent;               // null for a sender that feeds a stored grid, or once the object went
    Dim dim;
    NumberTypeE nt;
    uint64 serial;                 // what the announcement carries; never given twice
    std::vector<GridInlet*> inlets;  // registered receivers; null where one left
    GridOut* sender;               // this while busy, null once finished
    long dex = 0;                  // elements given so far
    long prod;                     // elements announced
    Grid buf;                      // the packet buffer
    long bufi = 0;
    long bufn = 0;                 // its size
    bool fresh = true;             // the buffer is not sized yet
    int outlet;
    int sending = 0;               // depth of send calls under way
    int flushing = 0;              // depth of flushes of the packet buffer under way

    // The one way to start a transfer: announces a grid of dim and nt out of
    // the parent's outlet and returns the sender, held.
    static P<GridOut> start(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt = int32_e);
    ~GridOut();
    void send(long n, uint8* data) { send_2(n, data); }
    void send(long n, int16* data) { send_2(n, data); }
    void send(long n, int32* data) { send_2(n, data); }
    void send(long n, float32* data) { send_2(n, data); }
    template <class T> void send_2(long n, T* data);
    template <class T> void send_direct(long n, T* data);
    void callback(GridInlet* in);
    void create_buf();
    void flush();
    void finish();
    void release_buf();  // once finished and no send is under way
    bool busy() const { return sender != nullptr; }
    void unregister(GridInlet* in);
    // Ends a transfer that will get no more elements: what was given goes
    // out and every receiver is finished (each reports its incomplete grid).
    void abort();

protected:
    // Senders exist only counted (start, GridSend::start): what a receiver
    // sets off may let go of every other reference while one is sending.
    GridOut(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt);
    // Holds the sender in its object's slot and announces it.
    void announce();

private:
    template <class T> void send_same(long n, T* data);
    template <class T, class To> void send_converted(long n, T* data);
};

// A sender with the state its output depends on, taken before the grid is
// announced: nothing a receiver does on hearing of the grid (a new setting
// sent back into the object) can change the grid under way.
template <class S> struct GridSend : GridOut {
    S state;  // the transfer's own: the object's settings may change meanwhile
    static P<GridSend> start(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt, S state) {
        P<GridSend> g(new GridSend(parent, outlet, dim, nt, std::move(state)));
        g->announce();
        return g;
    }

private:
    GridSend(FObject* parent, int outlet, const Dim& dim, NumberTypeE nt, S&& s)
        : GridOut(parent, outlet, dim, nt), state(std::move(s)) {}
};

// The receiving end of transfers at one grid inlet of one object; reused for
// transfer after transfer. It hands the handler whole multiples of the chunk
// size set at the beginning, carrying partial chunks over between packets.
struct GridInlet : CObject {
    FObject* parent;
    const GridHandler* gh;
    GridOut* sender = nullptr;  // the sender of the current transfer, null when idle
    Dim dim = Dim(0);
    NumberTypeE nt = int32_e;
    long dex = 0;                // elements handed to the handler so far
    P<Grid> buf;                 // the chunk buffer, empty when the chunk is 1
    long bufi = 0;
    bool beginning = false;      // inside the handler's n = -1 call
    P<GridOut> out;              // the grid this transfer began (begin_out), held until it ends

    GridInlet(FObject* parent, const GridHandler* gh) : parent(parent), gh(gh) {}
    ~GridInlet();
    bool supports_type(NumberTypeE t) const;
    void begin(GridOut* sender);
    // Chunks of the dimensions from k to the last (k < 0 counts from the end);
    // only during the handler's n = -1 call.
    void set_chunk(long k);
    template <class T> void flow(long n, T* data);
    void finish();
    // Feeds a whole grid through this inlet, as if a sender had sent it.
    void from_grid(Grid* g);
    long factor() const { return buf ? long(buf->dim.prod()) : 1; }
    bool busy() const { return sender != nullptr; }

    // Starts the grid that this transfer makes out of the object's outlet;
    // the handler's later calls for this transfer reach it through output()
    // (or output<S>()), which no other transfer can replace. The state
    // given is fixed before the announcement.
    GridOut& begin_out(int outlet, const Dim& d, NumberTypeE t);
    template <class S> GridSend<S>& begin_out(int outlet, const Dim& d, NumberTypeE t, S state) {
        if (!sender) RAISE("begin_out: inlet not busy");
        P<GridSend<S>> g = GridSend<S>::start(parent, outlet, d, t, std::move(state));
        out = g.get();
        return *g;
    }
    // The grid begun by this transfer, null before begin_out.
    GridOut* output() const { return out.get(); }
    template <class S> GridSend<S>& output() const {
        auto* g = dynamic_cast<GridSend<S>*>(out.get());
        if (!g) RAISE("outlet not busy");
        return *g;
    }

private:
    template <class T> void call_handler(long n, T* data);
    void become_idle();
};

// Where the streaming meets the host (grid_host.cpp): an object's box text
// ("[???]" for none), a handler failure reported against an object (or
// without one), the announcement "grid" out of an outlet, and the sender an
// object holds for each outlet (the latest started there).
std::string grid_object_text(FObject* o);
void grid_report(FObject* o, const Barf& b);
void grid_announce(FObject* parent, int outlet, GridOut* go);
GridOut* grid_held_sender(FObject* o, int outlet);
void grid_hold_sender(FObject* o, int outlet, GridOut* go);

// Starts a grid out of an object's outlet from one of its methods (for a
// grid made by a transfer into the object, see GridInlet::begin_out). The
// sender returned is held as long as the caller keeps it; the object holds
// it too, until its next grid on that outlet or its end.
inline P<GridOut> begin_grid(FObject* self, int outlet, const Dim& dim, NumberTypeE nt = int32_e) {
    return GridOut::start(self, outlet, dim, nt);
}
template <class S>
P<GridSend<S>> begin_grid(FObject* self, int outlet, const Dim& dim, NumberTypeE nt, S state) {
    return GridSend<S>::start(self, outlet, dim, nt, std::move(state));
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
uint64 grid_serial_now();
void grid_end_since(FObject* self, uint64 serial);
// What an object leaving does to its transfers: the grids it holds end,
// its inlets leave their senders, and nothing keeps pointing at it.
void grid_object_gone(FObject* self);

// ---------------------------------------------------------------- atoms

// Method parameters of the grid types (the other conversions are in
// vexa/runtime.hpp).
inline Grid* convert(const t_atom2& a, Grid**) {
    if (atom_type(a) != A_GRID) atom_expected("grid", a);
    return reinterpret_cast<Grid*>(a.a_w.w_gpointer);
}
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
inline P<Grid> convert(const t_atom2& a, P<Grid>*) { return P<Grid>(new Grid(a)); }
inline NumberTypeE convert(const t_atom2& a, NumberTypeE*) {
    if (a.a_type != A_SYMBOL) atom_expected("number-type", a);
    return NumberTypeE_find(a);
}

// A grid attribute reads back as 1 when set, 0 when not (found by the
// attribute glue through the argument types).
inline void put_atom(t_atom2& a, const P<Grid>& g) { a = t_atom2(A_FLOAT, float(g ? 1 : 0)); }
namespace vx {
template <> struct AttrTypeName<P<Grid>> { static constexpr const char* text = "P<Grid>"; };
}  // namespace vx

// ---------------------------------------------------------------- glue

// The grid inlet n of an object, made on first use with the handler record gh.
GridInlet& grid_inlet_at(FObject* self, int n, const GridHandler* gh);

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
        inlet(self).begin(convert(argv[0], (GridOut**)nullptr));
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
    c.entry(N, "float", &GridInletGlue<C, N>::float_wrap);
    c.entry(N, "list", &GridInletGlue<C, N>::list_wrap);
}

}  // namespace vx

// In the body of VX_CLASS(C): grid inlet N of C, for the element types
// listed, handled by C's member template grin_N (n = -1 begin, n >= 0
// elements, n = -2 end; see GridHandler). It enters the methods "grid",
// "float" and "list" at inlet N.
//
//   struct GridNegate : FObject {
//       template <class T> void grin_0(GridInlet& in, long n, T* data) {
//           if (n == -1) in.begin_out(0, in.dim, in.nt);
//           if (n <= 0) return;
//           std::vector<T> v(data, data + n);
//           for (T& x : v) x = -x;
//           in.output()->send(n, v.data());
//       }
//   };
//   VX_CLASS(GridNegate, FObject, grid, 40) {
//       VX_GRID_INLET(0, int16, int32, float32);
//       c.install("#negate", 1, 1);
//   }
#define VX_GRID_INLET(N, ...)                                                         \
    vx::grid_inlet<N, __VA_ARGS__>(c, [](GridInlet& in, long n, auto* data) {         \
        static_cast<vx::decl_class_t<decltype(c)>*>(in.parent)->grin_##N(in, n, data); \
    })
}  // namespace vexa

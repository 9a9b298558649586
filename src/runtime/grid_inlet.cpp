// The receiving end of grid transfers.
#include "vexa/stream.hpp"

namespace vexa {
namespace {
// The inlet and its object live through a handler call: the handler may
// have the object deleted, which then waits for the call to return.
struct Running {
    P<GridInlet> inlet;
    GridObjectHold hold;
    explicit Running(GridInlet* in) : inlet(in), hold(in->parent) {}
};
}  // namespace

GridInlet::~GridInlet() {
    // Leaving mid-transfer: the sender must not call into a freed receiver.
    if (from) from->unregister(this);
    drop_kept();
}

bool GridInlet::supports_type(NumberTypeE t) const {
    switch (t) {
    case uint8_e: return gh->flow_uint8 != nullptr;
    case int16_e: return gh->flow_int16 != nullptr;
    case int32_e: return gh->flow_int32 != nullptr;
    case float32_e: return gh->flow_float32 != nullptr;
    default: return false;
    }
}

// What an idle inlet says of its grid.
static const Dim idle_dim(0);

void GridInlet::go_idle() {
    from = nullptr;
    out = nullptr;  // the object still holds its grid on that outlet
    drop_kept();
    dim = idle_dim;
    dex = 0;
    prod = 0;
    if (buf) spare = std::move(buf);
    buf = nullptr;
    bufi = 0;
}

// The object that started a grid: a grid fed by hand (a float or a list at
// a grid inlet) carries none, and is named by the library object whose
// outlet set it off.
static std::string starter_text(const GridOut* s) {
    FObject* o = s->object();
    if (!o) o = grid_walking_object();
    return o ? grid_object_text(o) : "a message";
}

template <class T> static void begin_handler(const GridHandler* gh, GridInlet& in) {
    gh->flow(in, GRID_BEGIN, (T*)nullptr);
}

void GridInlet::begin(GridOut* s) {
    GridObjectHold hold(parent);
    begin_held(s);
}

void GridInlet::begin_held(GridOut* s) {
    if (from) {
        // One refusal per transfer is told; a loop feeding an inlet its own
        // values would otherwise flood the console with one per element.
        // The count of the others comes at the end.
        if (refused++) return;
        RAISE("grid inlet aborting from %s at %ld/%ld because of %s",
              grid_object_text(from->parent).c_str(), dex, long(dim.prod()), starter_text(s).c_str());
    }
    if (!supports_type(s->nt_)) RAISE("number type %s not supported here", number_type_name(s->nt_));
    // Only a replayed announcement finds its sender finished or finishing:
    // the handler is not told of a grid that will never come.
    if (!s->taking_receivers()) RAISE("outlet not busy");
    // The object is held by the caller.
    P<GridInlet> alive(this);
    // What the handler sets off may make the sender's object let go of it.
    P<GridOut> held(s->refcount > 0 ? s : nullptr);
    from = s;
    refused = 0;
    nt = s->nt_;
    dim = s->dim_;
    prod = s->prod;
    dex = 0;
    if (buf) spare = std::move(buf);
    buf = nullptr;
    bufi = 0;
    out = nullptr;
    drop_kept();
    call_ = InletState::beginning;
    try {
        with_streamed_type(nt, [&](auto* type) { begin_handler<std::remove_pointer_t<decltype(type)>>(gh, *this); });
        call_ = InletState::flowing;
        if (from == s) s->callback(this);  // unless the object went meanwhile
    } catch (...) {
        call_ = InletState::flowing;
        end_output(true);
        go_idle();
        throw;
    }
}

void GridInlet::end_output(bool quietly) {
    // The grid a transfer began ends with it: its receivers are not left
    // waiting for elements that no input will bring.
    P<GridOut> o = std::move(out);
    if (!o || !o->busy()) return;
    if (quietly) o->abort_quietly();
    else o->abort();
}

void GridInlet::set_chunk(long k) {
    if (!from) RAISE("set_chunk: inlet not busy");
    // Packets already cut by the old chunk may not land in a smaller buffer.
    if (call_ != InletState::beginning) RAISE("set_chunk: only while a grid begins");
    if (k < 0) k += dim.count();
    if (k < 0) RAISE("set_chunk: %ld is before the first of %d dimensions", k - dim.count(), dim.count());
    long f = 1;
    if (k < dim.count()) {
        Dim chunk(int(dim.count() - k), dim.v + k);
        check_grid_size(chunk);
        f = long(chunk.prod());
    }
    if (buf) spare = std::move(buf);
    buf = nullptr;
    if (f > 1) {
        // Nothing else may hold the one kept: a handler call further up may still read it.
        if (spare && spare->refcount == 1 && spare->nt == nt && long(spare->dim.prod()) == f)
            buf = std::move(spare);
        else
            buf = new Grid(Dim(int(f)), nt);
    }
    bufi = 0;
}

GridOut& GridInlet::begin_out(int outlet, const Dim& d, NumberTypeE t) {
    if (!from) RAISE("begin_out: inlet not busy");
    out = GridOut::start(parent, outlet, d, t);
    return *out;
}

template <class T> void GridInlet::call_handler(long n, T* data) {
    // The grid this transfer makes stays alive through the call, even if the
    // transfer ends inside it (its sender finished further up the chain).
    P<GridOut> hold = out;
    guarded([&] { gh->flow(*this, n, data); }, [&](const Barf& b) { grid_report(parent, b); });
}

template <class T> void GridInlet::flow(long n, T* data) {
    if (!from) RAISE("inlet not busy (wanting to write %ld values)", n);
    if (NumberTypeOf<T>::e != nt)
        RAISE("(%s): type mismatch during transmission (got %s expecting %s)", __PRETTY_FUNCTION__,
              number_type_name(NumberTypeOf<T>::e), number_type_name(nt));
    check_alignment(__PRETTY_FUNCTION__, data, sizeof(T));
    if (n <= 0) return;
    if (dex + bufi + n > prod) {
        report_overflow(n);
        n = prod - dex - bufi;
        if (n <= 0) return;
    }
    Running running(this);
    // The object may go inside a handler call; the rest of the packet is then dropped.
    GridOut* s = from;
    long f = factor();
    if (buf && bufi > 0) {
        long k = std::min(f - bufi, n);
        T* b = buf->as<T>();
        vxmemcopy((uint8*)(b + bufi), (const uint8*)data, k * long(sizeof(T)));
        data += k;
        n -= k;
        bufi += k;
        if (bufi == f) {
            P<Grid> hold = buf;
            call_handler(f, b);
            if (from != s) return;
            bufi = 0;
            dex += f;
        }
    }
    long m = f == 1 ? n : n / f * f;  // most inlets take any count: no division
    if (m > 0) {
        call_handler(m, data);
        if (from != s) return;
        dex += m;
    }
    if (buf && n > m) {
        vxmemcopy((uint8*)(buf->as<T>() + bufi), (const uint8*)(data + m), (n - m) * long(sizeof(T)));
        bufi += n - m;
    }
}

void GridInlet::report_overflow(long n) const {
    post("grid input overflow: %ld of %ld from [%s] to [%s]", dex + bufi + n, prod,
         grid_object_text(from->parent).c_str(), grid_object_text(parent).c_str());
}

template <class T> static void end_handler(GridInlet& in, const GridHandler* gh, FObject* parent) {
    P<GridOut> hold(in.output());
    guarded([&] { gh->flow(in, GRID_END, (T*)nullptr); }, [&](const Barf& b) { grid_report(parent, b); });
}

void GridInlet::finish() {
    if (!from) RAISE("inlet not busy");
    if (call_ == InletState::ending) return;  // the end comes once
    Running running(this);
    if (dex != prod) {
        std::string me = grid_object_text(parent);
        post("%s: incomplete grid: %ld of %ld from [%s] to [%s]", me.c_str(), dex, prod,
             grid_object_text(from->parent).c_str(), me.c_str());
    }
    // Told after the end, but named before it: the end may let go of the sender.
    const long more = refused - 1;
    const std::string busy_with = more > 0 ? grid_object_text(from->parent) : std::string();
    call_ = InletState::ending;
    with_streamed_type(nt, [&](auto* type) { end_handler<std::remove_pointer_t<decltype(type)>>(*this, gh, parent); });
    call_ = InletState::flowing;
    // A short input has been reported: the output it leaves short says no more.
    if (out && out->busy()) end_output(dex != prod);
    if (more > 0)
        grid_report(parent, Barf("grid inlet refused %ld more grids while busy with the one from %s", more,
                                 busy_with.c_str()));
    go_idle();
}

void GridInlet::from_grid(Grid* g) {
    if (!supports_type(g->nt)) RAISE("number type %s not supported here", number_type_name(g->nt));
    P<GridOut> s(new GridOut(nullptr, -1, g->dim, g->nt, true));
    try {
        begin(s);
    } catch (...) {
        // Refused before anything was sent: the report of the refusal is
        // enough, the local sender just goes idle.
        s->go_idle();
        throw;
    }
    long n = long(g->dim.prod());
    if (n == 0) return s->finish();
    with_streamed_type(g->nt, [&](auto* type) { s->send(n, g->as<std::remove_pointer_t<decltype(type)>>()); });
}

template void GridInlet::flow(long, uint8*);
template void GridInlet::flow(long, int16*);
template void GridInlet::flow(long, float32*);
template void GridInlet::flow(long, int32*);
}  // namespace vexa

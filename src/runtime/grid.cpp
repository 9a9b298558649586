// The grid: its element block, and the builders that turn messages into grids.
#include "vexa/grid.hpp"
#include "vexa/grid_truncate.hpp"
#include "vexa/stream.hpp"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/mman.h>

namespace vexa {
void expect_any(const Dim&, NumberTypeE) {}

void assign_checked(P<Grid>& slot, Grid* g) {
    P<Grid> hold(g);
    if (g && slot.dc) slot.dc(g->dim, g->nt);
    slot = g;
}

Grid::Grid(const Dim& dim, NumberTypeE nt, bool clear) {
    init(dim, nt);
    if (clear) memset(data, 0, size_t(bytes()));
}

// A builder can fail after allocating; a constructor that throws runs no
// destructor, so the block is freed here.
Grid::Grid(const t_atom& x) {
    try {
        init_from_atom(x);
    } catch (...) {
        free(data);
        throw;
    }
}

Grid::Grid(int argc, t_atom* argv, NumberTypeE nt) {
    try {
        init_from_list(argc, argv, nt);
    } catch (...) {
        free(data);
        throw;
    }
}

Grid::~Grid() { free(data); }

// Pictures of many megabytes are read through again and again: on pages of
// 2 MB the processor's prefetching runs on across them, and their addresses
// take few translation entries. The memory is still malloc's, as before.
static void advise_huge_pages(void* block, size_t nbytes) {
    const uintptr_t huge = uintptr_t(2) << 20;
    if (nbytes < 2 * huge) return;
    uintptr_t b = (reinterpret_cast<uintptr_t>(block) + huge - 1) & ~(huge - 1);
    uintptr_t e = (reinterpret_cast<uintptr_t>(block) + nbytes) & ~(huge - 1);
    if (e > b) madvise(reinterpret_cast<void*>(b), size_t(e - b), MADV_HUGEPAGE);
}

void Grid::init(const Dim& d, NumberTypeE t) {
    d.check();
    check_grid_size(d);
    size_t nbytes = size_t(d.prod()) * size_t(number_type_bytes(t));
    void* block = malloc(nbytes + 16);
    if (!block) RAISE("out of memory (?) trying to get %ld bytes", long(nbytes));
    advise_huge_pages(block, nbytes);
    free(data);
    data = block;
    dim = d;
    nt = t;
}

// List values convert as method arguments do: integers are rounded, halves
// away from zero, and range-checked.
template <class T>
static void fill_from_values(Grid& g, int n, t_atom* values) {
    T* cells = g.as<T>();
    for (int i = 0; i < n; i++) cells[i] = convert(*atom2(values + i), (T*)nullptr);
}

// Lays copies of the first n cells after them up to the end, doubling the
// copied run each step.
static void repeat_cells(Grid& g, long n) {
    long size = number_type_bytes(g.nt);
    long total = long(g.dim.prod()) * size;
    uint8* b = g;
    for (long have = n * size; have < total; have *= 2)
        vxmemcopy(b + have, b, std::min(have, total - have));
}

void Grid::init_from_list(int argc, t_atom* argv, NumberTypeE t) {
    static t_symbol* sharp = gensym("#");
    int hash = -1;
    for (int i = 0; i < argc; i++)
        if (argv[i].a_type == A_SYMBOL && argv[i].a_w.w_symbol == sharp) {
            hash = i;
            break;
        }
    Dim d;
    t_atom* values;
    int nvalues;
    if (hash >= 0) {
        int ndim = hash;
        if (hash > 0 && argv[hash - 1].a_type == A_SYMBOL) {
            t = NumberTypeE_find(argv[hash - 1]);
            ndim--;
        }
        if (ndim > Dim::MAX_DIM) RAISE("too many dimensions");
        int32 sizes[Dim::MAX_DIM];
        for (int i = 0; i < ndim; i++) sizes[i] = convert(*atom2(argv + i), (int32*)nullptr);
        d = Dim(ndim, sizes);
        values = argv + hash + 1;
        nvalues = argc - hash - 1;
    } else {
        values = argv;
        nvalues = argc;
        if (argc > 0 && argv[0].a_type == A_SYMBOL) {
            t = NumberTypeE_find(argv[0]);
            values++;
            nvalues--;
        }
        d = Dim(nvalues);
    }
    // Refused before the grid is touched: it stays what it was.
    if (!number_type_streamed(t)) refuse_unstreamed(t);
    init(d, t);
    check_alignment("Grid::init_from_list", data, number_type_bytes(nt));
    long cells = long(dim.prod());
    int n = int(std::min<long>(cells, nvalues));
    if (n == 0) {
        memset(data, 0, size_t(bytes()));
        return;
    }
    with_streamed_type(nt, [&](auto* t) { fill_from_values<std::remove_pointer_t<decltype(t)>>(*this, n, values); });
    repeat_cells(*this, n);
}

void refuse_unstreamed(NumberTypeE nt) { RAISE("type '%s' not available here", number_type_name(nt)); }

void Grid::init_from_atom(const t_atom& x) {
    if (x.a_type == A_LIST) {
        t_binbuf* b = x.a_w.w_binbuf;
        init_from_list(binbuf_getnatom(b), binbuf_getvec(b), int32_e);
    } else if (x.a_type == A_FLOAT) {
        init(Dim(), int32_e);
        check_alignment("Grid::init_from_atom", data, number_type_bytes(nt));
        *as<int32>() = truncate_to<int32>(x.a_w.w_float);
    } else {
        RAISE("can't convert to grid: %s", static_cast<const t_atom2&>(x).to_s().c_str());
    }
}

void Grid::init_from_msg(int argc, t_atom* argv, NumberTypeE t) {
    if (argc == 1) init_from_atom(argv[0]);
    else init_from_list(argc, argv, t);
}

Grid* Grid::from_msg(int argc, t_atom* argv) {
    std::unique_ptr<Grid> g(new Grid);
    g->init_from_msg(argc, argv, int32_e);
    return g.release();
}

Grid* Grid::dup() const {
    std::unique_ptr<Grid> g(new Grid);
    g->init(dim, nt);
    vxmemcopy((uint8*)g->data, (const uint8*)data, bytes());
    return g.release();
}

void unshare(P<Grid>& g) {
    if (!g || g->refcount <= 1) return;
    P<Grid> copy(g->dup());
    copy->next = g->next;
    g = copy;
}

template <class T> static Dim dim_from_elements(const Grid& g) {
    long n = long(g.dim.prod());
    if (n > Dim::MAX_DIM) RAISE("too many dimensions");
    int32 sizes[Dim::MAX_DIM];
    const T* e = g.as<T>();
    for (long i = 0; i < n; i++) sizes[i] = truncate_to<int32>(e[i]);
    return Dim(int(n), sizes);
}

Dim Grid::to_dim() const {
    return with_number_type(nt, [&](auto* t) { return dim_from_elements<std::remove_pointer_t<decltype(t)>>(*this); });
}
}  // namespace vexa

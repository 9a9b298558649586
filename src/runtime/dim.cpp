// Dimensions, element-type lookup and the byte utilities of grid transfers.
#include "vexa/grid.hpp"
#include <cstring>
#include <sys/time.h>

namespace vexa {
Dim::Dim(int n, const int32* v) : n(0), v{} {
    // Refused before copying: v may hold more than MAX_DIM sizes.
    if (n > MAX_DIM) RAISE("too many dimensions");
    if (n < 0) RAISE("Dim: negative number of dimensions");
    this->n = n;
    // With n equal to 0 nothing is copied, so v may then be null. The sizes themselves are tested
    // only after the copy.
    vxmemcopy((uint8*)this->v, (const uint8*)v, long(n) * sizeof(int32));
    check();
}

// Works out which rule was broken and raises its message; once the count is in range, a negative
// size is the only reason left.
void Dim::refuse() const {
    if (n > MAX_DIM) RAISE("too many dimensions");
    if (n < 0) RAISE("Dim: negative number of dimensions");
    RAISE("Dim: negative dimension");
}

// Both ends are inclusive, and negative ones count from the last dimension. For Dim[3,4,5],
// prod(1, -1) multiplies 4 and 5 to 20, and prod(0, -2) gives 12. An empty range gives 1.
int64 Dim::prod(int start, int end) const {
    if (start < 0) start += n;
    if (end < 0) end += n;
    if (start < 0) start = 0;
    if (end >= n) end = n - 1;
    // Zeros are looked for first, because a product that overflows before reaching a zero would
    // otherwise be reported as huge instead of 0.
    for (int i = start; i <= end; i++)
        if (v[i] == 0) return 0;
    int64 r = 1;
    // Saturates instead of wrapping, so an overflowing product still compares as larger than any
    // size limit.
    for (int i = start; i <= end; i++)
        if (__builtin_mul_overflow(r, int64(v[i]), &r)) return INT64_MAX;
    return r;
}

bool Dim::operator==(const Dim& o) const {
    if (n != o.n) return false;
    for (int i = 0; i < n; i++)
        if (v[i] != o.v[i]) return false;
    return true;
}

std::string Dim::to_s() const {
    std::string s = "Dim[";
    for (int i = 0; i < n; i++) {
        if (i) s += ',';
        s += std::to_string(v[i]);
    }
    s += ']';
    return s;
}

// Raises without testing anything: the caller has already found the grid too big. The count shown
// may be the saturated product.
void refuse_grid_size(const Dim& dim) {
    int64 count = dim.prod();
    RAISE("grid too big: %s would have %lld elements (at most %lld)",
          dim.to_s().c_str(), (long long)count, (long long)MAX_GRID_ELEMENTS);
}

NumberTypeE NumberTypeE_find(const std::string& s) {
    auto it = number_type_dict.find(s);
    if (it == number_type_dict.end()) RAISE("unknown number type \"%s\"", s.c_str());
    return it->second->index;
}

NumberTypeE NumberTypeE_find(const t_atom& x) {
    if (x.a_type != A_SYMBOL) RAISE("expected number-type (as symbol)");
    return NumberTypeE_find(std::string(x.a_w.w_symbol->s_name));
}

// The swaps go through memcpy so that word buffers read from files need not
// be aligned; the compiler turns each into a load, a bswap and a store.
template <class W, W (*bswap)(W)>
static void swap_words(long n, W* data) {
    uint8* p = (uint8*)data;
    auto one = [](uint8* q) {
        W w;
        memcpy(&w, q, sizeof w);
        w = bswap(w);
        memcpy(q, &w, sizeof w);
    };
    // n counts words, not bytes. Four are swapped per step and the loop below takes the zero to
    // three left over; for n = 10 that is two steps and two single words.
    for (; n >= 4; n -= 4, p += 4 * sizeof(W)) {
        one(p);
        one(p + sizeof(W));
        one(p + 2 * sizeof(W));
        one(p + 3 * sizeof(W));
    }
    for (; n > 0; n--, p += sizeof(W)) one(p);
}

static uint16 bswap16(uint16 w) { return __builtin_bswap16(w); }
static uint32 bswap32(uint32 w) { return __builtin_bswap32(w); }
static uint64 bswap64(uint64 w) { return __builtin_bswap64(w); }

void swap16(long n, uint16* data) { swap_words<uint16, bswap16>(n, data); }
void swap32(long n, uint32* data) { swap_words<uint32, bswap32>(n, data); }
void swap64(long n, uint64* data) { swap_words<uint64, bswap64>(n, data); }

// The test also keeps null pointers with a zero length away from memcpy, which does not allow
// them. The two areas must not overlap.
void vxmemcopy(uint8* out, const uint8* in, long n) {
    if (n > 0) memcpy(out, in, size_t(n));
}

// Microseconds of wall-clock time since the Unix epoch. The clock can be set back, so a later call
// may return a smaller value, and an unsigned difference would then wrap.
uint64 vx_timeofday() {
    timeval t;
    gettimeofday(&t, nullptr);
    return uint64(t.tv_sec) * 1000000 + uint64(t.tv_usec);
}
}  // namespace vexa

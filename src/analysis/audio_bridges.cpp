// #to~ plays grids of (frames, channels) as audio signals from a ring;
// #from~ records its signal inlets into a ring and sends it as a grid after
// every pass. Both rings are float32 grids of (capacity, channels) with a
// power-of-two capacity, so positions wrap by masking.
#include "analysis/analysis.hpp"

namespace vexa {
namespace {

bool power_of_two(int32 n) { return n > 0 && (n & -n) == n; }

// The largest power of two not above n (n >= 1).
int32 floor_power_of_two(int32 n) {
    int32 p = 1;
    while (p <= n / 2) p *= 2;
    return p;
}

template <class C> C* self_of(BFObject* bself) { return static_cast<C*>(bself->self); }

// Audio chain entry points: word 1 the object, word 2 the block length.
template <class C> t_int* perform_(t_int* w) {
    reinterpret_cast<C*>(w[1])->perform(int(w[2]));
    return w + 3;
}

template <class C> void dsp_(BFObject* bself, t_signal** sp) {
    object_entry(bself, "dsp", [sp](FObject* self) { static_cast<C*>(self)->dsp(sp); });
}

template <class C> void add_dsp(FClass* fc) {
    class_addmethod(fc->bfclass, host_fn<t_method>(&dsp_<C>), gensym("dsp"), A_CANT, A_NULL);
}

}  // namespace

struct GridToTilde : FObject {
    P<Grid> blah;
    std::vector<t_outlet*> sigout;
    int32 chans = 0;
    int32 start = 0;
    int32 size = 0;
    std::vector<t_sample*> sam;
    int32 mask = 0;  // capacity - 1

    void constructor(int32 ch, int32 capacity) {
        if (ch < 0) RAISE("need nonnegative number of channels");
        if (capacity < 1) RAISE("capacity must be at least 1");
        if (!power_of_two(capacity)) RAISE("capacity must be a power of two");
        blah = new Grid(Dim(capacity, ch), float32_e, true);
        chans = ch;
        mask = capacity - 1;
        for (int32 j = 0; j < chans; j++) sigout.push_back(outlet_new(&bself->te, &s_signal));
    }
    int32 capacity() const { return mask + 1; }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) {
            if (in.dim.n != 2) RAISE("expecting two dimensions: signal samples, signal channels");
            if (in.dim[1] != chans)
                RAISE("grid has %d channels, but this object has %d outlets", in.dim[1], chans);
            long frames = in.dim[0];
            if (size + frames > capacity())
                post("[#to~] buffer full: dropping %ld samples.", long(size) + frames - capacity());
            in.set_chunk(1);
            return;
        }
        if (!grid_data(n) || chans == 0) return;
        float32* ring = blah->as<float32>();
        for (long f = 0; f < n / chans && size < capacity(); f++, size++) {
            std::memcpy(ring + long((start + size) & mask) * chans, data + f * chans, size_t(chans) * sizeof(float32));
        }
    }

    // With no channel there is no signal to take a block length from, and
    // nothing to play: no routine joins the chain.
    void dsp(t_signal** sp) {
        sam.clear();
        if (chans == 0) return;
        for (int32 j = 0; j < chans; j++) sam.push_back(sp[j]->s_vec);
        dsp_add(perform_<GridToTilde>, 2, this, t_int(sp[0]->s_n));
    }
    void perform(int n) {
        const float32* ring = blah->as<float32>();
        t_sample* const* out = sam.data();
        for (int i = 0; i < n; i++) {
            if (size > 0) {
                size--;
                const float32* frame = ring + long(start) * chans;
                for (int32 j = 0; j < chans; j++) out[j][i] = frame[j];
                start = (start + 1) & mask;
            } else {
                for (int32 j = 0; j < chans; j++) out[j][i] = 0;
            }
        }
    }
};
VX_CLASS(GridToTilde, FObject, image) {
    c.constructor<&GridToTilde::constructor>(int32(1), int32(16384));
    VX_GRID_INLET(0, float32);
    c.install("#to~", 1, 0);
    add_dsp<GridToTilde>(c.fc);
}

struct GridFromTilde : FObject {
    P<Grid> blah;
    std::vector<t_inlet*> sigin;
    int32 chans = 0;
    std::vector<t_sample*> sam;
    t_clock* clock = nullptr;
    int32 size = 0;
    bool custom = false;

    void constructor(int32 ch, int32 capacity) {
        if (ch < 0) RAISE("need nonnegative number of channels");
        if (capacity != 0 && !power_of_two(capacity))
            RAISE("capacity must be a power of two (or zero for auto)");
        for (int32 j = 0; j < ch; j++) sigin.push_back(inlet_new(&bself->te, &bself->te.ob_pd, &s_signal, &s_signal));
        chans = ch;
        clock = clock_new(bself, host_fn<t_method>(&clock_bang_));
        custom = capacity != 0;
        if (custom) blah = new Grid(Dim(capacity, chans), float32_e, true);
    }
    ~GridFromTilde() {
        if (clock) clock_free(clock);
    }

    void dsp(t_signal** sp) {
        sam.clear();
        if (chans == 0) return;
        for (int32 j = 0; j < chans; j++) sam.push_back(sp[j]->s_vec);
        int n = sp[0]->s_n;
        if (!custom) {
            // the host's block lengths are powers of two; any other is cut to one
            blah = new Grid(Dim(floor_power_of_two(std::max(n, 1)), chans), float32_e, true);
        }
        // a new ring may be smaller than the position reached
        size &= blah->dim[0] - 1;
        dsp_add(perform_<GridFromTilde>, 2, this, t_int(n));
    }
    void perform(int n) {
        float32* ring = blah->as<float32>();
        const int32 mask = blah->dim[0] - 1;
        t_sample* const* in = sam.data();
        for (int j = 0; j < n; j++) {
            float32* frame = ring + long(size) * chans;
            for (int32 k = 0; k < chans; k++) frame[k] = in[k][j];
            size = (size + 1) & mask;
        }
        if (size == 0) clock_delay(clock, 0);
    }
    void clock_bang() {
        P<Grid> ring = blah;  // held: a receiver may restart the audio chain
        begin_grid(this, 0, ring->dim, float32_e)->send(long(ring->dim.prod()), ring->as<float32>());
    }
    static void clock_bang_(BFObject* bself) {
        object_entry(bself, "clock", [](FObject* self) { static_cast<GridFromTilde*>(self)->clock_bang(); });
    }
};
VX_CLASS(GridFromTilde, FObject, image, GridToTilde) {
    c.constructor<&GridFromTilde::constructor>(int32(1), int32(0));
    c.install("#from~", 1, 1, CLASS_NOINLET);
    add_dsp<GridFromTilde>(c.fc);
}
}  // namespace vexa

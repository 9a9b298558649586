// What the generated grid-inlet glue shares.
#include "vexa/vexa.hpp"

namespace vexa {
GridInlet& grid_inlet_make(FObject* self, int n, const GridHandler* gh) {
    if (int(self->in.size()) <= n) self->in.resize(size_t(n) + 1);
    if (!self->in[n]) self->in[n] = new GridInlet(self, gh);
    return *self->in[n];
}
}  // namespace vexa

// Another library's plug-in that happens to use some of this library's names,
// with and without its namespace, and exports them. Loaded before vexa, none
// of them may stand in for the library's own: each says so if it is called.
extern "C" {
#include <m_pd.h>
}
#include <cstdint>

#define RIVAL_EXPORT __attribute__((visibility("default")))

static void called(const char* what) { post("rival: %s called", what); }

struct t_atom2;
struct DrawMode;
struct Dim {
    int32_t n;
    int32_t v[15];
    RIVAL_EXPORT Dim(int n, const int32_t* v);
    RIVAL_EXPORT void check() const;
    RIVAL_EXPORT long prod(int start, int end) const;
};
Dim::Dim(int, const int32_t*) : n(0), v{} { called("Dim::Dim"); }
void Dim::check() const { called("Dim::check"); }
long Dim::prod(int, int) const { called("Dim::prod"); return 0; }
RIVAL_EXPORT int convert(const t_atom2&, DrawMode*) { called("convert"); return 0; }
RIVAL_EXPORT int32_t gcd(int32_t, int32_t) { called("gcd"); return 0; }

namespace vexa {
struct t_atom2;
struct DrawMode;
struct Dim {
    int32_t n;
    int32_t v[15];
    RIVAL_EXPORT Dim(int n, const int32_t* v);
    RIVAL_EXPORT void check() const;
    RIVAL_EXPORT long prod(int start, int end) const;
};
Dim::Dim(int, const int32_t*) : n(0), v{} { called("vexa::Dim::Dim"); }
void Dim::check() const { called("vexa::Dim::check"); }
long Dim::prod(int, int) const { called("vexa::Dim::prod"); return 0; }
RIVAL_EXPORT int convert(const t_atom2&, DrawMode*) { called("vexa::convert"); return 0; }
RIVAL_EXPORT int32_t gcd(int32_t, int32_t) { called("vexa::gcd"); return 0; }
}  // namespace vexa

extern "C" RIVAL_EXPORT void vexa_rival_setup() { post("rival: loaded"); }

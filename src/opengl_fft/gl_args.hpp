// How vx/gl turns a message into one GL call: each parameter of a selector is
// a kind (float, int32, uint32, uint16, bool for a flag, void* for a pointer,
// P<Grid>, or En<table> for a table argument). The numbers are converted
// first, left to right, then the table arguments from the last to the first,
// so that a message with several bad names reports the last one; nothing
// reaches GL unless every atom converted.
#pragma once

#include "opengl_fft/gl_enums.hpp"
#include "vexa/grid.hpp"
#include <tuple>
#include <utility>

namespace vexa {
namespace vxgl {

// A pointer atom, as it comes: what it may point at is vetted by gl_buffer.
inline void* convert_pointer(const t_atom2& a) {
    if (a.a_type != A_POINTER) atom_expected("pointer", a);
    return a.a_w.w_gpointer;
}

template <EnumType& T> struct En {};

template <class K> struct Kind {
    using type = K;
    static constexpr bool table = false;
    static K get(const t_atom2& a) { return vx::from_atom<K>(a); }
};
template <> struct Kind<void*> {
    using type = void*;
    static constexpr bool table = false;
    static void* get(const t_atom2& a) { return convert_pointer(a); }
};
template <EnumType& T> struct Kind<En<T>> {
    using type = glenum;
    static constexpr bool table = true;
    static glenum get(const t_atom2& a) { return T(a); }
};

template <class... K> using Values = std::tuple<typename Kind<K>::type...>;

template <size_t i, bool tables, class... K> void convert_one(Values<K...>& v, const t_atom2* argv) {
    using Ki = Kind<std::tuple_element_t<i, std::tuple<K...>>>;
    if constexpr (Ki::table == tables) std::get<i>(v) = Ki::get(argv[i]);
}
template <class... K, size_t... i> void convert_all(Values<K...>& v, const t_atom2* argv, std::index_sequence<i...>) {
    constexpr size_t n = sizeof...(K);
    (void)argv;  // a selector without arguments
    (convert_one<i, false, K...>(v, argv), ...);
    (convert_one<n - 1 - i, true, K...>(v, argv), ...);
}
// The atoms converted as the kinds K say; argv holds exactly sizeof...(K).
template <class... K> Values<K...> convert_args(const t_atom2* argv) {
    Values<K...> v;
    convert_all<K...>(v, argv, std::index_sequence_for<K...>());
    return v;
}

// One GL entry point F with the argument kinds K: `static void run(argv)`.
template <auto F, class... K> struct Fn {
    static constexpr int n = int(sizeof...(K));
    static auto run(const t_atom2* argv) { return std::apply(F, convert_args<K...>(argv)); }
};

// A selector with a fixed count that makes one GL call and answers nothing.
template <auto F, class... K> void call(FObject*, int argc, t_atom2* argv) {
    vx::check_count(argc, int(sizeof...(K)));
    Fn<F, K...>::run(argv);
}
// The same for a query whose answer goes out as one float.
template <auto F, class... K> void answer(FObject* self, int argc, t_atom2* argv) {
    vx::check_count(argc, int(sizeof...(K)));
    auto r = Fn<F, K...>::run(argv);
    self->out[0](float(r));
}
// A selector whose count chooses among entry points of different arity;
// any other count fails with the text `need`.
template <const char* need, class... Alt> void by_count(FObject*, int argc, t_atom2* argv) {
    bool done = ((argc == Alt::n ? (Alt::run(argv), true) : false) || ...);
    if (!done) RAISE("%s", need);
}

}  // namespace vxgl
}  // namespace vexa

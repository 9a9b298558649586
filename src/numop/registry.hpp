// How the operator tables are declared: one line per operator naming its
// functor, its element types, its reductions and its flags. The templates here
// turn that line into the four per-type records.
#pragma once

#include "numop/functors.hpp"
#include "numop/op_loops.hpp"

namespace vexa {
// Element types an operator has, one bit per type.
enum TypeSet { uint8_only = 1, ints = 7, float_only = 8, all4 = 15 };

// Whether the fold and scan slots are filled. `reductions_later` marks the
// operators that have reductions whose loops are not installed yet: their slots
// stay null, so that fold and scan refuse them. Changing the mark of one
// operator to `with_reductions` installs OpLoops<F,T>::_fold and _scan on every
// type it has.
enum Reductions { no_reductions, reductions_later, with_reductions };

namespace vexa_numop {

template <class T> constexpr int type_bit() { return 1 << int(NumberTypeOf<T>::e == float32_e ? 3 : NumberTypeOf<T>::e); }

// Loops on pairs of U behind the U-typed signatures of the records; the scalar
// of map stands for the pair (b, 0).
template <class F, class U> struct PairLoops {
    typedef std::complex<U> C;
    typedef OpLoops<F, C> L;
    static C* pairs(U* p) { return reinterpret_cast<C*>(p); }
    static const C* pairs(const U* p) { return reinterpret_cast<const C*>(p); }
    static void map1(long n, U* as) { L::_map(n, pairs(as)); }
    static void map(long n, U* as, U b) { L::_map(n, pairs(as), C(b, U(0))); }
    static void zip(long n, U* as, const U* bs) { L::_zip(n, pairs(as), pairs(bs)); }
    static void map1_to(long n, const U* as, U* out) { L::_map_to(n, pairs(as), pairs(out)); }
    static void map_to(long n, const U* as, U b, U* out) { L::_map_to(n, pairs(as), C(b, U(0)), pairs(out)); }
    static void zip_to(long n, const U* as, const U* bs, U* out) {
        L::_zip_to(n, pairs(as), pairs(bs), pairs(out));
    }
    static void fold(long an, long n, U* as, const U* bs) { L::_fold(an, n, pairs(as), pairs(bs)); }
    static void scan(long an, long n, const U* as, U* bs) { L::_scan(an, n, pairs(as), pairs(bs)); }
};

template <class F, class T, Reductions R> Numop2::On<T> record2() {
    typedef OpLoops<F, T> L;
    typename Numop2::On<T>::Map map = L::_map;
    typename Numop2::On<T>::MapTo map_to = L::_map_to;
    Numop2::On<T> r;
    if constexpr (R == with_reductions)
        r = Numop2::On<T>(map, L::_zip, L::_fold, L::_scan, F::neutral, F::is_neutral, F::is_absorbent, map_to,
                          L::_zip_to);
    else
        r = Numop2::On<T>(map, L::_zip, nullptr, nullptr, F::neutral, F::is_neutral, F::is_absorbent, map_to,
                          L::_zip_to);
    r.f = L::f;
    return r;
}

template <template <class> class F, class U, Reductions R> Numop2::On<U> record2_pairs() {
    typedef PairLoops<F<std::complex<U>>, U> L;
    typedef F<U> Q;
    if constexpr (R == with_reductions)
        return Numop2::On<U>(L::map, L::zip, L::fold, L::scan, Q::neutral, Q::is_neutral, Q::is_absorbent, L::map_to,
                             L::zip_to);
    else
        return Numop2::On<U>(L::map, L::zip, nullptr, nullptr, Q::neutral, Q::is_neutral, Q::is_absorbent,
                             L::map_to, L::zip_to);
}

template <template <class> class F, int Types, Reductions R, class T> Numop2::On<T> binop_on() {
    if constexpr ((Types & type_bit<T>()) != 0) return record2<F<T>, T, R>();
    else return Numop2::On<T>();
}

template <template <class> class F, int Types, class T> Numop1::On<T> unop_on() {
    if constexpr ((Types & type_bit<T>()) != 0) {
        typename Numop1::On<T>::Map map = OpLoops<F<T>, T>::_map;
        typename Numop1::On<T>::MapTo map_to = OpLoops<F<T>, T>::_map_to;
        return Numop1::On<T>(map, map_to);
    } else {
        return Numop1::On<T>();
    }
}

}  // namespace vexa_numop

template <template <class> class F, int Types, Reductions R>
Numop2 binop(const char* name, int flags) {
    using namespace vexa_numop;
    return Numop2(name, binop_on<F, Types, R, uint8>(), binop_on<F, Types, R, int16>(),
                  binop_on<F, Types, R, int32>(), binop_on<F, Types, R, float32>(), flags, 1);
}

// Complex-pair operators have every type.
template <template <class> class F, Reductions R>
Numop2 binop_pairs(const char* name, int flags) {
    using namespace vexa_numop;
    return Numop2(name, record2_pairs<F, uint8, R>(), record2_pairs<F, int16, R>(),
                  record2_pairs<F, int32, R>(), record2_pairs<F, float32, R>(), flags, 2);
}

template <template <class> class F, int Types>
Numop1 unop(const char* name) {
    using namespace vexa_numop;
    return Numop1(name, unop_on<F, Types, uint8>(), unop_on<F, Types, int16>(),
                  unop_on<F, Types, int32>(), unop_on<F, Types, float32>(), 1);
}

// Unary complex-pair operators exist on float32 pairs only.
template <template <class> class F>
Numop1 unop_pairs(const char* name) {
    typedef vexa_numop::PairLoops<F<std::complex<float32>>, float32> L;
    return Numop1(name, Numop1::On<uint8>(), Numop1::On<int16>(), Numop1::On<int32>(),
                  Numop1::On<float32>(L::map1, L::map1_to), 2);
}

extern Numop2 op_table_arith[];
extern Numop2 op_table_bits_compare[];
extern Numop2 op_table_transc[];
extern Numop2 op_table_complex[];
extern Numop1 op_table_unary[];
extern const int op_table_arith_n, op_table_bits_compare_n, op_table_transc_n, op_table_complex_n,
    op_table_unary_n;
}  // namespace vexa

// What the reduction tests share: the operators that reduce, reaching their
// records by element type at run time, bitwise comparison, and the runner of
// worked-value cases.
#pragma once

#include "vexa/numop.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace reduce_test {
// The tests name the library's parts unqualified.
using namespace vexa;

const NumberTypeE element_types[] = {uint8_e, int16_e, int32_e, float32_e};

inline std::string type_name(NumberTypeE t) { return number_type_table[t].name; }

inline void registry() {
    static bool done = false;
    if (!done) {
        startup_numop2();
        startup_numop1();
        done = true;
    }
}

// The operators that have a fold and a scan, and on which types.
struct Reducible {
    const char* name;
    bool integer_only;  // uint8, int16 and int32; otherwise all four types
    bool has(NumberTypeE t) const { return t != float32_e || !integer_only; }
};

inline const std::vector<Reducible>& reducibles() {
    static const std::vector<Reducible> list = {
        {"ignore", false}, {"put", false}, {"+", false}, {"-", false}, {"inv+", false}, {"*", false},
        {"*>>8", true}, {"/", false}, {"div", true}, {"inv*", false}, {"swapdiv", true}, {"%", false},
        {"swap%", false}, {"rem", false}, {"swaprem", false}, {"gcd", true}, {"gcd2", true}, {"lcm", true},
        {"|", false}, {"^", false}, {"&", false}, {"min", false}, {"max", false}, {"clip+", false},
        {"clip-", false}, {"avg", false}, {"hypot", false}, {"C.*", false}, {"C.*conj", false},
        {"C./", false}, {"C./conj", false}, {"C.inv*", false}, {"C.sq-", false}, {"C.abs-", false},
    };
    return list;
}

inline bool is_reducible(const std::string& name) {
    for (const Reducible& r : reducibles())
        if (name == r.name) return true;
    return false;
}

inline const Numop2* find2(const char* name) {
    Numop* op = numop_find(name);
    if (!op || op->arity() != 2) {
        ADD_FAILURE() << "no binary operator " << name;
        static const Numop2 none("none", {}, {}, {}, {}, 0);
        return &none;
    }
    return static_cast<const Numop2*>(op);
}

// Which slots of a record are filled, for a type chosen at run time.
struct Slots {
    bool map, fold, scan;
};
template <class T>
Slots slots_of(const Numop2* op) {
    const Numop2::On<T>& r = op->slot(T());
    return {r.map != nullptr, r.fold != nullptr, r.scan != nullptr};
}
inline Slots slots(const Numop2* op, NumberTypeE t) {
    switch (t) {
    case uint8_e: return slots_of<uint8>(op);
    case int16_e: return slots_of<int16>(op);
    case int32_e: return slots_of<int32>(op);
    default: return slots_of<float32>(op);
    }
}

// The text a fold or scan through the accessor raises, "" when it raises none.
template <class T, bool fold>
std::string error_of(const Numop2* op) {
    T x = T();
    try {
        if (fold) op->fold<T>(0, 0, &x, &x);
        else op->scan<T>(0, 0, &x, &x);
    } catch (const Barf& b) {
        return b.text;
    }
    return "";
}
template <bool fold>
std::string error_for(const Numop2* op, NumberTypeE t) {
    switch (t) {
    case uint8_e: return error_of<uint8, fold>(op);
    case int16_e: return error_of<int16, fold>(op);
    case int32_e: return error_of<int32, fold>(op);
    default: return error_of<float32, fold>(op);
    }
}
inline std::string fold_error(const Numop2* op, NumberTypeE t) { return error_for<true>(op, t); }
inline std::string scan_error(const Numop2* op, NumberTypeE t) { return error_for<false>(op, t); }

// Bit for bit, except that any NaN equals any NaN: the payload a NaN carries
// through an operation is the processor's business.
template <class T>
bool same(T a, T b) {
    if (std::is_floating_point<T>::value && std::isnan(double(a)) && std::isnan(double(b))) return true;
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class T>
T canary(long i) {
    return T(0x5a + 3 * i);
}

template <class T>
std::string show(const std::vector<T>& v) {
    std::string s = "(";
    for (size_t i = 0; i < v.size(); i++) {
        if (i) s += ", ";
        if (std::is_floating_point<T>::value) {
            char buf[32];
            snprintf(buf, sizeof buf, "%.9g", double(v[i]));
            s += buf;
        } else {
            s += std::to_string(+v[i]);
        }
    }
    return s + ")";
}

template <class T>
bool expect_same(const std::vector<T>& got, const std::vector<T>& want, const std::string& what) {
    bool ok = got.size() == want.size();
    for (size_t i = 0; ok && i < got.size(); i++) ok = same(got[i], want[i]);
    EXPECT_TRUE(ok) << what << ": got " << show(got) << ", want " << show(want);
    return ok;
}

// One case of worked values. Numbers are given as doubles and converted to the
// element type; an counts elements, pairs for the complex-pair operators.
struct Worked {
    const char* op;
    NumberTypeE type;
    long an;
    std::vector<double> seed, rows, fold, scan;
};

template <class T>
std::vector<T> as_type(const std::vector<double>& v) {
    std::vector<T> out;
    for (double x : v) out.push_back(std::is_floating_point<T>::value ? T(x) : T(int64(x)));
    return out;
}

template <class T>
void check_worked_as(const Worked& w) {
    const Numop2* op = find2(w.op);
    const long n = long(w.rows.size()) / (w.an * op->size);
    std::string where = std::string(w.op) + " " + type_name(w.type) + " seed " + show(as_type<T>(w.seed)) +
                        " rows " + show(as_type<T>(w.rows));
    std::vector<T> seed = as_type<T>(w.seed), rows = as_type<T>(w.rows);
    if (!w.fold.empty()) {
        std::vector<T> acc = seed;
        op->fold<T>(w.an, n, acc.data(), rows.data());
        expect_same(acc, as_type<T>(w.fold), where + " fold");
    }
    if (!w.scan.empty()) {
        std::vector<T> out = rows;
        op->scan<T>(w.an, n, seed.data(), out.data());
        expect_same(out, as_type<T>(w.scan), where + " scan");
        expect_same(seed, as_type<T>(w.seed), where + " scan changed its seed");
    }
}

inline void check_worked(const Worked& w) {
    switch (w.type) {
    case uint8_e: check_worked_as<uint8>(w); break;
    case int16_e: check_worked_as<int16>(w); break;
    case int32_e: check_worked_as<int32>(w); break;
    default: check_worked_as<float32>(w); break;
    }
}

}  // namespace reduce_test

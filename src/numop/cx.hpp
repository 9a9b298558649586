// Complex-pair operators: two adjacent numbers (real, imaginary) form one
// element. The functors are instantiated on std::complex<U> for the element
// function and on U for the queries, which deal with single numbers. Integer
// parts are computed in wrapping 32-bit arithmetic and reduced to U; float32
// parts are computed in double and rounded once.
#pragma once

#include "numop/elem.hpp"

namespace vexa {
namespace vexa_numop {

template <class U> using cx = std::complex<U>;

// Integer quotient of p by c (c not the zero pair): the real numerator and the
// norm are reduced to U first, the imaginary numerator is not. A norm that
// reduces to 0 gives the zero pair.
template <class U> inline cx<U> cx_quotient(cx<U> p, cx<U> c) {
    int32 pr = p.real(), pi = p.imag(), cr = c.real(), ci = c.imag();
    int32 r = U(add(mul(pr, cr), mul(pi, ci)));
    int32 n = U(add(mul(cr, cr), mul(ci, ci)));
    if (n == 0) return cx<U>(0, 0);
    int32 im = sub(mul(pi, cr), mul(pr, ci));
    return cx<U>(U(quo(r, n)), U(quo(im, n)));
}
// float32: in double, without scaling; infinities and NaN follow IEEE.
template <> inline cx<float32> cx_quotient(cx<float32> p, cx<float32> c) {
    double pr = p.real(), pi = p.imag(), cr = c.real(), ci = c.imag();
    double h = cr * cr + ci * ci;
    return cx<float32>(float32((pr * cr + pi * ci) / h), float32((pi * cr - pr * ci) / h));
}

template <class U> inline bool cx_zero(cx<U> z) { return z.real() == 0 && z.imag() == 0; }

// The difference a - b, each part reduced to U (float32: rounded).
template <class U> inline cx<U> cx_diff(cx<U> a, cx<U> b) {
    if constexpr (is_float<U>) return cx<U>(a.real() - b.real(), a.imag() - b.imag());
    else return cx<U>(U(sub(a.real(), b.real())), U(sub(a.imag(), b.imag())));
}

template <class U> inline cx<U> cx_conj(cx<U> z) {
    if constexpr (is_float<U>) return cx<U>(z.real(), -z.imag());
    else return cx<U>(z.real(), U(neg(z.imag())));
}

// |z| scaled by the larger part so that squaring cannot overflow (NaN scales
// by the real part).
inline double cx_abs_scaled(double x, double y) {
    double k = std::fabs(x) < std::fabs(y) ? std::fabs(y) : std::fabs(x);
    if (k == 0) return 0;
    double p = x / k, q = y / k;
    return k * std::sqrt(p * p + q * q);
}

}  // namespace vexa_numop

// The queries of the binary pair operators take single numbers: neutral 1 for
// the products and quotients, 0 for the differences; never neutral or absorbent.
template <class X> struct CxOp : Op<vexa_numop::scalar_t<X>> {};
template <class X> struct CxOp1 : CxOp<X> {
    static void neutral(vexa_numop::scalar_t<X>* out, LeftRight) { *out = 1; }
};

template <class X> struct Ycx_mul : CxOp1<X> {
    static X f(X a, X b) {
        using namespace vexa_numop;
        typedef scalar_t<X> U;
        if constexpr (is_float<U>) {
            double ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
            return X(U(ar * br - ai * bi), U(ar * bi + ai * br));
        } else {
            int32 ar = a.real(), ai = a.imag(), br = b.real(), bi = b.imag();
            return X(U(sub(mul(ar, br), mul(ai, bi))), U(add(mul(ar, bi), mul(ai, br))));
        }
    }
};

template <class X> struct Ycx_mulconj : CxOp1<X> {
    static X f(X a, X b) { return Ycx_mul<X>::f(a, vexa_numop::cx_conj(b)); }
};

template <class X> struct Ycx_div : CxOp1<X> {
    static X f(X a, X b) { return vexa_numop::cx_zero(b) ? X(0, 0) : vexa_numop::cx_quotient(a, b); }
};

template <class X> struct Ycx_divconj : CxOp1<X> {
    static X f(X a, X b) {
        return vexa_numop::cx_zero(b) ? X(0, 0) : vexa_numop::cx_quotient(a, vexa_numop::cx_conj(b));
    }
};

template <class X> struct Ycx_vid : CxOp1<X> {
    static X f(X a, X b) { return vexa_numop::cx_zero(a) ? X(0, 0) : vexa_numop::cx_quotient(b, a); }
};

template <class X> struct Ycx_sqsub : CxOp<X> {
    static X f(X a, X b) {
        X d = vexa_numop::cx_diff(a, b);
        return Ycx_mul<X>::f(d, d);
    }
};

// The squared magnitude of the difference, imaginary part 0.
template <class X> struct Ycx_abssub : CxOp<X> {
    static X f(X a, X b) {
        using namespace vexa_numop;
        typedef scalar_t<X> U;
        X d = cx_diff(a, b);
        if constexpr (is_float<U>) {
            double m = cx_abs_scaled(d.real(), d.imag());
            return X(U(m * m), U(0));
        } else {
            int32 dr = d.real(), di = d.imag();
            return X(U(add(mul(dr, dr), mul(di, di))), U(0));
        }
    }
};

// Magnitude and angle of a - b; the first part is the sine axis.
template <class X> struct Yc2p : CxOp<X> {
    static X f(X a, X b) {
        using namespace vexa_numop;
        typedef scalar_t<X> U;
        X d = cx_diff(a, b);
        double dr = d.real(), di = d.imag();
        return X(from_double<U>(std::hypot(dr, di)), from_double<U>(std::atan2(dr, di) * rad_to_deg));
    }
};

// The point at magnitude a.real and angle a.imag, moved by b.
template <class X> struct Yp2c : CxOp<X> {
    static X f(X a, X b) {
        using namespace vexa_numop;
        typedef scalar_t<X> U;
        double t = double(a.imag()) * deg_to_rad, m = a.real();
        U x = from_double<U>(m * std::sin(t)), y = from_double<U>(m * std::cos(t));
        if constexpr (is_float<U>) return X(x + b.real(), y + b.imag());
        else return X(U(add(x, b.real())), U(add(y, b.imag())));
    }
};

// Unary functions of float32 pairs z = (x, y). Sines, cosines, the logarithm of
// |z| and the angle are taken in single precision; e^x and the hyperbolic
// functions in double, rounded to float32 before they enter a product.
namespace vexa_numop {
inline float32 fexp(float32 x) { return float32(std::exp(double(x))); }
inline float32 fsinh(float32 x) { return float32(std::sinh(double(x))); }
inline float32 fcosh(float32 x) { return float32(std::cosh(double(x))); }
inline cx<float32> cx_log(cx<float32> z) {
    float32 x = z.real(), y = z.imag();
    float32 k = std::fabs(x) < std::fabs(y) ? std::fabs(y) : std::fabs(x);
    float32 m = 0;
    if (k != 0) {
        float32 p = x / k, q = y / k;
        m = k * std::sqrt(p * p + q * q);
    }
    return cx<float32>(std::log(m), std::atan2(y, x));
}
}  // namespace vexa_numop

template <class X> struct Ycx_sin {
    static X f(X z) {
        using namespace vexa_numop;
        float32 x = z.real(), y = z.imag();
        return X(std::sin(x) * fcosh(y), std::cos(x) * fsinh(y));
    }
};
template <class X> struct Ycx_cos {
    static X f(X z) {
        using namespace vexa_numop;
        float32 x = z.real(), y = z.imag();
        return X(std::cos(x) * fcosh(y), -std::sin(x) * fsinh(y));
    }
};
template <class X> struct Ycx_tanh {
    static X f(X z) {
        using namespace vexa_numop;
        float32 x = z.real(), y = z.imag();
        float32 sx = fsinh(x), chx = fcosh(x), cy = std::cos(y), sy = std::sin(y);
        return cx_quotient(X(sx * cy, chx * sy), X(chx * cy, sx * sy));
    }
};
template <class X> struct Ycx_exp {
    static X f(X z) {
        using namespace vexa_numop;
        float32 e = fexp(z.real()), y = z.imag();
        return X(e * std::cos(y), e * std::sin(y));
    }
};
template <class X> struct Ycx_log {
    static X f(X z) { return vexa_numop::cx_log(z); }
};
template <class X> struct Ycx_log10 {
    static X f(X z) {
        X l = vexa_numop::cx_log(z);
        const float32 ln10 = float32(std::log(10.0));
        return X(l.real() / ln10, l.imag() / ln10);
    }
};
template <class X> struct Ycx_log2 {
    static X f(X z) {
        X l = vexa_numop::cx_log(z);
        const float32 ln2 = float32(std::log(2.0));
        return X(l.real() / ln2, l.imag() / ln2);
    }
};
}  // namespace vexa

// The scanline rasteriser of #draw_polygon: an edge table walked row by row,
// each covered run of pixels combined with a colour replica through an
// operator's zip loop. Host-free, so that its loops can be measured alone.
#pragma once

#include "vexa/base.hpp"
#include "vexa/numop.hpp"
#include <algorithm>
#include <cstring>
#include <vector>

namespace vexa {
enum DrawMode { DRAW_FILL = 0, DRAW_LINE, DRAW_POINT };
enum OmitMode { OMIT_NONE = 0, OMIT_LAST, OMIT_ODD };
enum Rule { RULE_ODDEVEN = 0, RULE_WINDING, RULE_MULTI };

// One edge. In fill and line modes y1 <= y2.
struct Line {
    int32 y1, x1, y2, x2;
    int32 x;    // column at the row being drawn
    int32 m;    // columns per row, 16.16 fixed point
    int32 ox;   // column at the previous row
    int32 dir;  // winding contribution
};

inline int32 clamp_int32(int64 v) {
    return int32(std::min<int64>(std::max<int64>(v, INT32_MIN), INT32_MAX));
}

// The edges of a polygon of n vertices (y, x pairs). Coordinates and slopes
// beyond 16 bits are computed in 64 bits and saturated, so that no extent
// overflows; within that range the results are those of 32-bit arithmetic.
inline std::vector<Line> polygon_lines(const int32* v, long n, DrawMode draw, OmitMode omit) {
    long count = n;
    if (draw != DRAW_FILL) {
        if (omit == OMIT_LAST) count = std::max(n - 1, 0L);
        else if (omit == OMIT_ODD) count = (n + 1) / 2;
    }
    std::vector<Line> lines(size_t(std::max(count, 0L)));
    long k = 0;
    for (Line& l : lines) {
        l.y1 = v[2 * k], l.x1 = v[2 * k + 1];
        k = (k + 1) % n;
        l.y2 = v[2 * k], l.x2 = v[2 * k + 1];
        l.dir = l.y1 < l.y2 ? -1 : l.y1 > l.y2 ? 1 : 0;
        if (omit == OMIT_ODD) k = (k + 1) % n;
        if (draw != DRAW_POINT && l.y1 > l.y2) std::swap(l.y1, l.y2), std::swap(l.x1, l.x2);
        int64 dy = int64(l.y2) - l.y1;
        l.m = dy ? clamp_int32((int64(l.x2) - l.x1) * 65536 / dy) : 0;
        l.x = l.ox = l.x1;
    }
    return lines;
}

// Combines columns [xs, xe) of a row of ch channels with the replica of 16
// colours, k times, in calls of at most 16 pixels.
template <class T>
inline void draw_span(typename Numop2::On<T>::Zip zip, T* row, long xs, long xe, long ch, const T* replica, long k) {
    for (; xe - xs > 15; xs += 16)
        for (long i = 0; i < k; i++) zip(16 * ch, row + xs * ch, replica);
    if (xe > xs)
        for (long i = 0; i < k; i++) zip((xe - xs) * ch, row + xs * ch, replica);
}

// Columns [xs, xe) of a row of ch channels set to the replica's colour (the
// put operator's result): the first 16 pixels from the replica, then the
// filled part copied onto the rest, doubling.
template <class T> inline void fill_span(T* row, long xs, long xe, long ch, const T* replica) {
    T* d = row + xs * ch;
    const long n = (xe - xs) * ch;
    long have = std::min(n, 16 * ch);
    std::memcpy(d, replica, size_t(have) * sizeof(T));
    while (have < n) {
        const long m = std::min(have, n - have);
        std::memcpy(d + have, d, size_t(m) * sizeof(T));
        have += m;
    }
}

// The scan state of one picture: lines [0, start) are retired, [start, stop)
// are active, [stop, L) are not reached yet and stay in order of y1.
struct PolygonScan {
    std::vector<Line> lines;
    long start = 0, stop = 0;

    void begin(const std::vector<Line>& table) {
        lines = table;
        start = stop = 0;
        std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.y1 < b.y1; });
    }
    static int32 column(const Line& l, long y) {
        return clamp_int32(int64(l.x1) + (((int64(y) - l.y1) * l.m + 32768) >> 16));
    }
    // Brings the edge table to row y; false when no line touches it.
    bool advance(long y, DrawMode draw) {
        long L = long(lines.size());
        while (stop < L && lines[size_t(stop)].y1 <= y) {
            Line& l = lines[size_t(stop++)];
            l.x = column(l, y);
        }
        if (draw != DRAW_POINT) {
            long d = draw == DRAW_LINE ? 1 : 0;
            for (long j = start; j < stop; j++)
                if (lines[size_t(j)].y2 <= y - d) std::swap(lines[size_t(j)], lines[size_t(start++)]);
        }
        if (start == stop) return false;
        for (long j = start; j < stop; j++) {
            Line& l = lines[size_t(j)];
            l.ox = l.x;
            l.x = column(l, y);
        }
        if (draw != DRAW_POINT)
            std::sort(lines.begin() + start, lines.begin() + stop,
                      [](const Line& a, const Line& b) { return a.x < b.x; });
        return true;
    }

    // Draws row y (w pixels of ch channels) after advance() found it touched.
    // The operator's record is fetched before the first span, so that an
    // operator without loops for T fails there.
    template <class T>
    void draw_row(const Numop2& op, DrawMode draw, Rule rule, long y, T* row, long w, long ch, const T* replica) {
        typename Numop2::On<T>::Zip zip = nullptr;
        // put gives the colour however often it is applied: filled directly.
        const bool put = !std::strcmp(op.name, "put");
        auto span = [&](long xs, long xe, long k) {
            xs = std::max(xs, 0L), xe = std::min(xe, w);
            if (xs >= xe || k == 0) return;
            if (!zip) zip = op.on(T()).zip;
            if (put) fill_span(row, xs, xe, ch, replica);
            else draw_span(zip, row, xs, xe, ch, replica, k);
        };
        const Line* l = lines.data();
        if (draw == DRAW_FILL) {
            if (rule == RULE_ODDEVEN) {
                for (long j = start; j < stop - 1; j += 2) span(l[j].x, l[j + 1].x, 1);
            } else {
                long sum = 0;
                for (long j = start; j < stop - 1; j++) {
                    sum += l[j].dir;
                    span(l[j].x, l[j + 1].x, rule == RULE_WINDING ? sum != 0 : std::labs(sum));
                }
            }
        } else if (draw == DRAW_LINE) {
            for (long j = start; j < stop; j++) {
                long ox = l[j].y1 == l[j].y2 ? l[j].x2 : l[j].ox;
                long lo = std::min<long>(ox, l[j].x), hi = std::max<long>(ox, l[j].x);
                span(lo, lo == hi ? lo + 1 : hi, 1);
            }
        } else {
            for (long j = start; j < stop; j++)
                if (l[j].y1 == y) span(l[j].x1, long(l[j].x1) + 1, 1);
            start = stop;
        }
    }
};
}  // namespace vexa

// #draw_polygon: a polygon filled, outlined or dotted into every picture,
// row by row as the picture streams.
#include "drawing/drawing.hpp"
#include "drawing/polygon_scan.hpp"

namespace vexa {
// The symbol attributes, by name.
template <class E, size_t N>
static E enum_named(const t_atom2& a, const char* const (&names)[N], const char* type, const char* want) {
    t_symbol* s = convert(a, (t_symbol**)nullptr);
    for (size_t i = 0; i < N; i++)
        if (!strcmp(s->s_name, names[i])) return E(i);
    RAISE("unknown %s '%s' (want %s)", type, s->s_name, want);
}
DrawMode convert(const t_atom2& a, DrawMode*) {
    static const char* const names[] = {"fill", "line", "point"};
    return enum_named<DrawMode>(a, names, "DrawMode", "fill or line");
}
OmitMode convert(const t_atom2& a, OmitMode*) {
    static const char* const names[] = {"none", "last", "odd"};
    return enum_named<OmitMode>(a, names, "OmitMode", "none or last or odd");
}
Rule convert(const t_atom2& a, Rule*) {
    static const char* const names[] = {"oddeven", "winding", "multi"};
    return enum_named<Rule>(a, names, "Rule", "oddeven or winding or multi");
}

struct DrawPolygon : FObject {
    Numop2* op = op_put;
    P<Grid> color;
    P<Grid> polygon;
    DrawMode draw = DRAW_FILL;
    OmitMode omit = OMIT_NONE;
    Rule rule = RULE_ODDEVEN;
    std::vector<Line> lines;  // the edge table, rebuilt whenever an attribute changes
    // The modes and operator of the picture under way, kept by its transfer
    // at the begin with the table and the colour replica made there: nothing
    // sent while it streams reaches it.
    struct Drawn {
        Numop2* op;
        DrawMode mode;
        Rule rule;
    };
    // Made at each picture's begin for that picture (one at a time: its
    // inlet takes no second grid meanwhile), their room kept from picture to
    // picture: the sorted table, the colour replica, the row being drawn.
    PolygonScan scan;
    std::vector<uint64> color2, row;

    DrawPolygon() {
        color.but(expect_one_dim);
        polygon.but(expect_polygon);
        assign_checked(color, new Grid(Dim(1), int32_e, true));
        assign_checked(polygon, new Grid(Dim(0, 2), int32_e));
    }
    void constructor(Numop2* o, P<Grid> c, P<Grid> p) {
        if (o) _0_op(o);
        if (c) assign_checked(color, c);
        if (p) assign_checked(polygon, grid_as_int32(p));  // the edge table reads int32 vertices
        init_lines();
    }
    void changed(t_symbol*) override { init_lines(); }
    void init_lines() {
        lines = polygon_lines(polygon->as<int32>(), polygon->dim[0], draw, omit);
    }

    void _0_op(Numop2* o) {
        expect_single_numbers(o);  // the span loops count single elements
        op = o;
        changed(gensym("op"));
    }
    void _0_color(P<Grid> g) {
        assign_checked(color, g);
        changed(gensym("color"));
    }
    void _0_polygon(P<Grid> g) {
        assign_checked(polygon, grid_as_int32(g));
        changed(gensym("polygon"));
    }

    template <class T> void grin_0(GridInlet& in, long n, T* data) {
        if (n == GRID_BEGIN) return begin<T>(in);
        if (!grid_data(n)) return;
        long w = in.dim[1], ch = in.dim[2], rowlen = w * ch;
        const T* replica = reinterpret_cast<const T*>(color2.data());  // made at the begin
        const Drawn d = in.kept<Drawn>();
        for (long i = 0, y = in.dex / rowlen; i < n; i += rowlen, y++) {
            if (!scan.advance(y, d.mode)) {
                in.output()->send(rowlen, data + i);
                continue;
            }
            T* r = scratch_of<T>(row, rowlen);
            std::memcpy(r, data + i, size_t(rowlen) * sizeof(T));
            scan.draw_row(*d.op, d.mode, d.rule, y, r, w, ch, replica);
            in.output()->send(rowlen, r);
        }
    }
    template <class T> void begin(GridInlet& in) {
        expect_same_type("in", in.nt, "color", color->nt);
        if (in.dim.n != 3) RAISE("expecting 3 dimensions");
        long ch = in.dim[2];
        if (ch != color->dim[0])
            RAISE("image does not have same number of channels (%ld) as stored color (%d)", ch, color->dim[0]);
        in.set_chunk(1);
        scan.begin(lines);
        // A picture of no channels has an empty colour, whose data may be null.
        if (ch > 0) {
            T* rep = scratch_of<T>(color2, 16 * ch);
            for (long i = 0; i < 16; i++) std::memcpy(rep + i * ch, color->as<T>(), size_t(ch) * sizeof(T));
        }
        in.begin_out(0, in.dim, in.nt, Drawn{op, draw, rule});
    }

    template <class T> void grin_1(GridInlet& in, long n, T* data) { store_right_checked(color, in, n, data); }
    void grin_2(GridInlet& in, long n, int32* data) {
        if (store_right_checked(polygon, in, n, data)) init_lines();
    }
};

namespace vx {
template <> struct AttrTypeName<DrawMode> { static constexpr const char* text = "DrawMode"; };
template <> struct AttrTypeName<OmitMode> { static constexpr const char* text = "OmitMode"; };
template <> struct AttrTypeName<Rule> { static constexpr const char* text = "Rule"; };
}  // namespace vx

VX_CLASS(DrawPolygon, FObject, image, GridLayer) {
    c.constructor<&DrawPolygon::constructor>((Numop2*)nullptr, P<Grid>(), P<Grid>());
    VX_GRID_INLET(0, uint8, int16, int32, float32);
    VX_GRID_INLET(1, uint8, int16, int32, float32);
    VX_GRID_INLET(2, int32);
    c.attr<&DrawPolygon::op>("op");
    c.attr<&DrawPolygon::draw>("draw");
    c.attr<&DrawPolygon::polygon>("polygon");
    c.attr<&DrawPolygon::color>("color");
    c.attr<&DrawPolygon::omit>("omit");
    c.attr<&DrawPolygon::rule>("rule");
    c.method<&DrawPolygon::_0_op>(0, "op");
    c.method<&DrawPolygon::_0_color>(0, "color");
    c.method<&DrawPolygon::_0_polygon>(0, "polygon");
    c.install("#draw_polygon", 3, 1);
    c.creator("@draw_polygon");
}
}  // namespace vexa

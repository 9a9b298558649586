// The registry after start-up: names, kinds, flags, element types, the shared
// records, the queries, the refusals and the operator conversions of atoms.
#include "numop_support.hpp"
#include "vexa/grid.hpp"
#include <set>

namespace vexa {

namespace {

// Holds the started operator registry against literal expectations: a list of names with arity,
// size and flags, then the tables, the number types, and single records asked for neutral and
// absorbent values, refusals and reductions. op1, op2 and find_op start the registry themselves;
// tests that read op_dict, the tables or numop_find directly call start_registry first. The start
// happens once per process and the tests share its objects, so a test must leave them unchanged.
// Refusals arrive as Barf exceptions whose texts are compared in full.
struct Entry {
    const char* name;
    // size is the count of numbers in one element: 1 for plain values, 2 for operators on pairs.
    // flags is compared only in two-argument rows, so the 0 in the one-argument rows is filler.
    int arity, size, flags;
};

// Every name in registration order.
const Entry entries[] = {
    {"ignore", 2, 1, 1}, {"put", 2, 1, 1}, {"+", 2, 1, 3}, {"-", 2, 1, 0}, {"inv+", 2, 1, 0},
    {"*", 2, 1, 3}, {"*>>8", 2, 1, 3}, {"/", 2, 1, 0}, {"div", 2, 1, 0}, {"inv*", 2, 1, 0},
    {"swapdiv", 2, 1, 0}, {"%", 2, 1, 0}, {"swap%", 2, 1, 0}, {"rem", 2, 1, 0}, {"swaprem", 2, 1, 0},
    {"gcd", 2, 1, 3}, {"gcd2", 2, 1, 3}, {"lcm", 2, 1, 3}, {"|", 2, 1, 3}, {"^", 2, 1, 3}, {"&", 2, 1, 3},
    {"<<", 2, 1, 0}, {">>", 2, 1, 0}, {"&&", 2, 1, 0}, {"||", 2, 1, 0}, {"min", 2, 1, 3}, {"max", 2, 1, 3},
    {"==", 2, 1, 2}, {"!=", 2, 1, 2}, {">", 2, 1, 0}, {"<=", 2, 1, 0}, {"<", 2, 1, 0}, {">=", 2, 1, 0},
    {"cmp", 2, 1, 0},
    {"sin*", 2, 1, 0}, {"cos*", 2, 1, 0}, {"atan2cd", 2, 1, 0}, {"tanh*", 2, 1, 0}, {"gamma", 2, 1, 0},
    {"**", 2, 1, 0}, {"pow", 2, 1, 0}, {"clip+", 2, 1, 3}, {"clip-", 2, 1, 0}, {"abs-", 2, 1, 2},
    {"sq-", 2, 1, 2}, {"avg", 2, 1, 2}, {"hypot", 2, 1, 2}, {"rol", 2, 1, 0}, {"ror", 2, 1, 0},
    {"atan2", 2, 1, 0}, {"log*", 2, 1, 0}, {"/exp", 2, 1, 0}, {"ldexp", 2, 1, 0},
    {"C.*", 2, 2, 3}, {"C.*conj", 2, 2, 3}, {"C./", 2, 2, 0}, {"C./conj", 2, 2, 0}, {"C.inv*", 2, 2, 0},
    {"C.sq-", 2, 2, 2}, {"C.abs-", 2, 2, 2}, {"c2p", 2, 2, 0}, {"p2c", 2, 2, 0},
    {"sqrt", 1, 1, 0}, {"rand", 1, 1, 0}, {"sin", 1, 1, 0}, {"C.sin", 1, 2, 0}, {"cos", 1, 1, 0},
    {"C.cos", 1, 2, 0}, {"tan", 1, 1, 0}, {"sinh", 1, 1, 0}, {"cosh", 1, 1, 0}, {"tanh", 1, 1, 0},
    {"C.tanh", 1, 2, 0}, {"exp", 1, 1, 0}, {"C.exp", 1, 2, 0}, {"log", 1, 1, 0}, {"C.log", 1, 2, 0},
    {"ln", 1, 1, 0}, {"C.ln", 1, 2, 0}, {"weight", 1, 1, 0}, {"unary-", 1, 1, 0}, {"unary+", 1, 1, 0},
    {"!", 1, 1, 0}, {"~", 1, 1, 0}, {"abs", 1, 1, 0}, {"erf", 1, 1, 0}, {"erfc", 1, 1, 0},
    {"cbrt", 1, 1, 0}, {"expm1", 1, 1, 0}, {"log1p", 1, 1, 0}, {"floor", 1, 1, 0}, {"ceil", 1, 1, 0},
    {"log10", 1, 1, 0}, {"C.log10", 1, 2, 0}, {"log2", 1, 1, 0}, {"C.log2", 1, 2, 0}, {"asin", 1, 1, 0},
    {"acos", 1, 1, 0}, {"atan", 1, 1, 0}, {"asinh", 1, 1, 0}, {"acosh", 1, 1, 0}, {"atanh", 1, 1, 0},
};

// The count alone would let a wrong name stand in for a missing one, and the lookups alone would
// miss an extra entry; together they prove that the dictionary holds exactly the listed names. A
// new operator needs a row in entries and a higher count wherever 102 is stated.
TEST(NumopRegistry, HoldsEveryNameOnceWithItsKindSizeAndFlags) {
    start_registry();
    EXPECT_EQ(sizeof(entries) / sizeof(entries[0]), 102u);
    EXPECT_EQ(op_dict.size(), 102u);
    // Collects addresses: if two names led to one Numop object, the set would end below 102.
    std::set<const Numop*> objects;
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        Numop* op = numop_find(e.name);
        ASSERT_TRUE(op);
        EXPECT_STREQ(op->name, e.name);
        // gensym gives one symbol per text, so comparing the pointers compares the names.
        EXPECT_EQ(op->sym, gensym(e.name));
        EXPECT_EQ(op->arity(), e.arity);
        EXPECT_EQ(op->size, e.size);
        if (e.arity == 2) EXPECT_EQ(dynamic_cast<Numop2*>(op)->flags, e.flags);
        else EXPECT_TRUE(dynamic_cast<Numop1*>(op));
        objects.insert(op);
    }
    EXPECT_EQ(objects.size(), 102u);
    EXPECT_EQ(numop_find("foo"), nullptr);
    EXPECT_EQ(op_dict.size(), 102u);  // a failed lookup adds nothing
}

// The first name of op_table_arith and the last name of each table are pinned by address, so a row
// that is added, dropped or moved to another table shows up. The lengths 15, 19, 19, 9 and 40 add
// up to 102.
TEST(NumopRegistry, TablesInIndexOrder) {
    start_registry();
    const int counts[] = {op_table_arith_n, op_table_bits_compare_n, op_table_transc_n, op_table_complex_n, op_table_unary_n};
    EXPECT_EQ(counts[0], 15);
    EXPECT_EQ(counts[1], 19);
    EXPECT_EQ(counts[2], 19);
    EXPECT_EQ(counts[3], 9);
    EXPECT_EQ(counts[4], 40);
    EXPECT_EQ(numop_find("ignore"), &op_table_arith[0]);
    EXPECT_EQ(numop_find("swaprem"), &op_table_arith[14]);
    EXPECT_EQ(numop_find("cmp"), &op_table_bits_compare[18]);
    EXPECT_EQ(numop_find("ldexp"), &op_table_transc[18]);
    EXPECT_EQ(numop_find("p2c"), &op_table_complex[8]);
    EXPECT_EQ(numop_find("atanh"), &op_table_unary[39]);
}

TEST(NumopRegistry, NumberTypesByNameAndAlias) {
    start_registry();
    EXPECT_EQ(number_type_dict.size(), 12u);
    // Rows must stand in enum order, because the table is indexed by the enum, as with float32_e
    // below. Name and alias must both lead to this very row, not to an equal copy.
    for (int i = 0; i < number_type_table_end; i++) {
        NumberType& row = number_type_table[i];
        EXPECT_EQ(row.index, NumberTypeE(i));
        EXPECT_EQ(number_type_dict.at(row.name), &row);
        EXPECT_EQ(number_type_dict.at(row.alias), &row);
    }
    EXPECT_EQ(number_type_dict.at("f"), &number_type_table[float32_e]);
}

// Names that share a functor share its records; the inverse hyperbolic names
// have functions of their own.
TEST(NumopRegistry, SharedRecords) {
    Numop2 *pw = op2("pow"), *st = op2("**");
    EXPECT_NE(pw, st);
    EXPECT_EQ(pw->on_int16.map, st->on_int16.map);
    EXPECT_EQ(pw->on_float32.zip, st->on_float32.zip);
    EXPECT_EQ(op1("ln")->on_float32.map, op1("log")->on_float32.map);
    EXPECT_EQ(op1("C.ln")->on_float32.map, op1("C.log")->on_float32.map);
    // An asinh that pointed at the record of asin would still be found and would still run, only
    // with wrong values.
    EXPECT_NE(op1("asinh")->on_float32.map, op1("asin")->on_float32.map);
    EXPECT_NE(op1("acosh")->on_int32.map, op1("acos")->on_int32.map);
    EXPECT_NE(op1("atanh")->on_float32.map, op1("atan")->on_float32.map);
}

TEST(NumopRegistry, IgnoreTouchesNothing) {
    Numop2* ign = op2("ignore");
    // Only the type of dummy matters, as it selects the record. b counts down from 9 so that a
    // stray copy into a shows, except in the last place, where both arrays hold 5.
    auto check = [&](auto dummy) {
        typedef decltype(dummy) T;
        T a[5] = {T(1), T(2), T(3), T(4), T(5)}, b[5] = {T(9), T(8), T(7), T(6), T(5)};
        ign->on(T()).map(5, a, T(42));
        ign->on(T()).zip(5, a, b);
        for (int i = 0; i < 5; i++) EXPECT_EQ(a[i], T(i + 1));
        for (int i = 0; i < 5; i++) EXPECT_EQ(b[i], T(9 - i));
    };
    check(uint8());
    check(int16());
    check(int32());
    check(float32());
}

// The slot may give a value even where is_neutral denies it: hypot yields 0 here, yet the next
// test wants is_neutral(0) false at the left. For *>>8 the value is 256, since x * 256 >> 8 is x;
// a uint8 can't hold 256, and 0 is expected there. NAN marks operators without a float32 record,
// for which on would throw.
TEST(NumopRegistry, NeutralValues) {
    struct {
        const char* op;
        double u8, i16, i32, f32;
    } cases[] = {
        {"+", 0, 0, 0, 0}, {"*", 1, 1, 1, 1}, {"*>>8", 0, 256, 256, NAN}, {"/", 1, 1, 1, 1},
        {"&", 255, -1, -1, -1}, {"|", 0, 0, 0, 0}, {"&&", 1, 1, 1, 1}, {"||", 0, 0, 0, 0},
        {"min", 255, 32767, 2147483647, INFINITY}, {"max", 0, -32768, -2147483648.0, -INFINITY},
        {"lcm", 1, 1, 1, NAN}, {"gcd", 0, 0, 0, NAN}, {"C.*", 1, 1, 1, 1}, {"C./", 1, 1, 1, 1},
        {"C.abs-", 0, 0, 0, 0}, {"hypot", 0, 0, 0, 0}, {"==", 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.op);
        Numop2* op = op2(c.op);
        // Both sides must give the same value, also for one-sided operators: / yields 1 at the
        // left, too.
        for (LeftRight side : {at_left, at_right}) {
            // 7 is not among the expected values, so a slot that writes nothing fails.
            uint8 u = 7;
            int16 s = 7;
            int32 i = 7;
            float32 f = 7;
            op->on(u).neutral(&u, side);
            op->on(s).neutral(&s, side);
            op->on(i).neutral(&i, side);
            EXPECT_EQ(u, uint8(c.u8));
            EXPECT_EQ(s, int16(c.i16));
            EXPECT_EQ(i, int32(c.i32));
            if (!std::isnan(c.f32)) {
                op->on(f).neutral(&f, side);
                EXPECT_EQ(f, float32(c.f32));
            }
        }
    }
}

// (operator, type, value, side) -> is_neutral, is_absorbent.
TEST(NumopRegistry, NeutralAndAbsorbentQueries) {
    enum Ty { B, S, I, F };
    // x stands on the given side. Neutral means that the result is the other operand, so 0 is
    // neutral for - only at the right. Absorbent means that the result no longer depends on the
    // other operand, though it need not be x: a % 1 is 0, and 255 >= b is 1 for each uint8 b. For
    // float32 &, -1 is not neutral, because operands are cut to integers: 5.7 & -1 gives 5.
    struct {
        const char* op;
        Ty ty;
        double x;
        LeftRight side;
        bool neutral, absorbent;
    } cases[] = {
        {"-", I, 0, at_right, true, false}, {"-", I, 0, at_left, false, false},
        {"inv+", I, 0, at_left, true, false}, {"inv+", I, 0, at_right, false, false},
        {"/", I, 1, at_right, true, false}, {"div", S, 1, at_right, true, false},
        {"inv*", I, 1, at_left, true, false}, {"swapdiv", B, 1, at_left, true, false},
        {"*", F, -0.0, at_left, false, true}, {"*", F, 1, at_right, true, false},
        {"%", I, 0, at_left, false, true}, {"%", I, 1, at_right, false, true},
        {"rem", F, 1, at_right, false, true}, {"swap%", I, 0, at_right, false, true},
        {"swap%", I, 1, at_left, false, true}, {"swap%", I, 1, at_right, false, false},
        {"swaprem", I, 1, at_right, false, false}, {"swaprem", I, 0, at_right, false, true},
        {"*>>8", B, 0, at_left, false, true}, {"*>>8", B, 1, at_left, false, false},
        {"*>>8", S, 256, at_right, true, false},
        {"put", F, NAN, at_left, true, false}, {"put", F, NAN, at_right, false, true},
        {"ignore", F, NAN, at_right, true, false}, {"ignore", F, NAN, at_left, false, true},
        {"<<", I, 0, at_left, false, false}, {"<<", I, 0, at_right, true, false},
        {"&&", I, 0, at_right, false, false}, {"&&", I, 0, at_left, false, true},
        {"&&", F, NAN, at_left, true, false}, {"||", I, 0, at_left, true, false},
        {"||", I, 3, at_left, false, true},
        {"&", F, 0, at_left, false, true}, {"&", F, -1, at_left, false, false}, {"&", B, 255, at_left, true, false},
        {"|", F, -0.0, at_right, true, false}, {"|", F, -1, at_right, false, false},
        {"|", S, -1, at_right, false, true}, {"^", I, 0, at_left, true, false},
        {">=", B, 255, at_left, false, true}, {">=", B, 0, at_right, false, true},
        {">=", F, INFINITY, at_left, false, true}, {"<", F, -INFINITY, at_right, false, true},
        {">", I, -2147483648.0, at_left, false, true}, {"<=", S, 32767, at_right, false, true},
        {"min", I, 2147483647, at_left, true, false}, {"min", I, -2147483648.0, at_right, false, true},
        {"max", F, -INFINITY, at_left, true, false}, {"max", F, INFINITY, at_left, false, true},
        {"gcd", I, 0, at_left, true, false}, {"gcd2", S, 1, at_right, false, true},
        {"lcm", I, 1, at_right, true, false}, {"lcm", I, 0, at_left, false, true},
        {"clip-", I, 0, at_right, true, false}, {"clip-", I, 0, at_left, false, false},
        {"clip+", S, 0, at_left, true, false}, {"hypot", I, 0, at_left, false, false},
        {"tanh*", F, -0.0, at_left, false, true}, {"tanh*", I, 0, at_right, false, true},
        {"C.*", F, 1, at_left, false, false}, {"C.abs-", I, 0, at_right, false, false},
        {"+", F, NAN, at_left, false, false}, {"cmp", I, 0, at_left, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.x) + (c.side == at_left ? " at_left" : " at_right"));
        Numop2* op = op2(c.op);
        // Generic, so that the cast in the switch below picks the record: on(x) goes by the type
        // of x.
        auto check = [&](auto x) {
            EXPECT_EQ(op->on(x).is_neutral(x, c.side), c.neutral);
            EXPECT_EQ(op->on(x).is_absorbent(x, c.side), c.absorbent);
        };
        switch (c.ty) {
        case B: check(uint8(c.x)); break;
        case S: check(int16(c.x)); break;
        case I: check(int32(c.x)); break;
        case F: check(float32(c.x)); break;
        }
    }
}

TEST(NumopRegistry, RefusesMissingTypesAndReductions) {
    // The arity decides between op1 and op2, since the wrong one would yield null. The casts to
    // void give both branches of the conditional the same type.
    auto text = [](const char* name, auto dummy) {
        return barf_text([&] { find_op(name)->arity() == 2 ? (void)op2(name)->on(dummy) : (void)op1(name)->on(dummy); });
    };
    EXPECT_EQ(text("*>>8", float32()), "operator *>>8 does not support type float32");
    EXPECT_EQ(text("sin", int32()), "operator sin does not support type int32");
    EXPECT_EQ(text("weight", float32()), "operator weight does not support type float32");
    EXPECT_EQ(text("atan2", uint8()), "operator atan2 does not support type uint8");
    EXPECT_EQ(text("atan2", int16()), "operator atan2 does not support type int16");
    EXPECT_EQ(text("C.log", int32()), "operator C.log does not support type int32");
    for (const char* name : {"div", "swapdiv", "gcd", "gcd2", "lcm", "rol", "ror"})
        EXPECT_EQ(text(name, float32()), std::string("operator ") + name + " does not support type float32");
    for (const char* name : {"sin", "floor", "cbrt", "C.sin"})
        EXPECT_EQ(text(name, uint8()), std::string("operator ") + name + " does not support type uint8");

    int32 acc[2] = {0, 0}, rows[2] = {1, 2};
    float32 facc = 0, frow = 1;
    // An int32 record for << exists, so the refusal names the missing fold and not the type.
    EXPECT_EQ(barf_text([&] { op2("<<")->fold(1, 2, acc, rows); }), "operator << does not support fold");
    EXPECT_EQ(barf_text([&] { op2("==")->scan(1, 2, acc, rows); }), "operator == does not support scan");
    EXPECT_EQ(barf_text([&] { op2("c2p")->scan(1, 1, acc, rows); }), "operator c2p does not support scan");
    EXPECT_EQ(barf_text([&] { op2("**")->fold(1, 1, &facc, &frow); }), "operator ** does not support fold");
    // The type is checked before the reduction: div has no float32 record at all, so the message
    // is about the type.
    EXPECT_EQ(barf_text([&] { op2("div")->fold(1, 1, &facc, &frow); }), "operator div does not support type float32");

    Numop base("x", 1);
    EXPECT_EQ(barf_text([&] { base.arity(); }), "Numop::arity() : pure-virtual function called !");
}

// With the reductions installed, the slots reach the shared fold and scan
// loops, pairs counted as pairs.
TEST(NumopRegistry, ReductionSlotsWhenInstalled) {
    // Built as a local, outside the registry. Three rows of two numbers go into two accumulators:
    // 10 + 1 + 3 + 5 = 19 and 20 + 2 + 4 + 6 = 32.
    Numop2 add = binop<Yadd, all4, with_reductions>("+", 3);
    int32 acc[2] = {10, 20}, rows[6] = {1, 2, 3, 4, 5, 6};
    add.fold(2, 3, acc, rows);
    EXPECT_EQ(acc[0], 19);
    EXPECT_EQ(acc[1], 32);
    // A fresh seed, as fold has overwritten acc. scan replaces the rows by running results: 10 + 1
    // = 11, 11 + 3 = 14, 14 + 5 = 19 in the first column.
    int32 seed[2] = {10, 20};
    add.scan(2, 3, seed, rows);
    EXPECT_EQ(std::vector<int32>(rows, rows + 6), (std::vector<int32>{11, 22, 14, 26, 19, 32}));

    // The counts 1 and 2 are pairs here, so two numbers of z and four of zs take part. The
    // trailing 99s show a loop that runs past them.
    Numop2 mul = binop_pairs<Ycx_mul, with_reductions>("C.*", 3);
    float32 z[3] = {1, 2, 99}, zs[5] = {3, 4, 1, 1, 99};
    mul.fold(1, 2, z, zs);  // (1,2)(3,4) = (-5,10), then (1,1): (-15,5)
    EXPECT_EQ(z[0], -15);
    EXPECT_EQ(z[1], 5);
    EXPECT_EQ(z[2], 99);
    EXPECT_EQ(zs[4], 99);
}

t_atom symbol_atom(const char* s) {
    t_atom a;
    SETSYMBOL(&a, gensym(s));
    return a;
}

// The refusals have an order: first the atom must be a symbol, then the name must be registered,
// and only then does the argument count matter. That is why foo gets the same message from
// convert_numop and convert_numop2.
TEST(NumopConvert, AtomsToOperators) {
    start_registry();
    t_atom plus = symbol_atom("+"), sq = symbol_atom("sqrt"), foo = symbol_atom("foo"), three;
    SETFLOAT(&three, 3);
    EXPECT_EQ(convert_numop(plus), numop_find("+"));
    EXPECT_EQ(convert_numop2(plus), numop_find("+"));
    EXPECT_EQ(convert_numop1(sq), numop_find("sqrt"));
    EXPECT_EQ(barf_text([&] { convert_numop1(plus); }), "this Numop doesn't have one argument");
    EXPECT_EQ(barf_text([&] { convert_numop2(sq); }), "this Numop doesn't have two arguments");
    EXPECT_EQ(barf_text([&] { convert_numop(foo); }), "expected numop name, not 'foo'");
    EXPECT_EQ(barf_text([&] { convert_numop2(foo); }), "expected numop name, not 'foo'");
    EXPECT_EQ(barf_text([&] { convert_numop(three); }), "expected numop (as symbol)");
    EXPECT_EQ(barf_text([&] { convert_numop1(three); }), "expected numop (as symbol)");
    EXPECT_EQ(op_dict.size(), 102u);
}

}  // namespace
}  // namespace vexa

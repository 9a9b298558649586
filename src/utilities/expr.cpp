// #expr: the tokenizer, the compiler to postfix code and the evaluator.
#include "utilities/expr.hpp"
#include <cstdlib>
#include <sstream>

namespace vexa {
// Turns an infix formula into postfix code once, at creation, then runs that code on a value stack
// for each bang or first-inlet float. The constructor joins its arguments into one text; parse()
// pulls tokens from next(), keeps waiting operators on a local stack and emits items through
// add(). resolve() then caches operator pointers beside the code, so it must follow parse().
// Parsing also sizes the object: a $f index adds inlets and a semicolon adds an outlet. The
// priorities table below is shared by all instances and has to be filled before the first formula
// is parsed.
ExprPriorities priorities;

namespace {

// Code items of the library's own kinds: the type is written through
// atom_set_type because these values lie outside the host's enumeration.
t_atom2 item(int kind, t_symbol* sym) {
    t_atom2 a;
    atom_set_type(a, kind);
    a.a_w.w_symbol = sym;
    return a;
}
t_atom2 item_index(int kind, int w) {
    t_atom2 a;
    atom_set_type(a, kind);
    a.a_w.w_index = w;
    return a;
}
t_atom2 float_atom(float f) { return t_atom2(A_FLOAT, f); }

// ASCII classes only: bytes of other encodings start no token, and the
// standard classes are undefined for negative chars.
bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// The test of c comes first because strchr also finds the terminating zero, which would make the
// end of the text an operator.
bool is_operator_char(char c) { return c && std::strchr("+-*/%&|^<>=!~", c); }

// Gives -1 for an operator that is not in the table; parse() reports that as unknown before the
// operator can reach its stack.
int priority(int kind, t_symbol* op) {
    auto it = priorities.find({kind, op});
    return it == priorities.end() ? -1 : it->second;
}

t_symbol* s_if() {
    static t_symbol* s = gensym("if");
    return s;
}

}  // namespace

void VXExpr::constructor(int argc, t_atom2* argv) {
    if (argc == 0) {
        // Without arguments the formula is the constant 0, so parse() still finds the operand it
        // requires.
        args = "0";
    } else {
        std::ostringstream os;
        for (int i = 0; i < argc; i++) {
            if (i) os << " ";
            os << argv[i];
        }
        args = os.str();
    }
    // The tokenizer walks inside args itself, so args must not change while parse() runs.
    s = args.c_str();
    parse(0);
    // next() has grown inputs to the highest $f index by now; an inlet that has received nothing
    // yet counts as 0.
    for (t_atom2& v : inputs) v = float_atom(0);
    resolve();
}

void VXExpr::next() {
    while (is_space(*s)) s++;
    char c = *s;
    if (!c) {
        tok = t_atom2();
        return;
    }
    // A sign is never part of the number: "-2" is read as the operator - and then 2, and parse()
    // decides whether the minus is unary.
    if (is_digit(c) || c == '.') {
        char* end;
        float f = std::strtof(s, &end);
        tok = float_atom(f);
        s = end;  // unchanged when nothing converts (a lone "."): then the number is 0
        return;
    }
    if (is_operator_char(c)) {
        // Two characters form one operator when the second repeats the first or is "=", as in
        // "<<", "&&" or "<=". So "1+-2" gives + and then -, while "1--2" gives the single token
        // "--", which the table does not know.
        int n = (s[1] == c || s[1] == '=') ? 2 : 1;
        tok = item(A_OP, gensym(std::string(s, size_t(n)).c_str()));
        s += n;
        return;
    }
    switch (c) {
    case '(': tok = item_index(A_OPEN, 0); s++; return;
    case ')': tok = item_index(A_CLOSE, 0); s++; return;
    case '[': tok = item_index(A_SQOPEN, 0); s++; return;
    case ']': tok = item_index(A_SQCLOSE, 0); s++; return;
    case ';': tok = t_atom2(A_SEMI, 0); s++; return;
    case ',': tok = t_atom2(A_COMMA, 0); s++; return;
    default: break;
    }
    if (c == '$') {
        if (s[1] != 'f') RAISE("$ type must be f");
        char* end;
        // With no digits after $f, strtol gives 0, which the next test refuses.
        long n = std::strtol(s + 2, &end, 10);
        s = end;
        if (n <= 0) RAISE("$ var index must be greater than 0");
        if (n > 32) RAISE("$ var index is bigger than 32, which is probably a mistake");
        // The letter sits above the low byte and the zero-based index in it: $f3 gives 'f' * 256 +
        // 2. Evaluation masks with 0xff to get the 2 back, which the limit of 32 keeps within
        // range.
        tok = item_index(A_VAR, 'f' * 256 + int(n - 1));
        // Only a higher index grows the object, so a formula that mentions $f3 alone still gets
        // three inlets.
        if (inputs.size() < size_t(n)) {
            inputs.resize(size_t(n));
            ninlets_set(int(n));
        }
        return;
    }
    if (is_letter(c)) {
        const char* b = s;
        while (is_letter(*s) || is_digit(*s)) s++;
        tok = t_atom2(A_SYMBOL, gensym(std::string(b, size_t(s - b)).c_str()));
        return;
    }
    RAISE("syntax error at character '%c'", c);
}

void VXExpr::syntax_error(char which) {
    RAISE("syntax error (%c) tok=%s type=%s", which, tok.to_s().c_str(), atomtype_to_s(atom_type(tok)).c_str());
}

void VXExpr::add(const t_atom2& x) {
    int k = atom_type(x);
    if (k == A_SEMI) {
        // A semicolon emits no code: the finished value simply stays on the stack as one more
        // output. "1;2" becomes the code 1 2 with two outlets.
        noutlets_set(noutlets + 1);
        return;
    }
    static t_symbol* s_tilde = gensym("~");
    static t_symbol* s_xor = gensym("^");
    if (k == A_OP1 && x.a_w.w_symbol == s_tilde) {
        // complement as x ^ -1, through the registry's binary "^"
        code.push_back(float_atom(-1));
        code.push_back(item(A_OP, s_xor));
        return;
    }
    code.push_back(x);
}

// One nesting level: an operand is expected (step 1) or complete (step 2).
// W holds the operators whose right operand is still being read.
int VXExpr::parse(int context, const t_atom2* pending) {
    // Every group, call and index is a level of recursion on the C stack.
    struct Depth {
        int& d;
        int step;
        // The outermost call has step 0 and is not counted. The destructor takes the level back
        // even when an error is thrown.
        Depth(int& d, int step) : d(d), step(step) { d += step; }
        ~Depth() { d -= step; }
    } nesting(depth, context != 0);
    if (depth > max_depth) RAISE("expression nested too deeply (more than %d levels)", max_depth);

    std::vector<t_atom2> w;
    if (pending) w.push_back(*pending);
    int commas = 0;
    // Emits the waiting operators, last pushed first, which ends a subexpression. It must run
    // before a level returns or a new argument starts, or operators would land after the wrong
    // operands.
    auto flush = [&] {
        while (!w.empty()) {
            add(w.back());
            w.pop_back();
        }
    };
    static t_symbol* s_minus = gensym("-");
    static t_symbol* s_plus = gensym("+");
    static t_symbol* s_not = gensym("!");
    static t_symbol* s_tilde = gensym("~");
    static t_symbol* s_unary_minus = gensym("unary-");
    static t_symbol* s_unary_plus = gensym("unary+");

    for (;;) {
        // step 1: operand expected
        for (bool operand = false; !operand;) {
            next();
            switch (atom_type(tok)) {
            case A_OPEN: parse(1); operand = true; break;
            case A_FLOAT:
            case A_SYMBOL:
            case A_VAR: add(tok); operand = true; break;
            case A_OP: {
                t_symbol* op = tok.a_w.w_symbol;
                // The same character has two meanings; in operand position it gets its own symbol,
                // so that the registry and the priority table can tell negation from subtraction.
                if (op == s_minus) op = s_unary_minus;
                else if (op == s_plus) op = s_unary_plus;
                else if (op != s_not && op != s_tilde)
                    RAISE("can't use '%s' as a unary prefix operator", op->s_name);
                // A prefix operator pops nothing, since its operand is still to come. Prefixes
                // therefore apply from the inside out: "!-x" becomes x unary- !.
                w.push_back(item(A_OP1, op));
                break;
            }
            default: syntax_error('a');
            }
        }
        // step 2: operand complete
        for (bool operand = true; operand;) {
            next();
            switch (atom_type(tok)) {
            case A_OPEN: {
                // An opening parenthesis after a complete operand is a call, and the operand just
                // emitted must be a name. The name is taken back out of the code because the
                // operator item has to follow its arguments.
                if (code.empty() || atom_type(code.back()) != A_SYMBOL) syntax_error('c');
                t_atom2 name = code.back();
                code.pop_back();
                t_symbol* fn = name.a_w.w_symbol;
                // Three arguments are reserved for "if"; the arity also selects the kind of item
                // emitted after the call.
                int arity = 3;
                if (fn != s_if()) {
                    Numop* op = convert(name, (Numop**)nullptr);
                    // Values here are single floats: a loop on pairs would
                    // read and write a second number beside each one.
                    if (op->size != 1)
                        RAISE("operator %s works on groups of %d numbers, not on single elements", op->name, op->size);
                    arity = op->arity();
                }
                // The nested level returns its number of commas, one less than the number of
                // arguments: "if(a,b,c)" gives 2 + 1 = 3. An empty pair of parentheses fails
                // inside, where an operand is expected.
                int given = parse(2) + 1;
                if (given != arity)
                    RAISE("wrong number of arguments for '%s': got %d instead of %d", fn->s_name, given, arity);
                add(arity == 3 ? item(A_IF, fn) : item(arity == 1 ? A_OP1 : A_OP, fn));
                break;
            }
            case A_SQOPEN:
                if (code.empty() || atom_type(code.back()) != A_SYMBOL) syntax_error('d');
                // Unlike in a call, the name stays in the code: at evaluation it lies just below
                // the index, where A_VAR_A expects it.
                parse(3);
                add(item_index(A_VAR_A, 0));
                break;
            case A_OP: {
                t_symbol* op = tok.a_w.w_symbol;
                int q = priority(A_OP, op);
                if (q < 0) RAISE("unknown operator '%s'", op->s_name);
                // Operators that bind as tightly or tighter go out first. Equality is included to
                // group from the left: "8-3-2" becomes 8 3 - 2 -. In "1+2*3" the + (6) stays
                // behind the * (5), giving 1 2 3 * +.
                while (!w.empty() && priority(atom_type(w.back()), w.back().a_w.w_symbol) <= q) {
                    add(w.back());
                    w.pop_back();
                }
                w.push_back(tok);
                operand = false;
                break;
            }
            case A_CLOSE:
                if (context != 1 && context != 2) RAISE("can't close a parenthesis at this point");
                flush();
                return commas;
            case A_SQCLOSE:
                if (context != 3) RAISE("can't close a bracket at this point");
                flush();
                return commas;
            case A_COMMA:
                if (context != 2) RAISE("can't use comma in this context");
                flush();
                commas++;
                operand = false;
                break;
            case A_SEMI:
            // Both endings complete an output, but a semicolon demands another operand after it,
            // so a formula cannot end in one.
            case A_NULL:
                if (context != 0) RAISE("unexpected end of expression: context=%d", context);
                flush();
                if (atom_type(tok) == A_NULL) return commas;
                add(tok);
                operand = false;
                break;
            default: syntax_error('b');
            }
        }
    }
}

// ---------------------------------------------------------------- evaluation

t_atom2 VXExpr::lookup(const t_atom2& a) {
    if (atom_type(a) != A_SYMBOL) return a;
    t_float f;
    if (value_getfloat(a.a_w.w_symbol, &f)) RAISE("unknown variable '%s'", a.a_w.w_symbol->s_name);
    return float_atom(f);
}

void VXExpr::_n_float(int inlet, int argc, t_atom2* argv) {
    vx::check_count(argc, 1);
    float v = convert(argv[0], (float*)nullptr);
    // inlet counts from 0, the message from 1. A formula without $f has no inputs, so it accepts a
    // bang but refuses a float.
    if (inlet < 0 || size_t(inlet) >= inputs.size()) RAISE("$f%d does not exist here", inlet + 1);
    inputs[size_t(inlet)] = float_atom(v);
    if (inlet == 0) _0_bang();
}

namespace {

// The value stack of one evaluation. The compiler only makes code that
// balances, so an empty stack here means a broken invariant, not bad input.
struct ValueStack {
    std::vector<t_atom2>& v;
    t_atom2& top() {
        if (v.empty()) RAISE("expression stack underflow");
        return v.back();
    }
    t_atom2 pop() {
        t_atom2 a = top();
        v.pop_back();
        return a;
    }
};

float as_float(const t_atom2& a) { return convert(a, (float*)nullptr); }

// The registry looks operators up by symbol atoms.
t_atom2 op_name(const t_atom2& x) { return t_atom2(A_SYMBOL, x.a_w.w_symbol); }

template <class Op> Op* find_op(const t_atom2& x) { return convert(op_name(x), (Op**)nullptr); }

float array_element(t_symbol* name, int32 index) {
    t_garray* a = reinterpret_cast<t_garray*>(pd_findbyclass(name, garray_class));
    if (!a) RAISE("%s: no such array", name->s_name);
    int size;
    t_word* vec;
    if (!garray_getfloatwords(a, &size, &vec)) RAISE("%s: bad template for tabread", name->s_name);
    // This test must precede the clamping, which would otherwise turn the index into -1 for an
    // empty array. With 10 elements, index -3 reads element 0 and index 12 reads element 9.
    if (size <= 0) return 0;
    if (index < 0) index = 0;
    if (index > size - 1) index = size - 1;
    return vec[index].w_float;
}

}  // namespace

void VXExpr::resolve() {
    // ops runs parallel to code, with one entry per item, so that evaluation can use the same
    // position for both.
    ops.assign(code.size(), nullptr);
    for (size_t i = 0; i < code.size(); i++) {
        int k = atom_type(code[i]);
        try {
            if (k == A_OP1) ops[i] = find_op<Numop1>(code[i]);
            else if (k == A_OP) ops[i] = find_op<Numop2>(code[i]);
        } catch (const Barf&) {
        }
    }
    // An item pushes at most one value, so the stack never outgrows this and evaluation does not
    // reallocate it.
    stack.reserve(code.size());
}

float VXExpr::variable_value(const t_atom2& a) { return as_float(lookup(a)); }

void VXExpr::_0_bang() {
    // The previous results, or the remains of an evaluation that failed, are still here; clearing
    // drops them but keeps the memory.
    stack.clear();
    ValueStack st{stack};
    for (size_t pc = 0; pc < code.size(); pc++) {
        const t_atom2& x = code[pc];
        switch (atom_type(x)) {
        case A_FLOAT:
        // A name is pushed unresolved because its use decides its meaning: an array for A_VAR_A, a
        // variable for the operators.
        case A_SYMBOL: st.v.push_back(x); break;
        case A_VAR: {
            size_t i = size_t(x.a_w.w_index & 0xff);
            if (i >= inputs.size()) RAISE("$f%d does not exist here", int(i) + 1);
            st.v.push_back(inputs[i]);
            break;
        }
        case A_OP1: {
            Numop1* op = static_cast<Numop1*>(ops[pc]);
            const auto& r = (op ? op : find_op<Numop1>(x))->on(float32());
            float a = value(st.top());
            r.map(1, &a);
            st.top() = float_atom(a);
            break;
        }
        case A_OP: {
            Numop2* op = static_cast<Numop2*>(ops[pc]);
            const auto& r = (op ? op : find_op<Numop2>(x))->on(float32());
            // The right operand was pushed last and comes off first: for 8 3 - this gives b = 3
            // and a = 8.
            float b = value(st.pop());
            float a = value(st.top());
            // A direct function on two numbers is used when the operator has one; otherwise map
            // handles an array of one element in place.
            if (r.f) a = r.f(a, b);
            else r.map(1, &a, b);
            st.top() = float_atom(a);
            break;
        }
        case A_IF: {
            // The arguments come off in reverse order. The code has no jumps, so both branches
            // have already been computed, and an error in the unchosen one still stops the
            // evaluation.
            float c = as_float(lookup(st.pop()));
            float b = as_float(lookup(st.pop()));
            float a = as_float(lookup(st.top()));
            st.top() = float_atom(a != 0 ? b : c);  // NaN != 0: chooses b
            break;
        }
        case A_VAR_A: {
            int32 index = convert(lookup(st.pop()), (int32*)nullptr);
            t_atom2& name = st.top();
            name = float_atom(array_element(convert(name, (t_symbol**)nullptr), index));
            break;
        }
        default: RAISE("bad expression code %s", x.to_s().c_str());
        }
    }
    // Every output is computed before the first leaves: a failure sends nothing.
    if (stack.size() != size_t(noutlets)) RAISE("expression stack holds %d values for %d outlets", int(stack.size()), noutlets);
    // What an outlet reaches may evaluate this expression again, on the same
    // stack: the results leave from a copy.
    if (noutlets == 1) {
        t_atom2 result = stack[0];
        out[0](result);
        return;
    }
    std::vector<t_atom2> results = stack;
    // The outputs leave from right to left, so the leftmost outlet fires last, as is usual in the
    // host.
    for (int k = noutlets - 1; k >= 0; k--) out[size_t(k)](results[size_t(k)]);
}

VX_CLASS(VXExpr, FObject, expr) {
    c.constructor<&VXExpr::constructor>();
    c.method<&VXExpr::_n_float>(INLET_ANY, "float");
    c.method<&VXExpr::_0_bang>(0, "bang");
    // One inlet and one outlet are only the starting counts; next() and add() raise them for each
    // object.
    c.install("#expr", 1, 1, CLASS_NOPARENS | CLASS_NOCOMMA);
}

VX_UNIT_PREPARE(expr) {
    struct Row {
        int kind;
        const char* ops;
        int priority;
    };
    // Only the order of the numbers matters, not their gaps. "1 + 2 << 3" groups as (1 + 2) << 3,
    // since 6 is below 7. Named functions need no row, because their parentheses already delimit
    // the operands.
    const Row rows[] = {
        {A_OP1, "+ unary+ unary- ~ !", 3},
        {A_OP, "* / %", 5},
        {A_OP, "+ -", 6},
        {A_OP, "<< >>", 7},
        {A_OP, "< > <= >= == !=", 8},
        {A_OP, "&", 10},
        {A_OP, "^", 11},
        {A_OP, "|", 12},
        {A_OP, "&&", 13},
        {A_OP, "||", 14},
    };
    for (const Row& r : rows) {
        std::istringstream words(r.ops);
        // The key holds the symbol's pointer, which works because gensym returns the same pointer
        // for the same text.
        for (std::string op; words >> op;) priorities[{r.kind, gensym(op.c_str())}] = r.priority;
    }
}
}  // namespace vexa

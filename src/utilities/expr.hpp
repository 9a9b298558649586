// #expr: an infix expression language over 32-bit floats, compiled once at
// creation into postfix code and run on a stack at every hot float or bang.
#pragma once

#include "vexa/vexa.hpp"
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vexa {
// Kind of the "if" code item; it has no printed name of its own.
enum { A_IF = 0x1007 };

// Operator priorities by (A_OP1 or A_OP, operator symbol); lower binds tighter.
typedef std::map<std::pair<int, t_symbol*>, int> ExprPriorities;
extern ExprPriorities priorities;

struct VXExpr : FObject {
    std::string args;             // the expression text
    std::vector<t_atom2> code;    // postfix, in execution order
    std::vector<t_atom2> inputs;  // $f(i+1) at i, as float atoms
    // The operator of each operator item of code, looked up once after
    // compiling; null elsewhere, and where the lookup failed: evaluation
    // then looks again and reports that failure.
    std::vector<Numop*> ops;
    std::vector<t_atom2> stack;   // the value stack, kept from one evaluation to the next
    t_atom2 tok;                  // the token last read by next()
    const char* s = nullptr;      // the tokenizer's position in args
    int depth = 0;                // nesting of parse(), bounded against stack overflow

    // Groups, calls and indices nest at most this deep.
    static constexpr int max_depth = 256;

    void constructor(int argc, t_atom2* argv);
    void next();
    int parse(int context, const t_atom2* pending = nullptr);
    void add(const t_atom2& item);
    void resolve();

    t_atom2 lookup(const t_atom2& a);
    // The value of a stack item: a number, or the variable a name refers to.
    float value(const t_atom2& a) { return a.a_type == A_FLOAT ? a.a_w.w_float : variable_value(a); }
    float variable_value(const t_atom2& a);
    void _n_float(int inlet, int argc, t_atom2* argv);
    void _0_bang();

private:
    [[noreturn]] void syntax_error(char which);
};
}  // namespace vexa

// Error reports and the text forms of atoms, boxes and atom lists.
#include "vexa/vexa.hpp"
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <sstream>

namespace vexa {
// pd_oprintf hands the conversions it has checked to the platform's printf.
#pragma GCC diagnostic ignored "-Wformat-security"
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// The host cuts a console line at about a thousand bytes; a long box text is
// shortened so that the reason after it is never the part that is lost.
static std::string box_text_for_report(std::string box, const std::string& reason) {
    // A reason of 100 bytes leaves 800 for the box. From 700 bytes on, the box gets a fixed 200,
    // which also keeps the unsigned subtraction from wrapping below zero.
    const size_t room = reason.size() < 700 ? 900 - reason.size() : 200;
    if (box.size() > room) box = box.substr(0, room) + "...";
    return box;
}

// With an object, the report is tied to it through pd_error and shows its box text. A null bself
// is allowed, as during set-up, and a null sel prints as question marks; the backslashes there
// keep the compiler from reading a trigraph.
void Barf::error(BFObject* bself, int winlet, t_symbol* sel) const {
    const char* s = sel ? sel->s_name : "(?\?\?)";
    if (bself)
        pd_error(bself, "%s inlet %d method %s: %s", box_text_for_report(bself->binbuf_string(), text).c_str(),
                 winlet, s, text.c_str());
    else
        ::error("[?\?\?] inlet %d method %s: %s", winlet, s, text.c_str());
}

// For a message with no object at hand: the selector and its arguments, joined by spaces, take the
// place of the box text. Here s must not be null.
void Barf::error(t_symbol* s, int argc, t_atom* argv) const {
    std::ostringstream os;
    os << s->s_name;
    for (int i = 0; i < argc; i++) os << " " << argv[i];
    ::error("[%s]: %s", box_text_for_report(os.str(), text).c_str(), text.c_str());
}

std::string atomtype_to_s(int t) {
    switch (t) {
    case A_NULL: return "A_NULL";
    case A_FLOAT: return "A_FLOAT";
    case A_SYMBOL: return "A_SYMBOL";
    case A_POINTER: return "A_POINTER";
    case A_SEMI: return "A_SEMI";
    case A_COMMA: return "A_COMMA";
    case A_DOLLAR: return "A_DOLLAR";
    case A_DOLLSYM: return "A_DOLLSYM";
    case A_CANT: return "A_CANT";
    case A_LIST: return "A_LIST";
    case A_GRID: return "A_GRID";
    case A_GRIDOUT: return "A_GRIDOUT";
    case A_OPEN: return "A_OPEN";
    case A_CLOSE: return "A_CLOSE";
    case A_VAR: return "A_VAR";
    case A_OP1: return "A_OP1";
    case A_OP: return "A_OP";
    case A_VAR_A: return "A_VAR_A";
    case A_SQOPEN: return "A_SQOPEN";
    case A_SQCLOSE: return "A_SQCLOSE";
    // An unlisted type still gives a text with its number, so that building an error report does
    // not itself fail.
    default: return "unknown:" + std::to_string(t);
    }
}

// Writes one atom in the form used for box texts and error reports. Types with no plain text of
// their own come out as a marked form that names the type.
std::ostream& operator<<(std::ostream& self, const t_atom& a) {
    int t = atom_type(a);
    switch (t) {
    case A_FLOAT: self << double(a.a_w.w_float); break;
    case A_SYMBOL:
    case A_DOLLSYM: self << a.a_w.w_symbol->s_name; break;
    case A_POINTER:
        // The stream belongs to the caller, so it is put back to decimal; otherwise integers
        // written later would come out in hexadecimal.
        self << "\\\\p(0x" << std::hex << uintptr_t(a.a_w.w_gpointer) << std::dec << ")";
        break;
    case A_SEMI: self << ";"; break;
    case A_COMMA: self << ","; break;
    case A_DOLLAR: self << "$" << a.a_w.w_index; break;
    case A_LIST: {
        // A nested list is a binbuf whose atoms go through this same operator, so lists inside
        // lists keep their parentheses, as in (1 2 (3 4)).
        t_binbuf* b = a.a_w.w_binbuf;
        int n = binbuf_getnatom(b);
        t_atom* v = binbuf_getvec(b);
        self << "(";
        for (int i = 0; i < n; i++) {
            if (i) self << " ";
            self << v[i];
        }
        self << ")";
        break;
    }
    case A_NULL:
    case A_CANT:
    case A_OPEN:
    case A_CLOSE:
    case A_SQOPEN:
    case A_SQCLOSE: self << "\\\\a(" << atomtype_to_s(t) << ")"; break;
    case A_VAR:
        // The index packs a character in bits 8 to 15 and a number in the low byte. An index of
        // 0x690a prints the character i and then a, the number 10 in hexadecimal.
        self << "\\\\a(A_VAR " << char((a.a_w.w_index >> 8) & 0xff) << std::hex
             << (a.a_w.w_index & 0xff) << std::dec << ")";
        break;
    case A_OP1:
    case A_OP: self << "\\\\a(" << atomtype_to_s(t) << " " << a.a_w.w_symbol->s_name << ")"; break;
    default:
        self << "\\\\a(" << atomtype_to_s(t) << " " << (void*)a.a_w.w_gpointer << ")";
        break;
    }
    return self;
}

std::string t_atom2::to_s() const {
    std::ostringstream os;
    os << *this;
    return os.str();
}

std::string BFObject::binbuf_string() const {
    if (!te.te_binbuf) return "[???]";
    std::ostringstream os;
    int n = binbuf_getnatom(te.te_binbuf);
    t_atom* v = binbuf_getvec(te.te_binbuf);
    os << "[";
    for (int i = 0; i < n; i++) {
        // No space goes before a comma, so the atoms a, comma and b read as "[a, b]".
        if (i && v[i].a_type != A_COMMA) os << " ";
        os << v[i];
    }
    os << "]";
    return os.str();
}

// The console form, which differs from operator<<: nested lists stand in square brackets, pointers
// show no address, and types without a case here are spelled out by name.
void pd_oprint(std::ostream& o, int argc, t_atom* argv) {
    for (int i = 0; i < argc; i++) {
        if (i) o << " ";
        const t_atom& a = argv[i];
        int t = atom_type(a);
        switch (t) {
        case A_FLOAT: o << double(a.a_w.w_float); break;
        case A_SYMBOL: o << a.a_w.w_symbol->s_name; break;
        case A_POINTER: o << "(pointer)"; break;
        case A_SEMI: o << ";"; break;
        case A_COMMA: o << ","; break;
        case A_LIST:
            o << "[";
            pd_oprint(o, binbuf_getnatom(a.a_w.w_binbuf), binbuf_getvec(a.a_w.w_binbuf));
            o << "]";
            break;
        default: o << "(atom of type " << atomtype_to_s(t) << ")";
        }
    }
}

// The finished text is passed as an argument to "%s", so percent signs in the atoms are printed
// and not taken as conversions. A null s leaves out the prefix.
void pd_post(const char* s, int argc, t_atom* argv) {
    std::ostringstream os;
    if (s) os << s << ": ";
    pd_oprint(os, argc, argv);
    post("%s", os.str().c_str());
}

// Returns the number of bytes written, counted after the cut at a zero byte.
int oprintf(std::ostream& o, const char* s, ...) {
    va_list ap;
    va_start(ap, s);
    std::string t = vx_vformat(s, ap);
    va_end(ap);
    // The text ends at its first zero byte, as a C string does ("%c" of 0).
    t.resize(std::strlen(t.c_str()));
    o << t;
    return int(t.size());
}

// gensym takes a C string, so the symbol ends at the first zero byte of the formatted text.
t_symbol* symprintf(const char* s, ...) {
    va_list ap;
    va_start(ap, s);
    std::string t = vx_vformat(s, ap);
    va_end(ap);
    return gensym(t.c_str());
}

// Takes the argument at i and moves i on, so that successive calls consume the list in order. On
// an error i stays where it was, and the message counts from one: i = 0 is reported as $1.
float eatfloat(int argc, t_atom* argv, int& i) {
    if (i >= argc) RAISE("not enough args");
    if (argv[i].a_type != A_FLOAT) RAISE("expected float in $%d", i + 1);
    return argv[i++].a_w.w_float;
}

// The counterpart of eatfloat for symbols; a float here is an error and is not turned into text.
t_symbol* eatsymbol(int argc, t_atom* argv, int& i) {
    if (i >= argc) RAISE("not enough args");
    if (argv[i].a_type != A_SYMBOL) RAISE("expected symbol in $%d", i + 1);
    return argv[i++].a_w.w_symbol;
}

// Widths and precisions beyond this are refused: a typed format must not be
// able to make the host allocate without bound.
static const int max_field = 1024;

static int eat_int32(int argc, t_atom* argv, int& i) {
    float f = eatfloat(argc, argv, i);
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper bound is exclusive because 2147483648 is a valid float but does not fit an int.
    // Fractions are then cut toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (!(f >= -2147483648.f && f < 2147483648.f)) RAISE("value %f is out of range", f);
    return int(f);
}

template <class... V> static void format_conversion(std::ostream& o, const std::string& conv, int nstars,
                                              const int* stars, V... v) {
    // printf reads the values for '*' as int arguments ahead of the value itself, so their number
    // must match the stars in conv exactly.
    switch (nstars) {
    case 0: oprintf(o, conv.c_str(), v...); break;
    case 1: oprintf(o, conv.c_str(), stars[0], v...); break;
    default: oprintf(o, conv.c_str(), stars[0], stars[1], v...); break;
    }
}

// Copies plain characters and handles each conversion by itself: it is parsed, checked, cut out as
// its own small format and printed with arguments taken from argv. The variadic call cannot check
// types, so the checks here must guarantee that the value passed has the type the conversion
// reads. Arguments left over at the end are ignored.
void pd_oprintf(std::ostream& o, const char* s, int argc, t_atom* argv) {
    int i = 0;
    const char* p = s;
    while (*p) {
        if (*p != '%') {
            o << *p++;
            continue;
        }
        const char* start = p++;
        auto incomplete = [&]() {
            RAISE("format ends inside a conversion: \"%s\"", start);
        };
        while (*p && std::strchr("#0- +'I", *p)) p++;
        int nstars = 0;
        // Only checks the size, as the digits reach printf inside conv. Raising as soon as v
        // passes 1024 keeps v at 10249 or less, so a long run of digits cannot overflow it.
        auto digits = [&](const char* what) {
            long v = 0;
            while (*p >= '0' && *p <= '9') {
                v = v * 10 + (*p++ - '0');
                if (v > max_field) RAISE("%s too large in \"%s\" (at most %d)", what, start, max_field);
            }
        };
        // A width starts with 1 to 9 here, because leading zeros were already consumed as flags.
        if (*p == '*') { nstars++; p++; }
        else if (*p >= '1' && *p <= '9') digits("width");
        if (*p == '.') {
            p++;
            if (*p == '*') { nstars++; p++; }
            else digits("precision");
        }
        // Must come before the strchr tests below: strchr also finds the terminating zero, so an
        // ended format would pass for a length modifier.
        if (!*p) incomplete();
        char c = *p;
        // The values passed on are int, unsigned, double or a string pointer. A modifier would
        // make printf read another type, such as a long for "%ld".
        if (std::strchr("hlLqjzt", c)) RAISE("can't use length modifier '%c' in the context of pd", c);
        // From the percent sign through the conversion letter: for "%-8.3f", p - start is 5 and
        // conv gets 6 characters.
        std::string conv(start, size_t(p - start + 1));
        p++;
        int stars[2] = {0, 0};
        // Star values come before the value, width first: "%*.*f" with 8 2 3.14 gives stars 8 and
        // 2, then prints 3.14. Negative ones are allowed within the limit; printf takes a negative
        // width as left alignment and a negative precision as none.
        for (int k = 0; k < nstars; k++) {
            stars[k] = eat_int32(argc, argv, i);
            if (stars[k] > max_field || stars[k] < -max_field)
                RAISE("'*' value %d out of range in \"%s\" (at most %d)", stars[k], conv.c_str(), max_field);
        }
        // Each branch casts to the type its letters read. For "%u", an argument of -1 passes
        // through int and prints as 4294967295. A literal percent takes no value, and letters
        // outside these groups are refused.
        if (std::strchr("cdi", c)) format_conversion(o, conv, nstars, stars, eat_int32(argc, argv, i));
        else if (std::strchr("ouxX", c)) format_conversion(o, conv, nstars, stars, unsigned(eat_int32(argc, argv, i)));
        else if (std::strchr("eEfFgGaA", c)) format_conversion(o, conv, nstars, stars, double(eatfloat(argc, argv, i)));
        else if (c == 's') format_conversion(o, conv, nstars, stars, eatsymbol(argc, argv, i)->s_name);
        else if (c == '%') o << "%";
        else RAISE("sorry, the format character '%c' is not supported yet, in \"%.*s\"", c, int(conv.size()), conv.c_str());
    }
}
}  // namespace vexa

// The grid printer: renders each grid it receives as lines of text, on the
// host console or, once redirected, into a stream that another object owns
// (the console printer and the patch-window text box use it that way).
#pragma once

#include "vexa/vexa.hpp"
#include "vexa/text_redirect.hpp"
#include <ostream>
#include <string>

namespace vexa {
struct GridPrint : FObject, TextRedirect {
    std::ostream* dest = nullptr;  // not owned; null: the host console
    int32 base = 10;
    uint32 trunc = 70;             // line length limit in characters
    int32 columns = 0;             // field width, per grid
    t_symbol* name = nullptr;      // header prefix; null or empty: none
    int32 maxrows = 50;

    static const char digits[17];

    void constructor(t_symbol* name);
    void _0_base(int32 b);
    void _0_trunc(int32 t);
    void redirect(std::ostream* s) override { dest = s; }

    template <class T> void grin_0(GridInlet& in, long n, T* data);
    void dump_dims(std::ostream& s, GridInlet& in);
    template <class T> void dump(std::ostream& s, long n, T* data, char sep, long trunc);
    void puts(const std::string& line);

private:
    template <class T> void print(GridInlet& in, T* data);
    template <class T> void set_columns(long n, const T* data);
    template <class T> void put_element(std::ostream& s, T v);
};

extern FClass ciGridPrint;
}  // namespace vexa

// The file and device object base, the suffix table and vx/suffix_lookup.
#include "formats/format.hpp"
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace vexa {
// ---------------------------------------------------------------- Format

static t_symbol* mode_symbol(int m) { return gensym(m == Format::mode_in ? "in" : "out"); }

// Symbols are interned by gensym, so comparing pointers is enough to compare names. An empty
// argument list, a first atom that is not a symbol and any other word all end in the same error.
void Format::init_mode(int argc, t_atom2* argv) {
    if (argc >= 1 && argv[0].a_type == A_SYMBOL) {
        t_symbol* s = argv[0].a_w.w_symbol;
        if (s == mode_symbol(mode_in)) { mode = mode_in; return; }
        if (s == mode_symbol(mode_out)) { mode = mode_out; return; }
    }
    RAISE("unknown mode");
}

// Takes the creation arguments "in name" or "out name". The mode is checked before the count, so a
// missing mode is reported as unknown rather than as a wrong number of arguments.
void Format::init_file(int argc, t_atom2* argv) {
    init_mode(argc, argv);
    vx::check_count(argc, 2);
    t_symbol* m = convert(argv[0], (t_symbol**)nullptr);
    t_symbol* name = convert(argv[1], (t_symbol**)nullptr);
    _0_open(m, name);
}

// A name to read is looked up in the data path and otherwise used as given,
// like a name to write.
std::string Format::resolve(const std::string& name, bool in) const {
    return in ? vx_find_file(name) : name;
}

// The mode word is settled before anything is closed, so a bad one leaves the current file open
// and in place.
void Format::_0_open(t_symbol* m, t_symbol* name) {
    const char* how;
    if (m == mode_symbol(mode_in)) how = "rb";
    else if (m == mode_symbol(mode_out)) how = "wb";
    else RAISE("bad mode");
    // A failed close of the old file is only reported, since it is no reason to refuse the new
    // one. From here f is null and fd is -1, and they stay so if fopen fails.
    if (const char* failure = shut()) pd_error(bself, "can't close the file before: %s", failure);
    std::string path = resolve(name->s_name, m == mode_symbol(mode_in));
    f = fopen(path.c_str(), how);
    if (!f) RAISE("can't open file '%s': %s", path.c_str(), strerror(errno));
    fd = fileno(f);
}

// Returns null on success and also when no file was open, or else the system's text for the
// failure.
const char* Format::shut() {
    int failed = 0;
    if (f) {
        // Runs while the file is still open, so a derived format can drop what it ties to the
        // file: the JPEG writer abandons an unfinished picture here.
        closing();
        failed = fclose(f);
        closings++;
    }
    // Cleared even when fclose failed, because a stream may not be used again after fclose,
    // whatever it returned.
    f = nullptr;
    fd = -1;
    return failed ? strerror(errno) : nullptr;
}

void Format::_0_close() {
    if (const char* failure = shut()) RAISE("can't close: %s", failure);
}

void Format::_0_rewind() {
    if (!f) RAISE("Nothing to rewind about...");
    rewind(f);
    moves++;
    frame = 0;
}

// Frame 0 is the one position known for every format, so seeking is a rewind and raises the same
// error when no file is open.
void Format::_0_seek(int32 to) {
    if (to != 0) RAISE("don't know how to seek for frame other than # 0");
    _0_rewind();
}

void Format::_0_cast(NumberTypeE nt) {
    // Refused here, where the patch set it, rather than at every grid read.
    if (!number_type_streamed(nt)) RAISE("type '%s' not available here", number_type_name(nt));
    cast = nt;
}

// Readers and writers get the stream through here, so a closed file becomes an error instead of a
// null pointer passed to stdio.
FILE* Format::file() {
    if (!f) RAISE("no file is open");
    return f;
}

VX_CLASS(Format, FObject, formats, SuffixLookup) {
    c.method<&Format::_0_rewind>(0, "rewind");
    c.method<&Format::_0_cast>(0, "cast");
    c.method<&Format::_0_open>(0, "open");
    c.method<&Format::_0_seek>(0, "seek");
    c.method<&Format::_0_close>(0, "close");
}

// ---------------------------------------------------------------- suffixes

std::map<std::string, std::string> suffix_table;

// Splits the list at spaces and commas; j > i skips the empty pieces between two separators. "jpeg
// jpg" gives "jpeg" from i = 0, j = 4, then "jpg" from i = 5, j = 8. Write suffixes in lower case,
// as the lookup lowers its key before searching.
void suffixes_are(const char* class_name, const char* list) {
    std::string s = list;
    size_t i = 0;
    while (i < s.size()) {
        size_t j = s.find_first_of(" ,", i);
        if (j == std::string::npos) j = s.size();
        if (j > i) suffix_table.emplace(s.substr(i, j - i), class_name);  // the first entry stays
        i = j + 1;
    }
}

struct SuffixLookup : FObject {
    void _0_symbol(t_symbol* name) {
        std::string s = name->s_name;
        size_t dot = s.rfind('.');
        // A name without a dot goes out whole by outlet 2, and the other two outlets stay silent.
        if (dot == std::string::npos) {
            out[2](name);
            return;
        }
        std::string suffix = s.substr(dot + 1);
        for (char& ch : suffix)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        // The suffix leaves before the class name, so whatever outlet 0 triggers can already rely
        // on it.
        out[1](gensym(suffix.c_str()));
        auto it = suffix_table.find(suffix);
        // An unknown suffix still makes outlet 0 fire, but with no value.
        if (it == suffix_table.end()) out[0]();
        else out[0](gensym(it->second.c_str()));
    }
};

VX_CLASS(SuffixLookup, FObject, formats) {
    c.method<&SuffixLookup::_0_symbol>(0, "symbol");
    c.install("vx/suffix_lookup", 1, 3);
}
}  // namespace vexa

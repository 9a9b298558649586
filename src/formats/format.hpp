// The base of the file and device objects (#io.grid, #io.ppm, #io.jpeg,
// #io.png, #io.sdl) and the table from file-name suffixes to their classes.
#pragma once

#include "vexa/vexa.hpp"
#include "formats/decoding.hpp"
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace vexa {
struct Format : FObject {
    enum Mode { mode_out = 2, mode_in = 4 };
    int mode = 0;
    int fd = -1;
    FILE* f = nullptr;
    NumberTypeE cast = int32_e;
    long frame = 0;
    bool in_read = false;
    long closings = 0;  // files closed so far: a reader that sends between
                        // reads checks it, as a receiver may close the file
    long moves = 0;     // repositionings so far (rewind, seek, seek_byte), likewise

    ~Format() override {
        if (const char* failure = shut()) pd_error(bself, "can't close: %s", failure);
    }
    // Called before the file is closed (by close, open or destruction), so
    // that a library still holding the stream for writing lets go of it
    // first. Not called on the subclass during destruction: subclasses
    // release their own library state in their destructors.
    virtual void closing() {}

    // Records the mode of argv[0] ("unknown mode" for anything else).
    void init_mode(int argc, t_atom2* argv);
    // The creation of every file format: the mode, exactly (mode, name), then
    // the file opened, so that a created object always has its file.
    void init_file(int argc, t_atom2* argv);

    void _0_open(t_symbol* mode, t_symbol* name);
    void _0_close();
    // Closes the file if one is open; why closing it failed (the last of a
    // written file did not reach it), or null.
    const char* shut();
    void _0_rewind();
    void _0_seek(int32 frame);
    void _0_cast(NumberTypeE nt);

    // The open file; refuses the message when there is none (after close or
    // a failed open).
    FILE* file();
    // Refuses to read on when the file was closed since `before` (by a
    // receiver of what the reader sent).
    void check_still_open(long before) {
        if (closings != before) RAISE("the file was closed while it was read");
    }
    void check_not_moved(long before) {
        if (moves != before) RAISE("the file was moved while it was read");
    }
    // A writer notes the file and place a grid begins at; when that file is
    // closed or moved before the grid ends, the rest of the grid is dropped
    // rather than written headless into whatever file or place it is by then.
    long grid_file = -1, grid_place = -1;
    void grid_begins() { grid_file = closings, grid_place = moves; }
    bool grid_file_gone() const { return grid_file != closings || grid_place != moves; }
    // Runs a reader; when it fails, the grid it left unfinished is dropped
    // (its receivers are finished short) before the failure travels on. A
    // receiver asking for the next grid while this one is read is refused:
    // the file is in the middle of it. The end-of-file bang goes out once
    // the read is over, so that its receivers may rewind and read again.
    template <class F> void reading(F&& read) {
        if (in_read) RAISE("already reading from this file");
        in_read = true;
        at_end = false;
        try {
            read();
        } catch (...) {
            in_read = false;
            P<GridOut> g = held_grid(this, 0);
            if (g) g->abort();
            throw;
        }
        in_read = false;
        if (at_end) out[0]();
    }
    // What a reader calls at the end of the file instead of sending the bang.
    void ended() { at_end = true; }
    bool at_end = false;
    // Where the name of an open leads: "in" tries the data path, then the
    // name itself; "out" uses the name as given.
    std::string resolve(const std::string& name, bool in) const;
};

// Streams what a decoder gives out of a reader's outlet 0, cast as the
// reader says. With `watch`, a receiver that closes or moves the file stops
// the reading; warnings go to the console as errors of the object.
struct FormatOut : GridSink {
    Format* self;
    P<GridOut> o;
    NumberTypeE t = uint8_e;
    const long opened, placed;
    const bool watch;
    FormatOut(Format* s, bool watch) : self(s), opened(s->closings), placed(s->moves), watch(watch) {}
    bool begin(const Dim& d, NumberTypeE type) override {
        t = streamed_type(type);
        o = begin_grid(self, 0, d, self->cast);
        return o->remaining() > 0;
    }
    bool give(long n, void* data) override {
        with_streamed_type(t, [&](auto* type) { o->send(n, static_cast<decltype(type)>(data)); });
        return o->remaining() > 0;
    }
    void check() override {
        if (!watch) return;
        self->check_still_open(opened);
        self->check_not_moved(placed);
    }
    void warn(const char* text) override { pd_error(self->bself, "%s", text); }
};

extern FClass ciFormat;

// Lower-case suffix to the host name of the class that handles it.
extern std::map<std::string, std::string> suffix_table;
// Enters each suffix of list (blanks or commas between) that is not there yet.
void suffixes_are(const char* class_name, const char* list);

// The low 8 bits of a grid value, as the picture writers store it; a float
// is truncated toward zero first, saturating at the int32 range (NaN gives
// 0). Branch-free so that row loops vectorise.
inline uint8 low_byte(uint8 v) { return v; }
inline uint8 low_byte(int16 v) { return uint8(v); }
inline uint8 low_byte(int32 v) { return uint8(v); }
inline uint8 low_byte(float32 v) {
    float c = v > -2147483648.f ? v : -2147483648.f;
    c = c < 2147483520.f ? c : 2147483520.f;
    return uint8(int32(c));
}

}  // namespace vexa

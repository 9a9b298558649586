// The file object base, the suffix table, grid files and NetPBM files.
#include "formats_support.hpp"
#include <sys/stat.h>

using namespace vxtest;

// ---------------------------------------------------------------- suffixes

TEST_F(FormatsTest, SuffixLookup) {
    // The name is split at its last dot: outlet 1 sends the suffix in lower case, then outlet 0
    // sends the class for it, or a bang when the table has none. A name without a dot goes whole
    // to outlet 2. A slash does not end the search, so "my.dir/picture" has the suffix
    // "dir/picture".
    t_object* s = box("vx/suffix_lookup");
    p.connect(s, 0, box("vxtest/record c"), 0);
    p.connect(s, 1, box("vxtest/record x"), 0);
    p.connect(s, 2, box("vxtest/record n"), 0);
    struct Case {
        const char* name;
        Lines all;  // what the three outlets sent, in order
    } cases[] = {
        {"photo.JPG", {"x: symbol jpg", "c: symbol #io.jpeg"}},
        {"a.grid", {"x: symbol grid", "c: symbol #io.grid"}},
        {"b.pgm", {"x: symbol pgm", "c: symbol #io.ppm"}},
        {"c.jpe", {"x: symbol jpe", "c: symbol #io.jpeg"}},
        {"d.PNG", {"x: symbol png", "c: symbol #io.png"}},
        {"archive.tar.GZ", {"x: symbol gz", "c: bang"}},
        {"README", {"n: symbol README"}},
        {"ends.", {"x: symbol ", "c: bang"}},
        {"my.dir/picture", {"x: symbol dir/picture", "c: bang"}},
    };
    for (const Case& c : cases) {
        // The comparison is with the whole list, order included, so nothing from the case before
        // may remain in it.
        records.clear();
        p.send(s, 0, std::string("symbol ") + c.name);
        EXPECT_EQ(records, c.all) << c.name;
    }
    // A suffix added to the table or taken out of it has to change this count too.
    EXPECT_EQ(suffix_table.size(), 9u);
    EXPECT_FALSE(p.obj("vx/suffix_lookup 1"));
    expect_error("got 1 args instead of 0");
}

// ---------------------------------------------------------------- the base

TEST_F(FormatsTest, CreationChecksModeThenCountThenFile) {
    // Each text is wrong in a way that shows which check comes first. "#io.grid" alone lacks a
    // file as well as a mode, yet the mode is what gets reported; "in" passes the mode check and
    // fails on the count; only a right count of symbols gets as far as opening the file.
    struct Case {
        std::string text, error;
    } cases[] = {
        {"#io.grid in", "got 1 args instead of 2"},
        {"#io.grid", "unknown mode"},
        {"#io.grid sideways x", "unknown mode"},
        {"#io.grid 1 x", "unknown mode"},
        {"#io.ppm in a b", "got 3 args instead of 2"},
        {"#io.jpeg in 3", "expected symbol, got 3"},
        {"#io.png in " + path("nowhere.png"), "can't open file '" + path("nowhere.png") + "': No such file or directory"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(p.obj(c.text)) << c.text;
        expect_error(c.error);
    }
    EXPECT_TRUE(writer("#io.grid", "new.grid"));
    struct stat st;
    EXPECT_EQ(stat(path("new.grid").c_str(), &st), 0) << "out creates the file";
}

// One reader goes through its whole life here, and each step starts from the file position, cast
// and open or closed state that the steps before it left, so their order matters.
TEST_F(FormatsTest, OpenCloseRewindSeekCast) {
    put("one.grid", Bytes{0x7f, 'g', 'r', 'i', 'd', 32, 0, 1, 1, 0, 0, 0, 5, 0, 0, 0});
    put("two.grid", Bytes{0x7f, 'g', 'r', 'i', 'd', 9, 0, 0, 7});
    t_object* r = reader("#io.grid", "one.grid");
    bang(r);
    EXPECT_EQ(take().values, values({5}));
    // At the end of the file a bang is answered with a bang instead of a grid, and no error.
    bang(r);
    EXPECT_EQ(said(), Lines{"bang"});
    p.send(r, 0, "seek 0.4");  // rounds to 0
    bang(r);
    EXPECT_EQ(take().values, values({5}));
    // Rounds to 1, and frame 0 is the only one that can be sought.
    p.send(r, 0, "seek 0.6");
    expect_error("don't know how to seek for frame other than # 0");
    p.send(r, 0, "rewind");
    // The file's element stays int32; only the type of the grid sent out changes. The rewind
    // before it is needed because the last bang read the file to its end.
    p.send(r, 0, "cast f");
    bang(r);
    EXPECT_EQ(take().type(), "float32");
    p.send(r, 0, "cast 3");
    expect_error("expected number-type, got 3");
    p.send(r, 0, "cast q");
    expect_error("unknown number type \"q\"");
    p.send(r, 0, "cast uint8 1");
    expect_error("got 2 args instead of 1");

    // bad mode keeps the file; a missing file closes it
    p.send(r, 0, "open sideways " + path("two.grid"));
    expect_error("bad mode");
    // A quiet rewind is the proof that the refused open left the first file in place; with no file
    // open it would post an error, as it does further down.
    p.send(r, 0, "rewind");
    expect_quiet();
    p.send(r, 0, "open in " + path("two.grid"));
    bang(r);
    EXPECT_EQ(take().values, values({7}));
    p.send(r, 0, "open in " + path("missing.grid"));
    expect_error("can't open file '" + path("missing.grid") + "': No such file or directory");
    p.send(r, 0, "rewind");
    expect_error("Nothing to rewind about...");
    bang(r);
    expect_error("no file is open");
    // A list arrives as a grid to be written, and it meets the same check for an open file as
    // reading and seeking do.
    p.send(r, 0, "1 2 3");
    expect_error("no file is open");
    p.send(r, 0, "seek_byte 0");
    expect_error("no file is open");
    p.send(r, 0, "close");
    p.send(r, 0, "close");
    expect_quiet();
    // a reader turned writer by open
    p.send(r, 0, "open out " + path("two.grid"));
    p.send(r, 0, "float 9");
    // Eight header bytes with no dimensions, then 9 as a four-byte integer. The "cast f" sent
    // earlier concerns reading and leaves the written type alone.
    EXPECT_EQ(get("two.grid"), (Bytes{0x7f, 'g', 'r', 'i', 'd', 32, 0, 0, 9, 0, 0, 0}));
    EXPECT_TRUE(got_nothing());
}

// A name to read is looked up in the data path first, then used as given;
// a name to write is used as given.
TEST_F(FormatsTest, NamesResolveThroughTheDataPathThenAsGiven) {
    mkdir(path("data").c_str(), 0755);
    mkdir(path("other").c_str(), 0755);
    // The two files differ only in their value, 1 or 2, which tells which of them was opened.
    Bytes in_data{0x7f, 'g', 'r', 'i', 'd', 9, 0, 0, 1};
    Bytes in_other{0x7f, 'g', 'r', 'i', 'd', 9, 0, 0, 2};
    put("data/both.grid", in_data);
    put("other/both.grid", in_other);
    // Put in front so that it is searched before the other folders. The erase at the end of the
    // test removes the first entry by position, so nothing in between may insert before it.
    vx_data_path.insert(vx_data_path.begin(), path("data"));

    // The boxes are made by hand because reader() puts the scratch folder before the name, and a
    // bare "both.grid" would then not be looked up in the data path.
    t_object* sink = box("vxtest/gkeep out");
    for (auto [name, want] : {std::pair<std::string, double>{"both.grid", 1}, {path("other/both.grid"), 2}}) {
        t_object* r = box("#io.grid in " + name);
        ASSERT_TRUE(r) << name;
        p.connect(r, 0, sink, 0);
        pd_bang(&r->ob_pd);
        EXPECT_EQ(take().values, values({want})) << name;
    }
    EXPECT_FALSE(p.obj("#io.grid in vexa-nowhere.grid"));
    // The error quotes the name as it was given, not a path tried in a data folder.
    EXPECT_TRUE(con.has("can't open file 'vexa-nowhere.grid': No such file or directory")) << con.text;

    t_object* w = box("#io.grid out " + path("other/made.grid"));
    ASSERT_TRUE(w);
    pd_float(&w->ob_pd, 4);
    // Eight header bytes and one int32: the file was made in the folder named, although another
    // folder stands first in the data path.
    EXPECT_EQ(get("other/made.grid").size(), 12u);
    vx_data_path.erase(vx_data_path.begin());
}

// ---------------------------------------------------------------- grid files

TEST_F(FormatsTest, GridFilesRoundTripEveryIntegerType) {
    // A record is 8 fixed bytes, 4 for each dimension and then the elements. For "2 3 b" that is 8
    // + 2 * 4 + 6 = 22; the last case has five dimensions and no elements, so 8 + 20 = 28.
    struct Case {
        const char* msg;
        const char* type;
        size_t bytes;  // of the record
    } cases[] = {
        {"2 3 b # 1 2 3 250 251 255", "uint8", 8 + 8 + 6},
        {"3 s # -32768 7 32767", "int16", 8 + 4 + 6},
        {"2 2 i # -2147483648 -1 0 2147483520", "int32", 8 + 8 + 16},
        {"1 1 1 1 0 i #", "int32", 8 + 20},
    };
    t_object* w = writer("#io.grid", "all.grid");
    // The writer appends, so the expected size is a running sum: 22, 40, 72 and 100 bytes.
    size_t total = 0;
    for (const Case& c : cases) {
        p.send(w, 0, c.msg);
        total += c.bytes;
        EXPECT_EQ(get("all.grid").size(), total) << c.msg << ": flushed at the end of each grid";
    }
    EXPECT_EQ(get("all.grid")[5], 9) << "uint8 is written as type 9";
    expect_quiet();
    t_object* r = reader("#io.grid", "all.grid");
    // A second reader on the same file has a position of its own, so both step through the four
    // records side by side.
    t_object* rt = keeping("#io.grid in " + path("all.grid"), "typed");
    // 2147483520 is the largest float32 below 2147483648, so it is the highest int32 value that a
    // float32 holds exactly.
    const Values want[] = {{1, 2, 3, 250, 251, 255}, {-32768, 7, 32767}, {-2147483648., -1, 0, 2147483520.}, {}};
    const char* dims[] = {"Dim[2,3]", "Dim[3]", "Dim[2,2]", "Dim[1,1,1,1,0]"};
    for (int i = 0; i < 4; i++) {
        bang(r);
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), dims[i]);
        EXPECT_EQ(g.type(), "int32") << "announced in cast";
        EXPECT_EQ(g.values, want[i]);
        // Asked before the bang, so it tells the type of the record read last. The first answer is
        // the initial type 2, int32; then come 0 after the uint8 record, 1 after int16 and 2 after
        // int32.
        p.send(rt, 0, "get type");
        bang(rt);
        EXPECT_EQ(take("typed").values, want[i]);
    }
    // said() empties the records of all labels, so the two bangs expected from "out" below are
    // counted from here.
    EXPECT_EQ(said("typed"), (Lines{"type 2", "type 0", "type 1", "type 2"}));
    bang(r);
    bang(r);
    EXPECT_EQ(said(), (Lines{"bang", "bang"}));
    expect_quiet();
}

// Float grids are refused while headers are written and accepted as raw data after "headerless".
// Both kinds of write go to one file, so the sizes also show that the refused grid added no bytes:
// 12 stays 12, then two floats make it 20.
TEST_F(FormatsTest, GridFileWriterBytes) {
    t_object* w = writer("#io.grid", "seven.grid");
    p.send(w, 0, "float 7");
    EXPECT_EQ(get("seven.grid"), (Bytes{0x7f, 'g', 'r', 'i', 'd', 32, 0, 0, 7, 0, 0, 0}));
    p.send(w, 0, "2 f # 1.5 2");
    expect_error("can't write that type of number to a file");
    EXPECT_EQ(get("seven.grid").size(), 12u);
    p.send(w, 0, "headerless");
    p.send(w, 0, "2 f # 1.5 2");
    Bytes b = get("seven.grid");
    ASSERT_EQ(b.size(), 20u);
    float v[2];
    memcpy(v, &b[12], 8);
    EXPECT_EQ(v[0], 1.5f);
    EXPECT_EQ(v[1], 2.f);

    // a writer on a file opened for reading refuses the grid with the system's text
    t_object* r = reader("#io.grid", "seven.grid");
    p.send(r, 0, "float 3");
    // The stream was opened for reading only, so the write fails and the text comes from errno.
    expect_error("can't fwrite: Bad file descriptor");
}

TEST_F(FormatsTest, GridFileHeaderChecks) {
    // a header and its body, from the bytes after the magic
    auto file = [](Bytes after_magic, const char* magic = "grid") {
        // The magic is copied as exactly four characters, without a terminator, so an argument
        // given for it must be at least that long.
        Bytes b(5 + after_magic.size());
        b[0] = 0x7f;
        memcpy(&b[1], magic, 4);
        std::copy(after_magic.begin(), after_magic.end(), b.begin() + 5);
        return b;
    };
    Bytes dimn16 = file({32, 0, 16});
    // Sixteen sizes of four bytes each make the dimension list complete. Without them this case
    // would fail as a short list and not reach the limit on dimensions; 17, in contrast, is
    // refused from the count byte itself.
    dimn16.resize(dimn16.size() + 64, 1);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string error;
    } cases[] = {
        {"magic", {0x7f, 'g', 'r', 'i', 'x', 32, 0, 2},
         "unknown header, can't read grid from file: 7f 67 72 69 78 20 00 02"},
        {"type", file({64, 0, 0}), "unsupported grid type 64 in file"},
        {"reserved", file({32, 1, 0}), "unsupported grid reserved field 1 in file"},
        {"dimn 17", file({32, 0, 17}), "unsupported grid number of dimensions 17 in file"},
        {"dimn 16", dimn16, "too many dimensions"},
        {"short list", file({32, 0, 2, 1, 0, 0, 0, 1}), "can't read dimension list"},
        {"negative", file({32, 0, 1, 0xff, 0xff, 0xff, 0xff}), "Dim: negative dimension"},
        {"huge", file({8, 0, 2, 0, 0, 1, 0, 0, 0, 1, 0}), "grid too big"},
    };
    // The errors follow the order of the header's fields. "negative" holds the size -1, and "huge"
    // holds 65536 x 65536, or 2^32 elements, which is refused although each size is valid by
    // itself.
    for (Case& c : cases) {
        put("bad.grid", c.bytes);
        t_object* r = reader("#io.grid", "bad.grid");
        bang(r);
        expect_error(c.error);
        EXPECT_TRUE(got_nothing()) << c.what;
    }
    // a failed header leaves the position after it: the next bang goes on from there
    put("bad.grid", file({64, 0, 0, 0x7f, 'g', 'r', 'i', 'd', 9, 0, 0, 42}));
    // The first bang uses up the eight bytes of the bad header, and the second finds a complete
    // record of one uint8 element, 42, right behind them.
    t_object* r = reader("#io.grid", "bad.grid");
    bang(r);
    expect_error("unsupported grid type 64 in file");
    bang(r);
    EXPECT_EQ(take().values, values({42}));
}

TEST_F(FormatsTest, GridFileEndsAndShortBodies) {
    put("empty.grid", Bytes{});
    put("five.grid", Bytes{0x7f, 'g', 'r', 'i', 'd'});
    // Fewer than eight bytes, even a correct start of the magic, count as the end of the file and
    // not as a broken header.
    for (const char* name : {"empty.grid", "five.grid"}) {
        t_object* r = reader("#io.grid", name);
        bang(r);
        bang(r);
        EXPECT_EQ(said(), (Lines{"bang", "bang"})) << name;
    }
    expect_quiet();

    // big-endian words are turned around
    put("be.grid", Bytes{0x7f, 'G', 'R', 'I', 'D', 16, 0, 1, 0, 0, 0, 2, 0x01, 0x02, 0x00, 0xff});
    bang(reader("#io.grid", "be.grid"));
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2]");
    // The magic in capitals marks the order: 01 02 is 1 * 256 + 2 = 258, and 00 ff is 255. The
    // size before them is read the same way.
    EXPECT_EQ(g.values, values({258, 255}));

    // a body 3 bytes short: posted, sent with the partial element as 0
    put("short.grid", Bytes{0x7f, 'g', 'r', 'i', 'd', 32, 0, 1, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3});
    t_object* r = reader("#io.grid", "short.grid");
    bang(r);
    expect_error("can't read grid data (body): end of file");
    // Nine of the twelve body bytes exist. The third element has only its first byte, 3, and is
    // sent as 0 rather than as a value made of a part.
    EXPECT_EQ(take().values, values({1, 2, 0}));
    bang(r);
    EXPECT_EQ(said(), Lines{"bang"});

    // a header announcing far more than the file holds still gives the whole grid
    put("long.grid", Bytes{0x7f, 'g', 'r', 'i', 'd', 9, 0, 1, 0, 0, 0x10, 0, 5});
    bang(reader("#io.grid", "long.grid"));
    expect_error("can't read grid data (body): end of file");
    g = take();
    // The size bytes 0, 0, 0x10, 0 say 0x100000 elements and the body has one byte, so the 5 comes
    // first and zeros fill the rest.
    ASSERT_EQ(g.values.size(), 0x100000u);
    EXPECT_EQ(g.values[0], 5);
    EXPECT_EQ(g.values.back(), 0);

    // a writer's file has nothing to read
    bang(writer("#io.grid", "w.grid"));
    // Reading from a stream opened for writing is a failure and not an end of file, hence an error
    // here where an empty file gave a bang.
    expect_error("can't read header: got 0 bytes instead of 8");
}

TEST_F(FormatsTest, GridFileHeaderless) {
    put("ten.raw", Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    t_object* r = reader("#io.grid", "ten.raw");
    p.send(r, 0, "headerless 2 2");
    p.send(r, 0, "type uint8");
    // Ten bytes in grids of four: two full ones, a third with 9 and 10 filled up with zeros, and
    // two more bangs that find the end.
    for (int i = 0; i < 5; i++) bang(r);
    expect_error("can't read grid data (body): end of file");
    // The grids are looked at in place and stay in the list, so the later checks take the newest
    // with back().
    std::vector<KeptGrid>& v = kept["out"];
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].values, values({1, 2, 3, 4}));
    EXPECT_EQ(v[1].values, values({5, 6, 7, 8}));
    EXPECT_EQ(v[2].values, values({9, 10, 0, 0}));
    EXPECT_EQ(v[2].dims(), "Dim[2,2]");
    EXPECT_EQ(said(), (Lines{"bang", "bang"}));

    // sizes given as one nested list, in the creation's message groups
    t_object* nested = keeping("#io.grid in " + path("ten.raw") + ", headerless (1 3), type b", "nested");
    bang(nested);
    KeptGrid n = take("nested");
    EXPECT_EQ(n.dims(), "Dim[1,3]");
    EXPECT_EQ(n.values, values({1, 2, 3}));

    p.send(r, 0, "headerless -1");
    expect_error("Dim: negative dimension");
    p.send(r, 0, "headerless 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    expect_error("too many dimensions");
    p.send(r, 0, "type float64");
    p.send(r, 0, "rewind");
    bang(r);
    expect_error("type 'float64' not available here");
    p.send(r, 0, "type int16");
    p.send(r, 0, "headerless");  // no size: one element
    p.send(r, 0, "rewind");
    bang(r);
    // The first two bytes, 01 02, with the low byte first.
    EXPECT_EQ(kept["out"].back().values, values({0x0201}));
    // Only the last of the ten bytes is left, half an int16, so the element becomes 0.
    p.send(r, 0, "seek_byte 9");
    bang(r);
    expect_error("can't read grid data (body): end of file");
    EXPECT_EQ(kept["out"].back().values, values({0}));
    // headerful again: the header is read from the file
    p.send(r, 0, "headerful");
    p.send(r, 0, "rewind");
    bang(r);
    // The raw data has no magic, and its first eight bytes are quoted as the header that was
    // expected there.
    expect_error("unknown header, can't read grid from file: 01 02 03 04 05 06 07 08");
    p.send(r, 0, "headerful 1");
    expect_error("got 1 args instead of 0");
}

// Raw data carries neither shape nor type. Six floats written as 2 x 3 are read as 3 x 2 because
// the reader is told so, and "type f" says how to take the bytes. Without "cast f" the grid would
// come out as int32 and lose the 0.5.
TEST_F(FormatsTest, GridFileFloatRoundTripHeaderless) {
    t_object* w = writer("#io.grid", "f.raw");
    p.send(w, 0, "headerless");
    p.send(w, 0, "2 3 f # 0.5 -1 3.25 1e10 -0 7");
    t_object* r = reader("#io.grid", "f.raw");
    p.send(r, 0, "headerless 3 2");
    p.send(r, 0, "type f");
    p.send(r, 0, "cast f");
    bang(r);
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[3,2]");
    EXPECT_EQ(g.type(), "float32");
    // The -0 that was written compares equal to 0.
    EXPECT_EQ(g.values, values({0.5, -1, 3.25, 1e10, 0, 7}));
}

// Every cut of a valid file is either read (possibly short) or refused, never more.
TEST_F(FormatsTest, GridFileTruncationsAreRefusedCleanly) {
    t_object* w = writer("#io.grid", "full.grid");
    p.send(w, 0, "2 2 s # 1 2 3 4");
    Bytes full = get("full.grid");
    // The file has 8 + 8 + 8 = 24 bytes. Cuts below 8 end in the fixed header, those from 8 to 15
    // in the dimension list, and those from 16 on in the body.
    for (size_t cut = 0; cut < full.size(); cut++) {
        put("cut.grid", Bytes(full.begin(), full.begin() + long(cut)));
        t_object* r = reader("#io.grid", "cut.grid");
        bang(r);
        // The second bang must not find another grid in what the first one left.
        bang(r);
        std::vector<KeptGrid>& v = kept["out"];
        EXPECT_LE(v.size(), 1u) << cut;
        if (!v.empty()) {
            EXPECT_TRUE(v[0].ended);
            // A body cut short is filled up, so a grid that comes out at all has its four
            // elements.
            EXPECT_EQ(v[0].values.size(), 4u);
        }
        // This must come after the checks, since v refers to a list inside kept. The messages
        // differ from cut to cut and are dropped unread.
        kept.clear();
        records.clear();
        con.clear();
    }
}

// ---------------------------------------------------------------- NetPBM

TEST_F(FormatsTest, NetPBMReadsTheFourKinds) {
    // The file gives the width first and the grid the rows first, so "4 2" becomes Dim[2,4,1]. The
    // P6 raster is built with its length because it contains zero bytes. Text values are not held
    // to the maximum of 255, only to the int32 range: 99999999999 becomes 2147483647.
    struct Case {
        const char* what;
        std::string file;
        const char* dims;
        Values want;
    } cases[] = {
        {"P6", std::string("P6 2 1 255 ") + std::string("\xff\0\0\0\xff\0", 6), "Dim[1,2,3]", {255, 0, 0, 0, 255, 0}},
        {"P5 with comments", "P5\n# made here\n4 2\n# max next\n255\n01234567", "Dim[2,4,1]",
         {48, 49, 50, 51, 52, 53, 54, 55}},
        {"P2 unchecked values", "P2 2 1 255\n-3 300\n", "Dim[1,2,1]", {-3, 300}},
        {"P2 beyond int32", "P2 3 1 255 +7 99999999999 -99999999999", "Dim[1,3,1]",
         {7, 2147483647., -2147483648.}},
        {"P3", "P3\t1 1\r255\n1 2\n 3", "Dim[1,1,3]", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        put("a.pnm", c.file);
        bang(reader("#io.ppm", "a.pnm"));
        KeptGrid g = take();
        EXPECT_EQ(g.dims(), c.dims) << c.what;
        EXPECT_EQ(g.type(), "int32");
        EXPECT_EQ(g.values, c.want) << c.what;
    }
    expect_quiet();
}

// Sizes fail at two levels. 2147483648 still passes as an unsigned number and is refused as a
// dimension, being negative as an int32, while 4294967295 is already too big for the number
// reader. A comment that runs to the end of the file leaves the next number missing.
TEST_F(FormatsTest, NetPBMHeaderErrors) {
    struct Case {
        std::string file, error;
    } cases[] = {
        {"", "error reading header magic"},
        {"GIF89a", "not a pbm/pgm/ppm/pam file (expected 'P')"},
        {"P7 1 1 255 ", "expected one of: P2 P3 P5 P6"},
        {"P4 1 1 ", "expected one of: P2 P3 P5 P6"},
        {"P6 1 1 65535 ", "expected max to be 255 (8 bits per value)"},
        {"P6 2147483648 1 255 ", "Dim: negative dimension"},
        {"P6 4294967296 1 255 ", "error reading header: uint too big"},
        {"P6 4294967295 1 255 ", "error reading header: uint too big"},
        {"P6 1 # to the end", "error reading header: expected uint"},
        {"P6 x", "error reading header: expected uint"},
        {"P2 2 1 255 7 x", "error reading header: not a number"},
        {"P2 2 1 255 7", "error reading header: end of file"},
    };
    for (const Case& c : cases) {
        put("bad.ppm", c.file);
        bang(reader("#io.ppm", "bad.ppm"));
        expect_error(c.error);
    }
}

TEST_F(FormatsTest, NetPBMSeveralImagesAndShortRaster) {
    t_object* w = writer("#io.ppm", "two.ppm");
    p.send(w, 0, "2 3 3 # 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17");
    // One channel selects P5, and a float is cut to an integer before it is stored: 255.9 becomes
    // 255, and -1 wraps to 255 as well.
    p.send(w, 0, "1 2 1 f # 255.9 -1");
    Bytes file = get("two.ppm");
    std::string text(file.begin(), file.end());
    EXPECT_EQ(text.substr(0, 11), "P6\n3 2 255\n");
    EXPECT_EQ(text.size(), 11u + 18 + 11 + 2);
    // The second image starts at 11 + 18 = 29, directly after the first raster. Its own header is
    // again 11 bytes, followed by 2 values.
    EXPECT_EQ(text.substr(29, 10), "P5\n2 1 255");
    t_object* r = reader("#io.ppm", "two.ppm");
    bang(r);
    KeptGrid g = take();
    EXPECT_EQ(g.dims(), "Dim[2,3,3]");
    EXPECT_EQ(g.values, iota(18));
    EXPECT_EQ(g.packets, (std::vector<long>{18})) << "rows gathered by the outlet";
    bang(r);
    EXPECT_EQ(take().values, values({255, 255}));
    bang(r);
    // Unlike a grid file, a picture file at its end gives an error and not a bang.
    expect_error("error reading header magic");

    // a cut in the last row: the complete rows went out, the grid ends short
    put("cut.ppm", std::string("P6 1 2 255\n") + "abcde");
    bang(reader("#io.ppm", "cut.ppm"));
    expect_error("error reading header: end of file");
    g = take();
    // A row is 1 pixel of 3 bytes, so "abc" is complete and "de" is dropped. The missing row is
    // not filled with zeros as a grid file's body would be.
    EXPECT_EQ(g.values, values({'a', 'b', 'c'}));
    // a header claiming a row far longer than the file fails at once
    put("claim.pgm", std::string("P5 700000000 1 255 ") + "abc");
    bang(reader("#io.ppm", "claim.pgm"));
    expect_error("error reading header: end of file");
    g = take();
    // The size is announced before the row is read, so the keeper has the dimensions and no
    // values.
    EXPECT_EQ(g.dims(), "Dim[1,700000000,1]");
    EXPECT_TRUE(g.values.empty());
}

TEST_F(FormatsTest, NetPBMWriter) {
    t_object* w = writer("#io.ppm", "w.ppm");
    p.send(w, 0, "1 2 3 # 256 -1 65 0 1 2");
    Bytes b = get("w.ppm");
    // The header "P6\n2 1 255\n" takes 11 bytes; the values after it are kept modulo 256, so 256
    // is 0 and -1 is 255.
    EXPECT_EQ(Bytes(b.begin() + 11, b.end()), (Bytes{0, 255, 65, 0, 1, 2}));
    struct Case {
        const char* msg;
        const char* error;
    } cases[] = {
        {"2 3 # 1 2 3 4 5 6", "need 3 dimensions"},
        {"2 3 4 #", "need 1 or 3 channels"},
        {"float 5", "need 3 dimensions"},
    };
    for (const Case& c : cases) {
        p.send(w, 0, c.msg);
        expect_error(c.error);
    }
    EXPECT_EQ(get("w.ppm").size(), b.size()) << "refused grids write nothing";
    // round trip, values modulo 256, uint8 and int16 grids alike
    p.send(w, 0, "2 2 1 b # 0 10 200 255");
    p.send(w, 0, "1 2 3 s # 1000 -2 3 4 5 6");
    t_object* r = reader("#io.ppm", "w.ppm");
    bang(r);
    // The picture written at the start of the test is still first in the file and is taken out of
    // the way.
    take();
    bang(r);
    EXPECT_EQ(take().values, values({0, 10, 200, 255}));
    bang(r);
    // 1000 - 3 * 256 = 232, and -2 + 256 = 254.
    EXPECT_EQ(take().values, values({232, 254, 3, 4, 5, 6}));
}

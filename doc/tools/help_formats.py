"""Help patches of the file formats and the display window."""

C = []


def reader(name, suffixes, what, sample, write_note, picture, at_end, extra_msgs=(), extra_ref=(), errors=()):
    ext = sample.split(".")[1]
    out = "/tmp/vexa-help." + ext
    end_note = ("at the end of the file a bang comes out instead of a grid" if at_end == "bang" else
                "at the end of the file it reports the error \"%s\" (rewind reads from the start again)" % at_end)
    return dict(
        names=[name], header=[name + " in " + sample],
        summary="reads and writes " + what,
        does=("Opened with in <file> it reads one grid per bang and sends it; " if name == "#io.grid" else
              "Opened with in <file> it reads one picture per bang and sends it as a grid (rows, columns, channels); ") + end_note +
             ". Opened with out <file> it writes each grid it receives. " + write_note + " Names to read are also looked for in the library's images folder.",
        example="""
a msg 18 124 open in %(s)s , bang
m obj 18 170 %(n)s in %(s)s
e obj 18 200 route2 bang
p obj 18 230 #dim
q obj 18 260 #print size
t text 120 260 <- rows columns channels
z obj 110 230 print end-of-file
w msg 18 310 open out %(o)s , %(pic)s , close
n obj 18 340 %(n)s in %(s)s
t2 text 18 370 writes a picture of 1 row of 2 pixels (red, blue) to %(o)s: a file written is complete once closed
a>m m>e e:1>p p>q e>z w>n
""" % dict(s=sample, n=name, o=out, pic=picture),
        msgs=[("bang", "reads the next picture (the first again after rewind), " + ("a bang at the end of the file" if at_end == "bang" else "at the end: \"%s\"" % at_end)),
              ("rewind", "back to the start of the file"),
              ("seek 0", "the same as rewind"), ("open in " + sample, "opens a file for reading"),
              ("open in %s , bang" % out, "reads back the picture written below (click that first)"),
              ("cast f", "the element type of the grids read (default int32)")] + list(extra_msgs) +
             [("close", "closes the file (a file written is complete once closed)")],
        ref=dict(inlets=["0 - bang: read; grid: write (when opened with out); open, close, rewind, seek, cast" + "".join(extra_ref)],
                 outlets=["0 - grid: each picture read; bang: " + ("the end of the file" if at_end == "bang" else "never (the end of the file is an error)")],
                 args=["1) in or out", "2) file name, with a suffix of " + suffixes + " (one to read is looked for in the library's images folder and in the folder Pd runs in)"],
                 messages=["open <in | out> <file> - opens another file", "bang - reads a picture", "close - closes the file", "rewind - reading starts again at the beginning",
                           "seek 0 - the same as rewind", "cast <type> - element type of the grids read"] + [m[0] + " - " + m[1] for m in extra_msgs],
                 errors=["\"unknown mode\" - the first argument must be in or out",
                         "\"can't open file 'x.png': No such file or directory\" - no such file in the library's images folder nor in the folder Pd runs in"] + list(errors)),
        see=["#io.png in sample.png", "#io.jpeg in sample.jpg", "#io.ppm in sample.ppm", "#io.grid in sample.grid", "vx/suffix_lookup"])


FLOAT_PIC = "\"number type float32 not supported here\" - write uint8, int16 or int32 pictures (#cast i first)"
C.append(reader("#io.png", "png", "PNG pictures", "sample.png",
                "Pictures of 1 to 4 channels (grey, grey and alpha, RGB, RGBA) of 8 bits.", "1 2 3 # 255 0 0 0 0 255", "bang",
                errors=["\"bad signature\" - the file is not a PNG picture", "\"expecting 3 dimensions: rows,columns,channels\" - write pictures only", FLOAT_PIC]))
C.append(reader("#io.jpeg", "jpeg jpg jpe", "JPEG pictures", "sample.jpg",
                "Writes RGB pictures of 8 bits at the quality set with quality (0 to 100); JPEG is lossy, so the colours read back differ a little.", "1 2 3 # 255 0 0 0 0 255", "bang",
                extra_msgs=[("quality 50", "JPEG quality of the pictures written")],
                errors=["\"expecting 3 channels (got 4)\" - JPEG pictures are RGB", FLOAT_PIC]))
C.append(reader("#io.ppm", "ppm pgm pnm pam", "NetPBM pictures (P2 P3 P5 P6)", "sample.ppm",
                "Reads grey and RGB files in text and binary form; writes binary ones (1 channel as P5, 3 as P6).", "1 2 3 # 255 0 0 0 0 255", "error reading header magic",
                errors=["\"error reading header magic\" - the end of the file: every picture was read (rewind)",
                        "\"not a pbm/pgm/ppm/pam file (expected 'P')\" - the file is not a NetPBM picture", "\"need 1 or 3 channels\" - write grey or RGB pictures"]))
g = reader("#io.grid", "grid", "grids in the library's own file format", "sample.grid",
           "Keeps any dimensions and the element types uint8, int16 and int32; float32 grids are refused (#cast i first). headerless reads raw numbers of a known shape.",
           "1 2 3 # 255 0 0 0 0 255", "bang",
           extra_msgs=[("headerless 2 3", "raw numbers without header, in these dimensions"), ("headerful", "files with a header again"),
                       ("type uint8", "element type of headerless files"), ("seek_byte 0", "reading goes on at that byte")],
           errors=["\"unknown header, can't read grid from file: ...\" - the file is not a grid file; use headerless for raw numbers",
                   "\"can't write that type of number to a file\" - float32 grids are not written (the file stays empty): #cast i first"])
g["summary"] = "reads and writes grids in the library's own file format"
g["ref"]["messages"].append("get - answers type as a number (0 uint8, 1 int16, 2 int32, the default)")
C.append(g)

C.append(dict(
    names=["vx/suffix_lookup"],
    summary="which file object handles a file name",
    does="Answers a file name with the name of the class that reads and writes files of its suffix (right-to-left: no suffix, the suffix, the class).",
    example="""
a msg 18 124 symbol photo.JPG
b msg 170 124 symbol notes
m obj 18 170 vx/suffix_lookup
r obj 200 210 print no-suffix
q obj 110 240 print suffix
p obj 18 270 print class
a>m b>m m>p m:1>q m:2>r
""",
    msgs=[("symbol picture.png", "-> #io.png"), ("symbol x.unknown", "suffix known to no class: a bang")],
    ref=dict(inlets=["0 - symbol: a file name"],
             outlets=["0 - symbol: the class name, or bang if no class has that suffix", "1 - symbol: the suffix, in lower case", "2 - symbol: the name, when it has no suffix"],
             args=[], messages=["symbol <name> - looks the name up"], errors=[]),
    see=["#io.png in sample.png", "#io.jpeg in sample.jpg"]))

C.append(dict(
    names=["#io.sdl"], header=["text:#io.sdl out"],
    summary="shows grids in a window; its mouse and keys come back as messages",
    does="Each RGB picture it receives is shown in one shared window, which takes the picture's size. Mouse and key events in the window come out of the outlet. The object is made when you click below, so this patch opens without a window.",
    example="""
a msg 18 124 ; pd-window-here obj 10 10 r sdl-in ; pd-window-here obj 10 40 #io.sdl out ; pd-window-here obj 10 70 print window ; pd-window-here connect 0 0 1 0 ; pd-window-here connect 1 0 2 0
t text 18 250 1) click to make [#io.sdl out] in the subpatch below (a screen of 8 bits per pixel, as SDL's dummy driver has, gives "8 bpp not supported" and no object) |f 30
w obj 18 360 pd window-here
b msg 18 400 open in sample.png , bang
c obj 18 430 #io.png in sample.png
s obj 18 460 s sdl-in
t2 text 18 490 2) show a picture; then move the mouse over the window and press keys: look at the Pd window |f 24
z obj 210 580 s sdl-in
b>c c>s
""",
    msgs=[("title pictures", "window title (one word)", 0, "z"), ("hidecursor", "no mouse cursor over the window", 0, "z"),
          ("setcursor 1", "shows the cursor again (the number is not used)", 0, "z"),
          ("position 2 3 256", "the window sends position <row> <column> <m> when the mouse moves or a button changes, where m adds the key modifiers (shift 1 or 2, control 64 or 128) and the buttons (left 256, middle 512, right 1024). Sent here, it comes out as if from the window", 0, "z"),
          ("keypress 2 3 0 a", "the window sends it when a key is pressed: row, column, modifiers and the key's name (a, space, return ...)", 0, "z"),
          ("keyrelease 2 3 0 a", "... and released; F11, Escape and f switch full screen instead", 0, "z")],
    ref=dict(inlets=["0 - grid (rows, columns, 3): a picture to show; title, hidecursor, setcursor"],
             outlets=["0 - nogrey when the patch loads, then the events of the window: position <row> <column> <m>, keypress <row> <column> <m> <name>, keyrelease <row> <column> <m> <name>; m adds the modifiers (shift 1 or 2, control 64 or 128) and the mouse buttons (left 256, middle 512, right 1024)"],
             args=["1) out (the window is for showing)"],
             messages=["loadbang - sent by Pd as the patch loads: the object answers nogrey on its outlet", "title <word> - window title", "hidecursor - hides the mouse cursor", "setcursor <n> - shows the cursor (the number is not used)",
                       "position / keypress / keyrelease - events: sent to the object they come out as if from the window",
                       "open / close / rewind / seek / cast - the file objects' messages, which the window takes too: it uses no file (rewind and seek say \"Nothing to rewind about...\")"],
             errors=["\"SDL_Init() error: ...\" - no display available", "\"8 bpp not supported\" - the screen has 8 bits per pixel (SDL's dummy driver)", "\"expecting 3 channels: red,green,blue (got 4)\" - pictures must be RGB",
                     "\"got 2 args instead of 1\" - title takes one word", "\"Nothing to rewind about...\" - rewind or seek: the window has no file"]),
    see=["#io.png in sample.png"]))

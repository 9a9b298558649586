"""Help patches of the file formats and the display window."""

C = []


def reader(name, suffixes, what, sample, write_note, extra_msgs=(), extra_ref=(), errors=()):
    return dict(
        names=[name], header=[name + " in " + sample],
        summary="reads and writes " + what,
        does="Opened with in <file> it reads one picture per bang and sends it as a grid (rows, columns, channels); opened with out <file> it writes each grid it receives. " + write_note + " Names to read are also looked for in the library's images folder.",
        example="""
a msg 18 124 open in %s , bang
m obj 18 170 %s in %s
p obj 18 210 #dim
q obj 18 240 #print size
t text 120 240 <- rows columns channels
a>m m>p p>q
""" % (sample, name, sample),
        msgs=[("bang", "reads the next picture (the first again after rewind)"), ("rewind", "back to the start of the file"),
              ("seek 0", "the same as rewind"), ("open in " + sample, "opens a file for reading"), ("cast f", "the element type of the grids read (default int32)")] + list(extra_msgs) +
             [("close", "closes the file (a file written is complete once closed)")],
        ref=dict(inlets=["0 - bang: read; grid: write (when opened with out); open, close, rewind, seek, cast" + "".join(extra_ref)],
                 outlets=["0 - grid: each picture read"],
                 args=["1) in or out", "2) file name; suffixes " + suffixes],
                 messages=["open <in | out> <file> - opens another file", "bang - reads a picture", "close - closes the file", "rewind - reading starts again at the beginning",
                           "seek 0 - the same as rewind", "cast <type> - element type of the grids read"] + [m[0] + " - " + m[1] for m in extra_msgs],
                 errors=["\"unknown mode\" - the first argument must be in or out",
                         "\"can't open file 'x.png': No such file or directory\" - no such file in the library's images folder nor in the folder Pd runs in"] + list(errors)),
        see=["#io.png in sample.png", "#io.jpeg in sample.jpg", "#io.ppm in sample.ppm", "#io.grid in sample.grid", "vx/suffix_lookup"])


C.append(reader("#io.png", "png", "PNG pictures", "sample.png",
                "Pictures of 1 to 4 channels (grey, grey and alpha, RGB, RGBA) of 8 bits.",
                errors=["\"bad signature\" - the file is not a PNG picture", "\"expecting 3 dimensions: rows,columns,channels\" - write pictures only"]))
C.append(reader("#io.jpeg", "jpeg jpg jpe", "JPEG pictures", "sample.jpg",
                "Writes RGB pictures of 8 bits at the quality set with quality (0 to 100).",
                extra_msgs=[("quality 50", "JPEG quality of the pictures written")],
                errors=["\"expecting 3 channels (got 4)\" - JPEG pictures are RGB"]))
C.append(reader("#io.ppm", "ppm pgm pnm pam", "NetPBM pictures (P2 P3 P5 P6)", "sample.ppm",
                "Reads grey and RGB files in text and binary form; writes binary ones (1 channel as P5, 3 as P6).",
                errors=["\"not a pbm/pgm/ppm/pam file (expected 'P')\" - the file is not a NetPBM picture", "\"need 1 or 3 channels\" - write grey or RGB pictures"]))
g = reader("#io.grid", "grid", "grids in the library's own file format", "sample.grid",
           "Keeps any dimensions and element type; headerless reads raw numbers of a known shape.",
           extra_msgs=[("headerless 2 3", "raw numbers without header, in these dimensions"), ("headerful", "files with a header again"),
                       ("type uint8", "element type of headerless files"), ("seek_byte 0", "reading goes on at that byte")],
           errors=["\"unknown header, can't read grid from file: ...\" - the file is not a grid file; use headerless for raw numbers"])
g["summary"] = "reads and writes grids in the library's own file format"
C.append(g)

C.append(dict(
    names=["vx/suffix_lookup"],
    summary="which file object handles a file name",
    does="Answers a file name with the name of the class that reads and writes files of its suffix (right-to-left: no suffix, the suffix, the class).",
    example="""
a msg 18 124 symbol photo.JPG
b msg 170 124 symbol notes
m obj 18 170 vx/suffix_lookup
p obj 18 210 print class
q obj 110 240 print suffix
r obj 200 270 print no-suffix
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
t text 18 250 1) click to make [#io.sdl out] in the subpatch below
w obj 18 280 pd window-here
b msg 18 320 open in sample.png , bang
c obj 18 350 #io.png in sample.png
s obj 18 380 s sdl-in
t2 text 18 410 2) show a picture
b>c c>s
""",
    msgs=[("title my pictures", "window title", 0, "s"), ("hidecursor", "no mouse cursor over the window", 0, "s"), ("setcursor 1", "cursor shape by number", 0, "s"),
          ("position 2 3 1", "sent by the window, and accepted, as mouse position (row column buttons)", 0, "s"),
          ("keypress 97", "the window sends it when a key is pressed", 0, "s"), ("keyrelease 97", "... and released", 0, "s")],
    ref=dict(inlets=["0 - grid (rows, columns, 3): a picture to show; title, hidecursor, setcursor"],
             outlets=["0 - position <row> <column> <buttons>, keypress <code>, keyrelease <code>: events of the window"],
             args=["1) out (the window is for showing)"],
             messages=["title <text> - window title", "hidecursor - hides the mouse cursor", "setcursor <n> - cursor shape", "position / keypress / keyrelease - events, as sent"],
             errors=["\"SDL_Init() error: ...\" - no display available", "\"expecting 3 channels: red,green,blue (got 4)\" - pictures must be RGB"]),
    see=["#io.png in sample.png"]))

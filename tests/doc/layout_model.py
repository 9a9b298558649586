#!/usr/bin/env python3
"""The layout check's model of Pd 0.53 against what pd-gui drew.

The extents below were read from pd-gui 0.53.1 under Xvfb (the canvas items'
coordinates, font size 12, zoom 1), the windows' sizes with xwininfo. Then one patch with one fault of each
kind must give exactly those faults, and the same patch mended none; so
must the fixtures under layout/ of a wire that touches what it passes.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "doc", "tools"))
import pdbox  # noqa: E402

fail = 0


def bad(msg):
    global fail
    print("FAIL: " + msg)
    fail = 1


def expect(got, want):
    """The faults found are those wanted, each one a line of got that holds it."""
    for w in want:
        if not [g for g in got if w in g]:
            bad("the check misses: %s" % w)
    for g in got:
        if not [w for w in want if w in g]:
            bad("the check finds more than there is: %s" % g)


# kind, text as in the file, the box pd-gui drew (x1 y1 x2 y2, a message's flag
# included; a comment by its text)
DRAWN = [
    ("obj", "print", (10, 10, 49, 30)),
    ("obj", "print abcdefghijklmnopqrst", (10, 50, 196, 70)),
    ("obj", "t b", (300, 10, 325, 30)),
    ("obj", "f", (300, 50, 325, 70)),
    ("obj", "f, f 12", (300, 250, 388, 270)),
    ("obj", "print aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg hhhhhhhhh", (10, 10, 399, 45)),
    ("obj", "print " + "a" * 81, (10, 160, 434, 210)),
    ("msg", "1 2 3 4 5 6 7 8 9 0", (10, 90, 152, 110)),
    ("msg", "1", (300, 90, 330, 110)),
    ("msg", "\\; pd dsp 1 \\; pd-x obj 1 2 print", (300, 200, 440, 250)),
    ("msg", "one \\, two \\; three four \\, five", (10, 80, 134, 115)),
    ("text", "one \\, two \\; three four \\, five", (11, 13, 125, 43)),
    ("text", "ab cd ef gh, f 5", (11, 353, 48, 383)),
    ("text", "a" * 93, (11, 253, 433, 283)),
]

for kind, text, want in DRAWN:
    x, y = want[0] - (1 if kind == "text" else 0), want[1] - (3 if kind == "text" else 0)
    b = pdbox.extent(kind, x, y, text)
    got = (b.x1, b.y1, b.x2, b.y2)
    # a comment's text is measured by Tk to a pixel or two
    tol = 2 if kind == "text" else 0
    if any(abs(g - w) > tol for g, w in zip(got, want)):
        bad("[%s %s]: the model says %s, pd-gui drew %s" % (kind, text, got, want))

# Windows as pd-gui 0.53 opened them under Xvfb (xwininfo: the toplevel's
# geometry): the menu bar comes on top of the height the canvas line gives,
# whatever the font; a subpatch opened at load the same.
WINDOWS = [
    ("#N canvas 100 80 760 600 12;", (100, 80, 760, 632)),
    ("#N canvas 40 40 1200 868 10;", (40, 40, 1200, 900)),
    ("#N canvas 300 200 500 400 sub 1;", (300, 200, 500, 432)),
    ("#N canvas 100 100 330 200 12;", (100, 100, 330, 232)),
    # narrower, the menu bar takes two rows
    ("#N canvas 100 100 325 200 12;", (100, 100, 325, 262)),
    ("#N canvas 100 100 300 200 12;", (100, 100, 300, 262)),
]
for line, want in WINDOWS:
    if pdbox.window(line) != want:
        bad("%s: the model opens %s, pd-gui opened %s" % (line, pdbox.window(line), want))

# the largest window that fits, one pixel more each way, and one in Pd's corner
SIZES = """#N canvas 40 40 1200 868 12;
#N canvas 60 60 1201 869 wide 0;
#X restore 10 60 pd wide;
#N canvas 39 10 400 300 corner 0;
#X restore 10 100 pd corner;
#N canvas 0 300 400 300 left 0;
#X restore 10 140 pd left;
"""
expect(pdbox.check("sizes", SIZES), ["(subpatch wide): its window is 1201 x 901, more than a screen holds",
                                     "(subpatch corner): its window opens at 39 10, over Pd's own window"])

FAULTY = """#N canvas 60 60 400 300 12;
#X obj 0 0 cnv 1 400 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;
#X obj 10 60 print one;
#X obj 40 65 print two;
#X obj 200 60 f;
#X obj 226 60 f;
#X msg 10 120 bang;
#X text 10 160 a comment in the way;
#X obj 10 200 print three;
#X obj 350 250 print far;
#X text 200 200 <- at nothing;
#X text 250 120 see also:;
#X obj 250 140 bng 19 250 50 0 empty empty empty 0 -10 0 12 #fcfcfc #000000 #000000;
#X connect 5 0 7 0;
"""
WANT = ["cnv' at 0 0 reaches", "'print one' at 10 60 overlaps obj 'print two'", "'f' at 200 60 touches obj 'f' at 226 60",
        "the wire from msg 'bang' at 10 120 to obj 'print three' at 10 200 crosses text 'a comment in the way'",
        "'print far' at 350 250 reaches", "'<- at nothing' at 201 203 points at no box",
        "'bng' at 250 140 shows no class name"]
got = pdbox.check("faulty", FAULTY)
expect(got, WANT)

MENDED = """#N canvas 60 60 460 300 12;
#X obj 1 1 cnv 1 458 46 empty empty empty 20 12 0 12 #e4e4e4 #404040 0;
#X obj 10 60 print one;
#X obj 100 60 print two;
#X obj 200 60 f;
#X obj 230 60 f;
#X msg 10 120 bang;
#X text 80 160 a comment beside;
#X obj 10 200 print three;
#X obj 350 250 print far;
#X text 110 200 <- at print three;
#X text 250 120 see also:;
#X obj 250 140 bng 19 250 50 0 empty empty empty 0 -10 0 12 #fcfcfc #000000 #000000;
#X text 272 142 [bng];
#X connect 5 0 7 0;
"""
for g in pdbox.check("mended", MENDED):
    bad("a fault where there is none: %s" % g)

# A wire that passes a box or a comment by a pixel looks as if it ended
# there: layout/wire_touches.pd, as pd-gui drew it (its wire to [f] runs a
# pixel above the corner of the message beside [f], its wire to [print] a
# pixel beside the comment); layout/wire_clear.pd is the same with room.
here = os.path.dirname(os.path.abspath(__file__))
touching = os.path.join(here, "layout", "wire_touches.pd")
WANT = ["the wire from obj 't b b' at 10 10 to obj 'f' at 200 60 touches msg '1 2' at 168 60",
        "the wire from obj 't b b' at 10 10 to obj 'print' at 10 130 touches text 'a note'"]
got = pdbox.check(touching)
expect(got, WANT)
for g in pdbox.check(os.path.join(here, "layout", "wire_clear.pd")):
    bad("a fault where there is none: %s" % g)

print("the layout model holds" if not fail else "the layout model is wrong")
sys.exit(fail)

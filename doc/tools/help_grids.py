"""Help patches of the grid objects (python3 doc/tools/help_grids.py)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import helpgen  # noqa: E402

TYPES = "uint8 (b), int16 (s), int32 (i) or float32 (f)"
GET = ("get", "answers every attribute on the outlet")
NOTFOUND = "\"method 'foo' not found for inlet 0 in class '%s'\" - the object has no such message at that inlet"

C = []

C.append(dict(
    names=["#", "@"], header=["# +", "@ +"],
    summary="applies one numeric operator to every element of a grid",
    does="Each element of the left grid is combined with the right operand: a number, or a right grid repeated cyclically over the left one. Unary operators (abs, sqrt ...) ignore the right side. The result has the left grid's shape and type.",
    answers="op",
    example="""
a msg 18 124 3 # 1 2 3
b msg 120 124 100
m obj 18 170 # + 10
p obj 18 210 #print
t text 120 210 <- look at the Pd window: 11 12 13 (after 100: 101 102 103)
c msg 18 260 2 3 # 1 2 3 4 5 6
d msg 180 260 3 # 1 2 3
n obj 18 300 # * (3 # 100 200 300)
q obj 18 330 #print
t2 text 80 330 <- a right grid repeats cyclically
a>m b>m:1 m>p c>n d>n:1 n>q
""",
    msgs=[("op -", "changes the operator"), ("op max", "the larger of the two"), ("op abs", "a unary operator: the right side is ignored"),
          ("op C.*", "complex product: each pair of numbers is one complex number"), ("get op", "answers op on the outlet")],
    ref=dict(inlets=["0 - grid, list or number: the left operand, sent out right away", "1 - grid, list or number: the right operand, kept for the next left grid"],
             outlets=["0 - grid: the result, same shape and type as the left grid"],
             args=["1) operator name (default ignore: passes the left grid unchanged)", "2) right operand: a number or a grid such as (2 2 # 1 2 3 4) (default 0)"],
             messages=["op <name> - the operator: + - * / % div max min & | ^ << >> == != < > <= >= abs sqrt sin C.* C./ and the others of the library", "get op - answers op <name> on the outlet"],
             errors=["\"expected numop name, not 'foo'\" - no operator of that name",
                     "\"same type please (in has int32; r has float32)\" - both sides must have the same element type: use #cast",
                     "\"using C.* requires Dim(...,2) in both inlets but got: left=Dim[3] right=Dim[]\" - a pair operator needs grids whose last dimension is 2"]),
    see=["#fold +", "#scan +", "#outer +", "#inner", "#cast f"]))

C.append(dict(
    names=["#fold"], header=["#fold +"],
    summary="reduces the last dimension of a grid with an operator",
    does="Combines the elements along the last dimension with the operator, from left to right, starting from the seed (without one, from the first element: #fold - of 1 2 3 gives 1 - 2 - 3 = -4): #fold + gives sums of rows, #fold max the maxima. The output has one dimension less.",
    answers="op seed",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
m obj 18 170 #fold +
p obj 18 210 #print
t text 120 210 <- sums of each row: 6 15
a>m m>p
""",
    msgs=[("op *", "products instead of sums"), ("op max", "the largest of each row"), ("seed 100", "the value the fold starts from (then click the grid on the left: 106 115)"), ("get", "answers op and seed, each with its name (seed, a grid attribute, answers 1 when a seed is set, 0 when there is none)")],
    ref=dict(inlets=["0 - grid: the grid to reduce (at least one dimension)"],
             outlets=["0 - grid: one dimension less (the last one is folded)"],
             args=["1) operator name (the seed comes in a message, in the box: [#fold +, seed 10] or [#fold +, seed (2 # 10 20)], or as [seed 10( at its inlet)"],
             messages=["op <name> - the operator", "seed <number> - the starting value. A grid seed (it folds vectors) is given in the box: [#fold +, seed (2 # 10 20)]", "get - answers op and seed (seed: 1 when set, 0 when there is none)"],
             errors=["\"minimum 1 more dimension than the seed (0 vs 0)\" - the grid must have more dimensions than the seed",
                     "\"this Numop doesn't have two arguments\" - a one-sided operator such as abs cannot fold: the box is not made",
                     "\"operator atan2 does not support fold\" - a binary operator without a fold: the grid is refused",
                     "\"got 4 args instead of 1\" - after \"method seed\": [seed 2 # 1 2( in a message box, a grid seed goes into the box instead"]),
    see=["#scan +", "# +", "#inner"]))

C.append(dict(
    names=["#scan"], header=["#scan +"],
    summary="running totals along the last dimension",
    does="Like #fold, but keeps every step: element i of the output is the operator applied to elements 0 .. i of the input row (running sums with +). The shape stays the same.",
    answers="op seed",
    example="""
a msg 18 124 5 # 1 2 3 4 5
m obj 18 170 #scan +
p obj 18 210 #print
t text 120 210 <- 1 3 6 10 15
a>m m>p
""",
    msgs=[("op *", "running products"), ("op max", "running maximum"), ("seed 10", "starting value (then click the grid on the left: 11 13 16 20 25)"), ("get", "answers op and seed, each with its name (seed, a grid attribute, answers 1 when a seed is set, 0 when there is none)")],
    ref=dict(inlets=["0 - grid: the grid to scan"], outlets=["0 - grid: same shape, running results"],
             args=["1) operator name (the seed comes in a message, in the box: [#scan +, seed 10], or as [seed 10( at its inlet; without one it starts from the operator's neutral value: #scan - of 1 2 3 gives -1 -3 -6)"],
             messages=["op <name> - the operator", "seed <number> - the starting value. A grid seed is given in the box: [#scan +, seed (2 # 10 20)]", "get - answers op and seed (seed: 1 when set, 0 when there is none)"],
             errors=["\"minimum 1 more dimension than the right hand\" - the grid needs more dimensions than the seed",
                     "\"this Numop doesn't have two arguments\" - a one-sided operator such as abs cannot scan: the box is not made",
                     "\"operator atan2 does not support scan\" - a binary operator without a scan: the grid is refused"]),
    see=["#fold +", "# +"]))

C.append(dict(
    names=["#store", "@store"],
    summary="keeps a grid and reads from it by index",
    does="The right inlet keeps a grid. An index grid on the left picks elements or whole sub-grids of it (negative indices count from the end), and bang sends the whole grid. An index typed with a fraction is rounded to the nearest whole number, halves away from zero (1.5 is 2, -1.5 is -2); a float32 index grid is refused.",
    answers="op",
    example="""
b msg 18 124 1 2
c msg 80 124 list 2
m obj 18 170 #store (3 4 # 0 1 2 3 4 5 6 7 8 9 10 11)
p obj 18 210 #print
t text 120 210 <- 1 2 picks row 1 column 2: 6 - list 2 picks row 2: 8 9 10 11
b>m c>m m>p
""",
    msgs=[("bang", "sends the whole stored grid"), ("-1 -1", "negative indices count from the end: 11"), ("1.5 2.5", "rounded to 2 3: 11"), ("2 2 # 0 0 2 3", "an index grid: one element per row of indices"),
          ("op +", "with an op, put_at adds instead of replacing"), ("put_at 1 1", "the next right grid is written into the stored one at row 1 column 1 (shows nothing: click 2 # 50 60 next)", 1),
          ("2 # 50 60", "after put_at: written at row 1 columns 1 and 2 (without put_at it replaces the stored grid); then click bang above to see it", 1),
          ("reassign", "the next right grid replaces the stored one again (shows nothing)", 1), ("3 4 # 0", "right inlet: a new grid to keep; then click bang above to see it", 1), ("get op", "answers op")],
    ref=dict(inlets=["0 - grid or list: indices (their last dimension indexes the stored grid's first dimensions); bang: the whole grid", "1 - grid: the grid to keep; put_at and reassign"],
             outlets=["0 - grid: the elements or sub-grids picked"],
             args=["1) grid (optional): the grid kept at creation, e.g. (3 # 1 2 3)"],
             messages=["bang - sends the stored grid", "op <name> - operator used by put_at (default put: replace)", "put_at <indices> - (right inlet) write the next right grid into the stored one at that place", "reassign - (right inlet) the next right grid replaces the stored one", "get op - answers op"],
             errors=["\"got 3 elements in last dimension, expecting <= 2\" - more indices than the stored grid has dimensions",
                     "\"stored grid dims (1) < length of put_at list (2)\" - put_at names more dimensions than the stored grid has",
                     "\"number type float32 not supported here\" - indices are whole numbers: a float32 index grid is refused (# cast int32 first)"]),
    see=["#for 0 1 1", "#redim (2)", "#import"]))

C.append(dict(
    names=["#for", "@for"], header=["#for 0 10 1", "@for 0 10 1"],
    summary="counts from a start to an end by a step, as a grid",
    does="A bang sends the numbers from 'from' up to (not including) 'to' by 'step' as a grid. With vectors it counts in several dimensions at once: #for (0 0) (2 3) (1 1) sends every (row column) pair of a 2 x 3 grid.",
    answers="from to step",
    example="""
a msg 18 124 bang
m obj 18 170 #for 0 10 2
p obj 18 210 #print
t text 120 210 <- 0 2 4 6 8
b msg 18 260 bang
n obj 18 300 #for (0 0) (2 3) (1 1)
q obj 18 340 #print
t2 text 18 370 every index of a 2 x 3 grid: Dim[2 3 2]
a>m m>p b>n n>q
""",
    msgs=[("5", "a number sets 'from' and sends"), ("to 4", "sets the end", 0), ("3", "right inlet: sets 'to'; kept: then click [bang( on the left", 1), ("step 1", "sets the step"), ("from 2", "sets the start"), ("set 2", "sets 'from' without sending"),
          ("-1", "third inlet: sets the step; kept: then click [bang( on the left", 2), ("get", "answers from, to and step, each with its name (grid attributes: each answers 1)")],
    ref=dict(inlets=["0 - bang: send; number or grid: set from and send", "1 - number or grid: to", "2 - number or grid: step"],
             outlets=["0 - grid: the numbers counted (vectors in one more dimension)"],
             args=["1) from", "2) to", "3) step (default 1); all numbers, or all grids of the same size"],
             messages=["bang - send", "set <from> - set from without sending", "from / to / step <value> - the attributes", "get - answers from, to and step (grids: each answers 1)"],
             errors=["\"step must not contain zeroes\" - a step of 0 would never end",
                     "\"dimension mismatch: from:Dim[2] to:Dim[] step:Dim[]\" - from, to and step must be grids of the same size"]),
    see=["#redim (2)", "#store", "# +"]))

C.append(dict(
    names=["#redim", "@redim"], header=["#redim (2 3)", "@redim (2 3)"],
    summary="gives a grid new dimensions, repeating or cutting its elements",
    does="Sends the elements of the incoming grid in the shape given by the dimension list. A grid with too few elements is repeated, one with too many is cut.",
    example="""
a msg 18 124 6 # 1 2 3 4 5 6
m obj 18 170 #redim (3 2)
p obj 18 210 #print
t text 120 210 <- three rows of two
a>m m>p
""",
    msgs=[("list 2 5", "new dimensions: 2 x 5 repeats the six elements; kept: then click the grid on the left", 1), ("list 4", "four elements: the rest is cut; kept: then click the grid on the left", 1), ("3 # 7 8 9", "another grid on the left")],
    ref=dict(inlets=["0 - grid or list: the elements", "1 - list or grid: the new dimension list"],
             outlets=["0 - grid: the elements in the new shape, same type"],
             args=["1) dimension list, e.g. (2 3) or 6 (default: no dimensions, one element)"],
             messages=["list <dims> (right inlet) - the new dimension list"],
             errors=["\"dimension list should be Dim[n], not Dim[2,2]\" - the dimension list must be a plain list of numbers"]),
    see=["#for 0 1 1", "#dim", "#import"]))

C.append(dict(
    names=["#print", "@print"],
    summary="prints a grid on the Pd window",
    does="Prints the dimensions and the elements of each incoming grid, rows on lines of their own, with an optional name as a prefix.",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
b msg 160 124 5 # 1 2 3 4 5
m obj 18 190 #print my-grid
o obj 18 230 print attr
t text 140 190 <- look at the Pd window
a>m b>m m>o
""",
    msgs=[("base 16", "prints in hexadecimal (2 8 10 16)"), ("base 10", "back to decimal"), ("trunc 60", "cuts lines longer than that many characters (0 .. 240)"),
          ("maxrows 1", "prints at most that many rows"), ("name other", "changes the prefix"), ("get maxrows", "answers on the outlet")],
    ref=dict(inlets=["0 - grid or list: the grid to print"], outlets=["0 - attribute answers"],
             args=["1) name (optional): printed in front of each grid"],
             messages=["base <2 | 8 | 10 | 16> - number base", "trunc <0 .. 240> - line length limit", "maxrows <n> - rows printed at most", "name <symbol> - the prefix", "get - answers name and maxrows"],
             errors=["\"base 7 not supported\" - only 2 8 10 16", "\"out of range (not in 0..240 range)\" - trunc takes 0 to 240"]),
    see=["print", "#to_list", "#dim"]))

C.append(dict(
    names=["#finished", "@finished"],
    summary="bangs when a grid has completely arrived",
    does="Sends a bang after the last element of each incoming grid, so that what follows runs once the grid is complete.",
    example="""
a msg 18 124 3 # 1 2 3
m obj 18 170 #finished
p obj 18 210 print done
a>m m>p
""",
    msgs=[("2 2 # 0", "another grid: one bang")],
    ref=dict(inlets=["0 - grid: any grid"], outlets=["0 - bang: after the grid's end"], args=[], messages=[], errors=[]),
    see=["#dim", "#type"]))

C.append(dict(
    names=["#type", "@type"],
    summary="tells the element type of a grid",
    does="Sends the element type of each incoming grid as a symbol: uint8, int16, int32 or float32 (or its one-letter abbreviation with abbr 1).",
    example="""
a msg 18 124 3 # 1 2 3
b msg 130 124 3 f # 1.5 2 3
m obj 18 170 #type
p obj 18 210 print type
a>m b>m m>p
""",
    msgs=[("abbr 1", "answers b s i f instead"), ("abbr 0", "full names"), ("get abbr", "answers abbr")],
    ref=dict(inlets=["0 - grid"], outlets=["0 - symbol: the element type"], args=[], messages=["abbr <0 | 1> - full name or one letter", "get abbr"], errors=[]),
    see=["#cast f", "#dim"]))

C.append(dict(
    names=["#dim", "@dim"],
    summary="tells the dimensions of a grid",
    does="Sends the dimension list of each incoming grid as a one-dimensional int32 grid.",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
m obj 18 170 #dim
p obj 18 210 #print dims
a>m m>p
""",
    msgs=[("5 # 0", "a grid of five elements")],
    ref=dict(inlets=["0 - grid"], outlets=["0 - grid: the dimension list"], args=[], messages=[], errors=[]),
    see=["#type", "#redim (2)"]))

C.append(dict(
    names=["#import", "@import"],
    summary="turns numbers and text into a grid",
    does="Collects numbers, lists and symbols (as their character codes) into grids of the given dimensions; each time enough elements have arrived, the grid is sent. With per_message, each message makes one grid of its own.",
    answers="cast per_message",
    example="""
a msg 18 124 1 2 3
b msg 90 124 4 5 6
m obj 18 170 #import (2 3)
p obj 18 210 #print
t text 120 210 <- one 2 x 3 grid after six numbers
c msg 18 260 symbol hello
n obj 18 300 #import per_message
q obj 18 340 #print
a>m b>m m>p c>n n>q
""",
    msgs=[("reset", "drops the elements collected so far"), ("list 3", "right inlet: new dimensions; kept: then click [1 2 3( on the left", 1), ("cast f", "the element type of the grids made"),
          ("to_ascii 42", "the text of a number as character codes: 52 50, collected like two numbers (then four more make the grid)"), ("per_message", "one grid per message; kept: then click [1 2 3( on the left", 1), ("get", "answers cast and per_message")],
    ref=dict(inlets=["0 - numbers, lists, symbols or grids: the elements", "1 - list: the dimensions of the grids to make; per_message"],
             outlets=["0 - grid: each complete grid"],
             args=["1) dimension list such as (2 3), or per_message (default per_message)", "2) element type (default int32)"],
             messages=["symbol <text> - the text's character codes as elements", "reset - drop the elements collected", "cast <type> - element type", "to_ascii <number> - the number's text as character codes", "per_message - each message gives one grid", "get - answers cast and per_message"],
             errors=["\"target grid size must not be zero\" - dimensions with a 0 would never make a grid"]),
    see=["#to_list", "#redim (2)", "#store"]))

C.append(dict(
    names=["#to_list", "#to_l", "#export_list", "@export_list"], header=["#to_list", "#to_l", "#export_list"],
    summary="sends a grid's elements as a list message",
    does="Turns each incoming grid into one list of its elements (a grid of one element gives a float).",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
m obj 18 170 #to_list
p obj 18 210 print list
a>m m>p
""",
    msgs=[("3 f # 0.5 1.5 2.5", "float elements")],
    ref=dict(inlets=["0 - grid"], outlets=["0 - list: the elements in row order"], args=[], messages=[],
             errors=["\"list too big (...)\" - grids larger than a message can hold are refused"]),
    see=["#to_float", "#to_symbol", "#import"]))

C.append(dict(
    names=["#to_symbol", "#to_s", "#export_symbol", "@export_symbol"], header=["#to_symbol", "#to_s", "#export_symbol"],
    summary="turns a grid of character codes into a symbol",
    does="Reads each element as a character code and sends the text as a symbol; the reverse of #import with a symbol.",
    example="""
a msg 18 124 5 # 104 101 108 108 111
m obj 18 170 #to_symbol
p obj 18 210 print text
a>m m>p
""",
    msgs=[("3 # 86 120 97", "another word")],
    ref=dict(inlets=["0 - grid of character codes"], outlets=["0 - symbol"], args=[], messages=[], errors=[]),
    see=["#import", "#to_list"]))

C.append(dict(
    names=["#to_float", "#to_f", "#export", "@export"], header=["#to_float", "#to_f", "#export"],
    summary="sends each element of a grid as a float",
    does="Sends the elements of each incoming grid one by one as floats, in row order.",
    example="""
a msg 18 124 3 # 10 20 30
m obj 18 170 #to_float
p obj 18 210 print element
a>m m>p
""",
    msgs=[("2 2 # 1 2 3 4", "four floats")],
    ref=dict(inlets=["0 - grid"], outlets=["0 - float: each element"], args=[], messages=[], errors=[]),
    see=["#to_list", "#unpack 2"]))

C.append(dict(
    names=["#inner"], header=["#inner (2 2 # 1 0 0 1)"],
    summary="inner product of two grids (matrix product and more)",
    does="For each vector of the left grid's last dimension and each column of the right grid (its first dimension), combines elements with op and folds the results with fold, from the seed: with * and + this is the matrix product.",
    answers="op fold seed",
    example="""
a msg 18 124 2 # 3 4
m obj 18 170 #inner (2 3 # 1 0 1 0 1 1)
p obj 18 210 #print
t text 120 210 <- 3 4 7
a>m m>p
""",
    msgs=[("2 2 # 0 1 1 0", "a new right grid, kept: it shows nothing until you click 2 # 3 4 on the left, which then comes out as 4 3", 1), ("op max", "combine with max"), ("fold +", "fold with +"), ("seed 100", "start the fold at 100 (then click 2 # 3 4: 103 104 107)"), ("get", "answers op, fold and seed, each with its name (seed, a grid attribute, answers 1 when a seed is set, 0 when there is none)")],
    ref=dict(inlets=["0 - grid: the left operand", "1 - grid: the right operand, kept"], outlets=["0 - grid: left dims without the last, then right dims without the first"],
             args=["1) right grid (default 0)"],
             messages=["op <name> - combining operator (default *)", "fold <name> - folding operator (default +)", "seed <number> - start of the fold (default: none, the fold starts from its operator's neutral value)", "get - answers op, fold and seed (seed: 1 when set, 0 when there is none)"],
             errors=["\"mismatch: left dim #0 is 3, right dim #0 is 2\" - the left grid's last dimension must equal the right grid's first",
                     "\"same type please (in has float32; r has int32)\" - both grids (and the seed) must have the same element type: use #cast",
                     "\"got 4 args instead of 1\" - after \"method seed\": the seed is one number"]),
    see=["#outer +", "#fold +", "# *"]))

C.append(dict(
    names=["#outer", "@outer"], header=["#outer +", "@outer +"],
    summary="every element of one grid with every element of another",
    does="Combines each element of the left grid with each element of the right grid with the operator; the result has the left dimensions followed by the right ones.",
    answers="op",
    example="""
a msg 18 124 3 # 1 2 3
m obj 18 170 #outer * (4 # 1 10 100 1000)
p obj 18 210 #print
t text 120 210 <- a 3 x 4 table
a>m m>p
""",
    msgs=[("op +", "sums instead of products"), ("2 # 0 1", "a new right grid; kept: then click [3 # 1 2 3( on the left", 1), ("get op", "answers op")],
    ref=dict(inlets=["0 - grid: left operand", "1 - grid: right operand, kept"], outlets=["0 - grid: dims of left, then dims of right"],
             args=["1) operator", "2) right grid (default 0)"], messages=["op <name> - the operator", "get op"],
             errors=["\"same type please (in has int32; r has float32)\" - both grids must have the same element type"]),
    see=["#inner", "# +"]))

C.append(dict(
    names=["#cast", "@cast"], header=["#cast f", "@cast f"],
    summary="converts a grid to another element type",
    does="Sends each incoming grid with its elements converted to the element type: uint8 (b), int16 (s), int32 (i) or float32 (f).",
    answers="cast",
    example="""
a msg 18 124 3 f # 1.25 -2.5 300.75
m obj 18 170 #cast i
p obj 18 210 #print
t text 120 210 <- whole numbers, cut toward 0: 1 -2 300
a>m m>p
""",
    msgs=[("cast b", "to uint8: wrapped into 0 .. 255, as the low byte: 1 254 44 (then click the grid)"), ("cast f", "to float32"), ("get cast", "answers the type's number (0 uint8, 1 int16, 2 int32, 4 float32)")],
    ref=dict(inlets=["0 - grid"], outlets=["0 - grid: same shape, new type"], args=["1) element type (default int32): " + TYPES],
             messages=["cast <type> - the element type", "get cast"], errors=["\"unknown number type \"foo\"\" - the type names are uint8 int16 int32 float32 and b s i f"]),
    see=["#type", "# +"]))

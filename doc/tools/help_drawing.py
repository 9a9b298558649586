"""Help patches of the drawing and geometry objects."""

C = []
PIC = "a msg 18 124 bang\ng obj 18 150 #for (0 0) (4 6) (1 1)\nh obj 18 176 #inner (2 3 # 10 0 0 0 10 0)\n"
PIC_T = "t0 text 190 150 a 4 x 6 picture\n"

C.append(dict(
    answers="op color polygon draw omit rule", names=["#draw_polygon", "@draw_polygon"], header=["#draw_polygon", "@draw_polygon"],
    summary="fills a polygon into a picture",
    does="Draws the polygon (a list of row column corners) in the colour into each picture that arrives, combining each covered pixel with the colour by the operator (put replaces).",
    example=PIC + """
m obj 18 210 #draw_polygon put (255 255 255) (3 2 # 0 0 3 0 0 5)
p obj 18 250 #print
t text 18 280 draw a triangle into a gradient and see the numbers change
a>g g>h h>m m>p
""" + PIC_T,
    msgs=[("op +", "adds the colour instead of replacing"), ("4 2 # 0 0 0 5 3 5 3 0", "third inlet: a rectangle, one (row column) corner per row; kept: then click [bang( on the left", 2),
          ("3 # 0 0 99", "right inlet: the colour, one number per channel; kept: then click [bang( on the left", 1), ("get", "answers the attributes, each with its name; a grid attribute (color, polygon) answers 1 when it holds a grid, 0 when it has none")],
    ref=dict(inlets=["0 - grid (rows, columns, channels): the picture", "1 - grid: the colour, one number per channel", "2 - grid (n, 2): the polygon's corners"],
             outlets=["0 - grid: the picture with the polygon"],
             args=["1) operator (default put)", "2) colour (default 0)", "3) polygon (default none)"],
             messages=["op <name> - how the colour combines with the pixel", "color - the colour, one number per channel (a grid on inlet 1)", "polygon - the corners (a grid on inlet 2)", "draw / omit / rule - attributes answered by get", "get"],
             errors=["\"same type please (in has float32; color has int32)\" - the colour must have the picture's element type: #cast it, or the picture", "\"expecting Dim[n,2] polygon\" - the polygon is a list of (row column) pairs",
                     "\"image does not have same number of channels (3) as stored color (1)\" - give the colour one number per channel"]),
    see=["#draw_points", "#draw_image", "#layer"]))

C.append(dict(
    answers="op color points", names=["#draw_points"],
    summary="puts a colour at a list of points of a picture",
    does="Each picture that arrives is sent with the colour combined (by the operator) into the pixels named by the points, one (row column) pair per row.",
    example=PIC + """
m obj 18 210 #draw_points put (9 9 9) (2 2 # 0 0 3 5)
p obj 18 250 #print
a>g g>h h>m m>p
""" + PIC_T,
    msgs=[("op +", "adds the colour"), ("3 # 1 1 1", "right inlet: the colour; kept: then click [bang( on the left", 1), ("3 2 # 1 1 2 2 3 3", "third inlet: the points; kept: then click [bang( on the left", 2), ("get", "answers the attributes, each with its name; a grid attribute (color, points) answers 1 when it holds a grid, 0 when it has none")],
    ref=dict(inlets=["0 - grid: the picture", "1 - int32 grid: the colour", "2 - int32 grid (n, 2): the points"], outlets=["0 - grid: the picture with the points"],
             args=["1) operator (default put)", "2) colour (default 0)", "3) points (default: none, give them before a picture comes)"], messages=["op <name>", "color <grid>", "points <grid>", "get"],
             errors=["\"same type please (in has float32; color has int32)\" - the colour must have the picture's element type: #cast it, or the picture", "\"points should be a 2-D grid\" - one row per point", "\"wrong number of dimensions\" - each point names as many indices as the picture has dimensions besides the colour's"]),
    see=["#draw_polygon", "#store"]))

C.append(dict(
    answers="op image position alpha tile", names=["#draw_image", "@draw_image"],
    summary="pastes one picture into another",
    does="Pastes the image (right inlet) into each picture that arrives at the position (row column), combining pixels by the operator; with alpha 1 its fourth channel blends, with tile 1 it repeats over the whole picture.",
    example=PIC + """
m obj 18 210 #draw_image put (2 2 3 # 99)
p obj 18 250 #print
a>g g>h h>m m>p
""" + PIC_T,
    msgs=[("2 2 3 # 50", "right inlet: another image to paste; kept: then click [bang( on the left", 1), ("2 # 1 3", "third inlet: where the image goes (row column); kept: then click [bang( on the left", 2), ("op +", "add instead of replacing"), ("tile 1", "repeat the image over the picture"), ("tile 0", "once"),
          ("alpha 0", "alpha 1 blends by the image's fourth channel"), ("get", "answers the attributes, each with its name; a grid attribute (image, position) answers 1 when it holds a grid, 0 when it has none")],
    ref=dict(inlets=["0 - grid (rows, columns, channels): the picture", "1 - grid: the image to paste", "2 - int32 grid (2): the position"], outlets=["0 - grid: the picture with the image"],
             args=["1) operator (default put)", "2) image (default: one black pixel)", "3) position (default 0 0), e.g. (2 # 1 3)"],
             messages=["op <name>", "image - the image (a grid on inlet 1)", "position - where it goes (a grid on inlet 2)", "alpha <0 | 1>", "tile <0 | 1>", "get"],
             errors=["\"same type please (in has float32; image has int32)\" - the image must have the picture's element type: #cast it, or the picture", "\"expecting 3 dimensions\" - pictures are (rows, columns, channels)", "\"alpha mode works only with 4 channels in right_hand\" - alpha blending needs an RGBA image"]),
    see=["#layer", "#draw_polygon"]))

C.append(dict(
    names=["#layer", "@layer"],
    summary="lays an RGBA picture over an RGB one",
    does="Blends each left picture (red, green, blue, alpha) over the right RGB picture of the same size, by its alpha channel (0 transparent, 255 opaque).",
    example="""
L obj 250 124 loadbang
t0 text 320 124 <- the picture under it, sent at load |f 38
b msg 250 150 1 2 3 # 0 0 0 200 200 200
a msg 18 200 1 2 4 # 255 0 0 255 255 0 0 0
m obj 200 260 #layer
p obj 200 290 #print
t text 18 320 the first pixel takes the red of the layer (254 0 0: the blend divides by 256), the second stays grey (200 200 200)
L>b b>m:1 a>m m>p
""",
    msgs=[],
    ref=dict(inlets=["0 - grid (rows, columns, 4): the layer", "1 - grid (rows, columns, 3): the picture under it"], outlets=["0 - grid: the blended RGB picture"], args=[], messages=[],
             errors=["\"(red,green,blue,alpha) channels please\" - the left picture needs four channels", "\"same width please\" - both pictures must have the same size"]),
    see=["#draw_image", "#join"]))

for name, verb, arg in (("#scale_by", "enlarges", "2"), ("#downscale_by", "shrinks", "2")):
    C.append(dict(
        answers="scale smoothly" if name == "#downscale_by" else "scale", names=[name, "@" + name[1:]], header=[name + " " + arg, "@" + name[1:] + " " + arg],
        summary=verb + " a picture by whole factors",
        does=("Repeats each pixel factor times down and across." if name == "#scale_by" else "Keeps one pixel out of each block of factor x factor (smoothly: their mean).") + " A factor is one number, or two (rows columns).",
        example="""
a msg 18 124 2 2 1 # 1 2 3 4
m obj 18 170 %s 2
p obj 18 210 #print
a>m m>p
""" % name if name == "#scale_by" else """
a msg 18 124 4 4 1 # 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16
m obj 18 170 #downscale_by 2
p obj 18 210 #print
a>m m>p
""",
        msgs=[("scale 3", "another factor"), ("2 # 2 1", "right inlet: rows and columns apart; kept: then click the grid on the left", 1)] + ([("smoothly 1", "mean of each block instead of one pixel"), ("smoothly 0", "one pixel of each block")] if name == "#downscale_by" else []) + [("get", "answers the attributes, each with its name; the factor (scale) is a grid: it answers 1")],
        ref=dict(inlets=["0 - grid (rows, columns, channels): the picture", "1 - grid: the factor"], outlets=["0 - grid: the scaled picture"],
                 args=["1) factor: a number or (rows columns) (default 2)"] + (["2) the word smoothly (optional): average the blocks; any other word leaves it off"] if name == "#downscale_by" else []),
                 messages=["scale <number> - the factor (a grid on inlet 1 gives rows and columns apart)"] + (["smoothly <0 | 1> - the mean of each block instead of one pixel"] if name == "#downscale_by" else []) + ["get - answers " + ("scale (a grid: 1) and smoothly" if name == "#downscale_by" else "scale (a grid: 1)")],
                 errors=["\"(height,width,chans) please\" - pictures have three dimensions", "\"expecting only one or two numbers\" - the factor is one or two numbers"]),
        see=["#scale_by 2", "#downscale_by 2", "#redim (2)"]))

C.append(dict(
    names=["#border"], header=["#border (1 1 0) (1 1 0)"],
    summary="adds a border of zeros around a picture",
    does="Sends each picture with rows and columns of zeros added: the list of inlet 1 (or the first argument) before, that of inlet 2 (or the second argument) after, one number per dimension (rows, columns, channels).",
    example="""
a msg 18 124 2 2 1 # 1 2 3 4
m obj 18 170 #border (1 1 0) (0 1 0)
p obj 18 210 #print
a>m m>p
""",
    msgs=[("3 # 2 2 0", "second inlet: border before, kept; then click the picture on the left: two rows above, two columns before (Dim[4,5,1])", 1), ("3 # 0 0 0", "third inlet: border after, kept; then click the picture: nothing after (Dim[3,3,1] with the first border before)", 2)],
    ref=dict(inlets=["0 - grid: the picture", "1 - grid: border before (rows columns channels)", "2 - grid: border after"], outlets=["0 - grid: the bordered picture"],
             args=["1) border before (default (1 1): one row and one column)", "2) border after (default (1 1))"], messages=[],
             errors=["\"a picture has 2 or 3 dimensions, not 1\" - a grid that is no picture",
                     "\"border before has 3: a picture of 2 dimensions takes 2 numbers (rows columns)\" - the borders of a picture without channels (the same for \"border after\")",
                     "\"the channel border must be 0: no channels are added\" - the third number of a border"]),
    see=["#join", "#scale_by 2"]))

C.append(dict(
    answers="which_dim", names=["#join", "@join"], header=["#join", "@join"],
    summary="joins two grids along a dimension",
    does="Sends the left grid followed by the right grid along the dimension (default the last one); the other dimensions must be the same.",
    example="""
a msg 18 124 2 2 # 1 2 3 4
b msg 180 124 2 1 # 0 0
m obj 18 170 #join -1 (2 1 # 8 9)
p obj 18 210 #print
b>m:1 a>m m>p
""",
    msgs=[("which_dim 0", "join along rows (then the right grid needs 2 columns)"), ("2 2 # 5 6 7 8", "right inlet: another grid; kept: then click the grid on the left", 1), ("get", "answers which_dim")],
    ref=dict(inlets=["0 - grid", "1 - grid: joined after it"], outlets=["0 - grid"], args=["1) dimension (default -1: the last)", "2) right grid (default 0: give one before a left grid comes)"], messages=["which_dim <n>", "get"],
             errors=["\"same type please (in has float32; r has int32)\" - both grids must have the same element type: #cast one", "\"dimensions mismatch: dim #0, left is 2, right is 1\" - the grids must agree outside the joined dimension", "\"wrong number of dimensions\" - both grids need as many dimensions"]),
    see=["#border", "#layer"]))

C.append(dict(
    answers="dim1 dim2", names=["#transpose", "@transpose"],
    summary="swaps two dimensions of a grid",
    does="Sends each grid with two of its dimensions swapped (default 0 and 1: rows and columns of a matrix).",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
m obj 18 170 #transpose
p obj 18 210 #print
a>m m>p
""",
    msgs=[("1", "second inlet: the first dimension; kept: then click the grid on the left", 1), ("2", "third inlet: the second dimension; kept: then click the grid on the left", 2), ("dim1 0", "the first dimension, as attribute"), ("get", "answers dim1 and dim2")],
    ref=dict(inlets=["0 - grid", "1 - number: first dimension", "2 - number: second dimension"], outlets=["0 - grid"], args=["1) first dimension (default 0)", "2) second dimension (default 1)"],
             messages=["dim1 / dim2 <n>", "get"], errors=["\"would swap dimensions 0 and 2 but this grid has only 2 dimensions\" - choose dimensions the grid has"]),
    see=["#reverse", "#redim (2)"]))

C.append(dict(
    answers="dim1", names=["#reverse"],
    summary="reverses a grid along one dimension",
    does="Sends each grid with the order of one dimension reversed (default 0: upside down for a picture; 1 mirrors it).",
    example="""
a msg 18 124 2 3 # 1 2 3 4 5 6
m obj 18 170 #reverse 1
p obj 18 210 #print
a>m m>p
""",
    msgs=[("0", "right inlet: the dimension; kept: then click the grid on the left", 1), ("get", "answers dim1")],
    ref=dict(inlets=["0 - grid", "1 - number: the dimension"], outlets=["0 - grid"], args=["1) dimension (default 0)"], messages=["dim1 <n>", "get"],
             errors=["\"would reverse dimension 3 but this grid has only 2 dimensions\" - choose a dimension the grid has"]),
    see=["#transpose", "#join"]))

C.append(dict(
    answers="z", names=["#perspective", "@perspective"],
    summary="perspective division of vectors",
    does="Divides the other elements of each vector (last dimension) by its last element and multiplies them by z: (x y w) becomes (x*z/w y*z/w).",
    example="""
a msg 18 124 2 3 # 10 20 2 30 60 3
m obj 18 170 #perspective 100
p obj 18 210 #print
a>m m>p
""",
    msgs=[("z 10", "the factor"), ("get", "answers z")],
    ref=dict(inlets=["0 - grid of vectors"], outlets=["0 - grid: one element less in the last dimension"], args=["1) z (default 256)"], messages=["z <n>", "get"],
             errors=["\"expecting at least one dimension (a grid of vectors)\" - a single number has no vector"]),
    see=["#inner", "#rotatificator"]))

C.append(dict(
    answers="cast", names=["#rotatificator"],
    summary="makes rotation matrices for #inner",
    does="A number on the left sends an n x n matrix that rotates by the angle (right inlet, in hundredths of a degree) in the plane of two axes, scaled by the number, for use with #inner and # /.",
    example="""
a msg 18 124 100
b msg 120 124 9000
t text 180 124 <- the angle: 90 degrees (click it, then 100) |f 20
m obj 18 190 #rotatificator
p obj 18 230 #print
b>m:1 a>m m>p
""",
    msgs=[("axis 0 2 3", "plane of axes 0 and 2 in 3 dimensions"), ("4500", "right inlet: 45 degrees; kept: then click [100( on the left", 1), ("cast f", "element type of the matrix"), ("get", "answers cast")],
    ref=dict(inlets=["0 - number: scale, sends the matrix; axis; cast", "1 - number: angle in hundredths of a degree"], outlets=["0 - grid (n, n): the matrix"],
             args=["1) from axis (default 0)", "2) to axis (default 1)", "3) n (default 2)"], messages=["axis <from> <to> <n>", "cast <type>", "get"],
             errors=["\"from-axis number incorrect\" - axes must be below n", "\"n-axis number incorrect\" - n is not negative"]),
    see=["#inner", "#perspective"]))

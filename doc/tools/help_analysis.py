"""Help patches of the analysis, filtering and signal objects."""

C = []
# a toggle that switches DSP on and off, which no message box does when clicked alone
DSP_SWITCH = """
d obj 18 124 tgl 15 0 empty empty empty 17 7 0 10 #fcfcfc #000000 #000000 0 1
t0 text 40 122 <- DSP on and off
e obj 18 150 list prepend dsp
g obj 18 175 list trim
h obj 18 200 s pd"""
DSP_WIRES = "d>e e>g g>h\n"

C.append(dict(
    answers="op b wrap fold anti seed", names=["#convolve"], header=["#convolve (3 3 # 1 2 1 2 4 2 1 2 1)"],
    summary="convolution of a picture with a kernel (blur, edges ...)",
    does="Combines each pixel's neighbourhood with the kernel (right grid, rows x columns) by op, folds the results by fold from the seed; with * and + this is the usual convolution. The edges wrap around.",
    example="""
a msg 18 124 4 4 # 0 0 0 0 0 9 0 0 0 0 0 0 0 0 0 0
m obj 18 170 #convolve (3 3 # 0 1 0 1 1 1 0 1 0)
p obj 18 210 #print
t text 18 240 one bright pixel spreads into a cross
a>m m>p
""",
    msgs=[("3 3 # 1 1 1 1 1 1 1 1 1", "right inlet: another kernel; kept: then click the grid on the left", 1), ("op max", "max instead of *"), ("fold max", "fold with max"), ("seed 1", "start of each fold"),
          ("wrap 0", "no wrapping: the output is smaller by the kernel's size less one"), ("wrap 1", "wrap around again"), ("get", "answers the attributes, each with its name; a grid attribute (b, the kernel) answers 1 when it holds a grid, 0 when it has none")],
    ref=dict(inlets=["0 - grid (rows, columns, ...): the picture", "1 - grid (rows, columns): the kernel"], outlets=["0 - grid: the result"],
             args=["1) kernel (default: a 1 x 1 kernel of 0, which makes every element 0)"], messages=["op / fold <name> - operators (default * and +)", "seed <number> - start of each fold (default 0)", "b <grid> - the kernel", "wrap <0 | 1> - wrap around the edges", "anti <0 | 1> - kernel centred", "get"],
             errors=["\"same type please (in has float32; b has int32)\" - the kernel must have the picture's element type: #cast it, or the picture", "\"a kernel has two dimensions (rows columns), not 3\" - the kernel is rows x columns: in the box it is not made, at the right inlet the old one stays", "\"grid too small (y): 2 < 3\" - the picture must be as large as the kernel"]),
    see=["#lop_space", "# /", "#inner"]))

C.append(dict(
    answers="reverse r which_dim", names=["#lop_space"], header=["#lop_space 1 128"],
    summary="smooths a grid along a dimension (one-pole low-pass)",
    does="Each element moves the running value toward itself by the weight r out of 256, along one dimension (0: down the columns, 1: along the rows); 256 changes nothing.",
    example="""
a msg 18 124 1 6 # 0 0 256 0 0 0
m obj 18 170 #lop_space 1 128
p obj 18 210 #print
a>m m>p
""",
    msgs=[("r 64", "a slower filter"), ("reverse 1", "runs from the end backwards"), ("which_dim 0", "along the first dimension"), ("list 200", "right inlet: the weight; kept: then click the grid on the left", 1), ("get", "answers the attributes, each with its name; a grid attribute (r) answers 1 when it holds a grid, 0 when it has none")],
    ref=dict(inlets=["0 - grid: at least two dimensions", "1 - grid: weight (one, or one per position)"], outlets=["0 - grid: smoothed"],
             args=["1) dimension (default 0)", "2) weight out of 256 (default 256: every element stays as it is)"], messages=["r <grid>", "reverse <0 | 1>", "which_dim <n>", "get"],
             errors=["\"same type please (in has float32; r has int32)\" - the weight must have the picture's element type: #cast it, or the picture", "\"at least 2 dimensions\" - the grid needs two dimensions", "\"dim number 3 does not exist on 2-dimensional grids\" - which_dim must name a dimension of the grid"]),
    see=["#convolve", "#downscale_by 2"]))

C.append(dict(
    names=["#labelling", "#labeling"],
    summary="finds the regions of a one-channel picture",
    does="Cells that hold exactly 1 are foreground. Each connected region gets a label (2, 3, ...) in the picture sent out; for each region its area, centre and second moments come out while the picture is scanned.",
    example="""
a msg 18 124 3 4 # 1 1 0 0 0 0 0 1 0 0 1 1
m obj 18 170 #labelling
s obj 160 210 print area
r obj 110 240 #print centre
q obj 60 270 #print moments
p obj 18 300 #print labels
a>m m>p m:1>q m:2>r m:3>s
""",
    msgs=[("form 1", "horizontal runs instead: 2 outlets (label picture, row x1 x2). Pd drops the wires of outlets 2 and 3: after form 0 centre and area print nothing until the patch is opened again"),
          ("form 0", "regions, 4 outlets"), ("get form", "answers form on the last outlet (here: print area)")],
    ref=dict(inlets=["0 - grid (rows, columns) or (rows, columns, 1): the picture"],
             outlets=["0 - grid: the labelled picture, after all regions", "1 - grid (2, 2): second moments of each region (form 1: the run: row x1 x2)", "2 - grid (2): its centre", "3 - float: its area"],
             args=["1) form: 0 regions (default), 1 horizontal runs"], messages=["form <0 | 1> - regions or runs; 1 removes outlets 2 and 3, 0 adds them again (Pd drops the wires of removed outlets)", "form_val <0 | 1> - the same number, set without adding or removing outlets", "get form - answers form on the last outlet"],
             errors=["\"requires dim (y,x) or (y,x,1)\" - one-channel pictures only", "\"form must be 0 or 1, not 2\""]),
    see=["#moment", "#centroid"]))

C.append(dict(
    names=["#moment"], header=["#moment 1"],
    summary="weighted mean position or second moments of a picture",
    does="Treats each cell of a one-channel picture as a weight: order 1 sends the mean (row column), order 2 the second moments about the offset.",
    example="""
a msg 18 124 3 3 1 # 0 0 0 0 0 9 0 0 9
m obj 18 170 #moment 1
p obj 18 210 #print
a>m m>p
""",
    msgs=[("order 2", "second moments"), ("2 # 1 1", "right inlet: the point of the second moments; kept: then click the grid on the left", 1), ("order 1", "mean position")],
    ref=dict(inlets=["0 - grid (rows, columns, 1): the weights", "1 - grid (2): the offset"], outlets=["0 - grid: (2) mean, or (2, 2) moments"],
             args=["1) order: 1 or 2 (default 1)"], messages=["order <1 | 2>", "offset - the point (a grid on inlet 1)", "get - answers order and offset (offset, a grid attribute, answers 1 when it holds a grid, 0 when it has none)"],
             errors=["\"number type float32 not supported here\" - integer pictures only: #cast i first", "\"expecting 3 dims\" - pictures are (rows, columns, 1)", "\"expecting 1 channel\"", "\"supports only orders 1 and 2\""]),
    see=["#centroid", "#labelling"]))

C.append(dict(
    names=["#centroid"],
    summary="weighted centre of a one-channel picture",
    does="Sends the weighted mean position (row column) of each picture as a grid, then as two floats.",
    example="""
a msg 18 124 3 3 1 # 0 0 0 0 0 9 0 0 9
m obj 18 170 #centroid
r obj 150 210 print column
q obj 80 240 print row
p obj 18 270 #print
a>m m>p m:1>q m:2>r
""",
    msgs=[("2 2 1 # 1 1 1 1", "even weights: the middle")],
    ref=dict(inlets=["0 - grid (rows, columns, 1)"], outlets=["0 - grid (2): row and column", "1 - float: row", "2 - float: column"], args=[], messages=[],
             errors=["\"expecting 3 dims\"", "\"expecting 1 channel\""]),
    see=["#moment", "#labelling"]))

C.append(dict(
    names=["#cluster_avg"], header=["#cluster_avg 2"],
    summary="counts and averages the vectors of each cluster",
    does="The left grid holds a cluster label (0 .. n-1) for each vector of the right grid; sends how many vectors each cluster has (right outlet) and their mean (left outlet).",
    example="""
L obj 200 124 loadbang
b msg 200 150 4 2 # 0 0 10 10 2 2 20 20
t0 text 200 180 the vectors, sent at load |f 20
a msg 18 124 4 1 # 0 1 0 1
m obj 18 230 #cluster_avg 2
q obj 120 260 #print counts
p obj 18 290 #print means
L>b b>m:2 a>m m>p m:1>q
""",
    msgs=[("3", "middle inlet: number of clusters; kept: then click [4 1 # 0 1 0 1( on the left", 1), ("numClusters 2", "the same, as attribute")],
    ref=dict(inlets=["0 - int32 grid: the labels (dimensions of the vectors' grid, last one 1)", "1 - number: number of clusters", "2 - grid: the vectors"],
             outlets=["0 - grid (clusters, k): means", "1 - grid (clusters): counts; attribute answers"], args=["1) number of clusters (required)"],
             messages=["numClusters <n> - the number of clusters", "r <grid> - the vectors", "counts / sums - the counts and the sums of the last grids (grids: get answers 1 once a grid went through, 0 before)", "get - answers numClusters, r, counts and sums"],
             errors=["\"number type float32 not supported here\" - integer labels and vectors only: #cast i first", "\"got 0 args instead of 1\" - give the number of clusters", "\"value out of range in left grid\" - labels must be below the number of clusters"]),
    see=["#labelling", "#fold +"]))

C.append(dict(
    names=["#grade", "@grade"],
    summary="the order that sorts each row",
    does="Sends for each row the indices of its elements from the smallest to the largest; #store with them sorts.",
    example="""
a msg 18 124 5 # 30 10 50 20 40
m obj 18 170 #grade
p obj 18 210 #print
t text 120 210 <- 1 3 0 4 2
a>m m>p
""",
    msgs=[("2 3 # 3 1 2 9 8 7", "one order per row")],
    ref=dict(inlets=["0 - grid: at least one dimension"], outlets=["0 - int32 grid: indices"], args=[], messages=[], errors=["\"minimum 1 dimension\""]),
    see=["#store", "#fold +"]))

C.append(dict(
    names=["#compress"],
    summary="keeps the elements whose mask is not zero",
    does="Sends the elements of the left one-dimensional grid whose number in the mask (right grid) is not zero.",
    example="""
a msg 18 124 5 # 10 20 30 40 50
m obj 18 170 #compress (5 # 1 0 1 0 1)
p obj 18 210 #print
t text 120 210 <- 10 30 50
a>m m>p
""",
    msgs=[("5 # 0 1 1 0 0", "right inlet: another mask, kept; then click the grid on the left: 20 30", 1)],
    ref=dict(inlets=["0 - grid (n): values", "1 - int32 grid (n): mask"], outlets=["0 - grid: the values kept"], args=["1) mask (default: an empty one, which takes only empty grids)"], messages=[],
             errors=["\"left dimension needs to be the same as right dimension\" - mask and values must be as long", "\"need 1 dimension\""]),
    see=["#store", "# !="]))

C.append(dict(
    answers="cast", names=["#pack", "@pack"], header=["#pack 3", "@pack 3"],
    summary="numbers on its inlets make a grid",
    does="Has one inlet per element; a number on any inlet stores it and sends the whole grid.",
    example="""
a floatatom 18 124
b floatatom 80 124
c floatatom 140 124
m obj 18 170 #pack 3
p obj 18 210 #print
a>m b>m:1 c>m:2 m>p
""",
    msgs=[("5", "stores element 0 and sends"), ("set 9", "stores without sending"), ("bang", "sends the grid"), ("cast f", "element type of the grids sent"), ("get", "answers cast")],
    ref=dict(inlets=["n - number: element n"], outlets=["0 - grid"], args=["1) size: a number or a list of dimensions (default 2)", "2) element type (default int32)"],
             messages=["bang", "set <number>", "cast <type>", "get"], errors=["\"got 3 args instead of at least 0, at most 2\""]),
    see=["#unpack 2", "#import"]))

C.append(dict(
    names=["#unpack"], header=["#unpack 3"],
    summary="each element of a grid on an outlet of its own",
    does="Takes grids of exactly as many elements as it has outlets and sends element i on outlet i, from the right.",
    example="""
a msg 18 124 3 # 10 20 30
m obj 18 170 #unpack 3
r obj 140 210 print c
q obj 80 240 print b
p obj 18 270 print a
a>m m>p m:1>q m:2>r
""",
    msgs=[("3 # 1 2 3", "another grid")],
    ref=dict(inlets=["0 - grid of n elements"], outlets=["n - float: element n"], args=["1) n: number of outlets (default 2)"], messages=[], errors=[]),
    see=["#pack 2", "#to_float"]))

C.append(dict(
    names=["#noise_gate_yuvs"], header=["#noise_gate_yuvs 10"],
    summary="blacks out the dark pixels of a picture",
    does="Each pixel whose first channel is at or below the threshold becomes 0 0 0; the others pass unchanged.",
    example="""
a msg 18 124 1 3 3 # 5 1 1 50 2 2 10 3 3
m obj 18 170 #noise_gate_yuvs 10
p obj 18 210 #print
a>m m>p
""",
    msgs=[("60", "right inlet: the threshold; kept: then click the grid on the left", 1)],
    ref=dict(inlets=["0 - grid (rows, columns, 3)", "1 - number: threshold"], outlets=["0 - grid"], args=["1) threshold (default 0)"], messages=[],
             errors=["\"requires 3 dimensions: dim(y,x,3)\"", "\"requires 3 channels\""]),
    see=["# >", "#labelling"]))

C.append(dict(
    names=["#tabread"], header=["#tabread help-table"],
    summary="reads values of an array by index",
    does="Each element of the incoming grid is an index into the array; sends a float32 grid of the values found. An index below 0 reads the first value, an index past the end the last; a fraction is cut to the whole number below it (2.9 reads index 2).",
    example="""
L obj 18 124 loadbang
r obj 200 124 table help-table 4
a msg 18 150 ; help-table 0 5 6 7 8
t0 text 200 160 the array, filled at load |f 20
b msg 18 210 3 # 3 0 1
m obj 18 250 #tabread help-table
p obj 18 290 #print
t text 80 290 <- 8 5 6
L>a b>m m>p
""",
    msgs=[("set help-table", "reads another array")],
    ref=dict(inlets=["0 - grid of indices; set"], outlets=["0 - float32 grid: the values"], args=["1) array name (default: none, give one with set)"], messages=["set <array> - the array to read"],
             errors=["\"help-tablo: no such array\" - no array of that name (here: a misspelt name)"]),
    see=["#tabwrite help-table", "table t"]))

C.append(dict(
    names=["#tabwrite"], header=["#tabwrite help-table2"],
    summary="writes grids into an array",
    does="Writes the elements of the left grid into the array at the indices that the right grid gives (stored first).",
    example="""
L obj 200 124 loadbang
b msg 200 150 2 # 1 3
t0 text 270 150 <- indices, sent at load |f 14
a msg 18 124 2 # 50 70
m obj 18 210 #tabwrite help-table2
r obj 18 250 table help-table2 4
t text 18 280 writes 50 at index 1 and 70 at index 3: click the table to look
L>b b>m:1 a>m
""",
    msgs=[("2 # 0 2", "right inlet: other indices; kept: then click [2 # 50 70( on the left", 1), ("set help-table2", "writes another array")],
    ref=dict(inlets=["0 - grid: values", "1 - int32 grid: indices"], outlets=[], args=["1) array name (default: none, give one with set)"], messages=["set <array>"],
             errors=["\"need right-hand grid first !\" - send the indices first"]),
    see=["#tabread help-table", "table t"]))

C.append(dict(
    names=["#to~"], header=["#to~ 1"],
    summary="plays grids as an audio signal",
    does="Queues the samples of float32 grids (samples, channels) and plays them on its signal outlets while DSP is on.",
    example=DSP_SWITCH + """
o obj 18 240 osc~ 100
f obj 18 270 #from~ 1
m obj 18 300 #to~ 1
v obj 18 330 env~
w obj 18 360 display
t text 18 390 the grids of [osc~ 100] played again: the level display shows about 97 (dB as env~ counts) while DSP is on
a msg 200 270 64 1 f # 0
t2 text 200 300 silence: one block of zeros |f 22
o>f f>m m>v v>w a>m
""" + DSP_WIRES,
    msgs=[],
    ref=dict(inlets=["0 - float32 grid (samples, channels)"], outlets=["n - signal: channel n"], args=["1) channels (default 1)", "2) capacity in samples, a power of two (default 16384)"], messages=[],
             errors=["\"expecting two dimensions: signal samples, signal channels\"", "\"capacity must be a power of two\""]),
    see=["#from~ 1"]))

C.append(dict(
    names=["#from~"], header=["#from~ 1"],
    summary="turns an audio signal into grids",
    does="Collects the samples of its signal inlets and sends them as float32 grids (samples, channels) while DSP is on.",
    example=DSP_SWITCH + """
o obj 18 240 osc~ 100
m obj 18 270 #from~ 1
p obj 18 300 #dim
l obj 18 330 #to_list
w obj 18 360 display
t text 18 390 while DSP is on, each block of 64 samples comes out as one grid: the display shows its dimensions (64 1)
o>m m>p p>l l>w
""" + DSP_WIRES,
    msgs=[],
    ref=dict(inlets=["n - signal: channel n"], outlets=["0 - float32 grid (samples, channels)"], args=["1) channels (default 1)", "2) capacity (default 0: automatic)"], messages=[],
             errors=["\"capacity must be a power of two (or zero for auto)\""]),
    see=["#to~ 1"]))

proc max {a b} {if {$a>$b} {return $a} {return $b}}
proc gridsee_update {self c x1 y1 sx sy mx1 my1 mx2 my2 bg outline} {
proc vx/tk_button.destroy {self c} {destroy $c.$self}
image create photo vxADDR -width 69 -height 57
vx/tk_button.create vxADDR .xADDR.c 300 200 \[x\]\{y\}
set zut ff000000ff000000ff102030
image create photo vxADDR -data "P6\n2 2\n255\n[binary format H* $zut]"
gridsee_update vxADDR .xADDR.c 100 50 7 11 3 5 3 5 #cccccc #aaaaaa
set zut 2c2c2cffffff
image create photo vxADDR -data "P6\n2 1\n255\n[binary format H* $zut]"
gridsee_update vxADDR .xADDR.c 300 50 7 10 3 5 3 5 #cccccc #aaaaaa
display_update vxADDR .xADDR.c 10 200 #000000 #ffffc8 #aaaaaa 12 "symbol \x7b\[\$\\\\\"\x7d\];"
display_update vxADDR .xADDR.c 200 300 #000000 #ffffc8 #aaaaaa 12 "..."
vx/tk_button.update vxADDR .xADDR.c 300 200 64 32 #ffffff #eeeeee
.xADDR.c itemconfigure vxADDRR -outline #0000ff
.xADDR.c itemconfigure vxADDRTEXT -fill #0000ff
.xADDR.c move vxADDR 10 10
.xADDR.c itemconfigure vxADDRR -outline #aaaaaa
.xADDR.c itemconfigure vxADDRTEXT -fill #000000
.xADDR.c itemconfigure {vxADDRR || vxADDRTEXT} -outline #0000ff
.xADDR.c itemconfigure {vxADDRR || vxADDRTEXT} -outline #aaaaaa
display_update vxADDR .xADDR.c 200 300 #000000 #ffffc8 #aaaaaa 12 "events"
destroy .xADDR ;
pdtk_canvas_new .xADDR 600 450 {+0+0} 0 ;
vx/tk_button.create vxADDR .xADDR.c 300 200 \[x\]\{y\}
set zut 010203
gridsee_update vxADDR .xADDR.c 100 50 6 10 3 5 3 5 #cccccc #aaaaaa
vx/tk_button.update vxADDR .xADDR.c 300 200 64 32 #ffffff #eeeeee

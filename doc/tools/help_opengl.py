"""Help patches of vx/gl and #fft."""

C = []

C.append(dict(
    answers="real sign skip", names=["#fft"],
    summary="discrete Fourier transform of a float32 grid",
    does="Transforms each float32 grid of complex numbers, (rows, columns, 2) or (rows, columns, channels, 2) with the real and imaginary parts last, over rows and columns, or along each row (skip 1); real 1 takes real input (rows, columns) or (rows, columns, channels). Other element types are refused: #cast f first.",
    example="""
a msg 18 124 2 4 2 f # 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0
m obj 18 170 #fft
p obj 18 210 #print
t text 18 240 one impulse: every frequency gets 1
a>m m>p
""",
    msgs=[("sign 1", "inverse transform (unscaled)"), ("sign -1", "forward"), ("skip 1", "along each row only"), ("real 1", "real input"), ("real 0", "complex input"), ("get", "answers the attributes")],
    ref=dict(inlets=["0 - float32 grid: (rows, columns, 2) or (rows, columns, channels, 2), real and imaginary parts last; with real 1 (rows, columns) or (rows, columns, channels)"], outlets=["0 - float32 grid: complex, the same layout"], args=[],
             messages=["sign <-1 | 1> - forward or backward", "skip <0 | 1> - both dimensions or along the rows", "real <0 | 1> - real input", "get"],
             errors=["\"sign should be -1 or +1\"", "\"skip should be 0 or 1\"", "\"number type int32 not supported here\" - float32 grids only: #cast f first",
                     "\"expecting Dim(...,2): real,imaginary (got 3)\" - complex input needs its last dimension 2 (or real 1)",
                     "\"can't do 1-D FFT in real mode, sorry\" - skip 1 takes complex input"]),
    see=["#cast f", "# C.*"]))

C.append(dict(
    no_try=True, names=["vx/gl"],
    summary="OpenGL commands as messages, on the current context",
    does="Each message is one OpenGL or GLU call made at once on the context that is current (an OpenGL window of another library): the selector names the call, its atoms the arguments; queries answer on the outlet. Without a current context nothing can be drawn.",
    example="""
m obj 18 300 vx/gl
p obj 18 340 print gl
t text 18 370 the messages on the right are what a drawing patch sends for each frame, inside its window's render chain. This patch has no OpenGL context: the calls do nothing here
m>p
""",
    msgs=[("clear 16384", "clears the colour buffer"), ("color 1 0 0", "current colour"), ("begin triangles", "starts a primitive"), ("vertex 0 0", "one corner"),
          ("vertex 1 0", "another"), ("vertex 0 1", "and the third"), ("end", "ends the primitive"), ("enable blend", "an OpenGL capability by name"), ("get_string vendor", "answers the driver's name; without a current context (as here) it reports the error \"boo\"")],
    ref=dict(inlets=["0 - one message per OpenGL call: begin end vertex color normal tex_coord rect enable disable clear matrix_mode load_identity translate rotate scale ..."],
             outlets=["0 - the answers of queries"], args=[],
             messages=["<call> <arguments> - the call of that name with the arguments; constants by their names in lower case (triangles, blend). The calls:",
                       "accum / alpha_func / are_textures_resident / array_element / begin / bind_texture / bitmap / blend_equation / blend_func / call_list / call_lists / clear / clear_accum / clear_color / clear_depth / clear_index / clear_stencil / clip_plane / color / color_mask / color_material / copy_pixels / copy_tex_image_1D / copy_tex_image_2D / copy_tex_sub_image_1D / copy_tex_sub_image_2D / copy_tex_sub_image_3D / cull_face / delete_lists / delete_textures / depth_func / depth_mask / depth_range / disable / disable_client_state / draw_arrays / draw_buffer / draw_elements / draw_pixels / edge_flag / enable / enable_client_state / end / end_list / eval_coord / eval_mesh / eval_point / finish / flush / fog / front_face / frustum / gen_lists / gen_textures / get / get_error / get_light / get_map / get_pointer / get_string / get_tex_env / hint / index / index_mask / init_names / is_enabled / is_list / is_texture / light / light_model / line_stipple / line_width / list_base / load_identity / load_matrix / load_name / load_transpose_matrix / logic_op / look_at / map1 / map2 / map_grid / material / matrix_mode / mult_matrix / mult_transpose_matrix / new_list / normal / ortho / pass_through / perspective / pixel_store / pixel_transfer / pixel_zoom / point_size / polygon_mode / polygon_offset / pop_attrib / pop_client_attrib / pop_matrix / pop_name / push_attrib / push_client_attrib / push_matrix / push_name / raster_pos / read_buffer / rect / render_mode / rotate / scale / scissor / select_buffer / shade_model / stencil_func / stencil_mask / stencil_op / tex_coord / tex_env / tex_gen / tex_image / tex_parameter / tex_sub_image / translate / vertex / viewport - the OpenGL and GLU calls of those names"],
             errors=["\"need minimum 1 arg\" - the call needs arguments", "\"what do i do with this ?\" - the call takes a Pd pointer, which a patch cannot give", "\"boo\" - get_string got no text: no OpenGL context is current (the other calls then do nothing)"]),
    see=["#fft"]))

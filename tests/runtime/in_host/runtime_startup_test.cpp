// Start-up installs the library's classes unit by unit, each unit's in its
// fixed order, and each under the base its declaration names.
#include "host_test.hpp"

TEST(RuntimeStartup, InstallsEveryClassInItsOrder) {
    // by unit; "" is the format record, which has no box of its own
    const std::vector<std::string> expected = {
        "<FObject>",
        // grid
        "#cast", "#import", "#to_float", "#to_symbol", "#to_list", "#print", "#store", "#", "#fold", "#scan",
        "#inner", "#outer", "#for", "#finished", "#dim", "#type", "#redim",
        // image
        "#to~", "#from~", "#join", "#grade", "#transpose", "#reverse", "#centroid", "#moment", "#labelling",
        "#perspective", "#border", "#convolve", "#scale_by", "#downscale_by", "#layer", "#draw_polygon",
        "#draw_image", "#draw_points", "#noise_gate_yuvs", "#pack", "#unpack", "#rotatificator",
        "#cluster_avg", "#lop_space", "#tabread", "#tabwrite", "#compress",
        // messages
        "args", "setargs", "attr", "listreverse", "listflatten", "listfind", "listread", "range", "unix_time",
        "parallel_port", "route2", "route3", "shunt", "receives", "class_exists", "list.==", "usertime",
        "systemtime", "tsctime", "vx/error", "vx/sprintf", "#sprintf", "foreach", "vx/canvas_filename",
        "vx/canvas_dollarzero", "vx/canvas_getpos", "vx/canvas_setpos", "vx/canvas_edit_mode",
        "vx/canvas_isselected", "vx/canvas_setgop", "vx/canvas_xid", "vx/canvas_hehehe", "vx/canvas_hohoho",
        "vx/canvas_count", "vx/canvas_index", "vx/canvas_loadbang", "vx/canvas_send", "vx/lol",
        "vx/object_bbox", "vx/string_replace", "vx/string_<", "vx/string_length", "vx/getpid", "vx/getcwd",
        "vx/selector", "vx/find_file", "vx/l2s", "vx/s2l", "vx/sys_gui", "vx/wrap", "inv+", "inv*", "vexa",
        "vx/propertybang", "vx/class_info",
        // expr
        "#expr",
        // patch_gui
        "vx/print", "display", "vx/mouse_spy_proxy", "vx/mouse_spy", "#see", "vx/tk_button",
        // formats
        "vx/suffix_lookup", "", "#io.grid", "#io.ppm",
        // sdl
        "#io.sdl",
        // jpeg
        "#io.jpeg",
        // png
        "#io.png",
        // fft
        "#fft",
        // opengl
        "vx/gl",
    };
    std::vector<std::string> got;
    for (FClass* fc : fclasses_installed) got.push_back(fc->name ? fc->name->s_name : "");
    // the test plug-in's own classes follow the library's
    ASSERT_GE(got.size(), expected.size());
    got.resize(expected.size());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(fclasses_installed.at(0), &ciFObject);
}

// The file formats derive from the format record, which has no box of its
// own; every other class derives from the base record.
TEST(RuntimeStartup, EachClassHasTheBaseItsDeclarationNames) {
    ASSERT_FALSE(fclasses_installed.empty());
    EXPECT_EQ(fclasses_installed[0]->super, nullptr);
    int formats = 0;
    for (FClass* fc : fclasses_installed) {
        if (fc == &ciFObject) continue;
        std::string name = fc->name ? fc->name->s_name : "";
        if (name.rfind("vxtest/", 0) == 0) continue;  // the test plug-in's own
        ASSERT_TRUE(fc->super) << name;
        if (name.rfind("#io.", 0) == 0) {
            formats++;
            EXPECT_EQ(fc->super->name, nullptr) << name;
            EXPECT_EQ(fc->super->super, &ciFObject) << name;
        } else {
            EXPECT_EQ(fc->super, &ciFObject) << name;
        }
    }
    EXPECT_EQ(formats, 5);
}

// Two classes given one position have no order: start-up stops at the unit
// rather than install either.
TEST(RuntimeStartup, TwoClassesAtOnePositionStopTheUnit) {
    StartupUnit unit("clash");
    FClass a(nullptr, nullptr), b(nullptr, nullptr);
    unit.classes.push_back({&a, &ciFObject, 3});
    unit.classes.push_back({&b, &ciFObject, 3});
    size_t before = fclasses_installed.size();
    try {
        unit.run();
        FAIL() << "no error";
    } catch (const Barf& e) {
        EXPECT_NE(e.text.find("start-up unit clash: two classes at position 3"), std::string::npos) << e.text;
    }
    EXPECT_EQ(fclasses_installed.size(), before);
}

// Patch input that would have GL read outside the memory it was given, or
// keep the host busy for minutes: refused before the call.
#include "gl_context.hpp"
#include <GL/gl.h>

namespace vxtest {
namespace {

class GLBounds : public GL {
protected:
    void TearDown() override {
        reset_unpack();
        GL::TearDown();
    }
    static void reset_unpack() {
        for (GLenum p : {GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_ROWS, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES,
                         GL_UNPACK_IMAGE_HEIGHT})
            glPixelStorei(p, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    void tex_image(const std::string& format, const std::string& type, const std::string& grid) {
        send("tex_image", {atoms("texture_2d")[0], atoms("0")[0], atoms("rgba")[0], atoms("0")[0],
                           atoms(format)[0], atoms(type)[0], list_atom(grid)});
    }
};

// The extent under the unpack state is a product of patch numbers: where it
// passes 64 bits it must not wrap around to a size the grid seems to hold.
TEST_F(GLBounds, UnpackStateBeyondAnyGrid) {
    struct { std::vector<const char*> store; const char* format; const char* type; const char* grid; } cases[] = {
        // 16-byte pixels, rows of 2^34 bytes, 2^30 - 64 rows skipped, 65 rows: 2^64 bytes and the last row
        {{"unpack_row_length 1073741824", "unpack_skip_rows 1073741760"}, "rgba", "float", "1 65 #"},
        {{"unpack_row_length 2147483520", "unpack_skip_rows 2147483520"}, "rgba", "float", "2 2 #"},
    };
    for (const auto& c : cases) {
        for (const char* s : c.store) send(std::string("pixel_store ") + s);
        tex_image(c.format, c.type, c.grid);
        EXPECT_TRUE(con.has("method tex_image: $7: the grid holds ")) << c.store[0] << "\n" << con.text;
        con.clear();
        reset_unpack();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The image settings of three-dimensional uploads are not read by the others.
TEST_F(GLBounds, ImageSkipsOnlyCountInThreeDimensions) {
    send("pixel_store unpack_skip_images 1");
    send("pixel_store unpack_image_height 100");
    tex_image("rgba", "unsigned_byte", "2 2 # 1 2 3 4");
    expect_quiet();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Offsets are read from the grid as given; a float offset that no GLint holds
// is refused, not converted.
TEST_F(GLBounds, SubImageOffsetsOutOfRange) {
    send("gen_textures 1");
    std::string name = answers().at(0).substr(5);
    send("bind_texture texture_2d " + name);
    tex_image("rgba", "unsigned_byte", "2 2 # 1 2 3 4");
    for (const char* offsets : {"2 f # 1e10 0", "2 f # 0 -3e9"}) {
        send("tex_sub_image", {atoms("texture_2d")[0], atoms("0")[0], list_atom(offsets), atoms("rgba")[0],
                               atoms("unsigned_byte")[0], list_atom("1 1 # 255")});
        EXPECT_TRUE(con.has("method tex_sub_image: $3: offset ")) << offsets << "\n" << con.text;
        EXPECT_TRUE(con.has(" is out of range")) << con.text;
        con.clear();
    }
    send("tex_sub_image", {atoms("texture_2d")[0], atoms("0")[0], list_atom("2 f # 1.75 0"), atoms("rgba")[0],
                           atoms("unsigned_byte")[0], list_atom("1 1 # 255")});
    expect_quiet();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    send("delete_textures " + name);
}

// Each display-list name is a block GL allocates at once: a range in the
// billions takes the host's memory.
TEST_F(GLBounds, DisplayListRangeIsBounded) {
    send("gen_lists 1048577");
    expect_error("gen_lists", "$1 must be at most 1048576");
    EXPECT_TRUE(answers().empty());
}

}  // namespace
}  // namespace vxtest

// vx/find_file: where a file name leads from a patch: the host's search from
// the patch's folder, the patch's folder itself, the library's data folders,
// the working folder; a bang when nowhere.
#include "patch_objects.hpp"
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
// A file that opens for reading and is not a folder.
static bool readable_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && access(path.c_str(), R_OK) == 0;
}

// A name that the data folders may resolve: relative and without "..", so
// that it cannot reach outside them.
static bool stays_inside(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    size_t b = 0;
    while (b <= name.size()) {
        size_t e = name.find('/', b);
        if (e == std::string::npos) e = name.size();
        if (name.compare(b, e - b, "..") == 0) return false;
        b = e + 1;
    }
    return true;
}

struct FindFile : CanvasObject {
    void _0_symbol(t_symbol* s) {
        t_glist* c = chosen();
        const std::string name = s->s_name;
        char dir[1000], *part = nullptr;
        int fd = open_via_path(canvas_getdir(c)->s_name, s->s_name, "", dir, &part, 1000, 1);
        if (fd >= 0) {
            sys_close(fd);
            return out[0](symprintf("%s/%s", dir, part));
        }
        char path[1000];
        // The host's buffers have fixed sizes: a path that does not fit in
        // them would overrun them or be cut to name another file.
        if (std::strlen(canvas_getdir(c)->s_name) + name.size() + 2 <= sizeof path) {
            canvas_makefilename(c, s->s_name, path, sizeof path);
            if (readable_file(path)) return out[0](gensym(path));
        }
        if (stays_inside(name)) {
            std::string d = vx_find_file(name);
            if (d != name && readable_file(d)) return out[0](gensym(d.c_str()));
        }
        if (readable_file(name)) return out[0](s);
        out[1]();
    }
};
VX_CLASS(FindFile, FObject, messages, VXSelector) {
    c.constructor<&CanvasObject::constructor>(0);
    c.method<&FindFile::_0_symbol>(0, "symbol");
    c.install("vx/find_file", 1, 2);
}
}  // namespace vexa

// vx/propertybang: the Properties menu of an abstraction's box bangs the
// abstraction's own objects instead of opening the host's canvas dialog.
#include "patch_objects.hpp"
#include <map>

namespace vexa {
// Every live object by the canvas it answers for, both in address order.
static std::map<t_glist*, std::map<t_gobj*, int>> propertybang_map;

static void canvas_properties2(t_gobj* z, t_glist* owner) {
    auto it = propertybang_map.find(reinterpret_cast<t_glist*>(z));
    if (it == propertybang_map.end() || it->second.empty()) return canvas_properties(z, owner);
    // A bang may create or delete objects of this canvas: each one still
    // registered when its turn comes is banged.
    std::vector<t_gobj*> objs;
    for (auto& kv : it->second) objs.push_back(kv.first);
    t_glist* key = it->first;
    for (t_gobj* o : objs) {
        auto k = propertybang_map.find(key);
        if (k == propertybang_map.end() || !k->second.count(o)) continue;
        auto* b = reinterpret_cast<BFObject*>(o);
        object_entry(b, "properties", [](FObject* self) { self->out[0](); });
    }
}

struct PropertyBang : FObject {
    t_glist* key = nullptr;
    void constructor() {
        key = canvas_with_env(mom);
        propertybang_map[key][&bself->te.te_g] = 1;
    }
    ~PropertyBang() {
        auto it = propertybang_map.find(key);
        if (it == propertybang_map.end()) return;
        it->second.erase(&bself->te.te_g);
        if (it->second.empty()) propertybang_map.erase(it);
    }
};
VX_CLASS(PropertyBang, FObject, messages, VexaClass) {
    c.constructor<&PropertyBang::constructor>();
    c.install("vx/propertybang", 1, 1);
    class_setpropertiesfn(canvas_class, canvas_properties2);
}
}  // namespace vexa

// Host-free test programs link kernel code that interns names with gensym at
// load time; this is a plain symbol table standing in for the host's.
extern "C" {
#include <m_pd.h>
}
#include <memory>
#include <string>
#include <unordered_map>

extern "C" t_symbol* gensym(const char* s) {
    static std::unordered_map<std::string, std::unique_ptr<t_symbol>> table;
    auto& slot = table[s];
    if (!slot) {
        slot.reset(new t_symbol{});
        auto it = table.find(s);
        slot->s_name = it->first.c_str();
    }
    return slot.get();
}

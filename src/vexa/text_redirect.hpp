// What an object that prints lines of text (the grid printer) offers to the
// objects that own one: its lines go into a stream instead of the console.
// An owner of another subsystem redirects it through this, never through its class.
#pragma once

#include <ostream>

namespace vexa {
struct TextRedirect {
    // Later lines go to s followed by "\n" (null: back to the console). The
    // caller keeps s alive while it stays redirected.
    virtual void redirect(std::ostream* s) = 0;

protected:
    ~TextRedirect() = default;
};
}  // namespace vexa

#pragma once
// Functions of a shared library opened while the program runs (dlopen) rather than linked: the fonts' and the
// pictures' libraries, whose loading would otherwise come before main().

#include <dlfcn.h>

namespace korvalo {

// Points `function` at the library's symbol of that name; false when the library has none.
template <class F>
bool bindSymbol(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

}  // namespace korvalo

// A system library opened the first time a feature needs it, not at launch: sound, HTTP and the
// keyring pull in some sixty libraries between them, which a process would otherwise load before
// its first frame. The functions are looked up by name, in the library and what it depends on.
#pragma once

#include <dlfcn.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace spectra::engine {

class LazyLibrary {
  public:
    // The names are tried in order (a versioned soname first).
    LazyLibrary(std::initializer_list<const char*> names) : names_(names) {}
    ~LazyLibrary() = default;  // left open: its functions may be called until the process ends
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens it once; false when no name opens, with the reason in error().
    bool open() {
        if (tried_) return handle_ != nullptr;
        tried_ = true;
        for (const char* name : names_) {
            handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
            if (handle_ != nullptr) return true;
            const char* why = dlerror();
            error_ = why != nullptr ? why : std::string("cannot open ") + name;
        }
        return false;
    }

    // Fills the pointer with the function of that name; false when it is missing.
    template <class Function>
    bool bind(Function*& function, const char* name) {
        function = handle_ != nullptr ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
        if (function == nullptr && error_.empty()) error_ = std::string("no function ") + name;
        return function != nullptr;
    }

    const std::string& error() const { return error_; }

  private:
    std::vector<const char*> names_;  // string literals
    void* handle_ = nullptr;
    bool tried_ = false;
    std::string error_;
};

}  // namespace spectra::engine

/*
 * Wraps dlopen, dlsym and dlclose, copying the loader's message into error_ when loading or a
 * lookup fails.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const std::string& path) : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle_ == nullptr)
        error_ = dlerror();
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr)
        dlclose(handle_);
}

SharedLibrary::Function SharedLibrary::function(const std::string& symbol) {
    // Clears any older message, so that a null dlerror() below means the symbol exists but its
    // address is null.
    dlerror();
    void* address = dlsym(handle_, symbol.c_str());
    if (address == nullptr) {
        const char* message = dlerror();
        error_ = message != nullptr ? message : "symbol " + symbol + " is null";
    }
    return reinterpret_cast<Function>(address);
}

}  // namespace platform

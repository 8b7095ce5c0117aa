#pragma once

#include <string>

namespace platform {

// A shared library loaded at run time (dlopen, LoadLibrary) and unloaded when
// this object goes. Failures are kept as the loader's own message.
class SharedLibrary {
public:
    // The type in which functions are handed out; callers cast to the real one.
    using Function = void (*)();

    explicit SharedLibrary(const std::string& path);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }

    // The function exported under `symbol`, or null (see error()).
    Function function(const std::string& symbol);

    // What the loader said about the last failure.
    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace platform

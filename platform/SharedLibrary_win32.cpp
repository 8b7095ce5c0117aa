/*
 * Loads, looks up and frees a library through the Windows loader, turning the last error code into
 * text after a failure.
 */
#include "platform/SharedLibrary.h"

#include <windows.h>

namespace platform {

namespace {

std::string lastErrorText() {
    // Read first, since the calls below may replace the thread's last error.
    const DWORD code = GetLastError();
    char* text = nullptr;
    // The system allocates the message and stores its address in `text`, hence the cast; LocalFree
    // releases it once copied.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length > 0 ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    // System messages usually end in "\r\n", which is cut off here.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& path) : handle_(LoadLibraryA(path.c_str())) {
    if (handle_ == nullptr)
        error_ = lastErrorText();
}

SharedLibrary::~SharedLibrary() {
    if (handle_ != nullptr)
        FreeLibrary(static_cast<HMODULE>(handle_));
}

SharedLibrary::Function SharedLibrary::function(const std::string& symbol) {
    const FARPROC address = GetProcAddress(static_cast<HMODULE>(handle_), symbol.c_str());
    if (address == nullptr)
        error_ = lastErrorText();
    return reinterpret_cast<Function>(address);
}

}  // namespace platform

/*
 * Builds the text of `#define` lines that an x64 compile starts from, given a version number and a
 * list of options. The options are first folded into one ClOptions, and the lines are then written
 * from it and the version in a fixed order. What C and C++ share comes first; a C compile returns
 * early, so the lines after that point are for C++ alone.
 */
#include "include_analysis/preprocessor/MsvcPredefines.h"

#include <string_view>

#include "common/Text.h"

namespace preprocessor {

namespace {

// The options that matter here, read once.
struct ClOptions {
    bool cplusplus = true;
    // What follows `std:`, such as "c++17" or "c11"; empty when no option names a standard.
    std::string standard;
    bool conformingCplusplus = false;  // /Zc:__cplusplus
    bool rtti = true;
    bool unwind = false;  // /EHs or /EHa: C++ exceptions
    bool extensions = true;
    bool dllRuntime = false;
    bool debugRuntime = false;
    bool conformingPreprocessor = false;
    bool nativeWchar = true;
};

// A later option overwrites an earlier one, so `/GR-` followed by `/GR` leaves rtti on. `/EHsc`
// sets unwind and `/EHs-` clears it. An option that matches no branch is ignored.
ClOptions readOptions(const std::vector<std::string>& options) {
    ClOptions read;
    for (const std::string& option : options) {
        // Drops the leading '/'. An empty option would make substr throw std::out_of_range, so
        // each needs at least one character.
        const std::string_view name = std::string_view(option).substr(1);
        if (name == "TC" || name == "TP")
            read.cplusplus = name == "TP";
        else if (common::startsWith(name, "std:"))
            read.standard = name.substr(4);
        else if (name == "Zc:__cplusplus" || name == "Zc:__cplusplus-")
            read.conformingCplusplus = name.back() != '-';
        else if (name == "Zc:preprocessor" || name == "Zc:preprocessor-" || name == "experimental:preprocessor")
            read.conformingPreprocessor = name.back() != '-';
        else if (name == "Zc:wchar_t" || name == "Zc:wchar_t-")
            read.nativeWchar = name.back() != '-';
        else if (name == "GR" || name == "GR-")
            read.rtti = name == "GR";
        else if (common::startsWith(name, "EH"))
            read.unwind = name.find_first_of("sa") != std::string_view::npos && name.back() != '-';
        else if (name == "Za" || name == "Ze")
            read.extensions = name == "Ze";
        else if (name == "MD" || name == "MDd" || name == "MT" || name == "MTd" || name == "LD" || name == "LDd") {
            read.dllRuntime = name[1] == 'D';
            // Case matters here: "MDd" ends in 'd', "MD" does not.
            read.debugRuntime = name.back() == 'd';
        }
    }
    return read;
}

// _MSVC_LANG for /std:'s value, as cl 16 gives it; C++14 without one.
const char* cplusplusValue(const std::string& standard) {
    if (standard == "c++17")
        return "201703L";
    if (standard == "c++20")
        return "202002L";
    if (standard == "c++latest")
        return "202004L";
    // "c++14" and any value not listed above land here too.
    return "201402L";
}

}  // namespace

std::string msvcPredefines(unsigned version, const std::vector<std::string>& options) {
    const ClOptions cl = readOptions(options);
    std::string text;
    const auto define = [&text](const std::string& name, const std::string& value) {
        text += "#define " + name + " " + value + "\n";
    };
    define("_MSC_VER", std::to_string(version));
    // 1920 gives 192000000. The ULL suffix makes the product 64 bits wide.
    define("_MSC_FULL_VER", std::to_string(version * 100000ULL));
    define("_MSC_BUILD", "1");
    define("_WIN32", "1");
    define("_WIN64", "1");
    define("_M_X64", "100");
    define("_M_AMD64", "100");
    define("_INTEGRAL_MAX_BITS", "64");
    define("_MT", "1");
    if (cl.dllRuntime)
        define("_DLL", "1");
    if (cl.debugRuntime)
        define("_DEBUG", "1");
    if (cl.extensions)
        define("_MSC_EXTENSIONS", "1");
    // Below 1915 the name stays undefined, which `#ifdef` can tell apart from 0.
    if (version >= 1915)
        define("_MSVC_TRADITIONAL", cl.conformingPreprocessor ? "0" : "1");
    // C leaves before __cplusplus is defined, since headers test that name to tell the languages
    // apart.
    if (!cl.cplusplus) {
        if (cl.standard == "c11" || cl.standard == "c17") {
            define("__STDC__", "1");
            define("__STDC_HOSTED__", "1");
            define("__STDC_VERSION__", cl.standard == "c11" ? "201112L" : "201710L");
        }
        return text;
    }
    const std::string language = cplusplusValue(cl.standard);
    define("_MSVC_LANG", language);
    // With `/std:c++17` alone, _MSVC_LANG is 201703L while __cplusplus stays 199711L;
    // `/Zc:__cplusplus` makes them equal.
    define("__cplusplus", cl.conformingCplusplus ? language : "199711L");
    define("__BOOL_DEFINED", "1");
    define("__STDCPP_THREADS__", "1");
    if (cl.nativeWchar) {
        define("_NATIVE_WCHAR_T_DEFINED", "1");
        define("_WCHAR_T_DEFINED", "1");
    }
    if (cl.rtti)
        define("_CPPRTTI", "1");
    if (cl.unwind)
        define("_CPPUNWIND", "1");
    return text;
}

}  // namespace preprocessor

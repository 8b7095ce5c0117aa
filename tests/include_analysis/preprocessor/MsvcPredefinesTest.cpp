// What --exact takes cl to predefine, which cl itself cannot be asked: a
// table per version and options, and the same names as clang-cl, which
// emulates cl 19.20, answers /clang:-dM /E.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompilerProbe.h"
#include "include_analysis/preprocessor/MsvcPredefines.h"
#include "include_analysis/preprocessor/Token.h"
#include "tests/include_analysis/preprocessor/CompilerDependencies.h"
#include "tests/support/CaseName.h"

namespace preprocessor {
namespace {

// A macro's body as written, or none when it is not defined.
std::optional<std::string> valueOf(const CompilerSetup& setup, const std::string& name) {
    // A null result means the name is not defined, which has to stay distinct from a macro that is
    // defined, whatever its body.
    const Macro* macro = setup.predefined().find(name);
    return macro == nullptr ? std::nullopt : std::make_optional(spell(macro->body));
}

struct PredefinesCase {
    const char* name;
    unsigned version;
    std::vector<std::string> options;
    // Each name with its value, or none where it must not be defined.
    std::map<std::string, std::optional<std::string>> macros;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the case's name instead of the raw bytes of the struct.
void PrintTo(const PredefinesCase& c, std::ostream* out) {
    *out << c.name;
}

class MsvcPredefinesTest : public testing::TestWithParam<PredefinesCase> {};

// Builds the setup from the case's version and options and compares just the names the case lists;
// other predefined macros are not looked at. The dialect's C++ flag must agree with whether
// __cplusplus is defined, so the /TC cases check it as false.
TEST_P(MsvcPredefinesTest, AreThoseClSetsForTheVersionAndOptions) {
    const PredefinesCase& c = GetParam();
    const CompilerSetup setup("cl", c.options, CompilerDriver::cl, c.version);
    for (const auto& [name, value] : c.macros)
        EXPECT_EQ(valueOf(setup, name), value) << name;
    EXPECT_EQ(setup.dialect().cplusplus, valueOf(setup, "__cplusplus").has_value());
    EXPECT_FALSE(setup.isClang());
    EXPECT_TRUE(setup.systemFolders().empty());
}

// Stands in a case's map for a name that must be absent; it compares equal to the empty optional
// valueOf() returns.
const std::nullopt_t kUndefined = std::nullopt;

// In the cases _MSC_FULL_VER is the version followed by five zeros, so 1930 gives 193000000.
// _MSVC_LANG follows /std, while __cplusplus stays 199711L unless /Zc:__cplusplus is given. /MD
// brings _DLL and /MTd brings _DEBUG without _DLL. /GR- removes _CPPRTTI, /Za removes
// _MSC_EXTENSIONS, and /EHsc or /EHa adds _CPPUNWIND. _MSVC_TRADITIONAL is 1 by default at 1920, 0
// with /Zc:preprocessor, and undefined at 1900. One option is spelled with a dash, since both
// prefixes must be read alike.
INSTANTIATE_TEST_SUITE_P(
    Cases, MsvcPredefinesTest,
    testing::Values(PredefinesCase{"CplusplusByDefault",
                                   kDefaultMsvcVersion,
                                   {"/TP"},
                                   {{"_MSC_VER", "1920"},
                                    {"_MSC_FULL_VER", "192000000"},
                                    {"_WIN32", "1"},
                                    {"_WIN64", "1"},
                                    {"_M_X64", "100"},
                                    {"_M_AMD64", "100"},
                                    {"_MSVC_LANG", "201402L"},
                                    {"__cplusplus", "199711L"},
                                    {"_MSC_EXTENSIONS", "1"},
                                    {"_CPPRTTI", "1"},
                                    {"_CPPUNWIND", kUndefined},
                                    {"_MT", "1"},
                                    {"_DLL", kUndefined},
                                    {"_DEBUG", kUndefined},
                                    {"_MSVC_TRADITIONAL", "1"}}},
                    PredefinesCase{"NewerWithStandardAndRuntime",
                                   1930,
                                   {"/std:c++17", "-Zc:__cplusplus", "/EHsc", "/GR-", "/MD", "/TP"},
                                   {{"_MSC_VER", "1930"},
                                    {"_MSC_FULL_VER", "193000000"},
                                    {"_MSVC_LANG", "201703L"},
                                    {"__cplusplus", "201703L"},
                                    {"_CPPUNWIND", "1"},
                                    {"_CPPRTTI", kUndefined},
                                    {"_DLL", "1"},
                                    {"_MT", "1"}}},
                    PredefinesCase{"LatestStrictDebug",
                                   kDefaultMsvcVersion,
                                   {"/std:c++latest", "/Za", "/MTd", "/EHa", "/Zc:preprocessor", "/TP"},
                                   {{"_MSVC_LANG", "202004L"},
                                    {"__cplusplus", "199711L"},
                                    {"_MSC_EXTENSIONS", kUndefined},
                                    {"_DEBUG", "1"},
                                    {"_DLL", kUndefined},
                                    {"_CPPUNWIND", "1"},
                                    {"_MSVC_TRADITIONAL", "0"}}},
                    PredefinesCase{"C",
                                   1900,
                                   {"/TC"},
                                   {{"_MSC_VER", "1900"},
                                    {"_WIN64", "1"},
                                    {"__cplusplus", kUndefined},
                                    {"_MSVC_LANG", kUndefined},
                                    {"_CPPRTTI", kUndefined},
                                    {"__STDC_VERSION__", kUndefined},
                                    {"_MSVC_TRADITIONAL", kUndefined}}},
                    PredefinesCase{"C17",
                                   kDefaultMsvcVersion,
                                   {"/std:c17", "/TC"},
                                   {{"__STDC__", "1"}, {"__STDC_VERSION__", "201710L"}, {"__cplusplus", kUndefined}}}),
    testsupport::caseName<PredefinesCase>);

#ifndef _WIN32
// The macros of cl's that clang-cl sets as cl does for these options.
// clang-cl's __cplusplus follows the standard, as cl's only does with
// /Zc:__cplusplus (and for /std:c++latest it is C++23's); it ignores /Za.
TEST(MsvcPredefinesAgreementTest, NameWhatClangClPredefines) {
    if (!hasCompiler("clang-cl-14"))
        GTEST_SKIP() << "no clang-cl-14";
    const std::string clangCl = findProgram("clang-cl-14", "/");
    // Failure messages name a set by its first option, so no set may be empty.
    const std::vector<std::vector<std::string>> optionSets = {
        {"/TP"},
        {"/std:c++17", "/Zc:__cplusplus", "/EHsc", "/GR-", "/MD", "/TP"},
        {"/std:c++20", "/Zc:__cplusplus", "/MTd", "/EHa", "/TP"},
        {"/std:c++14", "/MDd", "/TP"},
        {"/TC"},
    };
    // A name undefined on both sides counts as agreement, as _DLL does under /TP alone: valueOf()
    // gives an empty optional for each. The list therefore checks which macros are absent as well
    // as the values of those present.
    const std::vector<std::string> names = {"_MSC_VER",
                                            "_MSC_FULL_VER",
                                            "_MSC_BUILD",
                                            "_WIN32",
                                            "_WIN64",
                                            "_M_X64",
                                            "_M_AMD64",
                                            "_INTEGRAL_MAX_BITS",
                                            "_MSVC_LANG",
                                            "__cplusplus",
                                            "_CPPRTTI",
                                            "_CPPUNWIND",
                                            "_MT",
                                            "_DLL",
                                            "_DEBUG",
                                            "_MSC_EXTENSIONS",
                                            "_NATIVE_WCHAR_T_DEFINED",
                                            "_WCHAR_T_DEFINED",
                                            "__BOOL_DEFINED",
                                            "__STDCPP_THREADS__"};
    // The compiler's own folders are its built-in headers alone: those of
    // INCLUDE are a command's, not the compiler's.
    setenv("INCLUDE", "/usr/include", 1);  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
    for (const std::vector<std::string>& options : optionSets) {
        std::vector<std::string> asked = options;
        // The target goes into clang-cl's copy alone. It makes clang-cl answer for 64-bit Windows
        // whatever the host is, which is what the cl table assumes with _WIN64 and _M_X64.
        asked.insert(asked.begin(), "--target=x86_64-pc-windows-msvc");
        const CompilerSetup clang(clangCl, asked, CompilerDriver::clangCl);
        // The default version is 1920, the one clang-cl emulates, so _MSC_VER and _MSC_FULL_VER
        // can be compared as well.
        const CompilerSetup cl("cl", options, CompilerDriver::cl, kDefaultMsvcVersion);
        EXPECT_TRUE(clang.isClang());
        // A count of one shows that /usr/include, put into INCLUDE above, was not taken for a
        // folder of the compiler.
        EXPECT_EQ(clang.systemFolders().size(), 1U);
        for (const std::string& folder : clang.systemFolders())
            EXPECT_TRUE(std::filesystem::exists(folder + "/stddef.h")) << folder;
        const bool conforming = std::find(options.begin(), options.end(), "/Zc:__cplusplus") != options.end();
        for (const std::string& name : names) {
            // Skips the comparison for the three option sets without /Zc:__cplusplus. Under
            // /std:c++14, for example, cl keeps 199711L while clang-cl reports the standard's own
            // value.
            if (name == "__cplusplus" && !conforming)
                continue;
            EXPECT_EQ(valueOf(cl, name), valueOf(clang, name)) << name << " with " << options.front();
        }
    }
    // INCLUDE belongs to the whole process and would otherwise reach tests that run later. The
    // checks since setenv are EXPECTs, which do not return from the test, so a mismatch still
    // arrives here.
    unsetenv("INCLUDE");  // NOLINT(concurrency-mt-unsafe): the test runs on one thread
}
#endif

// A query only the compiler could answer is 0 for cl, and asking runs nothing.
TEST(MsvcPredefinesAgreementTest, ClAnswersNoQuery) {
    // The query is put with ask() first and then read back with known(), the same order a setup
    // for a real compiler needs before it has an answer to give.
    const CompilerSetup cl("cl", {"/TP"}, CompilerDriver::cl, kDefaultMsvcVersion);
    cl.ask({"__has_cpp_attribute(nodiscard)"});
    EXPECT_EQ(cl.known("__has_cpp_attribute(nodiscard)"), 0);
}

}  // namespace
}  // namespace preprocessor

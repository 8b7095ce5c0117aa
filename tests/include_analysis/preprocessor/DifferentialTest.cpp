/*
 * Generates random header trees and checks that walking them opens the same files, in the same
 * order, as a real compiler. For each seed a TreeWriter fills a temporary folder with headers and
 * a main.cpp, then draws compiler arguments from the same random stream. The compiler's own
 * dependency list is the expected result. One test walks each tree as a single unit; the other
 * walks six units over one tree in one run, on one thread and then on six.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/ExactScan.h"
#include "tests/include_analysis/preprocessor/CompilerDependencies.h"
#include "tests/support/TempDir.h"

namespace preprocessor {
namespace {

constexpr int kHeaders = 10;
constexpr int kMacros = 5;
constexpr unsigned kSeeds = 40;

// Writes a small tree of headers whose includes hide behind #if logic of
// every kind: defined, macro values, function-like macros, macros that
// expand to `defined` (object-like, and function-like given a name that
// stays), arithmetic signed and unsigned, shifts, ?:, a
// division by zero where && and || skip it, character constants,
// __has_include, guards, #pragma once, computed includes, #include_next.
class TreeWriter {
public:
    // Each header's folder is drawn before a header is written, because include() looks up the
    // folders of headers later in the index order. The folder object is held by reference and must
    // outlive the writer.
    TreeWriter(unsigned seed, const testsupport::TempDir& dir) : random_(seed), dir_(dir) {
        for (int i = 0; i < kHeaders; ++i)
            folders_.push_back(pick({"inc1/", "inc2/", "sub/"}));
    }

    void write() {
        // Index order matters: header(i) appends to guards_, which include() reads by header
        // index.
        for (int i = 0; i < kHeaders; ++i)
            dir_.write(folders_[static_cast<std::size_t>(i)] + name(i), header(i));
        // When next.h is first included, FROM_NEXT is still undefined while inc2/next.h is read,
        // so nothing more opens. A second inclusion finds it 1 and opens h9.h. This relies on inc1
        // coming before inc2 in the search order, as arguments() lists them.
        dir_.write("inc1/next.h", "#include_next <next.h>\n#define FROM_NEXT 1\n");
        dir_.write("inc2/next.h", "#if FROM_NEXT\n#include \"" + name(kHeaders - 1) + "\"\n#endif\n");
        std::string main =
            "#define F(x) ((x) + 1)\n#define DEF(m) defined(m)\n#define STR(x) #x\n#define XSTR(x) STR(x)\n";
        for (int i = 0; i < kMacros; ++i)
            main += "#define HAS_M" + std::to_string(i) + " defined(M" + std::to_string(i) + ")\n";
        main += blocks(-1, 0, 4);
        dir_.write("main.cpp", main);
    }

    // Each call draws on from random_, so later calls give new macro lists over the same tree. -I
    // is written both joined to its folder and as a separate argument.
    std::vector<std::string> arguments() {
        const std::string root = dir_.path().string();
        std::vector<std::string> list{"-std=c++17", "-I" + root + "/inc1", "-I", root + "/inc2",
                                      "-iquote" + root + "/sub"};
        for (int i = 0; i < kMacros; ++i) {
            if (chance(3))
                list.push_back("-DM" + std::to_string(i) + (chance(2) ? "=" + number() : ""));
        }
        return list;
    }

private:
    static std::string name(int index) { return "h" + std::to_string(index) + ".h"; }

    bool chance(int oneIn) { return std::uniform_int_distribution<int>(0, oneIn - 1)(random_) == 0; }
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string pick(std::vector<std::string> choices) {
        return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
    }
    std::string macro() { return "M" + std::to_string(below(kMacros)); }
    // Sign, base and type change how a condition comes out: -1 < 3u is false, because -1 is
    // converted to a huge unsigned value, and 010 is eight.
    std::string number() {
        return pick({"0", "1", "2", "7", "-1", "-3", "3u", "0x10", "010", "'a'", "'\\0'", "100000"});
    }

    std::string operand(int depth) {
        // At depth 3 a leaf is forced, which ends the recursion between operand() and
        // expression(); before that, one draw in three stops early.
        if (depth > 2 || chance(3)) {
            switch (below(9)) {
            case 0: return "defined(" + macro() + ")";
            case 1: return "defined " + macro();
            // DEF's argument is expanded before `defined` sees it, so an M0 with the value 7 would
            // become defined(7). F with no parenthesis after it and NEVER_DEFINED both stay as
            // names; the first gives 1, the second 0.
            case 2: return chance(2) ? "HAS_" + macro() : pick({"DEF(F)", "DEF(NEVER_DEFINED)"});
            case 3: return "F(" + macro() + ")";
            case 4: return "__has_include(\"" + name(below(kHeaders)) + "\")";
            case 5: return "__has_include(<" + name(below(kHeaders)) + ">)";
            case 6: return "__has_include(\"missing.h\")";
            case 7: return macro();
            default: return number();
            }
        }
        return expression(depth + 1);
    }

    std::string expression(int depth) {
        const std::string a = operand(depth);
        const std::string b = operand(depth);
        switch (below(10)) {
        case 0: return "(" + pick({"!", "~", "-"}) + "(" + a + "))";
        case 1: return "((" + a + ") ? (" + b + ") : (" + operand(depth) + "))";
        // The | 1 keeps the divisor from being zero: 0 becomes 1 and 2 becomes 3. In the shifts
        // below, & 7 holds the count within 0 to 7, so -1 becomes 7.
        case 2: return "((" + a + ") " + pick({"/", "%"}) + " ((" + b + ") | 1))";
        case 3: return "((" + a + ") " + pick({"<<", ">>"}) + " ((" + b + ") & 7))";
        // Both divisions by zero stand where && and || leave them unevaluated, so the whole is 1.
        case 4: return "(0 && (" + a + ") / 0) || (1 || (" + b + ") % 0)";
        default:
            return "((" + a + ") " +
                   pick({"+", "-", "*", "<", ">", "<=", ">=", "==", "!=", "&", "|", "^", "&&", "||"}) + " (" + b + "))";
        }
    }

    // An include of a header that `from` (-1 for the source) may include.
    std::string include(int from) {
        // Keeps includes from nesting without end. An unguarded header picks from higher indexes
        // alone, so a cycle has to pass through a guarded header, which is empty when entered
        // again. Unguarded h7.h can pick h8.h or h9.h; unguarded h9.h has none left and gets an
        // empty string.
        const bool guarded = from < 0 || guards_[static_cast<std::size_t>(from)] != 0;
        const int lowest = guarded ? 0 : from + 1;
        if (lowest >= kHeaders)
            return "";
        const int target = lowest + below(kHeaders - lowest);
        const std::string file = name(target);
        // Headers in sub/ are reachable through -iquote alone, which angled includes do not
        // search.
        const bool angled = folders_[static_cast<std::size_t>(target)] != "sub/" && chance(2);
        switch (below(4)) {
        case 0: {
            const std::string macroName = "HEADER_" + std::to_string(counter_++);
            return "#define " + macroName + " " + (angled ? "<" + file + ">" : "\"" + file + "\"") + "\n#include " +
                   macroName + "\n";
        }
        case 1: return angled ? "#include <" + file + ">\n" : "#include XSTR(" + file + ")\n";
        case 2:
            if (guarded && chance(2))
                return "#include <next.h>\n";
            [[fallthrough]];
        default: return angled ? "#include <" + file + ">\n" : "#include \"" + file + "\"\n";
        }
    }

    std::string blocks(int from, int depth, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Draws 3 to 5 open a conditional and are possible at depths 0 and 1; at depth 2 only
            // defines, undefs and includes remain, which ends the recursion.
            switch (below(depth < 2 ? 6 : 3)) {
            case 0: text += "#define " + macro() + " " + number() + "\n"; break;
            case 1: text += "#undef " + macro() + "\n"; break;
            case 2: text += include(from); break;
            case 3:
                text += std::string(chance(2) ? "#ifdef " : "#ifndef ") + macro() + "\n" + blocks(from, depth + 1, 2) +
                        "#endif\n";
                break;
            default:
                text += "#if " + expression(0) + "\n" + blocks(from, depth + 1, 2);
                if (chance(2))
                    text += "#elif " + expression(0) + "\n" + blocks(from, depth + 1, 2);
                if (chance(2))
                    text += "#else\n" + blocks(from, depth + 1, 2);
                text += "#endif\n";
                break;
            }
        }
        return text;
    }

    std::string header(int index) {
        const int guard = below(5);
        guards_.push_back(guard == 0 ? 0 : guard);
        std::string body = blocks(index, 0, 3 + below(3));
        if (guard == 0)
            return body;
        if (guard == 1)
            return "#pragma once\n" + body;
        const std::string macroName = "H" + std::to_string(index) + "_H";
        return "#ifndef " + macroName + "\n#define " + macroName + "\n" + body + "#endif\n";
    }

    std::mt19937 random_;
    const testsupport::TempDir& dir_;
    std::vector<std::string> folders_;
    // Per header: 0 when it has no guard, else how it is guarded.
    std::vector<int> guards_;
    int counter_ = 0;
};

class DifferentialTest : public testing::TestWithParam<const char*> {};

TEST_P(DifferentialTest, EveryGeneratedUnitOpensWhatTheCompilerOpens) {
    const std::string compiler = GetParam();
    if (!hasCompiler(compiler))
        GTEST_SKIP() << compiler << " is not installed";
    unsigned withHeaders = 0;
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const testsupport::TempDir dir;
        TreeWriter writer(seed, dir);
        writer.write();
        const std::vector<std::string> arguments = writer.arguments();
        const std::string source = (dir.path() / "main.cpp").string();
        const std::optional<std::vector<std::string>> expected = compilerDependencies(compiler, arguments, source);
        ASSERT_TRUE(expected) << "seed " << seed;
        const UnitFiles walked = walkOne(compiler, arguments, source, dir.path().string());
        EXPECT_EQ(walked.includes, *expected) << "seed " << seed;
        // The written includes name headers that the given folders hold, so a missing one is a
        // mistake of the walk.
        EXPECT_TRUE(walked.missing.empty()) << "seed " << seed;
        EXPECT_EQ(walked.problems, std::vector<std::string>{}) << "seed " << seed;
        withHeaders += expected->size() > 3 ? 1U : 0U;
    }
    // The trees must reach into their headers, or nothing was compared.
    EXPECT_GT(withHeaders, kSeeds / 2);
}

// Units of one tree walked in one run, so that each header's walk is
// taken from the cache wherever an earlier unit reached it from the same
// state, and walked again wherever a -D or an include before it differs.
TEST_P(DifferentialTest, UnitsOfOneRunSharingHeadersOpenWhatTheCompilerOpens) {
    constexpr std::size_t kUnits = 6;
    const std::string compiler = GetParam();
    if (!hasCompiler(compiler))
        GTEST_SKIP() << compiler << " is not installed";
    for (unsigned seed = 1; seed <= kSeeds; ++seed) {
        const testsupport::TempDir dir;
        TreeWriter writer(seed, dir);
        writer.write();
        const std::string source = (dir.path() / "main.cpp").string();
        std::vector<std::string> arguments;
        std::vector<CompileCommand> commands;
        std::vector<std::vector<std::string>> expected;
        for (std::size_t unit = 0; unit < kUnits; ++unit) {
            // Every other unit as the one before, so that some start from a state already walked.
            if (unit % 2 == 0)
                arguments = writer.arguments();
            std::vector<std::string> command{compiler};
            command.insert(command.end(), arguments.begin(), arguments.end());
            command.push_back(source);
            commands.push_back(parseCompileCommand(command, dir.path().string(), source));
            std::optional<std::vector<std::string>> files = compilerDependencies(compiler, arguments, source);
            ASSERT_TRUE(files) << "seed " << seed;
            expected.push_back(std::move(*files));
        }
        // Results are matched to commands by index, so they must not depend on which thread takes
        // which unit.
        for (const std::size_t threads : {std::size_t{1}, kUnits}) {
            const ExactWalk walked = walkTranslationUnits(commands, threads);
            for (std::size_t unit = 0; unit < kUnits; ++unit)
                EXPECT_EQ(walked.units[unit].includes, expected[unit])
                    << "seed " << seed << ", unit " << unit << " of " << threads << " threads";
        }
    }
}

// Googletest does not accept '+' in a test name, so the first letter of the compiler selects a
// plain word.
std::string compilerName(const testing::TestParamInfo<const char*>& info) {
    return info.param[0] == 'g' ? "Gcc" : "Clang";
}

INSTANTIATE_TEST_SUITE_P(Compilers, DifferentialTest, testing::Values("g++", "clang++"), compilerName);

}  // namespace
}  // namespace preprocessor

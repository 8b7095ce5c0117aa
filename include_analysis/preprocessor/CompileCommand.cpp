/*
 * Reads a compiler's argument list into a CompileCommand. parseCompileCommand drops a leading
 * wrapper, takes the next argument as the compiler and hands the list to CommandReader, which
 * walks it once with a single cursor. Macros, folders and forced files go to their own lists; of
 * the rest, what can change the compiler's predefined macros or system folders goes to
 * probeArguments, and other arguments are dropped. The source language is settled last, because an
 * -x anywhere in the list overrides what the file's extension says.
 */
#include "include_analysis/preprocessor/CompileCommand.h"

#include <array>
#include <string_view>

#include "common/Text.h"
#include "include_analysis/preprocessor/SourceFiles.h"

namespace preprocessor {

namespace {

using common::startsWith;

constexpr std::array<std::string_view, 5> kWrappers{"ccache", "sccache", "distcc", "icecc", "buildcache"};

// Options whose operand may follow as the next argument and that matter
// to nothing here.
constexpr std::array<std::string_view, 20> kIgnoredWithOperand{"-MF",
                                                               "-MT",
                                                               "-MQ",
                                                               "-MJ",
                                                               "-Xlinker",
                                                               "-Xassembler",
                                                               "-aux-info",
                                                               "--param",
                                                               "-A",
                                                               "-iprefix",
                                                               "-iwithprefix",
                                                               "-iwithprefixbefore",
                                                               "-include-pch",
                                                               "-imultilib",
                                                               "-dumpbase",
                                                               "-dumpdir",
                                                               "-L",
                                                               "-main-file-name",
                                                               "-Xpreprocessor",
                                                               "-arch"};

// -f options that say how to report or where to map paths: they change no
// macro, and keeping them out lets commands share one compiler probe.
constexpr std::array<std::string_view, 12> kReportingOptions{"-fdiagnostics",
                                                             "-fno-diagnostics",
                                                             "-fcolor-diagnostics",
                                                             "-fno-color-diagnostics",
                                                             "-fmessage-length",
                                                             "-fdebug-prefix-map",
                                                             "-ffile-prefix-map",
                                                             "-fmacro-prefix-map",
                                                             "-fprofile-prefix-map",
                                                             "-fcoverage-prefix-map",
                                                             "-fdump",
                                                             "-fansi-escape-codes"};

// Arguments that go to the probe as they are.
constexpr std::array<std::string_view, 9> kProbeFlags{"-ansi",         "-pthread",       "-undef",
                                                      "-nostdinc",     "-nostdinc++",    "-nostdlibinc",
                                                      "-nobuiltininc", "-ffreestanding", "-fno-hosted"};
// These match the joined form, one argument such as "--sysroot=/opt/root". The two-argument form,
// "--sysroot" and then "/opt/root", is matched through kProbeWithOperand.
constexpr std::array<std::string_view, 6> kProbePrefixes{
    "-std=", "--std=", "-stdlib=", "--target=", "--sysroot=", "--gcc-toolchain="};
// Probe options whose operand may follow as the next argument.
constexpr std::array<std::string_view, 5> kProbeWithOperand{"-target", "--sysroot", "-isysroot", "-Xclang", "-B"};

std::string baseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

template <std::size_t N>
bool isOneOf(std::string_view argument, const std::array<std::string_view, N>& names) {
    for (const std::string_view name : names) {
        if (argument == name)
            return true;
    }
    return false;
}

template <std::size_t N>
bool startsWithOneOf(std::string_view argument, const std::array<std::string_view, N>& prefixes) {
    for (const std::string_view prefix : prefixes) {
        if (startsWith(argument, prefix))
            return true;
    }
    return false;
}

// An -x operand in `given` wins over everything. Otherwise the extension decides, compared with
// regard to case ("C" is C++, "c" is C), and a compiler whose base name contains "++" turns "c"
// and "h" into C++: "g++-12 a.c" gives "c++", "gcc a.c" gives "c". An extension not listed here,
// or none, leaves the choice to the compiler's name alone.
std::string languageOf(const std::string& source, const std::string& compiler, const std::string& given) {
    if (!given.empty())
        return given;
    const std::size_t dot = source.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : source.substr(dot + 1);
    const bool cplusplusDriver = baseName(compiler).find("++") != std::string::npos;
    if (extension == "c" || extension == "h")
        return cplusplusDriver ? "c++" : "c";
    for (const char* cplusplus :
         {"cc", "cp", "cxx", "cpp", "CPP", "c++", "C", "hh", "hpp", "hxx", "ixx", "cppm", "ii"}) {
        if (extension == cplusplus)
            return "c++";
    }
    if (extension == "i")
        return "c";
    return cplusplusDriver ? "c++" : "c";
}

// Keeps references to the arguments and the directory, so both must outlive it. index_ is the
// cursor shared by all its methods: whichever one takes an operand from the next argument also
// moves index_ onto it, so that the loop in read doesn't see the operand as an option of its own.
class CommandReader {
public:
    CommandReader(const std::vector<std::string>& arguments, const std::string& directory)
        : arguments_(arguments), directory_(directory) {}

    void read(CompileCommand& command, std::string& language) {
        // Starts at 1, as argument 0 is the compiler.
        for (index_ = 1; index_ < arguments_.size(); ++index_)
            readOne(command, language);
    }

private:
    // The operand of `name` when the current argument is it (joined or followed by it).
    bool operand(std::string_view name, std::string& value) {
        // For "-D", both "-DNAME=1" and the pair "-D", "NAME=1" yield "NAME=1"; the pair also
        // advances index_. The match is by prefix, so a longer option that begins with `name` has
        // to be ruled out before the call. A bare option at the end of the list has no operand:
        // the result is false and index_ stays.
        const std::string& argument = arguments_[index_];
        if (!startsWith(argument, name))
            return false;
        if (argument.size() > name.size()) {
            value = argument.substr(name.size());
            return true;
        }
        if (index_ + 1 >= arguments_.size())
            return false;
        value = arguments_[++index_];
        return true;
    }

    std::string absolute(const std::string& path) const { return normalPath(directory_, path); }

    void readOne(CompileCommand& command, std::string& language) {
        const std::string& argument = arguments_[index_];
        std::string value;
        // Arguments without a leading dash are inputs, and the source is already known from the
        // database's file name. "-I-" is passed over here because the -I branch would otherwise
        // record a folder called "-".
        if (argument == "-I-" || argument.empty() || argument[0] != '-')
            return;
        // Whole-argument matches come before the prefix matches below: "-include-pch" would else
        // be read as -include with the operand "-pch". Skipping the operand matters as much: in
        // "-Xlinker -Bstatic" the second argument is meant for the linker and must not reach the
        // probe as a -B. Stepping past the end is harmless, since the loop in read then stops.
        if (isOneOf(argument, kIgnoredWithOperand) || argument == "-o") {
            if (argument == "-o" && index_ + 1 < arguments_.size())
                command.output = arguments_[index_ + 1];
            ++index_;
        } else if (startsWith(argument, "-o")) {
            command.output = argument.substr(2);
        } else if (operand("-D", value)) {
            // -D and -U share one list because their order counts: "-DA -UA" leaves A undefined,
            // "-UA -DA" defines it.
            command.macros.push_back({true, value});
        } else if (operand("-U", value)) {
            command.macros.push_back({false, value});
        } else if (operand("-imacros", value)) {
            command.macroFiles.push_back(value);
        } else if (!startsWith(argument, "-include-") && operand("-include", value)) {
            command.forcedIncludes.push_back(value);
        } else if (operand("-iquote", value)) {
            command.quoteFolders.push_back(absolute(value));
        } else if (operand("-isystem", value)) {
            command.systemFolders.push_back(absolute(value));
        } else if (operand("-idirafter", value)) {
            command.afterFolders.push_back(absolute(value));
        } else if (operand("-I", value)) {
            command.includeFolders.push_back(absolute(value));
        } else if (operand("-x", value)) {
            // A later -x replaces an earlier one, so the last in the command stands.
            language = value;
        } else {
            readProbeArgument(command);
        }
    }

    // Handles what readOne has no branch for. The two checks at the top only set fields and don't
    // return: -nostdinc, -ffreestanding and -fno-hosted also have to reach the compiler, as they
    // change what it answers.
    void readProbeArgument(CompileCommand& command) {
        const std::string& argument = arguments_[index_];
        if (argument == "-nostdinc")
            command.standardIncludes = false;
        if (argument == "-ffreestanding" || argument == "-fno-hosted")
            command.hosted = false;
        // Option and operand are kept as two neighbouring entries, in the form the compiler was
        // given them. Only the bare option matches here; a joined "-B/dir" is caught by the prefix
        // test further down.
        if (isOneOf(argument, kProbeWithOperand)) {
            command.probeArguments.push_back(argument);
            if (index_ + 1 < arguments_.size())
                command.probeArguments.push_back(arguments_[++index_]);
            return;
        }
        // -m and -f options may change predefined macros, as -fPIC does with __PIC__, so they are
        // kept unless they are listed as reporting options. Arguments that match no test, such as
        // -c, -g or -Wall, are left out.
        const bool machineOrFeature =
            (startsWith(argument, "-m") || startsWith(argument, "-f")) && !startsWithOneOf(argument, kReportingOptions);
        if (machineOrFeature || startsWith(argument, "-O") || startsWith(argument, "-B") ||
            startsWith(argument, "-specs=") || startsWith(argument, "--specs=") || isOneOf(argument, kProbeFlags) ||
            startsWithOneOf(argument, kProbePrefixes))
            command.probeArguments.push_back(argument);
    }

    const std::vector<std::string>& arguments_;
    const std::string& directory_;
    std::size_t index_ = 1;
};

}  // namespace

CompileCommand parseCompileCommand(const std::vector<std::string>& arguments, const std::string& directory,
                                   const std::string& file) {
    CompileCommand command;
    // The directory is made normal first, because the source and the folders of the command are
    // resolved against it.
    command.directory = normalPath("/", directory);
    command.source = normalPath(command.directory, file);
    std::vector<std::string> rest = arguments;
    // Compared by base name, so "/usr/bin/ccache" counts as well. After the erase the compiler is
    // at index 0, where CommandReader expects it.
    if (!rest.empty() && isOneOf(baseName(rest[0]), kWrappers))
        rest.erase(rest.begin());
    // Without a compiler there is nothing to ask: the result has its directory and source, and its
    // probeArguments stay empty, without even an -x.
    if (rest.empty())
        return command;
    command.compiler = rest[0];
    std::string language;
    CommandReader(rest, command.directory).read(command, language);
    // -x applies to the inputs that follow it, so it goes last here and the probe adds its input
    // after it. The language has to be explicit because that input is standard input or a
    // temporary header, neither of which tells the language of the source.
    command.probeArguments.emplace_back("-x");
    command.probeArguments.push_back(languageOf(command.source, command.compiler, language));
    return command;
}

}  // namespace preprocessor

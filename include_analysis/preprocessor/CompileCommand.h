#pragma once

#include <string>
#include <vector>

namespace preprocessor {

// A -D (the operand as written: "NAME", "NAME=body") or a -U (the name).
struct MacroOption {
    bool define = true;
    std::string operand;
};

// How a compiler is asked what it predefines: as GCC and clang are (-dM
// -E), as clang-cl is (/clang:-dM /E), or not at all: cl, whose macros
// come from msvcPredefines.
enum class CompilerDriver { gnu, clangCl, cl };

// What a compile command tells its preprocessor, in the command's order.
struct CompileCommand {
    // Where the command runs, and its source file: absolute and normal.
    std::string directory;
    std::string source;
    // The compiler as the command names it (a wrapper such as ccache dropped).
    std::string compiler;
    // The arguments that change what the compiler predefines or where it
    // looks for system headers (-std, -m..., -f..., -O..., --sysroot,
    // -nostdinc, ...) and the language as `-x`, for asking the compiler.
    std::vector<std::string> probeArguments;
    std::vector<MacroOption> macros;
    // -imacros and -include files, as written.
    std::vector<std::string> macroFiles;
    std::vector<std::string> forcedIncludes;
    // -iquote, -I, -isystem and -idirafter folders, absolute and normal.
    std::vector<std::string> quoteFolders;
    std::vector<std::string> includeFolders;
    std::vector<std::string> systemFolders;
    std::vector<std::string> afterFolders;
    // Neither -nostdinc nor -ffreestanding: g++ then reads stdc-predef.h first.
    bool standardIncludes = true;
    bool hosted = true;
    // -o's operand, empty when there is none.
    std::string output;
    CompilerDriver driver = CompilerDriver::gnu;
    // For cl: the _MSC_VER it stands for.
    unsigned msvcVersion = 0;
    // Include names compare without regard to case and take '\' as a
    // separator, as cl and clang-cl take them.
    bool windowsNames = false;
};

// The command's arguments (the compiler first) read as its preprocessor
// reads them; `directory` is where it runs (absolute), `file` its source
// as the database names it.
CompileCommand parseCompileCommand(const std::vector<std::string>& arguments, const std::string& directory,
                                   const std::string& file);

}  // namespace preprocessor

#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "include_analysis/preprocessor/CompileCommand.h"
#include "include_analysis/preprocessor/ConditionEvaluator.h"
#include "include_analysis/preprocessor/MacroTable.h"

namespace preprocessor {

// A compiler that cannot be run or does not answer, named with the reason:
// "cannot run the compiler 'gcc-99': not found on PATH".
class CompilerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one compiler with one set of arguments says of itself: the macros
// it predefines (its -dM -E over an empty input) and the folders it
// searches (its -E -v), and, asked as they come, what only it knows.
// clang-cl is asked as /X /clang:-dM /E /clang:-v: its folders are then its
// own built-in headers', as an MSVC-style command names the others itself.
// cl is not run at all: its macros are those of msvcPredefines for
// `msvcVersion`, it has no folders of its own, and what only it would know
// is 0.
class CompilerSetup {
public:
    CompilerSetup(std::string program, std::vector<std::string> arguments, CompilerDriver driver = CompilerDriver::gnu,
                  unsigned msvcVersion = 0);

    const MacroTable& predefined() const { return predefined_; }
    const std::vector<std::string>& quoteFolders() const { return quoteFolders_; }
    const std::vector<std::string>& systemFolders() const { return systemFolders_; }
    bool isClang() const { return isClang_; }
    const Dialect& dialect() const { return dialect_; }

    // The value the compiler gave `query` (say "__has_builtin(__builtin_expect)")
    // in an #if, when it has been asked; 0 when the compiler rejected it.
    std::optional<std::intmax_t> known(const std::string& query) const;
    // Asks the compiler those of `queries` not yet asked, in one run when
    // it accepts them all. Both are safe to call from many threads.
    void ask(const std::vector<std::string>& queries) const;

private:
    // Answers `queries` (none of them answered yet) in as few runs as the
    // compiler's rejections allow; askMutex_ is held.
    void askSplitting(const std::vector<std::string>& queries) const;
    // The values of `queries` in one run of the compiler; nothing when it fails.
    std::optional<std::vector<std::intmax_t>> run(const std::vector<std::string>& queries) const;
    // Keeps the compiler's answer to `query`; askMutex_ is held.
    void remember(const std::string& query, std::intmax_t value) const;
    // Reads the "#define" lines of a -dM listing.
    void readPredefined(const std::string& listing);

    std::string program_;
    std::vector<std::string> arguments_;
    CompilerDriver driver_;
    MacroTable predefined_;
    std::vector<std::string> quoteFolders_;
    std::vector<std::string> systemFolders_;
    bool isClang_ = false;
    Dialect dialect_;
    // Read by every walk's #if, written only when the compiler answers;
    // the runs of the compiler, one at a time, hold askMutex_ alone, so
    // that the walks go on reading meanwhile.
    mutable std::mutex askMutex_;
    mutable std::shared_mutex answersMutex_;
    mutable std::map<std::string, std::intmax_t> answers_;
};

// The setups of a run, one per distinct compiler and probe arguments,
// each asked of the compiler once whichever walk needs it first.
class CompilerProbe {
public:
    // `compiler` as a command names it, found on PATH when it has no '/'
    // and taken from `directory` when relative (cl is not looked for: it
    // is not run). Throws CompilerError.
    std::shared_ptr<const CompilerSetup> setupFor(const std::string& compiler, const std::string& directory,
                                                  const std::vector<std::string>& arguments,
                                                  CompilerDriver driver = CompilerDriver::gnu,
                                                  unsigned msvcVersion = 0);

private:
    struct Entry {
        std::once_flag once;
        std::shared_ptr<const CompilerSetup> setup;
        std::string error;
    };
    std::mutex mutex_;
    std::map<std::vector<std::string>, std::shared_ptr<Entry>> entries_;
};

// The program `compiler` names: a path (taken from `directory` when
// relative) or a name searched on PATH. Throws CompilerError.
std::string findProgram(const std::string& compiler, const std::string& directory);

}  // namespace preprocessor

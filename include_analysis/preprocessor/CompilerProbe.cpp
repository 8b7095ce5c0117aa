/*
 * Asks the real compiler what it predefines, where it looks for headers and how it evaluates
 * preprocessor queries. CompilerProbe::setupFor keeps one CompilerSetup for each program and
 * argument list, and the constructor of that setup runs the compiler once for its macros and
 * search folders. Later, ask has the compiler preprocess a temporary file of #if lines, reads the
 * values back from the printed bits and stores them; known only looks up stored answers, so ask
 * has to come first. For cl no process is started: its macros come from msvcPredefines and its
 * queries are answered with 0.
 */
#include "include_analysis/preprocessor/CompilerProbe.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Text.h"
#include "include_analysis/preprocessor/MsvcPredefines.h"
#include "include_analysis/preprocessor/SourceFiles.h"
#include "platform/ChildProcess.h"

namespace preprocessor {

namespace fs = std::filesystem;

namespace {

// The limit holds for each single run, so a batch that askSplitting divides may take several times
// as long.
constexpr std::chrono::seconds kCompilerTimeout{120};
// The bits of a query's answer asked for: feature dates such as 201907 fit.
constexpr std::size_t kAnswerBits = 32;

struct CompilerRun {
    platform::ChildExit exit;
    std::string output;
    std::string error;
};

// Output arrives in chunks that may end in the middle of a line, so both streams are gathered
// whole and parsed afterwards. The callbacks write to the local `run` and must not be called after
// this returns.
CompilerRun runCompiler(const std::string& program, const std::vector<std::string>& arguments) {
    CompilerRun run;
    run.exit = platform::runChildProcess(
        program, arguments, kCompilerTimeout,
        platform::ChildOutputs{[&](const char* data, std::size_t size) { run.output.append(data, size); },
                               [&](const char* data, std::size_t size) { run.error.append(data, size); }});
    return run;
}

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Why a run of the compiler failed, or empty when it did not.
std::string failureOf(const CompilerRun& run) {
    // Only a normal exit with status 0 counts as success. A failed exit gives, for instance, "exit
    // status 1: " and the first line of the error output.
    switch (run.exit.kind) {
    case platform::ChildExit::Kind::Exited:
        return run.exit.exitCode == 0 ? std::string()
                                      : "exit status " + std::to_string(run.exit.exitCode) +
                                            (run.error.empty() ? std::string() : ": " + firstLine(run.error));
    case platform::ChildExit::Kind::Crashed: return "ended by " + run.exit.cause;
    case platform::ChildExit::Kind::TimedOut:
        return "still running after " + std::to_string(kCompilerTimeout.count()) + " seconds";
    case platform::ChildExit::Kind::Ended: return "ended before it finished";
    case platform::ChildExit::Kind::NotStarted: break;
    }
    return run.exit.cause;
}

bool isExecutable(const std::string& path) {
    std::error_code error;
    // The file type is checked too, since a folder can also have its execute bit set. With the
    // error_code overload a missing path yields false and no exception.
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

// The folders of a -v listing: those after `#include "..."` and those after `#include <...>`.
void readSearchList(const std::string& listing, std::vector<std::string>& quote, std::vector<std::string>& system) {
    std::istringstream lines(listing);
    std::string line;
    // Null outside the two lists, so the other text that -v prints is passed over. Within a list
    // each folder stands on a line that begins with a space, and the order of the lines is the
    // search order, which the vectors keep.
    std::vector<std::string>* current = nullptr;
    while (std::getline(lines, line)) {
        if (common::startsWith(line, "#include \"...\" search starts here:"))
            current = &quote;
        else if (common::startsWith(line, "#include <...> search starts here:"))
            current = &system;
        else if (common::startsWith(line, "End of search list."))
            current = nullptr;
        else if (current != nullptr && common::startsWith(line, " ")) {
            std::string folder = line.substr(1);
            // clang on macOS puts this mark after a framework folder; it is not part of the path.
            const std::size_t framework = folder.find(" (framework directory)");
            if (framework != std::string::npos)
                folder.erase(framework);
            current->push_back(normalPath("/", folder));
        }
    }
}

// The process id tells concurrent processes apart, the atomic counter concurrent calls within one.
// Only the name is made here: run creates the file and removes it.
std::string temporaryName() {
    static std::atomic<unsigned> counter{0};
    return (platform::temporaryDirectory() /
            ("exact-query-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".h"))
        .string();
}

// The operator a query asks with, as `defined` asks whether the compiler knows it.
std::string operatorQuery(const std::string& query) {
    // "__has_feature(x)" becomes "defined(__has_feature)". A query that is itself a "defined(...)"
    // would turn into nonsense, so callers test for that first.
    return "defined(" + query.substr(0, query.find('(')) + ")";
}

// The text whose preprocessing prints the bits of `query`'s value, one per
// line; those of an operator the compiler does not know (g++ 12's
// __has_feature, which is an error to it) are 0, so that one run answers
// whether it knows the operators and what they say.
std::string queryText(const std::string& query) {
    // Preprocessing can't print a number that an #if computed, but it can choose which line to
    // keep. A value of 5 comes out as 1, 0, 1 and then 29 zeros, the lowest bit first.
    std::string bits;
    for (std::size_t bit = 0; bit < kAnswerBits; ++bit)
        bits += "#if ((" + query + ") >> " + std::to_string(bit) + ") & 1\n1\n#else\n0\n#endif\n";
    if (common::startsWith(query, "defined("))
        return bits;
    // Both branches print kAnswerBits lines, so the answers of a batch can be told apart by
    // position. Conditions inside a skipped group are not evaluated, which is why an unknown
    // operator raises no error there.
    std::string zeros;
    for (std::size_t bit = 0; bit < kAnswerBits; ++bit)
        zeros += "0\n";
    return "#if " + operatorQuery(query) + "\n" + bits + "#else\n" + zeros + "#endif\n";
}

}  // namespace

std::string findProgram(const std::string& compiler, const std::string& directory) {
    // As in a shell, a name with a slash is a path and PATH is not searched. A relative one starts
    // from the command's directory, not from where this process runs.
    if (compiler.find('/') != std::string::npos) {
        std::string path = normalPath(directory, compiler);
        if (!isExecutable(path))
            throw CompilerError("cannot run the compiler '" + compiler +
                                "': " + (fs::exists(path) ? "not an executable file" : "no such file"));
        return path;
    }
    const char* searchPath = std::getenv("PATH");
    std::istringstream folders(searchPath != nullptr ? searchPath : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        // An empty entry, as in "/usr/bin::/bin", means the current directory, here the command's.
        // The first executable match wins.
        std::string path = normalPath(directory, (folder.empty() ? "." : folder) + "/" + compiler);
        if (isExecutable(path))
            return path;
    }
    throw CompilerError("cannot run the compiler '" + compiler + "': not found on PATH");
}

CompilerSetup::CompilerSetup(std::string program, std::vector<std::string> arguments, CompilerDriver driver,
                             unsigned msvcVersion)
    : program_(std::move(program)), arguments_(std::move(arguments)), driver_(driver) {
    if (driver_ == CompilerDriver::cl) {
        readPredefined(msvcPredefines(msvcVersion, arguments_));
        return;
    }
    // The setup's arguments come first so that their -x applies to "-", the standard input. -dM
    // lists the macros on standard output, while -v writes the search folders to standard error,
    // hence the two readers below.
    std::vector<std::string> probe = arguments_;
    const std::vector<std::string> asking = driver_ == CompilerDriver::clangCl
                                                ? std::vector<std::string>{"/X", "/clang:-dM", "/E", "/clang:-v", "-"}
                                                : std::vector<std::string>{"-dM", "-E", "-v", "-"};
    probe.insert(probe.end(), asking.begin(), asking.end());
    const CompilerRun run = runCompiler(program_, probe);
    const std::string failure = failureOf(run);
    // Throwing from the constructor means that no setup exists with its macros or folders unread.
    if (!failure.empty())
        throw CompilerError("cannot run the compiler '" + program_ + "': " + failure);
    readPredefined(run.output);
    readSearchList(run.error, quoteFolders_, systemFolders_);
}

void CompilerSetup::readPredefined(const std::string& listing) {
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (!common::startsWith(line, "#define "))
            continue;
        // Dropping the 8 bytes of "#define " leaves name and body: "#define __SIZEOF_INT__ 4" is
        // parsed as "__SIZEOF_INT__ 4". A definition that yields no macro is skipped.
        MacroDefinition definition = parseDefinition(lexTokens(std::string_view(line).substr(8)));
        if (definition.macro)
            predefined_.define(std::move(definition.macro));
    }
    // Read from the finished table, so these must follow the loop. They reflect the arguments as
    // well as the compiler: -funsigned-char, for one, makes GCC define __CHAR_UNSIGNED__.
    isClang_ = predefined_.isDefined("__clang__");
    dialect_.cplusplus = predefined_.isDefined("__cplusplus");
    dialect_.charUnsigned = predefined_.isDefined("__CHAR_UNSIGNED__");
}

// Gives one value for each query, in the same order, or nothing when the file can't be written,
// the compiler fails or the number of printed bits is not the expected one. It stores nothing
// itself; that is left to askSplitting.
std::optional<std::vector<std::intmax_t>> CompilerSetup::run(const std::vector<std::string>& queries) const {
    if (driver_ == CompilerDriver::cl)
        return std::vector<std::intmax_t>(queries.size(), 0);
    const std::string file = temporaryName();
    std::string text;
    for (const std::string& query : queries)
        text += queryText(query);
    std::optional<std::vector<std::intmax_t>> values;
    // The stream is a temporary that ends with the condition, so the file is flushed and closed
    // before the compiler opens it.
    if (std::ofstream(file) << text) {
        std::vector<std::string> arguments = arguments_;
        // -P and /EP leave out line markers, so that the bits stand on lines of their own.
        if (driver_ == CompilerDriver::clangCl)
            arguments.emplace_back("/EP");
        else
            arguments.insert(arguments.end(), {"-E", "-P"});
        arguments.push_back(file);
        const CompilerRun run = runCompiler(program_, arguments);
        std::vector<std::uintmax_t> bits;
        std::istringstream lines(run.output);
        std::string line;
        while (std::getline(lines, line)) {
            if (line == "1" || line == "0")
                bits.push_back(line == "1");
        }
        // The count has to match exactly: one line too many or too few would shift the bits of
        // every later query into its neighbour's value.
        if (failureOf(run).empty() && bits.size() == queries.size() * kAnswerBits) {
            values.emplace();
            for (std::size_t q = 0; q < queries.size(); ++q) {
                std::uintmax_t value = 0;
                // Query q owns the 32 entries from q * 32 on, so the lowest bit of the second
                // query is bits[32].
                for (std::size_t bit = 0; bit < kAnswerBits; ++bit)
                    value |= bits[q * kAnswerBits + bit] << bit;
                values->push_back(static_cast<std::intmax_t>(value));
            }
        }
    }
    // Reached after a failed run too, so the file doesn't stay behind. An error in removing it is
    // ignored, as the values don't depend on it.
    std::error_code error;
    fs::remove(file, error);
    return values;
}

// No value means that the query was not asked yet, which differs from a stored 0. The shared lock
// lets many threads look up at once.
std::optional<std::intmax_t> CompilerSetup::known(const std::string& query) const {
    const std::shared_lock<std::shared_mutex> lock(answersMutex_);
    const auto found = answers_.find(query);
    return found == answers_.end() ? std::nullopt : std::optional<std::intmax_t>(found->second);
}

void CompilerSetup::ask(const std::vector<std::string>& queries) const {
    // Held for the whole call, compiler runs included: a second thread that wants the same queries
    // waits and then finds them answered. answers_ is read here and in askSplitting without
    // answersMutex_, which relies on every writer holding askMutex_. Threads in known are held up
    // only while remember inserts.
    const std::lock_guard<std::mutex> lock(askMutex_);
    std::vector<std::string> batch;
    for (const std::string& query : queries) {
        if (answers_.count(query) == 0 && std::find(batch.begin(), batch.end(), query) == batch.end())
            batch.push_back(query);
    }
    // Whether the compiler knows each operator is asked with its queries.
    for (const std::string& query : queries) {
        std::string known = operatorQuery(query);
        if (!common::startsWith(query, "defined(") && answers_.count(known) == 0 &&
            std::find(batch.begin(), batch.end(), known) == batch.end())
            batch.push_back(std::move(known));
    }
    askSplitting(batch);
}

// On return each query of the batch has an answer. With one rejected query among 8 the runs cover
// 8, 4, 4, 2, 2, 1 and 1 queries: 7 in all, against 8 when asking one by one, and the usual batch
// without a bad query needs a single run.
void CompilerSetup::askSplitting(const std::vector<std::string>& queries) const {
    if (queries.empty() || answers_.count(queries.front()) != 0)
        return;
    if (const std::optional<std::vector<std::intmax_t>> values = run(queries)) {
        for (std::size_t i = 0; i < queries.size(); ++i)
            remember(queries[i], (*values)[i]);
        return;
    }
    // One query the compiler rejects spoils the run: each half is asked apart.
    if (queries.size() == 1) {
        // Storing 0 makes a rejected query count as answered, so it is not sent to the compiler
        // again.
        remember(queries.front(), 0);
        return;
    }
    // At least two queries are left here, so neither half is empty and the recursion ends; 3 are
    // split into 1 and 2.
    const auto middle = queries.begin() + static_cast<std::ptrdiff_t>(queries.size() / 2);
    askSplitting(std::vector<std::string>(queries.begin(), middle));
    askSplitting(std::vector<std::string>(middle, queries.end()));
}

void CompilerSetup::remember(const std::string& query, std::intmax_t value) const {
    const std::lock_guard<std::shared_mutex> lock(answersMutex_);
    // emplace keeps a value that is already there, so an answer once given never changes.
    answers_.emplace(query, value);
}

std::shared_ptr<const CompilerSetup> CompilerProbe::setupFor(const std::string& compiler, const std::string& directory,
                                                             const std::vector<std::string>& arguments,
                                                             CompilerDriver driver, unsigned msvcVersion) {
    // The lookup runs on each call, before the cache is consulted, so a program that isn't found
    // is searched for again next time.
    const std::string program = driver == CompilerDriver::cl ? compiler : findProgram(compiler, directory);
    // A cl setup is told by its version; a program's by its path, which has no line feed.
    std::vector<std::string> key{driver == CompilerDriver::cl ? "\ncl " + std::to_string(msvcVersion) : program};
    key.insert(key.end(), arguments.begin(), arguments.end());
    std::shared_ptr<Entry> entry;
    {
        // The lock covers the map alone. The compiler runs after its release, so different setups
        // can be probed at the same time.
        const std::lock_guard<std::mutex> lock(mutex_);
        std::shared_ptr<Entry>& slot = entries_[key];
        if (!slot)
            slot = std::make_shared<Entry>();
        entry = slot;
    }
    // Callers with the same key wait here for the first one's run. A CompilerError is caught
    // inside because an exception that leaves call_once would let the next caller run the compiler
    // again; its text is kept instead, and each caller for this key gets the same failure thrown
    // below.
    std::call_once(entry->once, [&] {
        try {
            entry->setup = std::make_shared<const CompilerSetup>(program, arguments, driver, msvcVersion);
        } catch (const CompilerError& error) {
            entry->error = error.what();
        }
    });
    if (!entry->setup)
        throw CompilerError(entry->error);
    return entry->setup;
}

}  // namespace preprocessor

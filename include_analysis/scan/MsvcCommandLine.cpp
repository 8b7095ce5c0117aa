/*
 * Reads cl and clang-cl commands for what they tell the preprocessor: macros, include folders,
 * forced includes, language and standard. Free functions split a raw command line by the Windows
 * quoting rules, pick out the program behind a compiler cache and recognise the two compilers by
 * name. A reader then walks the argument list once, collecting option values as it goes, and adds
 * folders from environment variables only after the last argument, since an option late on the
 * line can still change them. Folders from options and variables alike pass through one path
 * function, which joins them to the command's folder and gives them their spelling on the disk.
 */
#include "include_analysis/scan/MsvcCommandLine.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/Text.h"
#include "include_analysis/scan/SourceTree.h"

namespace analyze {

namespace fs = std::filesystem;

namespace {

using common::startsWith;

// Changes ASCII letters only and ignores the locale, so names with other letters compare equal
// only when those bytes are the same.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The file name of a program without ".exe", as Windows compares it.
std::string programName(std::string_view program) {
    const std::size_t separator = program.find_last_of("/\\");
    std::string name(program.substr(separator == std::string_view::npos ? 0 : separator + 1));
    std::transform(name.begin(), name.end(), name.begin(), lowered);
    // A file called just ".exe" keeps its name, so the result is not cut down to nothing.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

#ifdef _WIN32
bool isSeparator(char c) {
    return c == '/' || c == '\\';
}
#endif

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal reads as many characters of b
    // as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowered(x) == lowered(y); });
}

// Whether `path` is there in the spelling written: on Windows, where any
// case finds it, whether its folder lists it so.
bool spelledSo(const fs::path& path) {
    std::error_code error;
#ifdef _WIN32
    const fs::path name = path.filename();
    for (fs::directory_iterator entry(path.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
        if (entry->path().filename() == name)
            return true;
    }
    // A folder that can't be listed ends here too, and the caller then keeps the name as written.
    return false;
#else
    return fs::exists(path, error);
#endif
}

// `path`, absolute and normal, with each part that is not there as written
// replaced by the one name in its folder that differs from it only in case.
fs::path spelledAsOnDisk(const fs::path& path) {
    std::error_code error;
#ifndef _WIN32
    if (fs::exists(path, error))
        return path;
#endif
    // Builds the path from the root down, so each part is looked up in a folder already spelled as
    // on the disk. With only /src/inc/a.h there, /src/Inc/A.h becomes /src/inc and then
    // /src/inc/a.h. A part with no match stays as written, and so do the parts below it, since
    // their folder can't be listed.
    fs::path found = path.root_path();
    const fs::path parts = path.relative_path();
    for (const fs::path& part : parts) {
        fs::path next = found / part;
        if (!spelledSo(next)) {
            const std::string name = part.string();
            for (fs::directory_iterator entry(found, error), end; !error && entry != end; entry.increment(error)) {
                if (equalIgnoringCase(entry->path().filename().string(), name)) {
                    next = entry->path();
                    break;
                }
            }
        }
        found = std::move(next);
    }
    return found;
}

// Reads the arguments one at a time; an option is named without its '/'
// or '-'.
class MsvcReader {
public:
    // Keeps references, so the three arguments must outlive the reader. One reader serves one
    // command: read() does not empty the folders and variables gathered before.
    MsvcReader(const std::vector<std::string>& arguments, const fs::path& directory, const Environment& environment)
        : arguments_(arguments), directory_(directory), environment_(environment) {}

    MsvcCommand read() {
        MsvcCommand command;
        // Starts at 1 because argument 0 is the compiler. The index is a member because readOption
        // and operand move it past values they consume.
        for (index_ = 1; index_ < arguments_.size(); ++index_) {
            const std::string& argument = arguments_[index_];
            if (argument == "--")
                break;
            if (argument.size() > 1 && (argument[0] == '/' || argument[0] == '-'))
                readOption(std::string_view(argument).substr(1), command);
        }
        // Looked up after the loop so that -imsvc folders come first even when they stand later on
        // the line.
        for (const std::string& variable : variables_)
            addFoldersOf(variable, msvcFolders_);
        // Tested after the loop, so /X counts wherever it stands.
        if (command.environmentFolders) {
            for (const char* variable : {"INCLUDE", "EXTERNAL_INCLUDE"})
                addFoldersOf(variable, msvcFolders_);
        }
        command.externalFolders = command.systemFolders.size();
        command.systemFolders.insert(command.systemFolders.end(), msvcFolders_.begin(), msvcFolders_.end());
        return command;
    }

private:
    void readOption(std::string_view option, MsvcCommand& command) {
        std::string value;
        if (option == "X") {
            command.environmentFolders = false;
        } else if (option == "TP" || option == "TC") {
            command.language = option == "TP" ? SourceLanguage::cplusplus : SourceLanguage::c;
        } else if (option == "Xclang") {
            // Skipping the next argument keeps the pair "-Xclang -DA" from defining A here.
            ++index_;  // an option of clang's own, not of cl
        } else if (startsWith(option, "std:")) {
            command.standard = option.substr(4);
        } else if (startsWith(option, "external:env:")) {
            // Only the variable's name is kept; its folders are read once the arguments are done.
            variables_.emplace_back(option.substr(13));
        } else if (operand(option, "external:I", value)) {
            command.systemFolders.push_back(msvcPath(directory_, value));
        } else if (operand(option, "imsvc", value)) {
            msvcFolders_.push_back(msvcPath(directory_, value));
        } else if (operand(option, "FI", value)) {
            command.forcedIncludes.push_back(value);
        } else if (operand(option, "I", value)) {
            command.includeFolders.push_back(msvcPath(directory_, value));
        } else if (operand(option, "D", value)) {
            // Only the first of the two characters matters: "A#B=1" becomes "A=B=1", while "A=x#y"
            // keeps its '#'.
            const std::size_t hash = value.find_first_of("=#");
            if (hash != std::string::npos)
                value[hash] = '=';
            command.macros.push_back({true, std::move(value)});
        } else if (operand(option, "U", value)) {
            command.macros.push_back({false, std::move(value)});
        } else if (operand(option, "Tp", value) || operand(option, "Tc", value)) {
            // The file name in value is dropped, but operand has consumed it, so a separate one is
            // not read as an option.
            command.language = option[1] == 'p' ? SourceLanguage::cplusplus : SourceLanguage::c;
        }
    }

    // The value of `name` when the option is it: joined, or the next
    // argument.
    bool operand(std::string_view option, std::string_view name, std::string& value) {
        // Moves the index only when it returns true, so readOption can try one name after another.
        // "Iinc" gives "inc"; a bare "I" takes the next argument whatever it looks like, and as
        // the last argument it is ignored.
        if (!startsWith(option, name))
            return false;
        if (option.size() > name.size()) {
            value = option.substr(name.size());
            return true;
        }
        if (index_ + 1 >= arguments_.size())
            return false;
        value = arguments_[++index_];
        return true;
    }

    // The folders of a variable, separated by ';', as the compiler takes
    // them: empty ones left out, quotes around one dropped.
    void addFoldersOf(const std::string& variable, std::vector<fs::path>& folders) const {
        const std::optional<std::string> value = environment_(variable);
        if (!value)
            return;
        // "a;;b" is read from 0, 2 and 3, giving a, an empty piece that is left out, and b; start
        // is then 5, past the size of 4, which ends the loop.
        for (std::size_t start = 0; start <= value->size();) {
            std::size_t end = value->find(';', start);
            if (end == std::string::npos)
                end = value->size();
            std::string folder = value->substr(start, end - start);
            folder.erase(std::remove(folder.begin(), folder.end(), '"'), folder.end());
            if (!folder.empty())
                folders.push_back(msvcPath(directory_, folder));
            start = end + 1;
        }
    }

    const std::vector<std::string>& arguments_;
    const fs::path& directory_;
    const Environment& environment_;
    std::size_t index_ = 0;
    // Searched after the /external:I folders, as clang-cl searches them:
    // the -imsvc folders, then those of the /external:env variables.
    std::vector<fs::path> msvcFolders_;
    std::vector<std::string> variables_;
};

}  // namespace

bool namesMsvcCompiler(std::string_view program) {
    return programName(program) == "cl" || namesClangCl(program);
}

bool namesClangCl(std::string_view program) {
    const std::string name = programName(program);
    constexpr std::string_view kClangCl = "clang-cl";
    // Takes "-14" and "-14.0.6", but not a lone "-" or a word such as "-tidy".
    const auto versionOnly = [](std::string_view rest) {
        return rest.size() > 1 && rest[0] == '-' &&
               std::all_of(rest.begin() + 1, rest.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
    };
    return name == kClangCl ||
           (startsWith(name, kClangCl) && versionOnly(std::string_view(name).substr(kClangCl.size())));
}

// For "ccache cl /c a.cpp" this gives "cl". The view points into `arguments`, which must outlive
// it.
std::string_view compilerOf(const std::vector<std::string>& arguments) {
    constexpr std::array<std::string_view, 3> kCaches{"ccache", "sccache", "buildcache"};
    for (const std::string& argument : arguments) {
        if (std::find(kCaches.begin(), kCaches.end(), programName(argument)) == kCaches.end())
            return argument;
    }
    return {};
}

std::vector<std::string> splitWindowsCommand(std::string_view command) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    while (at < command.size() && isBlank(command[at]))
        ++at;
    if (at == command.size())
        return arguments;
    const bool quotedProgram = command[at] == '"';
    const std::size_t programStart = quotedProgram ? at + 1 : at;
    // When no blank or closing quote follows, the search gives npos and the minimum turns it into
    // the end of the command. Backslashes in the program's name are plain characters.
    const std::size_t programEnd =
        std::min(command.find_first_of(quotedProgram ? "\"" : " \t", programStart), command.size());
    arguments.emplace_back(command.substr(programStart, programEnd - programStart));
    at = quotedProgram ? std::min(programEnd + 1, command.size()) : programEnd;

    std::string current;
    bool inArgument = false;
    int quotes = 0;  // 1 within quotes; three quotes in a row give one literal
    std::size_t backslashes = 0;
    for (; at < command.size(); ++at) {
        const char c = command[at];
        // Within quotes a blank falls through and is added like other characters.
        if (isBlank(c) && quotes == 0) {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // argument.
            current.clear();
            inArgument = false;
            backslashes = 0;
            continue;
        }
        // Set by a quote as well, so "" yields an empty argument instead of none.
        inArgument = true;
        if (c != '"') {
            current.push_back(c);
            backslashes = c == '\\' ? backslashes + 1 : 0;
            continue;
        }
        // The backslashes just counted are the end of current. Four before a quote lose two and
        // leave two; three also lose two, leaving one, and the quote is then added as a character.
        current.erase(current.size() - (backslashes + 1) / 2);
        if (backslashes % 2 == 1)
            current.push_back('"');
        else
            ++quotes;
        backslashes = 0;
        // Counts the quotes that follow directly. In "a""b the quote after a makes 2 and the next
        // makes 3, which adds a literal quote and leaves the quoted part.
        for (; at + 1 < command.size() && command[at + 1] == '"'; ++at) {
            if (++quotes == 3) {
                current.push_back('"');
                quotes = 0;
            }
        }
        // Two quotes are an opening and its closing one, so blanks separate again.
        if (quotes == 2)
            quotes = 0;
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

fs::path msvcPath(const fs::path& base, const std::string& text) {
#ifdef _WIN32
    // The library knows no UNC root, and would join one to the base's drive.
    if (text.size() > 1 && isSeparator(text[0]) && isSeparator(text[1]))
        return textPath(text).make_preferred();
    // Joining lets an absolute text replace the base. The path is made normal first because
    // spelledAsOnDisk goes through it part by part.
    return spelledAsOnDisk(normalPath(base / textPath(text)));
#else
    std::string slashed = text;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    return spelledAsOnDisk(normalPath(base / textPath(slashed)));
#endif
}

std::optional<std::string> processEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());  // NOLINT(concurrency-mt-unsafe): read before any thread starts
    // A variable set to nothing gives an empty string, not none; addFoldersOf takes no folder from
    // either.
    return value == nullptr ? std::nullopt : std::make_optional<std::string>(value);
}

MsvcCommand readMsvcCommand(const std::vector<std::string>& arguments, const fs::path& directory,
                            const Environment& environment) {
    return MsvcReader(arguments, directory, environment).read();
}

}  // namespace analyze

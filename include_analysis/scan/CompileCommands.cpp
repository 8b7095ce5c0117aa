/*
 * Turns a JSON compile database into compilations with absolute paths, split arguments and search
 * folders. readCompileCommands parses the text and passes each element to an EntryReader, which
 * first finds out whether the compiler is cl or clang-cl, because that decides how paths are read
 * and how a command is split. An entry that lacks something is told to the notice and dropped,
 * while an unreadable database, an unclosed quote or a database with no usable entry throws
 * BadInput. searchFoldersOf and splitCommand keep no state and also work on their own.
 */
#include "include_analysis/scan/CompileCommands.h"

#include <fstream>
#include <iterator>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/Text.h"
#include "include_analysis/scan/BadInput.h"
#include "include_analysis/scan/MsvcCommandLine.h"
#include "platform/FileError.h"

namespace analyze {

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::json;

// Pairs an option's spelling with the SearchFolders list its values go to. The member pointer lets
// one loop in searchFoldersOf fill any of the lists.
struct FolderOption {
    std::string_view name;
    std::vector<fs::path> SearchFolders::*list;
};

constexpr FolderOption kFolderOptions[] = {
    {"-iquote", &SearchFolders::quote}, {"-isystem", &SearchFolders::system}, {"-I", &SearchFolders::include}};
constexpr std::string_view kForcedInclude = "-include";

// A path that cannot be examined counts as the file itself, so the failure shows up when readWhole
// opens it.
fs::path databaseFile(const std::string& fileOrFolder) {
    const fs::path given = textPath(fileOrFolder);
    std::error_code error;
    return fs::is_directory(given, error) ? given / "compile_commands.json" : given;
}

// Binary mode hands the parser the bytes as they are on disk, so a position in a syntax error fits
// the file.
std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw BadInput(pathText(file) + ": " + platform::systemErrorText(errno));
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The result points into `entry` and is valid only as long as that is. It is null both for an
// absent member and for one that is not a string.
const std::string* stringMember(const Json& entry, const char* name) {
    const auto member = entry.find(name);
    return member != entry.end() && member->is_string() ? member->get_ptr<const std::string*>() : nullptr;
}

// Whether the entry's compiler is cl or clang-cl.
bool isMsvcEntry(const Json& entry) {
    // Arguments are added one at a time until compilerOf finds a compiler, so a long list is not
    // copied whole. A value that is no string ends the search; argumentsOf rejects such an entry
    // later.
    const auto arguments = entry.find("arguments");
    if (arguments != entry.end() && arguments->is_array()) {
        std::vector<std::string> leading;
        for (const Json& argument : *arguments) {
            if (!argument.is_string())
                break;
            leading.push_back(argument.get<std::string>());
            if (!compilerOf(leading).empty())
                break;
        }
        return namesMsvcCompiler(compilerOf(leading));
    }
    // Reached only without an "arguments" array, the same precedence as in argumentsOf, so both
    // judge the entry by the same text.
    const std::string* command = stringMember(entry, "command");
    return command != nullptr && isMsvcCommand(*command);
}

// An absolute `text` replaces the base, and a relative one is joined to it: "/w/build" with
// "../src/a.cpp" gives "/w/src/a.cpp". The normalizing is done on the text alone, so symbolic
// links are not resolved.
fs::path entryPath(const fs::path& base, const std::string& text, bool msvc) {
    return msvc ? msvcPath(base, text) : (base / textPath(text)).lexically_normal();
}

SearchFolders msvcSearchFolders(const MsvcCommand& command, const fs::path& directory) {
    SearchFolders folders;
    folders.include = command.includeFolders;
    folders.system = command.systemFolders;
    // clang-cl looks for a forced include in its working folder first.
    for (const std::string& written : command.forcedIncludes)
        folders.forced.push_back({written, directory});
    // addCompilerFolders also reads this flag, to leave such entries out of its probing.
    folders.windowsNames = true;
    return folders;
}

// Reads the entries of one database, naming each that is left out.
class EntryReader {
public:
    // The notice is kept by reference and must outlive the reader; the database name and folder
    // are the reader's own copies.
    EntryReader(std::string database, const fs::path& folder, const EntryNotice& notice)
        : database_(std::move(database)), folder_(folder), notice_(notice) {}

    // The entry's compilation, or nothing when it lacks what one needs.
    std::optional<CompileEntry> read(const Json& entry, std::size_t index) const {
        // Entries are numbered from 1 in messages, so index 0 is "entry 1". The number serves only
        // until the "file" is known, which is why that member is checked before "directory".
        const std::string place = std::to_string(index + 1);
        if (!entry.is_object())
            return leaveOut(place, "not an object");
        const std::string* directory = stringMember(entry, "directory");
        const std::string* file = stringMember(entry, "file");
        if (file == nullptr)
            return leaveOut(place, "no \"file\"");
        if (directory == nullptr)
            return leaveOut("for " + *file, "no \"directory\"");
        // The compiler must be known before either path is built, since entryPath reads them
        // differently for cl and clang-cl.
        const bool msvc = isMsvcEntry(entry);
        const fs::path workingFolder = entryPath(folder_, *directory, msvc);
        fs::path source = entryPath(workingFolder, *file, msvc);
        const std::string label = "for " + pathText(source);
        std::error_code error;
        const fs::file_status status = fs::status(source, error);
        if (error)
            return leaveOut(label, error.message());
        if (!fs::is_regular_file(status))
            return leaveOut(label, "not a file");
        // argumentsOf has already told the notice why it returns nothing, so the entry is dropped
        // here without a second message.
        std::optional<std::vector<std::string>> arguments = argumentsOf(entry, label, msvc);
        if (!arguments)
            return std::nullopt;
        // The folders are worked out before the return statement moves the arguments away.
        SearchFolders folders = searchFoldersOf(*arguments, workingFolder);
        const std::string* output = stringMember(entry, "output");
        return CompileEntry{std::move(source), std::move(folders), workingFolder, std::move(*arguments),
                            output != nullptr ? *output : std::string()};
    }

private:
    // "arguments" when the entry has them, else "command" split as a shell
    // splits it, or as Windows does for cl and clang-cl.
    std::optional<std::vector<std::string>> argumentsOf(const Json& entry, const std::string& label, bool msvc) const {
        // An "arguments" array wins over "command" even when it is empty, while one of another
        // type is ignored. A single element that is no string drops the whole entry, as skipping
        // it could pair an option with the wrong value.
        const auto arguments = entry.find("arguments");
        if (arguments != entry.end() && arguments->is_array()) {
            std::vector<std::string> list;
            for (const Json& argument : *arguments) {
                if (!argument.is_string())
                    return leaveOut(label, "\"arguments\" holds what is no string");
                list.push_back(argument.get<std::string>());
            }
            return list;
        }
        const std::string* command = stringMember(entry, "command");
        if (command == nullptr)
            return leaveOut(label, "no \"arguments\" or \"command\"");
        if (msvc)
            return splitWindowsCommand(*command);
        // An unclosed quote ends the reading of the whole database, unlike the other defects,
        // which cost only their own entry.
        std::optional<std::vector<std::string>> split = splitCommand(*command);
        if (!split)
            throw BadInput(database_ + ": entry " + label + ": \"command\" cannot be split: a quote is not closed");
        return split;
    }

    // Returning nullopt_t lets callers with different optional types write `return leaveOut(...)`.
    std::nullopt_t leaveOut(const std::string& label, const std::string& why) const {
        if (notice_)
            notice_(database_ + ": entry " + label + " left out: " + why);
        return std::nullopt;
    }

    std::string database_;
    fs::path folder_;
    const EntryNotice& notice_;
};

}  // namespace

std::vector<CompileEntry> readCompileCommands(const std::string& fileOrFolder, const EntryNotice& notice) {
    const fs::path file = databaseFile(fileOrFolder);
    const std::string name = pathText(file);
    Json database;
    try {
        database = Json::parse(readWhole(file));
    } catch (const Json::parse_error& error) {
        throw BadInput(name + ": not JSON: " + error.what());
    }
    if (!database.is_array())
        throw BadInput(name + ": not a compile database: the top level is not an array of entries");
    std::error_code error;
    // Made absolute so that a relative "directory" gives an absolute path:
    // "build/compile_commands.json" read from /w makes the base /w/build.
    const EntryReader reader(name, fs::absolute(file, error).parent_path(), notice);
    std::vector<CompileEntry> entries;
    for (std::size_t index = 0; index < database.size(); ++index) {
        if (std::optional<CompileEntry> compilation = reader.read(database[index], index))
            entries.push_back(std::move(*compilation));
    }
    // An empty array ends here too, so callers never receive an empty list.
    if (entries.empty())
        throw BadInput(name +
                       ": no usable entry (each needs \"directory\", \"file\" and \"arguments\" or \"command\")");
    return entries;
}

SearchFolders searchFoldersOf(const std::vector<std::string>& arguments, const fs::path& directory) {
    if (namesMsvcCompiler(compilerOf(arguments)))
        return msvcSearchFolders(readMsvcCommand(arguments, directory), directory);
    SearchFolders folders;
    const auto absolute = [&](const std::string& path) { return normalPath(directory / textPath(path)); };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasNext = i + 1 < arguments.size();
        // This test has to come before the next one, which would otherwise read "-include-pch" as
        // a forced include of "-pch".
        if (common::startsWith(argument, "-include-"))  // -include-pch and the like name no header
            continue;
        if (common::startsWith(argument, kForcedInclude)) {
            // "-includeconfig.h" and "-include config.h" both give config.h. Advancing `i` keeps
            // the value from being read as an option itself, and an "-include" at the very end
            // adds nothing.
            std::string value = argument.size() > kForcedInclude.size() ? argument.substr(kForcedInclude.size())
                                : hasNext                               ? arguments[++i]
                                                                        : std::string();
            if (!value.empty())
                folders.forced.push_back({std::move(value), directory});
            continue;
        }
        for (const FolderOption& option : kFolderOptions) {
            if (!common::startsWith(argument, option.name))
                continue;
            // With the directory /w, both "-Iinc" and "-I inc" add /w/inc; a last "-I" without a
            // value is ignored.
            if (argument.size() > option.name.size())
                (folders.*option.list).push_back(absolute(argument.substr(option.name.size())));
            else if (hasNext)
                (folders.*option.list).push_back(absolute(arguments[++i]));
            break;
        }
    }
    return folders;
}

bool isMsvcCommand(std::string_view command) {
    // The compiler is not known yet, so the Windows split is used to find it, even for a command
    // that splitCommand will split afterwards.
    return namesMsvcCompiler(compilerOf(splitWindowsCommand(command)));
}

std::optional<std::vector<std::string>> splitCommand(std::string_view command) {
    std::vector<std::string> arguments;
    std::string current;
    // Kept apart from `current` so that an empty quoted argument survives: `g++ -DX="a b" ''`
    // gives "g++", "-DX=a b" and "".
    bool inArgument = false;
    char quote = '\0';
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char c = command[i];
        // Nothing is special between single quotes but the closing one, so this case comes before
        // the backslash.
        if (quote == '\'') {
            if (c == '\'')
                quote = '\0';
            else
                current.push_back(c);
        } else if (c == '\\' && i + 1 < command.size() &&
                   (quote == '\0' || std::string_view("\"\\$`").find(command[i + 1]) != std::string_view::npos)) {
            // Outside quotes a backslash takes the next character literally. Inside double quotes
            // it does so only before a double quote, a backslash, a dollar sign or a backtick;
            // otherwise, as in "a\n", the backslash stays in the argument.
            current.push_back(command[++i]);
            inArgument = true;
        } else if (quote == '"') {
            if (c == '"')
                quote = '\0';
            else
                current.push_back(c);
        } else if (c == '\'' || c == '"') {
            quote = c;
            inArgument = true;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inArgument)
                arguments.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before the next
            // argument.
            current.clear();
            inArgument = false;
        } else {
            current.push_back(c);
            inArgument = true;
        }
    }
    if (quote != '\0')
        return std::nullopt;
    // The last argument has no blank after it to end it.
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

}  // namespace analyze

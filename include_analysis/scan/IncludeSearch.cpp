/*
 * Finds the file an include directive means, among the files of a scanned source tree or on disk.
 * Search folders are first turned into a chain of places in search order; each directive, with the
 * folder of its including file, is then tried along that chain until one place has the name. A
 * place inside the tree is answered from the tree's file list, others from the disk, whose answers
 * are remembered under one mutex and not asked again. Calls that ask for Windows names pass to a
 * second resolver that ignores case, made on first need.
 */
#include "include_analysis/scan/IncludeSearch.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "common/Text.h"

namespace analyze {

namespace fs = std::filesystem;

namespace {

// Links that lead to links are followed this far and no further.
constexpr int kLongestAliasChain = 16;

// Adds the parts of `path` to `joined`, a path in normal form, as a walk
// would take them; false when a ".." climbs above its start.
bool walkInto(std::string& joined, std::string_view path) {
    // The bound is <= so that a path ending in '/' yields one last empty part, which is skipped
    // like "." and doubled slashes. With `joined` at "a/b", the path "../c" first cuts it to "a"
    // and then makes "a/c".
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // Failing here, not staying at the top, tells callers that the name leaves the tree,
            // so that it can be looked for outside.
            if (joined.empty())
                return false;
            const std::size_t slash = joined.rfind('/');
            // A single part has no slash before it, so all of it goes and `joined` is empty again,
            // which means the root.
            joined.erase(slash == std::string::npos ? 0 : slash);
        } else if (!part.empty() && part != ".") {
            if (!joined.empty())
                joined.push_back('/');
            joined.append(part);
        }
        start = end + 1;
    }
    return true;
}

// `folder`/`name` in normal form, or nothing when it climbs out of the root.
std::optional<std::string> joinInTree(const std::string& folder, const std::string& name) {
    std::string joined;
    joined.reserve(folder.size() + name.size() + 1);
    // Both halves are walked, so `folder` need not be in normal form itself. "src" with "../a.h"
    // gives "a.h", while "src" with "../../a.h" gives nothing.
    if (!walkInto(joined, folder) || !walkInto(joined, name))
        return std::nullopt;
    return joined;
}

// Where the last part of `name` that is ".." starts, if one is.
std::optional<std::size_t> lastClimb(std::string_view name) {
    // A cheap test that spares most names the loop. It may let through a name such as "a..b.h", in
    // which no whole part is ".."; the loop then finds none.
    if (name.find("..") == std::string_view::npos)
        return std::nullopt;
    std::optional<std::size_t> climb;
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Later matches overwrite earlier ones: "a/../b/../c.h" gives 7, the start of the second
        // "..".
        if (name.substr(start, end - start) == "..")
            climb = start;
        start = end + 1;
    }
    return climb;
}

// Whether `name` is an absolute path. Only a name that starts with a
// separator or a drive ("C:") can be one, which spares most names a path.
bool isAbsolute(const std::string& name) {
    const bool separatorFirst = !name.empty() && (name[0] == '/' || name[0] == '\\');
    const bool driveFirst = name.size() > 1 && name[1] == ':';
    return (separatorFirst || driveFirst) && textPath(name).is_absolute();
}

}  // namespace

// fold() reads ignoreCase_ while rootText_ is being initialised, so ignoreCase_ must stay declared
// before rootText_ in the class.
IncludeResolver::IncludeResolver(const SourceTree& tree, bool ignoreCase)
    : tree_(tree), ignoreCase_(ignoreCase), rootText_(fold(pathText(tree.root))) {
    // The closing '/' makes later prefix tests stop at a folder's border: "/src/" does not match
    // "/src2/a.h".
    if (rootText_.empty() || rootText_.back() != '/')
        rootText_.push_back('/');
    files_.reserve(tree.files.size());
    // The index stored is the file's position in tree.files, which lookups use to get back the
    // tree's own spelling of the name.
    for (std::size_t i = 0; i < tree.files.size(); ++i)
        files_.emplace(fold(tree.files[i]), i);
}

std::string IncludeResolver::fold(std::string text) const {
    // Only ASCII letters change, byte for byte, so the folded text is as long as the original.
    // Callers rely on this when they compare folded text and then cut the unfolded one by the same
    // lengths.
    if (ignoreCase_) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    }
    return text;
}

// Each folder once, as compilers search them: the first time it is named
// among the quote folders, and among the include and system folders after
// them, keeps its place.
SearchChain IncludeResolver::chain(const SearchFolders& folders) const {
    // The second resolver ignores case already, so its own resolverFor returns itself and the call
    // is passed on once at most.
    if (&resolverFor(folders.windowsNames) != this)
        return resolverFor(true).chain(folders);
    SearchChain chain;
    chain.windowsNames = folders.windowsNames;
    std::unordered_set<std::string> quote;
    std::unordered_set<std::string> angled;
    for (const auto* list : {&folders.quote, &folders.include, &folders.system}) {
        // Quote folders have a set of their own, so a folder named in both groups is listed twice.
        // Quote {a}, include {b, a} and system {b} give a, b, a with angledStart 1; an angled
        // include can then still reach a.
        std::unordered_set<std::string>& named = list == &folders.quote ? quote : angled;
        for (const fs::path& folder : *list) {
            const fs::path normal = normalPath(folder);
            if (named.insert(fold(pathText(normal))).second)
                chain.folders.push_back(folderAt(normal));
        }
        // Set once the quote folders are in and before others follow: a quoted search starts at 0,
        // an angled one here.
        if (list == &folders.quote)
            chain.angledStart = chain.folders.size();
    }
    chain.forced = folders.forced;
    return chain;
}

const IncludeResolver& IncludeResolver::resolverFor(bool windowsNames) const {
    if (!windowsNames || ignoreCase_)
        return *this;
    // Threads may ask at the same time; call_once lets one build the resolver while the others
    // wait for it.
    std::call_once(twinMade_, [this] { ignoringCase_ = std::make_unique<IncludeResolver>(tree_, true); });
    return *ignoringCase_;
}

SearchFolder IncludeResolver::folderAt(const fs::path& absolute) const {
    const fs::path normal = normalPath(absolute);
    // The plain text comparison comes first; links are resolved on disk only when it fails.
    std::optional<std::string> inTree = relativeToRoot(normal);
    if (!inTree) {
        // A folder reached through a link into the tree is in the tree too.
        std::error_code error;
        const fs::path real = fs::weakly_canonical(normal, error);
        const fs::path realRoot = fs::weakly_canonical(tree_.root, error);
        // The '/' added to both sides lets the root match itself and keeps "/src2" out of "/src".
        // For the root itself the relative path is ".", which joinInTree turns into the empty
        // string.
        if (!error && common::startsWith(fold(pathText(real)) + "/", fold(pathText(realRoot)) + "/"))
            inTree = joinInTree("", pathText(real.lexically_relative(realRoot)));
    }
    return SearchFolder{normal, std::move(inTree)};
}

std::optional<std::string> IncludeResolver::relativeToRoot(const fs::path& absolute) const {
    std::string text = pathText(normalPath(absolute));
    // The root is named without its closing '/', so the prefix test below would miss it. The empty
    // string stands for the root, as against nothing for a path outside.
    if (fold(text) + "/" == rootText_)
        return std::string();
    if (!common::startsWith(fold(text), rootText_))
        return std::nullopt;
    // Cut from the unfolded text, so the result keeps the case it was written in.
    return joinInTree("", text.substr(rootText_.size()));
}

std::optional<std::size_t> IncludeResolver::fileIndex(const std::string& relative) const {
    const auto found = ignoreCase_ ? files_.find(fold(relative)) : files_.find(relative);
    if (found == files_.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::size_t> IncludeResolver::fileIndexAt(const fs::path& absolute, bool windowsNames) const {
    if (&resolverFor(windowsNames) != this)
        return resolverFor(true).fileIndexAt(absolute);
    const std::optional<std::string> relative = relativeToRoot(absolute);
    return relative ? treeFile(*relative) : std::nullopt;
}

// Through the aliases when the path goes through a link to a folder walked
// under another name.
std::optional<std::size_t> IncludeResolver::treeFile(const std::string& relative) const {
    std::string path = relative;
    // Links can lead back to each other, so the number of rewrites has to be bounded or the loop
    // might not end.
    for (int step = 0; step <= kLongestAliasChain; ++step) {
        if (std::optional<std::size_t> index = fileIndex(path))
            return index;
        if (tree_.aliases.empty())
            return std::nullopt;
        const std::string folded = fold(path);
        // The '/' after the link's name makes only paths below it match, not a neighbour whose
        // name merely starts alike.
        const auto alias = std::find_if(tree_.aliases.begin(), tree_.aliases.end(), [&](const auto& link) {
            return common::startsWith(folded, fold(link.first) + "/");
        });
        if (alias == tree_.aliases.end())
            return std::nullopt;
        // With a link "lib" to "src/lib", "lib/a.h" becomes "src/lib/a.h". A link to the root has
        // an empty target, so the slash goes too: "self/a.h" becomes "a.h", not "/a.h".
        path = alias->second.empty() ? path.substr(alias->first.size() + 1)
                                     : alias->second + path.substr(alias->first.size());
    }
    return std::nullopt;
}

std::optional<IncludeResolver::Found> IncludeResolver::lookIn(const SearchFolder& folder, const std::string& written,
                                                              std::optional<std::size_t> climb) const {
    // Such a name must be followed on disk, since joining the text would cancel a folder against
    // ".." without asking whether it exists or is a link.
    if (climb)
        return lookThroughFolders(folder.absolute, written, *climb);
    if (folder.inTree) {
        if (std::optional<std::string> joined = joinInTree(*folder.inTree, written)) {
            if (std::optional<std::size_t> index = treeFile(*joined))
                return Found{Resolution::inTree, tree_.files[*index], *index};
            // Inside the tree its file list decides: a file that is on disk but not listed counts
            // as not found here, and the search goes on to the next folder.
            return std::nullopt;
        }
    }
    // Reached for a folder outside the tree, or when the name climbs out of the root.
    return lookAt(folder.absolute / textPath(written));
}

std::optional<IncludeResolver::Found> IncludeResolver::lookAt(const fs::path& absolute) const {
    const fs::path normal = normalPath(absolute);
    if (std::optional<std::string> relative = relativeToRoot(normal)) {
        if (std::optional<std::size_t> index = treeFile(*relative))
            return Found{Resolution::inTree, tree_.files[*index], *index};
        return std::nullopt;
    }
    std::string text = pathText(normal);
    // Held during the disk query too, so a path is asked for once even when threads meet on it.
    // The mutex is not recursive: realFolder takes it as well, so neither may be called with it
    // held.
    const std::lock_guard<std::mutex> lock(diskMutex_);
    auto known = diskFiles_.find(text);
    if (known == diskFiles_.end()) {
        std::error_code error;
        // Misses are remembered like hits, and an error counts as a miss. The text is copied into
        // the map because the result below still needs it.
        known = diskFiles_.emplace(text, fs::is_regular_file(normal, error)).first;
    }
    if (!known->second)
        return std::nullopt;
    // The index 0 means nothing for an external file; only an inTree result has an index to use.
    return Found{Resolution::external, std::move(text), 0};
}

// Names compared as on Windows are also climbed as there: its system takes
// ".." off the text of a path before it looks at any folder.
std::optional<std::size_t> IncludeResolver::climbThroughFolders(const std::string& name) const {
    return ignoreCase_ ? std::nullopt : lastClimb(name);
}

// The system opens a name folder by folder: each folder before a ".." must
// exist, and ".." goes up from where a link leads, not from the link. Past
// the last "..", the name is looked up as any other, and a file of the tree
// keeps the tree's name for it. `climb` is where the last ".." starts.
std::optional<IncludeResolver::Found> IncludeResolver::lookThroughFolders(const fs::path& base,
                                                                          const std::string& written,
                                                                          std::size_t climb) const {
    // Skips ".." and its slash. For "a/.." the climb is 2, and 5 would lie past the end of 4
    // characters, where substr throws; the minimum makes the rest empty.
    const std::string rest = written.substr(std::min(climb + 3, written.size()));
    // For "gen/../inc/a.h" this resolves "gen/.." under the base and leaves "inc/a.h". If gen
    // links to "/out/gen", the folder is "/out".
    const std::optional<fs::path> real = realFolder(base / textPath(written.substr(0, climb + 2)));
    // An empty rest means the name ends in ".." and so names a folder, not a file.
    if (rest.empty() || !real)
        return std::nullopt;
    const auto walked = tree_.folderByRealPath.find(pathText(*real));
    // The real folder is not one the tree walked, so the file is looked up by its absolute path.
    if (walked == tree_.folderByRealPath.end())
        return lookAt(*real / textPath(rest));
    if (std::optional<std::string> joined = joinInTree(walked->second, rest)) {
        if (std::optional<std::size_t> index = treeFile(*joined))
            return Found{Resolution::inTree, tree_.files[*index], *index};
    }
    return std::nullopt;
}

std::optional<fs::path> IncludeResolver::realFolder(const fs::path& folder) const {
    std::string text = pathText(folder);
    const std::lock_guard<std::mutex> lock(diskMutex_);
    auto known = realFolders_.find(text);
    if (known == realFolders_.end()) {
        std::error_code error;
        fs::path real = fs::canonical(folder, error);
        // canonical fails for a folder that does not exist; that is kept as an empty entry, so the
        // disk is not asked again.
        known = realFolders_.emplace(std::move(text), error ? std::nullopt : std::make_optional(std::move(real))).first;
    }
    return known->second;
}

SearchFolder IncludeResolver::folderOfFile(const std::string& file) const {
    std::string folder = common::folderOf(file);
    // Braces evaluate from left to right, so `folder` is read for the absolute path before it is
    // moved from.
    return SearchFolder{tree_.root / textPath(folder), std::move(folder)};
}

ResolvedInclude IncludeResolver::resolve(const std::string& includingFile, const SearchFolder& includingFolder,
                                         const SearchChain& chain, IncludeDirective directive) const {
    if (&resolverFor(chain.windowsNames) != this)
        return resolverFor(true).resolve(includingFile, includingFolder, chain, std::move(directive));
    if (directive.form == IncludeDirective::Form::macro) {
        // Copied first, because the directive is moved into the result before the target is filled
        // in.
        std::string target = directive.written;
        return ResolvedInclude{std::move(directive), Resolution::unresolved, std::move(target)};
    }
    const bool angled = directive.form == IncludeDirective::Form::angled;
    std::size_t start = angled ? chain.angledStart : 0;
    std::optional<SearchFolder> own;
    if (directive.next) {
        // Takes the first folder of the chain that holds the including file and starts one past
        // it: for "b/x.h" with folders a, b, c the search starts at c. An empty inTree is the
        // root, which holds every file of the tree. If no folder holds the file, the start stays
        // that of a plain include.
        const auto holding = std::find_if(chain.folders.begin(), chain.folders.end(), [&](const SearchFolder& folder) {
            return folder.inTree && (folder.inTree->empty() || common::startsWith(includingFile, *folder.inTree + "/"));
        });
        if (holding != chain.folders.end())
            start = static_cast<std::size_t>(holding - chain.folders.begin()) + 1;
    } else if (!angled) {
        // Only a plain quoted include looks beside its own file first; an #include_next leaves
        // `own` empty.
        own = includingFolder;
    }
    return search(std::move(directive), own, chain, start);
}

ResolvedInclude IncludeResolver::resolveForced(const ForcedInclude& forced, const SearchChain& chain) const {
    if (&resolverFor(chain.windowsNames) != this)
        return resolverFor(true).resolveForced(forced, chain);
    IncludeDirective directive;
    directive.written = forced.written;
    return search(std::move(directive), folderAt(forced.folder), chain, 0);
}

ResolvedInclude IncludeResolver::search(IncludeDirective directive, const std::optional<SearchFolder>& own,
                                        const SearchChain& chain, std::size_t start) const {
    // A copy is changed, so the directive in the result keeps its name as written.
    std::string name = directive.written;
    if (ignoreCase_)
        std::replace(name.begin(), name.end(), '\\', '/');
    std::optional<Found> found;
    // Worked out once for every folder the name is looked for in.
    const std::optional<std::size_t> climb = climbThroughFolders(name);
    if (isAbsolute(name)) {
        // An absolute name is looked for in one place only. The empty base leaves it as it is when
        // joined.
        found = climb ? lookThroughFolders({}, name, *climb) : lookAt(textPath(name));
    } else {
        if (own)
            found = lookIn(*own, name, climb);
        // The first folder that has the file wins, so the order of the chain decides between files
        // of the same name.
        for (std::size_t i = start; !found && i < chain.folders.size(); ++i)
            found = lookIn(chain.folders[i], name, climb);
    }
    if (found)
        return ResolvedInclude{std::move(directive), found->resolution, std::move(found->target), false, found->index};
    // A name not found is taken as external when angled, since it may belong to the compiler's own
    // folders, but as missing when quoted.
    const bool angled = directive.form == IncludeDirective::Form::angled;
    const bool folder = !angled && namesFolder(directive, own, chain, start);
    std::string target = directive.written;
    return ResolvedInclude{std::move(directive), angled ? Resolution::external : Resolution::missing, std::move(target),
                           folder};
}

// Tells a missing quoted name that is a folder from one that is nothing, trying the same places in
// the same order as search. It asks the disk each time, but runs only after a quoted name was not
// found.
bool IncludeResolver::namesFolder(const IncludeDirective& directive, const std::optional<SearchFolder>& own,
                                  const SearchChain& chain, std::size_t start) const {
    const fs::path name = textPath(directive.written);
    std::error_code error;
    // The error_code form returns false instead of throwing when a path cannot be examined.
    if (own && fs::is_directory(own->absolute / name, error))
        return true;
    for (std::size_t i = start; i < chain.folders.size(); ++i) {
        if (fs::is_directory(chain.folders[i].absolute / name, error))
            return true;
    }
    return false;
}

}  // namespace analyze

#include "include_analysis/preprocessor/TranslationUnitWalk.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "include_analysis/preprocessor/ConditionEvaluator.h"
#include "include_analysis/preprocessor/HeaderWalkCache.h"
#include "include_analysis/preprocessor/MacroExpander.h"

namespace preprocessor {

namespace {

// Where a file was found, for #include_next: the index of its folder in
// the search chain, or one of these.
constexpr int kNotSearched = -2;     // the source, a path from the root
constexpr int kIncluderFolder = -1;  // its includer's folder, or the working folder for -include

struct Found {
    const SourceFile* file = nullptr;
    int folder = kNotSearched;
};

// The folders searched, in order: the quote chain's first, then from
// `bracketStart` on those of #include <...>.
struct SearchChain {
    std::vector<std::string> folders;
    std::size_t bracketStart = 0;
};

// The folders of `list` that are folders and not already in `seen` (by
// their resolved path), in order; they are added to `seen`.
std::vector<std::string> keptFolders(const std::vector<std::string>& list, std::unordered_set<std::string>& seen,
                                     SourceFiles& files) {
    std::vector<std::string> kept;
    for (const std::string& folder : list) {
        const std::string identity = files.folderIdentity(folder);
        if (!identity.empty() && seen.insert(identity).second)
            kept.push_back(folder);
    }
    return kept;
}

// The chain as g++ merges it: a folder given twice is searched where it
// comes first in the system part (-isystem, the compiler's, -idirafter),
// else where it comes first in the rest; a -I or -iquote folder that is
// also a system folder is searched as the system folder.
SearchChain searchChainOf(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files) {
    std::vector<std::string> systemList = command.systemFolders;
    systemList.insert(systemList.end(), setup.systemFolders().begin(), setup.systemFolders().end());
    systemList.insert(systemList.end(), command.afterFolders.begin(), command.afterFolders.end());
    std::unordered_set<std::string> systemSeen;
    const std::vector<std::string> system = keptFolders(systemList, systemSeen, files);

    std::unordered_set<std::string> bracketSeen = systemSeen;
    const std::vector<std::string> bracket = keptFolders(command.includeFolders, bracketSeen, files);

    std::vector<std::string> quoteList = command.quoteFolders;
    quoteList.insert(quoteList.end(), setup.quoteFolders().begin(), setup.quoteFolders().end());
    std::unordered_set<std::string> quoteSeen = systemSeen;
    std::vector<std::string> quote = keptFolders(quoteList, quoteSeen, files);
    const std::string& joinHead = !bracket.empty() ? bracket.front() : !system.empty() ? system.front() : "";
    if (!quote.empty() && !joinHead.empty() && files.folderIdentity(quote.back()) == files.folderIdentity(joinHead))
        quote.pop_back();

    SearchChain chain;
    chain.folders = quote;
    chain.bracketStart = quote.size();
    chain.folders.insert(chain.folders.end(), bracket.begin(), bracket.end());
    chain.folders.insert(chain.folders.end(), system.begin(), system.end());
    return chain;
}

const char* conditionalName(DirectiveKind kind) {
    switch (kind) {
    case DirectiveKind::Ifdef: return "#ifdef";
    case DirectiveKind::Ifndef: return "#ifndef";
    case DirectiveKind::Elif: return "#elif";
    case DirectiveKind::Elifdef: return "#elifdef";
    case DirectiveKind::Elifndef: return "#elifndef";
    case DirectiveKind::Else: return "#else";
    default: return "#if";
    }
}

// `taken` sorted, each include once however often the unit took it.
void keepEachTakenOnce(std::vector<TakenInclude>& taken) {
    const std::less<const SourceFile*> before;
    std::sort(taken.begin(), taken.end(), [&before](const TakenInclude& a, const TakenInclude& b) {
        if (a.from != b.from)
            return before(a.from, b.from);
        if (a.line != b.line)
            return a.line < b.line;
        return before(a.to, b.to);
    });
    taken.erase(std::unique(taken.begin(), taken.end(),
                            [](const TakenInclude& a, const TakenInclude& b) {
                                return a.from == b.from && a.line == b.line && a.to == b.to;
                            }),
                taken.end());
}

struct IncludeName {
    std::string text;
    bool angled = false;

    std::string written() const { return angled ? "<" + text + ">" : "\"" + text + "\""; }
};

// A conditional still open in a file: its line and what opened it.
struct OpenConditional {
    unsigned line;
    DirectiveKind kind;
};

class Walker final : public ConditionQueries, public MacroReads {
public:
    Walker(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files, HeaderWalkCache* cache)
        : command_(command),
          setup_(setup),
          files_(files),
          cache_(cache),
          chain_(searchChainOf(command, setup, files)),
          chainNumber_(cache != nullptr ? cache->chainNumber(chain_.folders, chain_.bracketStart) : 0),
          macros_(MacroTable::sharing(setup.predefined())) {
        if (cache_ != nullptr)
            macros_.setReader(this);
    }

    UnitFiles run() {
        applyMacroOptions();
        const SourceFile* source = files_.find(command_.source);
        if (source == nullptr) {
            result_.problems.push_back(command_.source + ": No such file or directory");
            return std::move(result_);
        }
        opened_.emplace(source, ++fileWrites_);
        source_ = source;
        // The source includes every file, the forced ones too.
        if (searchesIncluders_)
            includerFolders_.push_back(folderPart(source->path()));
        for (const std::string& name : command_.macroFiles)
            enterForced(name);
        if (command_.driver == CompilerDriver::gnu && !setup_.isClang() && command_.hosted &&
            command_.standardIncludes) {
            const Found predefines = search("stdc-predef.h", chain_.bracketStart);
            if (predefines.file != nullptr) {
                take(*source, 0, *predefines.file, false);
                enter(predefines, 2, false);
            }
        }
        for (const std::string& name : command_.forcedIncludes)
            enterForced(name);
        walk(*source, kNotSearched, 1);
        keepEachTakenOnce(result_.taken);
        return std::move(result_);
    }

    // clang++'s -M lists a file that __has_include finds among those it
    // opens; /showIncludes, from which an MSVC-style build learns what a
    // unit opens, lists only what is included, in clang-cl as in cl.
    bool hasInclude(const std::string& name, bool angled, bool next) override {
        const Found found = lookup(name, angled, next, currentFile_, currentFolder_);
        if (found.file != nullptr && setup_.isClang() && command_.driver == CompilerDriver::gnu)
            record(*found.file);
        return found.file != nullptr;
    }

    // An answer the compiler has not given yet is taken as 0 for now and
    // asked after the walk, with the queries the file writes out.
    std::intmax_t compilerAnswer(const std::string& query) override {
        if (const std::optional<std::intmax_t> value = setup_.known(query))
            return *value;
        spoilRecordings();
        unanswered_.push_back(query);
        if (currentFile_ != nullptr && guessedFor_.insert(currentFile_).second)
            guessQueries(*currentFile_);
        return 0;
    }

    // A name read that was last written before the file being recorded was
    // entered is something its walk depends on.
    void macroRead(std::string_view name, const Macro* macro, std::uint64_t written) override {
        if (recordings_.empty())
            return;
        if (macro != nullptr && macro->builtin == BuiltinMacro::IncludeLevel)
            spoilRecordings();
        Recording& recording = recordings_.back();
        if (written <= recording.macroStart)
            recording.macroReads.push_back(RawMacroRead{name, macro, written});
    }

    const std::vector<std::string>& unanswered() const { return unanswered_; }

private:
    // A macro read while a file is recorded, by the name the table keeps.
    struct RawMacroRead {
        std::string_view name;
        const Macro* macro;
        std::uint64_t written;
    };
    struct RawFileRead {
        const SourceFile* file;
        bool yes;
        std::uint64_t written;
    };
    // A file being walked whose walk may be kept for other units: what it
    // read of the state from before it was entered, and what it did.
    struct Recording {
        std::uint64_t macroStart = 0;
        std::uint64_t fileStart = 0;
        unsigned counterStart = 0;
        unsigned depth = 0;
        unsigned deepest = 0;
        // What it read cannot be told (a compiler answer not known yet, a
        // pushed macro, __COUNTER__, __INCLUDE_LEVEL__, the nesting limit).
        bool spoiled = false;
        std::vector<RawMacroRead> macroReads;
        std::vector<RawFileRead> openedReads;
        std::vector<RawFileRead> onceReads;
        std::vector<WalkEffect> effects;
    };

    // What else the file's conditionals may ask, to be asked in the same
    // run: the queries they write out, and those their macros (as defined
    // now) bring, such as libstdc++'s _GLIBCXX_HAS_BUILTIN(B).
    void guessQueries(const SourceFile& file) {
        const ScannedFile& scanned = file.scanned();
        unanswered_.insert(unanswered_.end(), scanned.compilerQueries.begin(), scanned.compilerQueries.end());
        for (const Directive& directive : scanned.directives) {
            if (directive.kind != DirectiveKind::If && directive.kind != DirectiveKind::Elif)
                continue;
            try {
                collectCompilerQueries(MacroExpander(macros_, directive.tokens, ExpansionPlace{}).expandAll(),
                                       unanswered_);
            } catch (const ExpansionError&) {
                // A guess that cannot be made is left out.
            }
        }
    }

    void spoilRecordings() {
        for (Recording& recording : recordings_)
            recording.spoiled = true;
    }

    // Keeps `effect` for the file being recorded, unless it comes from a
    // kept walk being made again (the recording keeps that walk instead).
    void note(WalkEffect effect) {
        if (!recordings_.empty() && replaying_ == 0)
            recordings_.back().effects.push_back(std::move(effect));
    }

    void problem(std::string message) {
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Problem;
        effect.text = message;
        result_.problems.push_back(std::move(message));
        note(std::move(effect));
    }

    void problem(const SourceFile& file, unsigned line, const std::string& message) {
        problem(file.path() + ":" + std::to_string(line) + ": " + message);
    }

    void defineMacro(const Macro* macro) {
        macros_.define(macro);
        WalkEffect effect;
        effect.macro = macro;
        note(std::move(effect));
    }

    void undefineMacro(const std::string& name) {
        macros_.undefine(name);
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Undefine;
        effect.text = name;
        note(std::move(effect));
    }

    void missing(const SourceFile& file, unsigned line, std::string written) {
        result_.missing.push_back(MissingInclude{file.path(), line, written});
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Missing;
        effect.from = &file;
        effect.line = line;
        effect.text = std::move(written);
        note(std::move(effect));
    }

    void markOnce(const SourceFile& file) {
        once_.try_emplace(file.identity(), fileWrites_ + 1);
        fileWrites_ += 1;
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Once;
        effect.to = &file;
        note(std::move(effect));
    }

    // Reads of the files opened and marked once, noted as macros' are.
    void noteFileRead(std::vector<RawFileRead> Recording::*reads, const SourceFile& file, bool yes,
                      std::uint64_t written) {
        if (!recordings_.empty() && written <= recordings_.back().fileStart)
            (recordings_.back().*reads).push_back(RawFileRead{&file, yes, written});
    }

    bool isOpened(const SourceFile& file) {
        const auto found = opened_.find(&file);
        const bool yes = found != opened_.end();
        noteFileRead(&Recording::openedReads, file, yes, yes ? found->second : 0);
        return yes;
    }

    bool isOnce(const SourceFile& file) {
        const auto found = once_.find(file.identity());
        const bool yes = found != once_.end();
        noteFileRead(&Recording::onceReads, file, yes, yes ? found->second : 0);
        return yes;
    }

    void applyMacroOptions() {
        for (const MacroOption& option : command_.macros) {
            if (!option.define) {
                macros_.undefine(option.operand);
                continue;
            }
            if (cache_ != nullptr) {
                const MacroDefinition& definition = cache_->commandLineDefinition(option.operand);
                if (definition.macro)
                    macros_.define(definition.macro.get());
                else
                    result_.problems.push_back("<command-line>: -D" + option.operand + ": " + definition.error);
                continue;
            }
            MacroDefinition definition = parseCommandLineDefinition(option.operand);
            if (definition.macro)
                macros_.define(std::move(definition.macro));
            else
                result_.problems.push_back("<command-line>: -D" + option.operand + ": " + definition.error);
        }
    }

    // The file at `path`, found as the command's compiler finds names.
    const SourceFile* findFile(const std::string& path) {
        return command_.windowsNames ? files_.findIgnoringCase(path) : files_.find(path);
    }

    // An include's name as the compiler reads it: cl's '\' a separator.
    std::string includeName(const std::string& name) const {
        if (!command_.windowsNames)
            return name;
        std::string slashed = name;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        return slashed;
    }

    Found search(const std::string& written, std::size_t start) {
        const std::string name = includeName(written);
        for (std::size_t i = start; i < chain_.folders.size(); ++i) {
            if (const SourceFile* file = findFile(normalPath(chain_.folders[i], name)))
                return Found{file, static_cast<int>(i)};
        }
        return {};
    }

    Found lookup(const std::string& written, bool angled, bool next, const SourceFile* current, int currentFolder) {
        const std::string name = includeName(written);
        if (name.empty())
            return {};
        if (isAbsolutePath(name))
            return Found{findFile(normalPath("/", name)), kNotSearched};
        if (next && currentFolder >= 0)
            return search(name, static_cast<std::size_t>(currentFolder) + 1);
        // g++ goes on from the quote chain's start; clang++ searches as #include does.
        if (next && currentFolder == kIncluderFolder && !setup_.isClang())
            return search(name, 0);
        if (angled)
            return search(name, chain_.bracketStart);
        if (current != nullptr) {
            if (const SourceFile* file = findFile(normalPath(folderPart(current->path()), name)))
                return Found{file, kIncluderFolder};
        }
        if (const SourceFile* file = findInIncludersFolders(name))
            return Found{file, kIncluderFolder};
        return search(name, 0);
    }

    // cl's search of a quoted name after its includer's folder: the folders
    // of the files that include that one, the nearest first (clang-cl
    // warns "non-portable Microsoft search rules" and does the same).
    const SourceFile* findInIncludersFolders(const std::string& name) {
        for (std::size_t i = includerFolders_.size(); i-- > 1;) {
            if (const SourceFile* file = findFile(normalPath(includerFolders_[i - 1], name)))
                return file;
        }
        return nullptr;
    }

    // Where the file being walked now stands among the folders
    // findInIncludersFolders searches, while it is walked.
    class IncluderScope {
    public:
        IncluderScope(std::vector<std::string>& folders, const SourceFile& file, bool searched)
            : folders_(searched ? &folders : nullptr) {
            if (folders_ != nullptr)
                folders_->push_back(folderPart(file.path()));
        }
        ~IncluderScope() {
            if (folders_ != nullptr)
                folders_->pop_back();
        }
        IncluderScope(const IncluderScope&) = delete;
        IncluderScope& operator=(const IncluderScope&) = delete;

    private:
        std::vector<std::string>* folders_;
    };

    std::string includerFoldersKey() const {
        std::string key;
        for (const std::string& folder : includerFolders_)
            key.append(folder).push_back('\n');
        return key;
    }

    // An -include or -imacros file: looked for in the working folder first.
    void enterForced(const std::string& written) {
        const std::string name = includeName(written);
        Found found;
        if (isAbsolutePath(name)) {
            found = Found{findFile(normalPath("/", name)), kNotSearched};
        } else if (const SourceFile* file = findFile(normalPath(command_.directory, name))) {
            found = Found{file, kIncluderFolder};
        } else {
            found = search(name, 0);
        }
        if (found.file == nullptr) {
            result_.missing.push_back(MissingInclude{"<command-line>", 0, "\"" + written + "\""});
            return;
        }
        take(*source_, 0, *found.file, false);
        enter(found, 2, false);
    }

    void take(const SourceFile& from, unsigned line, const SourceFile& to, bool conditional) {
        result_.taken.push_back(TakenInclude{&from, line, &to, conditional});
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Take;
        effect.from = &from;
        effect.line = line;
        effect.to = &to;
        effect.conditional = conditional;
        note(std::move(effect));
    }

    void record(const SourceFile& file) {
        if (opened_.try_emplace(&file, fileWrites_ + 1).second) {
            ++fileWrites_;
            result_.includes.push_back(file.path());
        }
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Open;
        effect.to = &file;
        note(std::move(effect));
    }

    void enter(const Found& found, unsigned depth, bool isImport) {
        const SourceFile& file = *found.file;
        const ScannedFile& scanned = file.scanned();
        if (isOnce(file))
            return;
        const bool seen = isOpened(file);
        if (seen && !scanned.guard.empty() && macros_.isDefined(scanned.guard))
            return;
        record(file);
        if (isImport)
            markOnce(file);
        walkHeader(file, found.folder, depth);
    }

    // A file's walk taken from the cache when a unit before walked it from
    // the same state, else walked and kept.
    void walkHeader(const SourceFile& file, int folder, unsigned depth) {
        if (cache_ == nullptr) {
            const IncluderScope scope(includerFolders_, file, searchesIncluders_);
            walk(file, folder, depth);
            return;
        }
        const HeaderWalkCache::Key key{&file, &setup_, chainNumber_, folder,
                                       searchesIncluders_ ? includerFoldersKey() : std::string()};
        for (const HeaderWalk* kept : cache_->walksOf(key)) {
            if (fits(*kept, depth)) {
                adopt(*kept, depth);
                return;
            }
        }
        recordings_.push_back(Recording{});
        Recording& recording = recordings_.back();
        recording.macroStart = macros_.writes();
        recording.fileStart = fileWrites_;
        recording.counterStart = counter_;
        recording.depth = depth;
        recording.deepest = depth;
        {
            const IncluderScope scope(includerFolders_, file, searchesIncluders_);
            walk(file, folder, depth);
        }
        finishRecording(key);
    }

    bool fits(const HeaderWalk& kept, unsigned depth) const {
        if (depth + kept.height >= kMaxIncludeDepth)
            return false;
        for (const HeaderWalk::MacroRead& read : kept.macroReads) {
            if (!sameDefinition(macros_.peek(read.name), read.macro))
                return false;
        }
        const auto agrees = [](const std::vector<HeaderWalk::FileRead>& reads, const auto& now) {
            return std::all_of(reads.begin(), reads.end(),
                               [&now](const HeaderWalk::FileRead& read) { return now(*read.file) == read.yes; });
        };
        return agrees(kept.openedReads, [this](const SourceFile& file) { return opened_.count(&file) != 0; }) &&
               agrees(kept.onceReads, [this](const SourceFile& file) { return once_.count(file.identity()) != 0; });
    }

    // Takes a kept walk's effects; the file being recorded depends on what it read.
    void adopt(const HeaderWalk& kept, unsigned depth) {
        for (const HeaderWalk::MacroRead& read : kept.macroReads)
            macros_.find(read.name);
        for (const HeaderWalk::FileRead& read : kept.openedReads)
            isOpened(*read.file);
        for (const HeaderWalk::FileRead& read : kept.onceReads)
            isOnce(*read.file);
        if (!recordings_.empty())
            recordings_.back().deepest = std::max(recordings_.back().deepest, depth + kept.height);
        WalkEffect effect;
        effect.kind = WalkEffect::Kind::Header;
        effect.header = &kept;
        note(std::move(effect));
        ++replaying_;
        replay(kept);
        --replaying_;
    }

    void replay(const HeaderWalk& kept) {
        for (const WalkEffect& effect : kept.effects) {
            switch (effect.kind) {
            case WalkEffect::Kind::Define: defineMacro(effect.macro); break;
            case WalkEffect::Kind::Undefine: undefineMacro(effect.text); break;
            case WalkEffect::Kind::Open: record(*effect.to); break;
            case WalkEffect::Kind::Take: take(*effect.from, effect.line, *effect.to, effect.conditional); break;
            case WalkEffect::Kind::Missing: missing(*effect.from, effect.line, effect.text); break;
            case WalkEffect::Kind::Problem: problem(effect.text); break;
            case WalkEffect::Kind::Once: markOnce(*effect.to); break;
            case WalkEffect::Kind::Header: replay(*effect.header); break;
            }
        }
    }

    // The recorded walk kept, each read once; the file that included it
    // depends on what it read from before that file was entered.
    void finishRecording(const HeaderWalkCache::Key& key) {
        Recording recording = std::move(recordings_.back());
        recordings_.pop_back();
        if (recording.spoiled || counter_ != recording.counterStart)
            return;
        auto walk = std::make_unique<HeaderWalk>();
        walk->height = recording.deepest - recording.depth;
        const auto byName = [](const RawMacroRead& a, const RawMacroRead& b) {
            return std::less<const char*>()(a.name.data(), b.name.data());
        };
        std::sort(recording.macroReads.begin(), recording.macroReads.end(), byName);
        const auto sameName = [](const RawMacroRead& a, const RawMacroRead& b) {
            return a.name.data() == b.name.data();
        };
        recording.macroReads.erase(std::unique(recording.macroReads.begin(), recording.macroReads.end(), sameName),
                                   recording.macroReads.end());
        walk->macroReads.reserve(recording.macroReads.size());
        for (const RawMacroRead& read : recording.macroReads)
            walk->macroReads.push_back(HeaderWalk::MacroRead{std::string(read.name), read.macro});
        for (const auto& [raw, kept] : {std::pair{&recording.openedReads, &walk->openedReads},
                                        std::pair{&recording.onceReads, &walk->onceReads}}) {
            for (const RawFileRead& read : *raw)
                kept->push_back(HeaderWalk::FileRead{read.file, read.yes});
        }
        walk->effects = std::move(recording.effects);
        if (recordings_.empty()) {
            cache_->keep(key, walk);
            return;
        }
        Recording& outer = recordings_.back();
        outer.deepest = std::max(outer.deepest, recording.deepest);
        for (const RawMacroRead& read : recording.macroReads) {
            if (read.written <= outer.macroStart)
                outer.macroReads.push_back(read);
        }
        for (const auto& [raw, reads] : {std::pair{&recording.openedReads, &outer.openedReads},
                                         std::pair{&recording.onceReads, &outer.onceReads}}) {
            for (const RawFileRead& read : *raw) {
                if (read.written <= outer.fileStart)
                    reads->push_back(read);
            }
        }
        if (const HeaderWalk* kept = cache_->keep(key, walk)) {
            WalkEffect effect;
            effect.kind = WalkEffect::Kind::Header;
            effect.header = kept;
            outer.effects.push_back(std::move(effect));
        } else {
            std::move(walk->effects.begin(), walk->effects.end(), std::back_inserter(outer.effects));
        }
    }

    ExpansionPlace placeOf(const Directive& directive, unsigned depth) {
        return ExpansionPlace{directive.line, depth - 1, &counter_};
    }

    bool isTrue(const SourceFile& file, int folder, const Directive& directive, unsigned depth) {
        currentFile_ = &file;
        currentFolder_ = folder;
        const DirectiveKind kind = directive.kind;
        if (kind == DirectiveKind::If || kind == DirectiveKind::Elif) {
            const Condition condition =
                evaluateCondition(directive.tokens, macros_, placeOf(directive, depth), *this, setup_.dialect());
            if (!condition.error.empty())
                problem(file, directive.line, std::string(conditionalName(kind)) + ": " + condition.error);
            return condition.value;
        }
        if (directive.tokens.empty() || directive.tokens[0].kind != TokenKind::Identifier) {
            problem(file, directive.line,
                    std::string("no macro name given in ") + conditionalName(kind) + " directive");
            return false;
        }
        const bool defined = isDefinedName(directive.tokens[0].text, macros_, *this);
        return kind == DirectiveKind::Ifdef || kind == DirectiveKind::Elifdef ? defined : !defined;
    }

    // From the #if at `index`: the index after the directive whose group is
    // taken, or after the #endif when none is.
    std::size_t chooseBranch(const SourceFile& file, int folder, const std::vector<Directive>& directives,
                             std::size_t index, unsigned depth, std::vector<OpenConditional>& open) {
        const Directive& opening = directives[index];
        for (std::size_t i = index;;) {
            const Directive& directive = directives[i];
            if (directive.kind == DirectiveKind::Endif)
                return i + 1;
            if (directive.kind == DirectiveKind::Else || isTrue(file, folder, directive, depth)) {
                open.push_back(OpenConditional{opening.line, opening.kind});
                return i + 1;
            }
            i = directive.groupEnd;
            if (i >= directives.size()) {
                problem(file, opening.line, std::string("unterminated ") + conditionalName(opening.kind));
                return directives.size();
            }
        }
    }

    // After a taken group: the index after its #endif.
    std::size_t skipRestOfConditional(const SourceFile& file, const std::vector<Directive>& directives,
                                      std::size_t index, std::vector<OpenConditional>& open) {
        const OpenConditional closed = open.back();
        open.pop_back();
        for (std::size_t i = index; i < directives.size(); i = directives[i].groupEnd) {
            if (directives[i].kind == DirectiveKind::Endif)
                return i + 1;
        }
        problem(file, closed.line, std::string("unterminated ") + conditionalName(closed.kind));
        return directives.size();
    }

    void walk(const SourceFile& file, int folder, unsigned depth) {
        const ScannedFile& scanned = file.scanned();
        // The guard's group, when the file has one, is the whole file.
        const std::size_t unconditionalDepth = scanned.guard.empty() ? 0 : 1;
        if (!file.readError().empty()) {
            problem(file.path() + ": " + file.readError());
            return;
        }
        const std::vector<Directive>& directives = scanned.directives;
        std::vector<OpenConditional> open;
        std::size_t i = 0;
        while (i < directives.size()) {
            const Directive& directive = directives[i];
            switch (directive.kind) {
            case DirectiveKind::If:
            case DirectiveKind::Ifdef:
            case DirectiveKind::Ifndef: i = chooseBranch(file, folder, directives, i, depth, open); continue;
            case DirectiveKind::Elif:
            case DirectiveKind::Elifdef:
            case DirectiveKind::Elifndef:
            case DirectiveKind::Else:
                if (open.empty()) {
                    problem(file, directive.line, std::string(conditionalName(directive.kind)) + " without #if");
                    break;
                }
                i = skipRestOfConditional(file, directives, i, open);
                continue;
            case DirectiveKind::Endif:
                if (open.empty())
                    problem(file, directive.line, "#endif without #if");
                else
                    open.pop_back();
                break;
            case DirectiveKind::Define:
                if (directive.definition.macro)
                    defineMacro(directive.definition.macro.get());
                else
                    problem(file, directive.line, directive.definition.error);
                break;
            case DirectiveKind::Undef:
                if (!directive.tokens.empty() && directive.tokens[0].kind == TokenKind::Identifier)
                    undefineMacro(directive.tokens[0].text);
                break;
            case DirectiveKind::Include:
            case DirectiveKind::IncludeNext:
            case DirectiveKind::Import:
                include(file, folder, directive, depth, open.size() > unconditionalDepth);
                break;
            case DirectiveKind::Pragma: pragma(file, directive); break;
            case DirectiveKind::Other: break;
            }
            ++i;
        }
        for (const OpenConditional& left : open)
            problem(file, left.line, std::string("unterminated ") + conditionalName(left.kind));
    }

    bool readIncludeName(const Directive& directive, unsigned depth, IncludeName& name) {
        const Tokens& tokens = directive.tokens;
        if (!tokens.empty() && tokens[0].kind == TokenKind::HeaderName) {
            name = IncludeName{tokens[0].text.substr(1, tokens[0].text.size() - 2), true};
            return true;
        }
        Tokens expanded = tokens;
        if (tokens.empty() || tokens[0].kind != TokenKind::String)
            expanded = MacroExpander(macros_, tokens, placeOf(directive, depth)).expandAll();
        if (!expanded.empty() && expanded[0].kind == TokenKind::String && expanded[0].text[0] == '"') {
            name = IncludeName{expanded[0].text.substr(1, expanded[0].text.size() - 2), false};
            return true;
        }
        if (expanded.empty() || !expanded[0].is("<"))
            return false;
        Tokens inside;
        for (std::size_t i = 1; i < expanded.size(); ++i) {
            if (expanded[i].is(">")) {
                name = IncludeName{spell(inside), true};
                return true;
            }
            inside.push_back(expanded[i]);
        }
        return false;
    }

    void include(const SourceFile& file, int folder, const Directive& directive, unsigned depth, bool conditional) {
        IncludeName name;
        bool readable = false;
        try {
            readable = readIncludeName(directive, depth, name);
        } catch (const ExpansionError& error) {
            problem(file, directive.line, error.what());
            return;
        }
        if (!readable) {
            problem(file, directive.line, "#include expects \"FILENAME\" or <FILENAME>");
            return;
        }
        const Found found = lookup(name.text, name.angled, directive.kind == DirectiveKind::IncludeNext, &file, folder);
        if (found.file == nullptr) {
            missing(file, directive.line, name.written());
            return;
        }
        if (depth >= kMaxIncludeDepth) {
            spoilRecordings();
            problem(file, directive.line,
                    "#include nested depth " + std::to_string(depth) + " exceeds maximum of " +
                        std::to_string(kMaxIncludeDepth));
            return;
        }
        take(file, directive.line, *found.file, conditional);
        enter(found, depth + 1, directive.kind == DirectiveKind::Import);
    }

    void pragma(const SourceFile& file, const Directive& directive) {
        const Tokens& tokens = directive.tokens;
        if (tokens.size() == 1 && tokens[0].text == "once") {
            markOnce(file);
            return;
        }
        const bool push = !tokens.empty() && tokens[0].text == "push_macro";
        const bool pop = !tokens.empty() && tokens[0].text == "pop_macro";
        if ((push || pop) && tokens.size() == 4 && tokens[1].is("(") && tokens[2].kind == TokenKind::String &&
            tokens[3].is(")")) {
            const std::string name = tokens[2].text.substr(1, tokens[2].text.size() - 2);
            // What a pushed macro stands for later is no read of the state.
            spoilRecordings();
            if (push)
                macros_.push(name);
            else
                macros_.pop(name);
        }
    }

    const CompileCommand& command_;
    const bool searchesIncluders_ = command_.driver != CompilerDriver::gnu;
    const CompilerSetup& setup_;
    SourceFiles& files_;
    HeaderWalkCache* cache_;
    const SearchChain chain_;
    const std::size_t chainNumber_;
    MacroTable macros_;
    // Each file opened and each #pragma once, with the count of such writes when made.
    std::unordered_map<const SourceFile*, std::uint64_t> opened_;
    std::unordered_map<std::string, std::uint64_t> once_;
    std::uint64_t fileWrites_ = 0;
    std::vector<Recording> recordings_;
    unsigned replaying_ = 0;
    const SourceFile* source_ = nullptr;
    const SourceFile* currentFile_ = nullptr;
    int currentFolder_ = kNotSearched;
    // With searchesIncluders_, the folders of the source and of the headers
    // being walked, the source's first.
    std::vector<std::string> includerFolders_;
    unsigned counter_ = 0;
    std::vector<std::string> unanswered_;
    std::unordered_set<const SourceFile*> guessedFor_;
    UnitFiles result_;
};

}  // namespace

UnitFiles walkTranslationUnit(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files,
                              HeaderWalkCache* cache) {
    // Each walk that needed answers the compiler had not given asks them
    // all in one run and walks again; every walk asks at least one new
    // query, and the last one needs none it lacks.
    for (;;) {
        Walker walker(command, setup, files, cache);
        UnitFiles result = walker.run();
        if (walker.unanswered().empty())
            return result;
        setup.ask(cache != nullptr ? cache->compilerQueriesWith(walker.unanswered()) : walker.unanswered());
    }
}

}  // namespace preprocessor

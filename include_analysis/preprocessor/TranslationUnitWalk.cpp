#include "include_analysis/preprocessor/TranslationUnitWalk.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include "include_analysis/preprocessor/ConditionEvaluator.h"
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

class Walker final : public ConditionQueries {
public:
    Walker(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files)
        : command_(command),
          setup_(setup),
          files_(files),
          chain_(searchChainOf(command, setup, files)),
          macros_(MacroTable::sharing(setup.predefined())) {}

    UnitFiles run() {
        applyMacroOptions();
        const SourceFile* source = files_.find(command_.source);
        if (source == nullptr) {
            result_.problems.push_back(command_.source + ": No such file or directory");
            return std::move(result_);
        }
        opened_.insert(source);
        source_ = source;
        for (const std::string& name : command_.macroFiles)
            enterForced(name);
        if (!setup_.isClang() && command_.hosted && command_.standardIncludes) {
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

    // clang++ lists a file that __has_include finds among those it opens.
    bool hasInclude(const std::string& name, bool angled, bool next) override {
        const Found found = lookup(name, angled, next, currentFile_, currentFolder_);
        if (found.file != nullptr && setup_.isClang())
            record(*found.file);
        return found.file != nullptr;
    }

    // An answer the compiler has not given yet is taken as 0 for now and
    // asked after the walk, with the queries the file writes out.
    std::intmax_t compilerAnswer(const std::string& query) override {
        if (const std::optional<std::intmax_t> value = setup_.known(query))
            return *value;
        unanswered_.push_back(query);
        if (currentFile_ != nullptr && guessedFor_.insert(currentFile_).second)
            guessQueries(*currentFile_);
        return 0;
    }

    const std::vector<std::string>& unanswered() const { return unanswered_; }

private:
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

    void problem(const SourceFile& file, unsigned line, const std::string& message) {
        result_.problems.push_back(file.path() + ":" + std::to_string(line) + ": " + message);
    }

    void applyMacroOptions() {
        for (const MacroOption& option : command_.macros) {
            if (!option.define) {
                macros_.undefine(option.operand);
                continue;
            }
            MacroDefinition definition = parseCommandLineDefinition(option.operand);
            if (definition.macro)
                macros_.define(std::move(definition.macro));
            else
                result_.problems.push_back("<command-line>: -D" + option.operand + ": " + definition.error);
        }
    }

    Found search(const std::string& name, std::size_t start) {
        for (std::size_t i = start; i < chain_.folders.size(); ++i) {
            if (const SourceFile* file = files_.find(normalPath(chain_.folders[i], name)))
                return Found{file, static_cast<int>(i)};
        }
        return {};
    }

    Found lookup(const std::string& name, bool angled, bool next, const SourceFile* current, int currentFolder) {
        if (name.empty())
            return {};
        if (name[0] == '/')
            return Found{files_.find(normalPath("/", name)), kNotSearched};
        if (next && currentFolder >= 0)
            return search(name, static_cast<std::size_t>(currentFolder) + 1);
        // g++ goes on from the quote chain's start; clang++ searches as #include does.
        if (next && currentFolder == kIncluderFolder && !setup_.isClang())
            return search(name, 0);
        if (angled)
            return search(name, chain_.bracketStart);
        if (current != nullptr) {
            if (const SourceFile* file = files_.find(normalPath(folderPart(current->path()), name)))
                return Found{file, kIncluderFolder};
        }
        return search(name, 0);
    }

    // An -include or -imacros file: looked for in the working folder first.
    void enterForced(const std::string& name) {
        Found found;
        if (!name.empty() && name[0] == '/') {
            found = Found{files_.find(normalPath("/", name)), kNotSearched};
        } else if (const SourceFile* file = files_.find(normalPath(command_.directory, name))) {
            found = Found{file, kIncluderFolder};
        } else {
            found = search(name, 0);
        }
        if (found.file == nullptr) {
            result_.missing.push_back(MissingInclude{"<command-line>", 0, "\"" + name + "\""});
            return;
        }
        take(*source_, 0, *found.file, false);
        enter(found, 2, false);
    }

    void take(const SourceFile& from, unsigned line, const SourceFile& to, bool conditional) {
        result_.taken.push_back(TakenInclude{&from, line, &to, conditional});
    }

    void record(const SourceFile& file) {
        if (opened_.insert(&file).second)
            result_.includes.push_back(file.path());
    }

    void enter(const Found& found, unsigned depth, bool isImport) {
        const SourceFile& file = *found.file;
        const ScannedFile& scanned = file.scanned();
        if (once_.count(file.identity()) != 0)
            return;
        const bool seen = opened_.count(&file) != 0;
        if (seen && !scanned.guard.empty() && macros_.isDefined(scanned.guard))
            return;
        record(file);
        if (isImport)
            once_.insert(file.identity());
        walk(file, found.folder, depth);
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
            result_.problems.push_back(file.path() + ": " + file.readError());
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
                    macros_.define(directive.definition.macro.get());
                else
                    problem(file, directive.line, directive.definition.error);
                break;
            case DirectiveKind::Undef:
                if (!directive.tokens.empty() && directive.tokens[0].kind == TokenKind::Identifier)
                    macros_.undefine(directive.tokens[0].text);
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
            result_.missing.push_back(MissingInclude{file.path(), directive.line, name.written()});
            return;
        }
        if (depth >= kMaxIncludeDepth) {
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
            once_.insert(file.identity());
            return;
        }
        const bool push = !tokens.empty() && tokens[0].text == "push_macro";
        const bool pop = !tokens.empty() && tokens[0].text == "pop_macro";
        if ((push || pop) && tokens.size() == 4 && tokens[1].is("(") && tokens[2].kind == TokenKind::String &&
            tokens[3].is(")")) {
            const std::string name = tokens[2].text.substr(1, tokens[2].text.size() - 2);
            if (push)
                macros_.push(name);
            else
                macros_.pop(name);
        }
    }

    const CompileCommand& command_;
    const CompilerSetup& setup_;
    SourceFiles& files_;
    const SearchChain chain_;
    MacroTable macros_;
    std::unordered_set<const SourceFile*> opened_;
    std::unordered_set<std::string> once_;
    const SourceFile* source_ = nullptr;
    const SourceFile* currentFile_ = nullptr;
    int currentFolder_ = kNotSearched;
    unsigned counter_ = 0;
    std::vector<std::string> unanswered_;
    std::unordered_set<const SourceFile*> guessedFor_;
    UnitFiles result_;
};

}  // namespace

UnitFiles walkTranslationUnit(const CompileCommand& command, const CompilerSetup& setup, SourceFiles& files) {
    // Each walk that needed answers the compiler had not given asks them
    // all in one run and walks again; every walk asks at least one new
    // query, and the last one needs none it lacks.
    for (;;) {
        Walker walker(command, setup, files);
        UnitFiles result = walker.run();
        if (walker.unanswered().empty())
            return result;
        setup.ask(walker.unanswered());
    }
}

}  // namespace preprocessor

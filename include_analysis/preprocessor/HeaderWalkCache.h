#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "include_analysis/preprocessor/MacroTable.h"
#include "include_analysis/preprocessor/TranslationUnitWalk.h"

namespace preprocessor {

struct HeaderWalk;

// One change that walking a file made to its unit, in the order made.
struct WalkEffect {
    enum class Kind : std::uint8_t { Define, Undefine, Open, Take, Missing, Problem, Once, Header };
    Kind kind = Kind::Define;
    bool conditional = false;
    unsigned line = 0;
    // Define's macro.
    const Macro* macro = nullptr;
    // Take's and Missing's file; Take's, Open's and Once's file named.
    const SourceFile* from = nullptr;
    const SourceFile* to = nullptr;
    // A walk of a file it includes, made again whole.
    const HeaderWalk* header = nullptr;
    // Undefine's name, Missing's include as written, Problem's message.
    std::string text;
};

// What walking one file (with all it includes) did to a unit, and all it
// asked of the unit's state as it was before: which macros stood for
// what, which files were opened already and which were #pragma once. A
// unit whose state answers each of these the same would walk the file to
// the same end, so that it takes these effects instead.
struct HeaderWalk {
    struct MacroRead {
        std::string name;
        const Macro* macro = nullptr;
    };
    struct FileRead {
        const SourceFile* file = nullptr;
        bool yes = false;
    };
    std::vector<MacroRead> macroReads;
    std::vector<FileRead> openedReads;
    std::vector<FileRead> onceReads;
    // How much deeper than the file itself its includes went.
    unsigned height = 0;
    std::vector<WalkEffect> effects;
};

// The walks of files kept for the units of one run, by the file, the
// compiler setup, the search chain and the folder it was found in; each
// file keeps a few, whichever units walked it first. Safe to use from
// many threads. It must not outlive the setups and files it names.
class HeaderWalkCache {
public:
    struct Key {
        const SourceFile* file = nullptr;
        const void* setup = nullptr;
        std::size_t chain = 0;
        int folder = 0;
        // cl and clang-cl look for a quoted name in the folders of every
        // file that includes the header, up to the source: those folders,
        // one a line. Empty for the others, which look only in the includer's.
        std::string includerFolders;
        bool operator==(const Key& other) const {
            return file == other.file && setup == other.setup && chain == other.chain && folder == other.folder &&
                   includerFolders == other.includerFolders;
        }
    };

    // One number for each distinct search chain.
    std::size_t chainNumber(const std::vector<std::string>& folders, std::size_t bracketStart);
    // The walks kept for `key`, oldest first.
    std::vector<const HeaderWalk*> walksOf(const Key& key) const;
    // Keeps `walk` for `key` and gives it back kept; null (and `walk` left
    // as it is) when the key has as many as it keeps.
    const HeaderWalk* keep(const Key& key, std::unique_ptr<HeaderWalk>& walk);
    // A command line's -D operand parsed once for the whole run, so that
    // units defining it alike share one definition.
    const MacroDefinition& commandLineDefinition(const std::string& operand);
    // `queries` added to those the run's walks asked their compilers, and
    // all of these, first asked first. A setup that asks what a walk under
    // another setup met answers it in the same run of its compiler, before
    // its own walks meet it one run after another.
    std::vector<std::string> compilerQueriesWith(const std::vector<std::string>& queries);

private:
    static constexpr std::size_t kShards = 64;
    static constexpr std::size_t kWalksPerKey = 8;
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct alignas(64) Shard {
        mutable std::shared_mutex mutex;
        std::unordered_map<Key, std::vector<std::unique_ptr<const HeaderWalk>>, KeyHash> walks;
    };
    Shard& shardOf(const Key& key) const;

    mutable std::array<Shard, kShards> shards_;
    std::mutex chainsMutex_;
    std::map<std::pair<std::vector<std::string>, std::size_t>, std::size_t> chains_;
    std::mutex definitionsMutex_;
    std::unordered_map<std::string, MacroDefinition> definitions_;
    std::mutex queriesMutex_;
    std::vector<std::string> queries_;
    std::unordered_set<std::string> queriesSeen_;
};

}  // namespace preprocessor

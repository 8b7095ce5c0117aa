/*
 * Stores header walks, and three smaller tables, for use by several threads at once. keep files a
 * walk under its key and walksOf lists those filed; both go to the shard picked by the header's
 * file, which has its own reader-writer lock, while each side table has a mutex. Nothing here
 * erases a walk, so the pointers given out stay good after the lock is released.
 */
#include "include_analysis/preprocessor/HeaderWalkCache.h"

#include <functional>

namespace preprocessor {

std::size_t HeaderWalkCache::KeyHash::operator()(const Key& key) const {
    std::size_t hash = std::hash<const void*>()(key.file);
    for (const std::size_t part : {std::hash<const void*>()(key.setup), key.chain, static_cast<std::size_t>(key.folder),
                                   std::hash<std::string>()(key.includerFolders)})
        hash = hash * 1000003U ^ part;
    return hash;
}

HeaderWalkCache::Shard& HeaderWalkCache::shardOf(const Key& key) const {
    return shards_[std::hash<const void*>()(key.file) % kShards];
}

std::size_t HeaderWalkCache::chainNumber(const std::vector<std::string>& folders, std::size_t bracketStart) {
    const std::lock_guard<std::mutex> lock(chainsMutex_);
    // The size is read before the insertion, so new pairs are numbered 0, 1, 2 and a known pair
    // gets its old number back.
    return chains_.try_emplace(std::pair{folders, bracketStart}, chains_.size()).first->second;
}

std::vector<const HeaderWalk*> HeaderWalkCache::walksOf(const Key& key) const {
    std::vector<const HeaderWalk*> found;
    const Shard& shard = shardOf(key);
    const std::shared_lock<std::shared_mutex> lock(shard.mutex);
    const auto walks = shard.walks.find(key);
    if (walks != shard.walks.end()) {
        found.reserve(walks->second.size());
        for (const std::unique_ptr<const HeaderWalk>& walk : walks->second)
            found.push_back(walk.get());
    }
    return found;
}

const HeaderWalk* HeaderWalkCache::keep(const Key& key, std::unique_ptr<HeaderWalk>& walk) {
    Shard& shard = shardOf(key);
    // A key that holds all the walks it may is common once the run is
    // under way: it is told apart under the shared lock.
    {
        const std::shared_lock<std::shared_mutex> lock(shard.mutex);
        const auto walks = shard.walks.find(key);
        if (walks != shard.walks.end() && walks->second.size() >= kWalksPerKey)
            return nullptr;
    }
    const std::lock_guard<std::shared_mutex> lock(shard.mutex);
    std::vector<std::unique_ptr<const HeaderWalk>>& walks = shard.walks[key];
    // Asked again because another thread may have filled the key between the two locks. A refused
    // walk stays with the caller; a kept one is moved out of `walk`.
    if (walks.size() >= kWalksPerKey)
        return nullptr;
    walks.push_back(std::move(walk));
    return walks.back().get();
}

// The reference outlives the lock, so the table must not move its elements as it grows.
const MacroDefinition& HeaderWalkCache::commandLineDefinition(const std::string& operand) {
    const std::lock_guard<std::mutex> lock(definitionsMutex_);
    const auto known = definitions_.find(operand);
    if (known != definitions_.end())
        return known->second;
    return definitions_.emplace(operand, parseCommandLineDefinition(operand)).first->second;
}

std::vector<std::string> HeaderWalkCache::compilerQueriesWith(const std::vector<std::string>& queries) {
    const std::lock_guard<std::mutex> lock(queriesMutex_);
    for (const std::string& query : queries) {
        if (queriesSeen_.insert(query).second)
            queries_.push_back(query);
    }
    // A copy of the queries from all calls so far, first seen first: after {a}, passing {b, a}
    // returns {a, b}.
    return queries_;
}

}  // namespace preprocessor

// TkxLockedAddressMap: values kept for objects by the objects' addresses,
// under a lock, for the rare node that a compact field cannot describe.
#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace quiddoc {

template <class TValue>
class TkxLockedAddressMap {
public:
    std::optional<TValue> Find(const void* at) {
        std::lock_guard lock(lock_);
        const auto found = values_.find(at);
        if (found == values_.end()) return std::nullopt;
        return found->second;
    }
    void Set(const void* at, const TValue& value) {
        std::lock_guard lock(lock_);
        values_.insert_or_assign(at, value);
        size_.store(values_.size(), std::memory_order_relaxed);
    }
    void Erase(const void* at) noexcept {
        std::lock_guard lock(lock_);
        values_.erase(at);
        size_.store(values_.size(), std::memory_order_relaxed);
    }
    size_t Size() const noexcept { return size_.load(std::memory_order_relaxed); }
    // Erases the values of every address for which stale(address) holds,
    // for objects that went without their destructors. Costs nothing while
    // the map is empty.
    template <class TStale>
    void EraseWhere(const TStale& stale) noexcept {
        if (size_.load(std::memory_order_relaxed) == 0) return;
        std::lock_guard lock(lock_);
        for (auto at = values_.begin(); at != values_.end();) at = stale(at->first) ? values_.erase(at) : std::next(at);
        size_.store(values_.size(), std::memory_order_relaxed);
    }

private:
    std::mutex lock_;
    std::unordered_map<const void*, TValue> values_;
    std::atomic<size_t> size_{0};
};

}  // namespace quiddoc

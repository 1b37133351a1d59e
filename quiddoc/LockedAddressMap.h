// TkxLockedAddressMap: values kept for objects by the objects' addresses,
// under a lock, for the rare node that a compact field cannot describe.
#pragma once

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
    }
    void Erase(const void* at) noexcept {
        std::lock_guard lock(lock_);
        values_.erase(at);
    }

private:
    std::mutex lock_;
    std::unordered_map<const void*, TValue> values_;
};

}  // namespace quiddoc

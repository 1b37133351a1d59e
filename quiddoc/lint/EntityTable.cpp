#include "quiddoc/lint/EntityTable.h"

#include <unordered_set>
#include <vector>

namespace quiddoc {

void TkxEntityTable::Declare(const std::string& name, TkxDeclaredEntity entity) {
    entities_.try_emplace(name, std::move(entity));
}

const TkxDeclaredEntity* TkxEntityTable::Find(std::string_view name) const {
    const auto it = entities_.find(std::string(name));
    return it == entities_.end() ? nullptr : &it->second;
}

bool TkxEntityTable::IsPredefined(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot";
}

bool TkxEntityTable::IsRecursive(std::string_view name) const {
    // Every entity reached is expanded once, so shared references (as in
    // entities that nest many copies of the next) cost no more than the table.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string_view> pending{name};
    while (!pending.empty()) {
        const TkxDeclaredEntity* entity = Find(pending.back());
        pending.pop_back();
        if (!entity || entity->External) continue;
        bool found = false;
        ForEachEntityReference(entity->Replacement, [&](std::string_view next) {
            if (next == name) found = true;
            else if (seen.insert(next).second) pending.push_back(next);
        });
        if (found) return true;
    }
    return false;
}

}  // namespace quiddoc

/*
 * Stores general entity declarations by name and answers where their replacement texts lead.
 * AnyReached walks from one entity through the references in each replacement, visiting every
 * reachable declared entity once. IsRecursive is built on it: it looks in each reached replacement
 * for a reference back to the starting name.
 */
#include "quiddoc/lint/EntityTable.h"

#include <unordered_set>
#include <vector>

namespace quiddoc {

void TkxEntityTable::Declare(const std::string& name, TkxDeclaredEntity entity) {
    // try_emplace leaves an existing entry untouched, which is what makes the first declaration of
    // a name bind.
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
    return AnyReached(name, [&](std::string_view, const TkxDeclaredEntity& entity) {
        bool found = false;
        // Example: with a = "&b;" and b = "&a;", the walk from a reaches b, whose replacement
        // names a, so the answer is true.
        ForEachEntityReference(entity.Replacement, [&](std::string_view next) { found = found || next == name; });
        return found;
    });
}

bool TkxEntityTable::AnyReached(
    std::string_view name, const std::function<bool(std::string_view, const TkxDeclaredEntity&)>& visit) const {
    // Every entity reached is expanded once, so shared references (as in
    // entities that nest many copies of the next) cost no more than the table.
    std::unordered_set<std::string_view> seen{name};
    // pending is a stack, so the walk goes depth first; seen starts with name, so a cycle back to
    // it is never queued again.
    std::vector<std::string_view> pending{name};
    while (!pending.empty()) {
        const std::string_view next = pending.back();
        pending.pop_back();
        const TkxDeclaredEntity* entity = Find(next);
        // Undeclared names are skipped without a visit.
        if (!entity) continue;
        if (visit(next, *entity)) return true;
        // External entities are visited, but their text is not followed.
        if (entity->External) continue;
        ForEachEntityReference(entity->Replacement, [&](std::string_view reference) {
            if (seen.insert(reference).second) pending.push_back(reference);
        });
    }
    return false;
}

}  // namespace quiddoc

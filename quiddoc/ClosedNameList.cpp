/*
 * Keeps element names in a vector sorted under CompareTextNoCase, so Find can binary-search it.
 * Add inserts at the slot Find reports, and Contains reads only Find's flag, so two names that
 * compare equal never both enter.
 */
#include "quiddoc/ClosedNameList.h"

#include <algorithm>

#include "platform/TextCompare.h"

namespace quiddoc {

size_t TkxClosedNameList::Find(std::string_view name, bool& found) const {
    auto it = std::lower_bound(names_.begin(), names_.end(), name, [](const std::string& entry, std::string_view probe) {
        return CompareTextNoCase(entry, probe) < 0;
    });
    // lower_bound stops at the first entry not less than name, so only that entry can be equal to
    // it.
    found = it != names_.end() && CompareTextNoCase(*it, name) == 0;
    return static_cast<size_t>(it - names_.begin());
}

bool TkxClosedNameList::Add(std::string_view name) {
    bool found = false;
    size_t index = Find(name, found);
    if (found) return false;
    names_.insert(names_.begin() + static_cast<std::ptrdiff_t>(index), std::string(name));
    return true;
}

bool TkxClosedNameList::Contains(std::string_view name) const {
    bool found = false;
    Find(name, found);
    return found;
}

}  // namespace quiddoc

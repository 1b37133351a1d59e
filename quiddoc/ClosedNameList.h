// TkxClosedNameList: the names of the elements whose end tags a load had to
// recover, held by the document while it loads with MendEndTags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quiddoc {

// Sorted list of element names, compared without regard to ASCII letter case;
// adding a name already present changes nothing.
class TkxClosedNameList {
public:
    // False when an equal name was present already.
    bool Add(std::string_view name);
    bool Contains(std::string_view name) const;
    int Count() const { return static_cast<int>(names_.size()); }
    const std::string& NameAt(int index) const { return names_[static_cast<size_t>(index)]; }

private:
    // Index of name, or of where it would be inserted; found tells which.
    size_t Find(std::string_view name, bool& found) const;
    std::vector<std::string> names_;
};

}  // namespace quiddoc

// The general entities of a document type, as its internal subset declares
// them: what a reference to each may stand for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quiddoc {

struct TkxDeclaredEntity {
    std::string Replacement;  // internal entities: the literal with character references resolved
    bool External = false;
    bool Unparsed = false;  // external with NDATA
};

class TkxEntityTable {
public:
    // The first declaration of a name binds; later ones are ignored.
    void Declare(const std::string& name, TkxDeclaredEntity entity);
    const TkxDeclaredEntity* Find(std::string_view name) const;
    // A reference to name would expand, directly or not, into itself.
    bool IsRecursive(std::string_view name) const;
    // Visits the declared entity name and every declared entity that its
    // replacement text reaches through references, each once; true as soon
    // as visit answers true.
    bool AnyReached(std::string_view name,
                    const std::function<bool(std::string_view name, const TkxDeclaredEntity& entity)>& visit) const;

    static bool IsPredefined(std::string_view name);

private:
    std::unordered_map<std::string, TkxDeclaredEntity> entities_;
};

// The entity names that text refers to with "&name;", in order.
template <typename Visit>
void ForEachEntityReference(std::string_view text, Visit visit) {
    for (size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1)) {
        const size_t end = text.find(';', at);
        if (end == std::string_view::npos) return;
        if (at + 1 < end && text[at + 1] != '#') visit(text.substr(at + 1, end - at - 1));
    }
}

}  // namespace quiddoc

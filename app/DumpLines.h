// The lines of the flat dump, for any writer with Write(std::string_view):
// "<path>.<name>=<value>" per element, "<path>-><name>=[<value>]" per
// attribute, each ending with CR LF.
#pragma once

#include <string>
#include <string_view>

#include "app/SubNodeArray.h"
#include "quiddoc/XmlNode.h"

namespace quiddoc {

inline constexpr std::string_view kDumpLineEnd = "\r\n";
// The end of an attribute's line, its closing bracket and kDumpLineEnd in one piece.
inline constexpr std::string_view kAttributeLineEnd = "]\r\n";

// The element's line up to its value: "<path>.<name>=".
template <class TWriter>
void WriteElementLineStart(TWriter& out, std::string_view path, std::string_view name) {
    out.Write(path);
    out.Write(".");
    out.Write(name);
    out.Write("=");
}

// One line per attribute among a node's sub-nodes, in order, on path.
template <class TWriter>
void WriteAttributeLines(TWriter& out, const TSubNodeArray& subNodes, std::string_view path, std::string& scratch) {
    for (int i = 0; i < subNodes.Count(); ++i) {
        const TXmlNode* sub = subNodes.At(i);
        if (sub->GetKind() != TkxNodeKind::Attribute) continue;
        out.Write(path);
        out.Write("->");
        out.Write(sub->NameView(scratch));
        out.Write("=[");
        out.Write(sub->ValueView(scratch));
        out.Write(kAttributeLineEnd);
    }
}

}  // namespace quiddoc

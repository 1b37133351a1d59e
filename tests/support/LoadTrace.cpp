/*
 * Supports load tests in two ways. Each recorded message is tagged with a name for its sender, and
 * a node tree is flattened into a compact string. TTracedDocument configures its document before
 * any load and filters the log into text lines. Shape recurses through sub-nodes, and
 * TopLevelShape joins the shapes of the top-level nodes.
 */
#include "support/LoadTrace.h"

namespace quiddoc::testing {

TTracedDocument::TTracedDocument(TkxWhitespaceMode mode, bool mendEndTags)
    : Log(Doc, [this](TObject* sender) {
          if (auto* node = dynamic_cast<TXmlNode*>(sender)) return node->GetName();
          return std::string(sender == &Doc ? "doc" : "reader");
      }) {
    Doc.SetWhitespaceMode(mode);
    Doc.SetMendEndTags(mendEndTags);
    Doc.SetLineBreakStyle(lbLF);
}

std::vector<std::string> TTracedDocument::Messages() const {
    std::vector<std::string> lines;
    for (const TRecordedMessage& m : Log.Messages())
        if (m.Text != "unknown encoding")
            lines.push_back(std::string(MessageLevelNames[m.Level]) + " " + m.SenderName + ": " + m.Text);
    return lines;
}

TTracedDocument& TTracedDocument::Load(const std::string& text) {
    Doc.LoadFromText(text);
    return *this;
}

std::string TTracedDocument::TopLevelShape() const { return testing::TopLevelShape(Doc); }

std::string TopLevelShape(const TQuiddoc& document) {
    std::string shapes;
    for (const TXmlNode* node : document.TopLevelNodes()) shapes += (shapes.empty() ? "" : " ") + Shape(node);
    return shapes;
}

std::string Shape(const TXmlNode* node) {
    if (!node) return "none";
    switch (node->GetKind()) {
        case TkxNodeKind::Attribute: return "@" + node->GetName() + "=" + node->GetValue();
        case TkxNodeKind::WhiteSpace: return "_";
        case TkxNodeKind::CharData: return "'" + static_cast<const TkxCharData*>(node)->GetMarkupText() + "'";
        case TkxNodeKind::CData: return "[" + node->GetValue() + "]";
        case TkxNodeKind::Comment: return "!" + node->GetValue();
        default: break;
    }
    std::string shape = node->GetName();
    // A node without sub-nodes is just its name. An empty element b gives "b", while b holding
    // text x gives "b('x')".
    if (node->SubNodeCount() == 0) return shape;
    shape += "(";
    // The count and the sub-nodes come through the virtual accessors, so a derived node that hides
    // its sub-nodes shows none here.
    for (int i = 0; i < node->SubNodeCount(); ++i) shape += (i ? "," : "") + Shape(node->SubNodeAt(i));
    return shape + ")";
}

}  // namespace quiddoc::testing

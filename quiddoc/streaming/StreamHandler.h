// The receiver of a document read as a stream (TkxStreamReader): one call per
// piece of the document, in document order. A node handed to a call is valid
// only during that call; its sub-nodes (attributes, an element's value node)
// may be read, nothing may be added or removed. Every call has a default that
// does nothing, so a handler overrides only what it needs.
#pragma once

namespace quiddoc {

class TXmlNode;
class TkxElement;
class TkxCharData;
class TkxCData;
class TkxComment;
class TkxInstruction;

class TkxStreamHandler {
public:
    virtual ~TkxStreamHandler() = default;

    // The start tag of element has been read: its name and attributes
    // (AttrCount, AttrNameAt, AttrValueAt) are in place, its content is not.
    // depth counts the open elements around it (0 for a top-level element).
    virtual void StartElement(TkxElement& element, int depth) { (void)element, (void)depth; }
    // The element's content has been read and handed over; its value
    // (GetValue: the first text or an earlier CDATA section) is final, its
    // children are gone. complete is false for an element whose reading was
    // cut short inside another one (source ended, illegal markup,
    // StopLoading): the document fires no completion for it.
    virtual void EndElement(TkxElement& element, int depth, bool complete) {
        (void)element, (void)depth, (void)complete;
    }
    // Character data (GetKind CharData; trimmed unless the document reads
    // wmAsRead), whitespace (WhiteSpace, wmAsRead only) and top-level text.
    virtual void Text(TkxCharData& text, int depth) { (void)text, (void)depth; }
    virtual void CData(TkxCData& section, int depth) { (void)section, (void)depth; }
    // Comments and conditional sections.
    virtual void Comment(TkxComment& comment, int depth) { (void)comment, (void)depth; }
    virtual void Instruction(TkxInstruction& instruction, int depth) { (void)instruction, (void)depth; }
    // Everything else, read whole: the XML declaration and style-sheet
    // instructions (attributes as sub-nodes) and the DOCTYPE with its
    // internal subset.
    virtual void Markup(TXmlNode& node, int depth) { (void)node, (void)depth; }
};

}  // namespace quiddoc

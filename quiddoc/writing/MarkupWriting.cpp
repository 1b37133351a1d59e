// The written forms of comments, CDATA sections, instructions, the XML
// declaration and style-sheet instructions: what their WriteTo writes.
#include <string>
#include <string_view>

#include "platform/Stream.h"
#include "quiddoc/MarkupNodes.h"
#include "quiddoc/writing/MarkupSink.h"

namespace quiddoc {

namespace {

// open, the markup text, close; no indentation, no line break.
void WriteDelimitedForm(TStream& stream, const TkxCharData& text, std::string_view open, std::string_view close) {
    // The markup text is held in a local string so the view passed to PutAll stays valid for the
    // whole call.
    TkxStreamSink sink(stream, text.OwningQuiddoc());
    const std::string markup = text.GetMarkupText();
    sink.PutAll(open, std::string_view(markup), close);
    // Progress is reported only after the closing delimiter has been written.
    sink.ReportProgress(text);
}

void WriteInstructionForm(TStream& stream, const TkxInstruction& instruction) {
    TkxStreamSink sink(stream, instruction.OwningQuiddoc());
    // Indent, value and line break are copied into locals first, so that all five pieces can go to
    // one PutAll as views.
    const std::string indent = instruction.IndentPrefix();
    const std::string value = instruction.GetValue();
    const std::string lineBreak = instruction.ReadableLineBreak();
    sink.PutAll(std::string_view(indent), std::string_view("<?"), std::string_view(value), std::string_view("?>"),
                std::string_view(lineBreak));
    sink.ReportProgress(instruction);
}

// Indentation, "<?" + target, every sub-node as tag content, "?>" and
// lineBreak.
void WriteDeclarationForm(TStream& stream, const TkxDeclaration& declaration, std::string_view target,
                          const std::string& lineBreak) {
    TkxStreamSink sink(stream, declaration.OwningQuiddoc());
    const std::string indent = declaration.IndentPrefix();
    sink.PutAll(std::string_view(indent), std::string_view("<?"), target);
    // The sub-nodes go straight to stream, in the gap between the two sink writes. They therefore
    // land after "<?target" and before "?>".
    declaration.WriteHeadNodes(stream, declaration.SubNodeCount());
    sink.PutAll(std::string_view("?>"), std::string_view(lineBreak));
    sink.ReportProgress(declaration);
}

}  // namespace

void TkxComment::WriteTo(TStream& stream) const { WriteDelimitedForm(stream, *this, "<!--", "-->"); }

void TkxCData::WriteTo(TStream& stream) const { WriteDelimitedForm(stream, *this, "<![CDATA[", "]]>"); }

void TkxInstruction::WriteTo(TStream& stream) const { WriteInstructionForm(stream, *this); }

// The declaration ends with LineBreakText(), while the style sheet ends with ReadableLineBreak().
void TkxDeclaration::WriteTo(TStream& stream) const { WriteDeclarationForm(stream, *this, "xml", LineBreakText()); }

void TkxStyleSheet::WriteTo(TStream& stream) const {
    WriteDeclarationForm(stream, *this, "xml-stylesheet", ReadableLineBreak());
}

}  // namespace quiddoc

// TQuiddoc: the document. It owns the top-level node list, the string table
// in which the nodes keep their names and values, and the options that the
// parsers, the value accessors and the writer read. Messages of every object
// of the document end up in its EmitMessage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kxDebug/kxDebug.h"
#include "platform/FunctionType.h"
#include "platform/UniquePtr.h"
#include "quiddoc/Element.h"
#include "quiddoc/NodeList.h"
#include "quiddoc/Options.h"
#include "quiddoc/XmlNode.h"
#include "quiddoc/text/TextEncoding.h"

namespace quiddoc {

class TkxSymbolTable;
class TkxClosedNameList;
class TkxNodeArena;
class TkxRecentTextIds;
class TkxXmlParser;
class TkxBinaryXml;
class TkxFastMemStream;
class TkxContainerNode;
class TkxDeclaration;
class TStream;

namespace internal {
class TkxDocumentInternals;
}

using TkxNodeEvent = std::function<void(TQuiddoc* document, TXmlNode* node)>;
using TkxProgressEvent = std::function<void(TQuiddoc* document, int64_t position)>;

class TQuiddoc : public TDebugComponent {
public:
    // An empty root element only. The owner receives the messages the
    // document has no handler for; it does not free the document.
    explicit TQuiddoc(TComponent* owner = nullptr);
    TQuiddoc(TComponent* owner, bool newWithDeclaration, bool newWithDocType, bool newWithRoot,
             std::string_view rootName);
    // Frees the nodes, then the string table.
    ~TQuiddoc() override;

    const char* ClassName() const override { return "TQuiddoc"; }

    // The top-level node at index 0 when it is a declaration (or a style-sheet
    // instruction); otherwise a new declaration (version "1.0") inserted there.
    virtual TkxDeclaration* EnsureDeclaration();
    // The class of a new root element: TkxElement.
    virtual const TkxNodeClass& RootElementClass() const;
    // Top-level container nodes (elements, declarations, DOCTYPE, ...).
    virtual TkxContainerNode* TopContainerAt(int index) const;
    virtual int TopContainerCount() const;
    // ResetTo(NewWithDeclaration, NewWithDocType, NewWithRoot).
    virtual void Clear();
    virtual void LoadFromBinaryFile(const std::string& fileName);
    virtual void LoadFromBinaryStream(TkxFastMemStream& stream);
    // Not supported: an mlFailure message, nothing changes, 0.
    virtual int64_t LoadFromWeb();
    virtual void LoadFromFile(const std::string& fileName);
    virtual void LoadFromStream(TStream& stream);
    // NewWithDeclaration = true, then Clear.
    virtual void StartNew();
    virtual void LoadFromText(const std::string& text);
    virtual void SaveToFile(const std::string& fileName);
    virtual void SaveToStream(TStream& stream);
    virtual void SaveToBinaryFile(const std::string& fileName);
    virtual void SaveToBinaryStream(TStream& stream);
    virtual std::string SaveToText();
    virtual std::string SaveToUtf8Text();
    virtual std::u16string SaveToWideText();
    virtual std::unique_ptr<TkxElement> MakeElement(std::string_view name);
    virtual std::unique_ptr<TkxElement> MakeElementWithNodes(std::string_view name, TkxOwnedNodes nodes);

    // Empties the string table and the top-level list, then appends a
    // declaration, a DOCTYPE and a root element, each when asked.
    void ResetTo(bool withDeclaration, bool withDocType, bool withRoot);
    void ApplyDefaults();

    // A node of the kind's class for this document, named, valued, with the
    // attributes and sub-nodes added; not inserted anywhere. nullptr for the
    // kinds without class (EndTag, Error).
    std::unique_ptr<TXmlNode> MakeNode(TkxNodeKind kind, std::string_view name, std::string_view value,
                                       TkxOwnedNodes attributes = {}, TkxOwnedNodes subNodes = {});

    // The first top-level element / declaration; nullptr when none.
    TXmlNode* RootElement() const;
    TXmlNode* Declaration() const;
    TXmlNode* FirstNode() const { return nodes_.FirstItem(); }
    TXmlNode* NextNode(const TXmlNode* node) const { return nodes_.NextInTree(node); }
    TkxNodeList& TopLevelNodes() { return nodes_; }
    const TkxNodeList& TopLevelNodes() const { return nodes_; }
    // The string table in which the nodes keep their names and values.
    TkxSymbolTable* SymbolTable() const { return symbols_.get(); }
    // Hands this document to the codec and clears its coder events (only
    // warns when BinaryUnavailable is set); a coder set afterwards stays.
    void PrepareBinaryCodec(TkxBinaryXml& codec);

    // Options.
    bool KeepsWhitespace() const { return whitespaceMode_ == wmAsRead; }
    TkxWhitespaceMode WhitespaceMode() const { return whitespaceMode_; }
    // Leaving wmAsRead strips whitespace first; the same mode does nothing.
    void SetWhitespaceMode(TkxWhitespaceMode mode);
    bool StopLoading() const { return stopLoading_; }
    void SetStopLoading(bool value) { stopLoading_ = value; }
    const std::string& EmptyElementClose() const { return emptyElementClose_; }
    void SetEmptyElementClose(std::string_view value) { emptyElementClose_ = value; }
    bool DropCommentsOnParse() const { return dropCommentsOnParse_; }
    void SetDropCommentsOnParse(bool value) { dropCommentsOnParse_ = value; }
    TkxLineBreakStyle LineBreakStyle() const { return lineBreakStyle_; }
    void SetLineBreakStyle(TkxLineBreakStyle value) { lineBreakStyle_ = value; }
    bool FloatExponentAllowed() const { return floatExponentAllowed_; }
    void SetFloatExponentAllowed(bool value) { floatExponentAllowed_ = value; }
    int32_t FloatDigits() const { return floatDigits_; }
    void SetFloatDigits(int32_t value) { floatDigits_ = value; }
    // True when the latest LoadFromStream (LoadFromFile, LoadFromText) found
    // the binary form, which is read as stored whatever the WhitespaceMode.
    bool LoadedBinaryForm() const { return loadedBinaryForm_; }
    const TkxEncodingSignature& StreamSignature() const { return streamSignature_; }
    void SetStreamSignature(const TkxEncodingSignature& value) { streamSignature_ = value; }
    int32_t StreamCodePage() const { return streamCodePage_; }
    void SetStreamCodePage(int32_t value) { streamCodePage_ = value; }
    TkxTextEncoding StreamEncoding() const { return streamEncoding_; }
    void SetStreamEncoding(TkxTextEncoding value) { streamEncoding_ = value; }
    bool MendEndTags() const { return mendEndTags_; }
    void SetMendEndTags(bool value) { mendEndTags_ = value; }
    bool NewWithDeclaration() const { return newWithDeclaration_; }
    void SetNewWithDeclaration(bool value) { newWithDeclaration_ = value; }
    bool NewWithDocType() const { return newWithDocType_; }
    void SetNewWithDocType(bool value) { newWithDocType_ = value; }
    bool NewWithRoot() const { return newWithRoot_; }
    void SetNewWithRoot(bool value) { newWithRoot_ = value; }
    const std::string& IndentText() const { return indentText_; }
    void SetIndentText(std::string_view value) { indentText_ = value; }
    TkxClosingStyle ClosingStyle() const { return closingStyle_; }
    void SetClosingStyle(TkxClosingStyle value) { closingStyle_ = value; }
    const std::string& RootName() const { return rootName_; }
    void SetRootName(std::string_view value) { rootName_ = value; }
    int32_t SecondFractionDigits() const { return secondFractionDigits_; }
    void SetSecondFractionDigits(int32_t value) { secondFractionDigits_ = value; }
    bool UseLocalTimeOffset() const { return useLocalTimeOffset_; }
    void SetUseLocalTimeOffset(bool value) { useLocalTimeOffset_ = value; }
    bool KeepDefaultValues() const { return keepDefaultValues_; }
    void SetKeepDefaultValues(bool value) { keepDefaultValues_ = value; }
    bool BinaryUnavailable() const { return binaryUnavailable_; }
    void SetBinaryUnavailable(bool value) { binaryUnavailable_ = value; }
    // Off by default: values keep numeric character references ("&#65;") as
    // written. On: the values of character data and attributes give them as
    // the characters they name (GetValue, ValueView and the typed getters);
    // what is stored and saved does not change.
    bool ResolveCharRefs() const { return resolveCharRefs_; }
    void SetResolveCharRefs(bool value) { resolveCharRefs_ = value; }

    TkxNodeEvent OnNodeCreated;
    TkxNodeEvent OnNodeComplete;
    TkxProgressEvent OnStreamProgress;

protected:
    // After a binary load: saving as text uses the encoding the declaration
    // names (for subclasses that load the binary form themselves).
    void AdoptDeclaredEncoding();

private:
    // The reader, the writer and the nodes reach what follows through
    // TkxDocumentInternals (quiddoc/DocumentInternals.h); the binary codec
    // fires the progress of its loads.
    friend class internal::TkxDocumentInternals;
    friend class TkxBinaryXml;

    // Where this document's nodes are stored; made on first use.
    TkxNodeArena& NodeArena() { return nodeArena_ ? *nodeArena_ : CreateNodeArena(); }
    TkxNodeArena& CreateNodeArena();
    // The top-level loop of a text load, and the whitespace stripping run
    // when the document leaves wmAsRead.
    void ParseTopLevel(TkxXmlParser& reader);
    void StripWhitespace();
    // Every top-level node's WriteTo, in order.
    void WriteTopLevelNodes(TStream& stream);
    // Events, fired with this document as sender when set.
    void FireNodeCreated(TXmlNode* node);
    void FireNodeComplete(TXmlNode* node);
    void FireProgress(int64_t position);
    // Names of elements to re-close; exists only during a text load with
    // MendEndTags (nullptr otherwise).
    TkxClosedNameList* ClosedNameList() const { return closedNames_.get(); }
    void CreateClosedNameList();
    void ReleaseClosedNameList();

    void Report(TkxMessageLevel level, const std::string& text) { EmitMessage(this, level, text); }

    TkxNodeArena* nodeArena_ = nullptr;  // released in the destructor, freed with its last node
    TkxNodeList nodes_;
    std::unique_ptr<TkxSymbolTable> symbols_;
    TkxRecentTextIds* recentTextIds_ = nullptr;  // while a text source is read
    bool stopLoading_ = false;
    std::string emptyElementClose_;
    bool dropCommentsOnParse_ = false;
    TkxLineBreakStyle lineBreakStyle_ = lbCRLF;
    bool floatExponentAllowed_ = false;
    int32_t floatDigits_ = 0;
    TkxEncodingSignature streamSignature_{};
    bool loadedBinaryForm_ = false;
    int32_t streamCodePage_ = 0;
    TkxTextEncoding streamEncoding_ = teAnsi;
    bool mendEndTags_ = false;
    bool newWithDeclaration_ = false;
    bool newWithDocType_ = false;
    bool newWithRoot_ = false;
    std::string indentText_;
    TkxClosingStyle closingStyle_ = csUnset;
    std::string rootName_;
    int32_t secondFractionDigits_ = 0;
    TkxWhitespaceMode whitespaceMode_ = wmPlain;
    bool useLocalTimeOffset_ = false;
    bool keepDefaultValues_ = false;
    bool binaryUnavailable_ = false;
    bool resolveCharRefs_ = false;
    std::unique_ptr<TkxClosedNameList> closedNames_;
};

// Whether a node of document keeps the whitespace it reads: a node without
// document keeps it.
inline bool KeepsWhitespaceOf(const TQuiddoc* document) { return !document || document->KeepsWhitespace(); }

}  // namespace quiddoc

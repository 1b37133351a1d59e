// The tool's document: loads binary XML whose payload is zlib-compressed as
// well as the plain form, and saves binary XML compressed when asked.
#pragma once

#include <functional>

#include "quiddoc/Document.h"

namespace quiddoc::tool {

class TToolDocument : public TQuiddoc {
public:
    using TQuiddoc::TQuiddoc;
    const char* ClassName() const override { return "TToolDocument"; }

    // As the document's own binary load, with the zlib decoder in place.
    void LoadFromBinaryStream(TkxFastMemStream& stream) override;
    // With CompressBinary, the payload is zlib-compressed.
    void SaveToBinaryStream(TStream& stream) override;

    bool CompressBinary() const { return compressBinary_; }
    void SetCompressBinary(bool value) { compressBinary_ = value; }

    // Fired by the tool's input loading once a load has ended normally, with
    // the source still at hand (at any position).
    std::function<void(TStream& source)> OnSourceLoaded;

private:
    bool compressBinary_ = false;
};

}  // namespace quiddoc::tool

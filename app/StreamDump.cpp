/*
 * Drives the streamed dump: TStreamDump keeps a frame for each open element of the first top-level
 * element. It writes an element's line when its first child starts or when it ends. A line whose
 * value is not known yet gets a hole in the TDumpSpool, filled at the element's end.
 * StreamDumpFile reruns the reading whenever the spool's file limit is hit, each time looking
 * ahead for the blocking value and skipping output already printed.
 */
#include "app/StreamDump.h"

#include <filesystem>
#include <system_error>

#include "app/DumpLines.h"
#include "app/LateValueProbe.h"
#include "platform/FileStream.h"
#include "quiddoc/Document.h"
#include "quiddoc/Element.h"
#include "quiddoc/streaming/StreamReader.h"

namespace quiddoc {

void TStreamDump::StartElement(TkxElement& element, int depth) {
    // Every element is counted, the ignored ones too, so ordinals match ProbeLateValue's count
    // over the same file.
    const int64_t ordinal = ordinal_++;
    if (depth == 0) {
        // Later top-level elements, and everything inside them, are skipped because inRoot_ stays
        // false.
        if (rootDone_) return;
        inRoot_ = true;
        path_ = "Root";
    } else if (!inRoot_) {
        return;
    }
    // The parent's line comes before its children's.
    if (!frames_.empty() && !frames_.back().LinesWritten) WriteLines(frames_.back(), false);
    // PathLength keeps the path carried by this element's own lines. For a root named doc, the
    // line is "Root.doc=", and path_ becomes "Root.doc" for its children.
    frames_.push_back({&element, ordinal, path_.size(), false, false, 0});
    path_ += '.';
    path_ += element.NameView(nameScratch_);
}

void TStreamDump::EndElement(TkxElement& element, int depth, bool) {
    if (!inRoot_) return;
    TFrame& frame = frames_.back();
    // An element without children writes its line only now, with its final value. One with
    // children has either written its value or left a hole to fill here.
    if (!frame.LinesWritten) {
        WriteLines(frame, true);
    } else if (frame.Waiting) {
        out_.FillHole(frame.Hole, element.ValueView(valueScratch_));
    }
    path_.resize(frame.PathLength);
    frames_.pop_back();
    if (depth == 0) {
        inRoot_ = false;
        rootDone_ = true;
    }
}

void TStreamDump::WriteLines(TFrame& frame, bool valueFinal) {
    const TkxElement& element = *frame.Element;
    const std::string_view path = std::string_view(path_).substr(0, frame.PathLength);
    WriteElementLineStart(out_, path, element.NameView(nameScratch_));
    // Once an element has its value node, later content cannot change it.
    const auto known = knownValues_ ? knownValues_->find(frame.Ordinal) : TKnownValues::const_iterator();
    if (valueFinal || element.ValueIndex() >= 0) {
        out_.Write(element.ValueView(valueScratch_));
    } else if (knownValues_ && known != knownValues_->end()) {
        out_.Write(known->second);
    } else {
        // Tagging with the ordinal lets a rerun find this value in knownValues_.
        frame.Hole = out_.OpenHole(frame.Ordinal);
        frame.Waiting = true;
    }
    out_.Write(kDumpLineEnd);
    WriteAttributeLines(out_, TSubNodeArray(element), path, valueScratch_);
    frame.LinesWritten = true;
}

void StreamDumpSource(TQuiddoc& doc, TStream& source, TConsoleOutput& out, size_t spoolMemory) {
    doc.SetWhitespaceMode(wmIndented);
    TDumpSpool spool(out, spoolMemory);
    TStreamDump dump(spool);
    TkxStreamReader reader(doc, dump);
    reader.ReadStream(source);
}

void StreamDumpFile(TQuiddoc& doc, const std::string& fileName, TConsoleOutput& out, size_t spoolMemory,
                    uint64_t fileLimit, int maxRestarts) {
    doc.SetWhitespaceMode(wmIndented);
    // Only a regular file can be read again; a pipe or a device keeps the
    // whole spool.
    std::error_code error;
    // An error from the check also counts as not a regular file.
    if (!std::filesystem::is_regular_file(fileName, error)) maxRestarts = 0;
    TKnownValues known;
    uint64_t printed = 0;
    for (int restarts = 0;; ++restarts) {
        TDumpSpool spool(out, spoolMemory);
        // Each run reads from the file's start, so the bytes printed by earlier runs are left out.
        spool.SetSkip(printed);
        // Once restarts reaches maxRestarts, the store keeps its default limit of UINT64_MAX.
        if (restarts < maxRestarts) spool.Store().SetFileLimit(fileLimit);
        TStreamDump dump(spool, &known);
        TkxStreamReader reader(doc, dump);
        try {
            reader.ReadFile(fileName);
            return;
        } catch (const ESpoolFull&) {
            // Only the outermost waiting value is looked up per restart, and known keeps the
            // earlier ones. Each rerun therefore passes at least this hole, and resumes output at
            // the bytes that came before it.
            known[spool.OutermostHoleTag()] = ProbeLateValue(doc, fileName, spool.OutermostHoleTag());
            printed = spool.BytesBeforeSpooling();
        }
    }
}

}  // namespace quiddoc

// The written forms of elements and of start-tag content, read through their
// virtual operations: what their WriteTo and WriteHeadNodes write. Sub-nodes
// go through the markup walk, which writes the library's own classes in their
// stock form.
#include "platform/Stream.h"
#include "quiddoc/ContainerNode.h"
#include "quiddoc/Element.h"
#include "quiddoc/writing/MarkupWalk.h"

namespace quiddoc {

void TkxElement::WriteTo(TStream& stream) const {
    WithMarkupWalk(stream, OwningQuiddoc(), [this](auto& walk) { walk.Element(*this, false); });
}

void TkxContainerNode::WriteHeadNodes(TStream& stream, int count) const {
    WithMarkupWalk(stream, OwningQuiddoc(), [this, count](auto& walk) { walk.HeadNodes(*this, count); });
}

}  // namespace quiddoc

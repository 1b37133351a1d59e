// libxml2: xmlReadFile, walk every node, optionally xmlSaveFile.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

#include "PeerTiming.h"

namespace {

// A null name or content counts as length 0.
size_t Length(const xmlChar* text) { return text ? std::strlen(reinterpret_cast<const char*>(text)) : 0; }

}  // namespace

int main(int argc, char** argv) {
    TPeerArgs args;
    if (!args.Parse(argc, argv)) return 2;
    TPhaseTimer timer;
    timer.Start();
    // XML_PARSE_HUGE lifts the parser's size limits, and XML_PARSE_NONET forbids network access
    // while loading.
    xmlDocPtr doc = xmlReadFile(args.file, nullptr, XML_PARSE_HUGE | XML_PARSE_NONET);
    timer.Stop("load");
    if (!doc) return 1;
    TWalkTotals totals;
    timer.Start();
    // The document is walked depth-first in document order with a loop instead of recursion.
    for (xmlNodePtr node = doc->children; node;) {
        totals.Add(Length(node->name), Length(node->content));
        if (node->type == XML_ELEMENT_NODE)
            for (xmlAttrPtr attr = node->properties; attr; attr = attr->next)
                totals.Add(Length(attr->name), attr->children ? Length(attr->children->content) : 0);
        // The walk descends only into elements. An attribute's value is read from its first child
        // text node.
        if (node->type == XML_ELEMENT_NODE && node->children) {
            node = node->children;
            continue;
        }
        // Climb until an ancestor has a next sibling. Reaching the document itself, whose pointer
        // is compared after a cast, ends the walk.
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(doc)) node = nullptr;
        }
        if (node) node = node->next;
    }
    timer.Stop("walk");
    if (args.save) {
        timer.Start();
        // xmlSaveFile returns -1 on failure.
        if (xmlSaveFile(args.save, doc) < 0) return 1;
        timer.Stop("save");
    }
    xmlFreeDoc(doc);
    totals.Print();
    timer.Print();
    return 0;
}

// tinyxml2: LoadFile, walk every node, optionally SaveFile.
#include <tinyxml2.h>

#include <cstring>

#include "PeerTiming.h"

int main(int argc, char** argv) {
    TPeerArgs args;
    if (!args.Parse(argc, argv)) return 2;
    TPhaseTimer timer;
    tinyxml2::XMLDocument doc;
    timer.Start();
    // The error text from ErrorStr goes to stderr, and the program exits with 1.
    if (doc.LoadFile(args.file) != tinyxml2::XML_SUCCESS) {
        std::fprintf(stderr, "tinyxml2: %s\n", doc.ErrorStr());
        return 1;
    }
    timer.Stop("load");
    TWalkTotals totals;
    timer.Start();
    for (const tinyxml2::XMLNode* node = doc.FirstChild(); node;) {
        // Value() returns the tag name for an element and the text for a text node.
        const char* value = node->Value();
        if (const tinyxml2::XMLElement* element = node->ToElement()) {
            // An element counts its name with value length 0. Each attribute counts as one more
            // node.
            totals.Add(std::strlen(value), 0);
            for (const tinyxml2::XMLAttribute* attr = element->FirstAttribute(); attr; attr = attr->Next())
                totals.Add(std::strlen(attr->Name()), std::strlen(attr->Value()));
        } else {
            // Other nodes count only their value, with a null value treated as length 0.
            totals.Add(0, value ? std::strlen(value) : 0);
        }
        if (node->FirstChild()) {
            node = node->FirstChild();
            continue;
        }
        while (node && !node->NextSibling()) node = node->Parent();
        // The climb reaches the document, which has no sibling or parent, so node ends up null and
        // the walk stops.
        if (node) node = node->NextSibling();
    }
    timer.Stop("walk");
    if (args.save) {
        timer.Start();
        // SaveFile reports anything but XML_SUCCESS as exit code 1.
        if (doc.SaveFile(args.save) != tinyxml2::XML_SUCCESS) return 1;
        timer.Stop("save");
    }
    totals.Print();
    timer.Print();
    return 0;
}

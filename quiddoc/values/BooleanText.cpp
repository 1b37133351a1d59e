/*
 * Reads and writes booleans. A numeric reading is tried before the words are compared, so "0"
 * reads as false and "1.5" as true.
 */
#include "quiddoc/values/BooleanText.h"

#include "platform/Exceptions.h"
#include "platform/TextCompare.h"
#include "quiddoc/values/FloatText.h"

namespace quiddoc {

const char* const BoolWords[2] = {"false", "true"};

std::string BoolText(bool value) { return BoolWords[value ? 1 : 0]; }

bool TryReadBool(std::string_view text, bool& value) {
    double number = 0;
    // Example: "0.0" gives false and "2" gives true; only text that is not a number reaches the
    // word comparison.
    if (TryReadDecimalNumber(text, number)) {
        value = number != 0;
        return true;
    }
    for (int i = 0; i < 2; ++i) {
        if (SameTextNoCase(text, BoolWords[i])) {
            value = i == 1;
            return true;
        }
    }
    return false;
}

bool ReadBool(std::string_view text) {
    bool value = false;
    if (!TryReadBool(text, value))
        throw EConvertError("'" + std::string(text) + "' is not a valid boolean value");
    return value;
}

}  // namespace quiddoc

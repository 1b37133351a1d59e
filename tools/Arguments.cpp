/*
 * Parses command-line arguments against a table of accepted options, splitting them into operands
 * and ordered (name, value) pairs. Long options match by full name and may carry "=value"; short
 * options match by one letter and may carry an attached value. Each option's value rule decides
 * whether a value is refused, required (taking the next argument if none is attached) or optional.
 * Failures throw EUsageError, and after "--" every argument is an operand.
 */
#include "tools/Arguments.h"

#include <algorithm>

namespace quiddoc::tool {

namespace {

const TToolOption* FindLong(std::span<const TToolOption> acceptedOptions, std::string_view name) {
    // Returns the first table entry whose long name matches exactly, or null.
    auto it = std::find_if(acceptedOptions.begin(), acceptedOptions.end(), [name](const TToolOption& s) { return s.Name == name; });
    return it == acceptedOptions.end() ? nullptr : &*it;
}

const TToolOption* FindShort(std::span<const TToolOption> acceptedOptions, char letter) {
    auto it = std::find_if(acceptedOptions.begin(), acceptedOptions.end(), [letter](const TToolOption& s) { return s.Short == letter; });
    return it == acceptedOptions.end() ? nullptr : &*it;
}

}  // namespace

bool TArguments::Has(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(), [name](const auto& o) { return o.first == name; });
}

std::optional<std::string> TArguments::Value(std::string_view name) const {
    // The search runs from the back, so a repeated option yields its last value, and nullopt if
    // that last use carried none.
    auto it = std::find_if(options_.rbegin(), options_.rend(), [name](const auto& o) { return o.first == name; });
    return it == options_.rend() ? std::nullopt : it->second;
}

TArguments ParseArguments(std::span<const std::string> args, std::span<const TToolOption> acceptedOptions) {
    TArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-", any one-character argument and any argument not starting with '-' are all
        // operands.
        if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
            parsed.operands_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const bool isLong = arg[1] == '-';
        std::string_view name;
        std::optional<std::string> inlineValue;
        const TToolOption* option = nullptr;
        if (isLong) {
            const std::string_view body = std::string_view(arg).substr(2);
            const size_t eq = body.find('=');
            // With no '=', eq is npos and the whole body is the name; so "--out" has no value,
            // while "--out=" has an empty one.
            name = body.substr(0, eq);
            if (eq != std::string_view::npos) inlineValue = std::string(body.substr(eq + 1));
            option = FindLong(acceptedOptions, name);
        } else {
            // Only the second character is looked up, so "-ofile" gives option o the value "file",
            // and grouped flags such as "-ab" are not split.
            option = FindShort(acceptedOptions, arg[1]);
            if (option && arg.size() > 2) {
                if (option->Value == TValueUse::None)
                    throw EUsageError("option '-" + std::string(1, arg[1]) + "' takes no value");
                inlineValue = arg.substr(2);
            }
        }
        if (!option) throw EUsageError("unrecognized option '" + arg + "'");
        // Errors name the option by its long form even when it was given by letter.
        const std::string shown = "--" + std::string(option->Name);
        switch (option->Value) {
            case TValueUse::None:
                if (inlineValue) throw EUsageError("option '" + shown + "' takes no value");
                break;
            case TValueUse::Required:
                if (!inlineValue) {
                    if (i + 1 >= args.size()) throw EUsageError("option '" + shown + "' needs a value");
                    // The next argument becomes the value even if it starts with '-'.
                    inlineValue = args[++i];
                }
                break;
            case TValueUse::Optional:
                break;
        }
        // Options are kept in the order given, with repeats, which Value relies on.
        parsed.options_.emplace_back(std::string(option->Name), std::move(inlineValue));
    }
    return parsed;
}

}  // namespace quiddoc::tool

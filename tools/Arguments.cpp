#include "tools/Arguments.h"

#include <algorithm>

namespace quiddoc::tool {

namespace {

const TOptionSpec* FindLong(std::span<const TOptionSpec> optionSpecs, std::string_view name) {
    auto it = std::find_if(optionSpecs.begin(), optionSpecs.end(), [name](const TOptionSpec& s) { return s.Name == name; });
    return it == optionSpecs.end() ? nullptr : &*it;
}

const TOptionSpec* FindShort(std::span<const TOptionSpec> optionSpecs, char letter) {
    auto it = std::find_if(optionSpecs.begin(), optionSpecs.end(), [letter](const TOptionSpec& s) { return s.Short == letter; });
    return it == optionSpecs.end() ? nullptr : &*it;
}

}  // namespace

bool TArguments::Has(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(), [name](const auto& o) { return o.first == name; });
}

std::optional<std::string> TArguments::Value(std::string_view name) const {
    auto it = std::find_if(options_.rbegin(), options_.rend(), [name](const auto& o) { return o.first == name; });
    return it == options_.rend() ? std::nullopt : it->second;
}

TArguments ParseArguments(std::span<const std::string> args, std::span<const TOptionSpec> optionSpecs) {
    TArguments parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        const TOptionSpec* optionSpec = nullptr;
        if (isLong) {
            const std::string_view body = std::string_view(arg).substr(2);
            const size_t eq = body.find('=');
            name = body.substr(0, eq);
            if (eq != std::string_view::npos) inlineValue = std::string(body.substr(eq + 1));
            optionSpec = FindLong(optionSpecs, name);
        } else {
            optionSpec = FindShort(optionSpecs, arg[1]);
            if (optionSpec && arg.size() > 2) {
                if (optionSpec->Value == TValueUse::None)
                    throw EUsageError("option '-" + std::string(1, arg[1]) + "' takes no value");
                inlineValue = arg.substr(2);
            }
        }
        if (!optionSpec) throw EUsageError("unrecognized option '" + arg + "'");
        const std::string shown = "--" + std::string(optionSpec->Name);
        switch (optionSpec->Value) {
            case TValueUse::None:
                if (inlineValue) throw EUsageError("option '" + shown + "' takes no value");
                break;
            case TValueUse::Required:
                if (!inlineValue) {
                    if (i + 1 >= args.size()) throw EUsageError("option '" + shown + "' needs a value");
                    inlineValue = args[++i];
                }
                break;
            case TValueUse::Optional:
                break;
        }
        parsed.options_.emplace_back(std::string(optionSpec->Name), std::move(inlineValue));
    }
    return parsed;
}

}  // namespace quiddoc::tool

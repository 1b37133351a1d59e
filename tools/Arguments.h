// Command-line parsing in the common conventions: options and operands in any
// order, "--name=value" or "--name value", "-o FILE" or "-oFILE", "--" ends
// the options, and "-" is an operand (standard input).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exceptions.h"

namespace quiddoc::tool {

// A command line the tool cannot accept; reported with a hint to --help.
QUIDDOC_DECLARE_ERROR(EUsageError, EQuiddocError);

enum class TValueUse : uint8_t {
    None,      // a switch
    Required,  // "--name=value" or "--name value"
    Optional,  // "--name" or "--name=value" (never the next argument)
};

struct TToolOption {
    std::string_view Name;  // long name, without "--"
    char Short = 0;         // one-letter form, 0 for none
    TValueUse Value = TValueUse::None;
};

class TArguments {
public:
    bool Has(std::string_view name) const;
    // The value last given to the option; nullopt when absent or given
    // without a value.
    std::optional<std::string> Value(std::string_view name) const;
    const std::vector<std::string>& Operands() const { return operands_; }

private:
    friend TArguments ParseArguments(std::span<const std::string> args, std::span<const TToolOption> acceptedOptions);
    std::vector<std::pair<std::string, std::optional<std::string>>> options_;
    std::vector<std::string> operands_;
};

// Fails with EUsageError for an unknown option, a missing value or a value
// given to a switch.
TArguments ParseArguments(std::span<const std::string> args, std::span<const TToolOption> acceptedOptions);

}  // namespace quiddoc::tool

/*
 * Turns the command-line words into a command, its operands and a map of named options. The first
 * plain word is the command and later ones are operands; after "--" every word is plain. An option
 * is written "--name=value", or "--name value" for names in kValueOptions. A bare flag from
 * kFlagOptions is stored as "1", and "-h" stands for --help. Other words starting with a single
 * dash count as plain words.
 */
#include "cli/cli_args.h"

#include "text/edge_text.h"

#include <algorithm>
#include <iterator>

namespace fenwright::cli {

std::optional<std::string> CliArgs::option(const std::string& name) const {
    auto found = options.find(name);
    if (found == options.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {
bool takesValue(const std::string& name) {
    return std::find(std::begin(kValueOptions), std::end(kValueOptions), name) != std::end(kValueOptions);
}
bool isFlag(const std::string& name) {
    return std::find(std::begin(kFlagOptions), std::end(kFlagOptions), name) != std::end(kFlagOptions);
}
} // namespace

CliArgs parseArgs(const std::vector<std::string>& arguments) {
    CliArgs args;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (optionsEnded || (!word.starts_with("--") && word != "-h")) {
            if (args.command.empty()) {
                args.command = word;
            } else {
                args.operands.push_back(word);
            }
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = word == "-h" ? std::string("help") : word.substr(2);
        std::optional<std::string> value;
        if (const std::size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // A flag given with =value passes only if its name is also in kValueOptions; otherwise it
        // is reported as unknown.
        if (!value && isFlag(name)) {
            value = "1";
        } else if (!takesValue(name)) {
            throw UsageError{"unknown option --" + text::fromTerminal(name)};
        }
        if (!value) {
            if (i + 1 >= arguments.size()) {
                throw UsageError{"option --" + text::fromTerminal(name) + " needs a value"};
            }
            value = arguments[++i];
        }
        // A repeated option is refused rather than the last one winning; for example "--mode list
        // --mode shop" fails.
        if (args.options.contains(name)) {
            throw UsageError{"option --" + text::fromTerminal(name) + " given twice"};
        }
        args.options[name] = *value;
    }
    return args;
}

} // namespace fenwright::cli

#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fenwright::cli {

// The words of one command line: the command, its options (--name VALUE or --name=VALUE) and the rest.
struct CliArgs {
    std::string command;
    std::map<std::string, std::string> options;
    std::vector<std::string> operands;

    std::optional<std::string> option(const std::string& name) const;
};

// Bad usage: the message (GBK) is printed on one line of standard error and the program exits with 2.
struct UsageError {
    std::string message;
};

// Every option of every command, so the words split the same wherever the command word stands; each command
// then refuses the ones it does not take (command_table.h). A command added later lists its own options here.
inline const char* const kValueOptions[] = {"data-dir", "mode",  "pages",     "list",    "out",
                                            "layout",   "price", "folder-id", "cookies", "pace"};
// Options without a value; they are stored with the value "1".
inline const char* const kFlagOptions[] = {
    "help",   "version", "round",     "remove-brand-words", "hidden-link", "swap-images", "brand-other", "force",
    "upload", "public",  "watermark", "delete-protected",   "resume",      "restart",     "split"};

// Splits the arguments (without the program name). Throws UsageError for an unknown option or a
// missing value. "--" ends the options; "-h" is "--help".
CliArgs parseArgs(const std::vector<std::string>& arguments);

} // namespace fenwright::cli

#include "cli/cli_output.h"

#include "web/encoding.h"

#include <cstdio>
#include <string>

namespace fenwright::cli {

void printError(std::string_view utf8Message) {
    const std::string line = "fenwright-cli: " + std::string(utf8Message) + "\n";
    std::fflush(stdout);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

void printGbkError(std::string_view gbkMessage) {
    printError(web::gbkToUtf8(gbkMessage));
}

void printGbkLine(std::string_view gbkText) {
    const std::string line = web::gbkToUtf8(gbkText) + "\n";
    std::fputs(line.c_str(), stdout);
}

} // namespace fenwright::cli

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Multipart request bodies taken apart the way the picture space's upload endpoint reads them.
namespace marketsim {

struct MultipartPart {
    std::string name;     // the Content-Disposition name
    std::string fileName; // the Content-Disposition filename; empty for a plain field
    std::string content;  // the bytes between the part's blank line and the CR LF before the next boundary
};

// The boundary token of a Content-Type value such as "flexpost/form-data;boundary=XYZ"; nullopt when the media
// type is not `mediaType` (ASCII case ignored) or no boundary is given.
std::optional<std::string> multipartBoundary(std::string_view contentType, std::string_view mediaType);

// The parts of a body delimited by "--" + boundary lines and closed by "--" + boundary + "--"; nullopt for a body
// that does not follow that form (no closing line, a part without its blank line).
std::optional<std::vector<MultipartPart>> parseMultipart(std::string_view body, std::string_view boundary);

// The content of the first part of that name; nullopt when there is none.
std::optional<std::string> partContent(const std::vector<MultipartPart>& parts, std::string_view name);

} // namespace marketsim

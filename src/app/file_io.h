#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Whole-file reads and crash-safe writes for the small files under the data folder.
namespace fenwright::app {

enum class FileReadState { read, missing, failed };

struct FileContent {
    FileReadState state = FileReadState::missing;
    std::string bytes;
};

inline constexpr std::size_t kNoByteBound = static_cast<std::size_t>(-1);

// The file's bytes; state tells a missing file apart from one that exists but cannot be read. Only a regular
// file (a symbolic link to one) of at most maxBytes is read; anything else (a folder, a FIFO, a device, a larger
// file) is failed, and never waited for.
FileContent readFileBytes(const std::filesystem::path& path, std::size_t maxBytes = kNoByteBound);

// Whether a write makes the missing folders above its file.
enum class ParentFolders { create, mustExist };

// Replaces the file with content in one step (temporary file beside it, flushed, then renamed over it), so a
// crash or a full disk never leaves half a file. A symbolic link is followed and its target replaced, the link
// staying a link; the new file keeps the old one's permissions. Every file the program writes whole goes through
// here. Empty on success, else the cause of the failure.
[[nodiscard]] std::error_code replaceFileAtomically(const std::filesystem::path& path, std::string_view content,
                                                    ParentFolders folders = ParentFolders::create);

// The cause of a failure in words for the log and the user (GBK); the system gives its words in UTF-8.
std::string failureReason(const std::error_code& error);

// Writes content to path only when nothing exists there yet, again never leaving half a file.
// Created when this call wrote the file; exists when something was already there; failed otherwise.
enum class CreateResult { created, exists, failed };
CreateResult createFileIfMissing(const std::filesystem::path& path, std::string_view content);

// Writes every byte to fd, again after an interrupted write; false (errno telling why) when the write fails.
bool writeAll(int fd, std::string_view bytes);

// The name of a temporary file written beside path: path + ".part" + process id + "-" + a counter.
std::filesystem::path temporaryNameFor(const std::filesystem::path& path);

// Removes the temporary files of temporaryNameFor's form in folder whose writing process has ended (a kill
// between the write and the rename leaves them); returns how many went. Other files are never touched.
std::size_t removeStaleTemporaries(const std::filesystem::path& folder);

} // namespace fenwright::app

#pragma once

#include "app/operation_log.h"
#include "app/stdout_log_sink.h"
#include "cli/cli_setup.h"
#include "itemlist/item_list.h"

#include <filesystem>

namespace fenwright::cli {

// A command's list and log: the list file loaded into an ItemList, the log printed on standard output.
class ListSession {
public:
    // Throws UsageError when the list file exists but cannot be read, or must exist and does not.
    ListSession(const CliArgs& args, bool listFileMayBeMissing);
    ~ListSession();
    ListSession(const ListSession&) = delete;
    ListSession& operator=(const ListSession&) = delete;

    const CliSetup& setup() const { return m_setup; }
    itemlist::ItemList& list() { return m_list; }
    app::OperationLog& log() { return m_log; }
    const std::filesystem::path& listFile() const { return m_listFile; }
    // Writes the list back to its file; prints the failure and returns false when that did not work.
    bool save();

private:
    CliSetup m_setup;
    std::filesystem::path m_listFile;
    itemlist::ItemList m_list;
    app::OperationLog m_log;
    app::StdoutLogSink m_sink;
};

} // namespace fenwright::cli

#pragma once

#include "app/operation_log.h"
#include "app/stdout_log_sink.h"
#include "cli/cli_setup.h"
#include "itemlist/item_list.h"
#include "itemlist/list_store.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace fenwright::cli {

// How a command uses its list file.
enum class ListUse {
    Read,   // reads it (show, export-xlsx)
    Change, // reads and rewrites it, holding its lock from start to end (dedupe, min-commission)
    Append, // adds rows at the end; the file may be missing (add)
    Collect // a collection job: claims the list, then removes the rows it took out (collect)
};

// A command's list and log: the list file loaded into an ItemList, the log printed on standard output.
class ListSession {
public:
    // Throws UsageError when the list file cannot be read, holds a line that is not a row, is missing where it
    // must exist, or (Collect) is claimed by another job.
    ListSession(const CliArgs& args, ListUse use);
    ~ListSession();
    ListSession(const ListSession&) = delete;
    ListSession& operator=(const ListSession&) = delete;

    const CliSetup& setup() const { return m_setup; }
    itemlist::ItemList& list() { return m_list; }
    app::OperationLog& log() { return m_log; }
    // The terminal's last line, which the log shares with a progress line.
    app::TerminalLine& terminal() { return m_terminal; }
    const std::filesystem::path& listFile() const { return m_listFile; }
    // Writes the change back: Change rewrites the file with the list, Append adds the rows appended since the
    // start to the file as it is now, Collect removes from the file as it is now exactly the rows the job took
    // out of the list. Prints the failure and returns false when that did not work.
    bool save();

private:
    bool report(const itemlist::ListUpdate& update);

    CliSetup m_setup;
    std::filesystem::path m_listFile;
    ListUse m_use;
    std::unique_ptr<itemlist::ListFileLock> m_lock;
    std::unique_ptr<itemlist::ListJobClaim> m_claim;
    std::vector<itemlist::ItemRow> m_loaded;
    itemlist::ItemList m_list;
    app::OperationLog m_log{app::LogKeeping::none}; // printed as it comes, never read back
    app::TerminalLine m_terminal;
    app::StdoutLogSink m_sink{m_terminal};
};

} // namespace fenwright::cli

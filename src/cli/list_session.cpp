/*
 * Loads a command's list file under the locking its ListUse asks for and writes changes back in
 * the matching way. The constructor takes a job claim for Collect, or a lock held for the whole
 * session for Change. It then reads the file and rejects files that are missing where required,
 * unreadable or malformed. save() rewrites the whole file for Change. For Append and Collect it
 * passes updateListFile a change that adds the session's new rows or removes the rows it took, to
 * be made on the file as it is at that time.
 */
#include "cli/list_session.h"

#include "cli/cli_output.h"
#include "itemlist/list_file.h"
#include "text/edge_text.h"
#include "web/net_config.h"

#include <algorithm>

namespace fenwright::cli {

namespace {

// Caps how many bytes of a bad line the error message quotes.
constexpr std::size_t kShownLineBytes = 80;

std::string badLineMessage(const std::filesystem::path& file, std::size_t number, const std::string& gbkLine) {
    const std::string shown = gbkLine.substr(0, kShownLineBytes);
    return "list file " + text::gbkFileName(file) + ": line " + std::to_string(number) +
           " is not a row (name||id||price||address): " + shown;
}

} // namespace

ListSession::ListSession(const CliArgs& args, ListUse use)
    : m_setup(prepareSetup(args)), m_listFile(listFilePath(args, m_setup)), m_use(use) {
    if (use == ListUse::Append || use == ListUse::Collect) {
        // only these fetch: the others end without waiting for a parse they never need
        web::warmUpTrustStore();
    }
    if (use == ListUse::Collect) {
        m_claim = std::make_unique<itemlist::ListJobClaim>(m_listFile);
        if (!m_claim->claimed()) {
            throw UsageError{"another collect is running on list file " + text::gbkFileName(m_listFile) +
                             "; wait for it to end"};
        }
    }
    if (use == ListUse::Change) {
        m_lock = std::make_unique<itemlist::ListFileLock>(m_listFile);
    }
    itemlist::ListFileContent content;
    {
        // Every use except Change takes a lock only around the read. Change reuses the lock it
        // already holds for the whole session.
        const std::unique_ptr<itemlist::ListFileLock> readLock =
            m_lock ? nullptr : std::make_unique<itemlist::ListFileLock>(m_listFile);
        content = itemlist::readListFileStrictly(m_listFile);
    }
    switch (content.state) {
    case itemlist::ListReadState::Read:
        break;
    case itemlist::ListReadState::Missing:
        // Only Append may start from a missing file; m_loaded is then empty, so every row of the
        // list counts as added at save.
        if (use != ListUse::Append) {
            throw UsageError{"cannot read list file " + text::gbkFileName(m_listFile)};
        }
        break;
    case itemlist::ListReadState::Unreadable:
        throw UsageError{"cannot read list file " + text::gbkFileName(m_listFile)};
    case itemlist::ListReadState::BadLine:
        throw UsageError{badLineMessage(m_listFile, content.badLineNumber, content.badLine)};
    }
    // m_loaded keeps the rows as read: the baseline save() compares the current list against.
    m_loaded = content.rows;
    m_list.replaceRows(std::move(content.rows));
    // The sink is added only after every throw above; a constructor that throws never runs the
    // destructor that removes it.
    m_log.addSink(&m_sink);
}

ListSession::~ListSession() {
    m_log.removeSink(&m_sink);
}

// Turns an updateListFile outcome into true, or into false after printing an error. WriteFailed
// leaves the switch and reaches the write message.
bool ListSession::report(const itemlist::ListUpdate& update) {
    switch (update.state) {
    case itemlist::ListUpdateState::Written:
    case itemlist::ListUpdateState::Unchanged:
        return true;
    case itemlist::ListUpdateState::BadLine:
        printError(badLineMessage(m_listFile, update.badLineNumber, update.badLine) + "; the list was not changed");
        return false;
    case itemlist::ListUpdateState::Missing:
    case itemlist::ListUpdateState::Unreadable:
        printError("cannot read list file " + text::gbkFileName(m_listFile) + "; the list was not changed");
        return false;
    case itemlist::ListUpdateState::WriteFailed:
        break;
    }
    printError("cannot write list file " + text::gbkFileName(m_listFile));
    return false;
}

bool ListSession::save() {
    const std::vector<itemlist::ItemRow> rows = m_list.rows();
    switch (m_use) {
    case ListUse::Read:
        return true;
    case ListUse::Change:
        if (itemlist::writeListFile(m_listFile, rows)) {
            return true;
        }
        printError("cannot write list file " + text::gbkFileName(m_listFile));
        return false;
    case ListUse::Append: {
        // Rows past the loaded count were appended during the session. For example, 5 rows loaded
        // and 8 now gives added rows 5 to 7. The min keeps the number of added rows at zero if the
        // list shrank instead.
        const std::size_t kept = std::min(m_loaded.size(), rows.size());
        const std::vector<itemlist::ItemRow> added(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
        return report(itemlist::updateListFile(
            m_listFile,
            [&added](std::vector<itemlist::ItemRow>& now) { now.insert(now.end(), added.begin(), added.end()); },
            true));
    }
    case ListUse::Collect: {
        // The rows the job removed from its list. Only these are taken out of the file as it is
        // now; the file is not rewritten from the list.
        const std::vector<itemlist::ItemRow> taken = itemlist::rowsTakenOut(m_loaded, rows);
        if (!report(itemlist::updateListFile(
                m_listFile, [&taken](std::vector<itemlist::ItemRow>& now) { itemlist::removeTakenRows(now, taken); },
                false))) {
            return false;
        }
        // a job written in parts saves after each: the next save takes out only what went since this one
        m_loaded = rows;
        return true;
    }
    }
    // Reached only for a ListUse value outside the four named ones.
    return false;
}

} // namespace fenwright::cli

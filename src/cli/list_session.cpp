#include "cli/list_session.h"

#include "cli/cli_output.h"
#include "itemlist/list_file.h"
#include "web/edge_text.h"

namespace fenwright::cli {

ListSession::ListSession(const CliArgs& args, bool listFileMayBeMissing)
    : m_setup(prepareSetup(args)), m_listFile(listFilePath(args, m_setup)) {
    std::error_code error;
    const bool exists = std::filesystem::exists(m_listFile, error);
    if (exists || !listFileMayBeMissing) {
        std::optional<std::vector<itemlist::ItemRow>> rows = itemlist::readListFile(m_listFile);
        if (!rows) {
            throw UsageError{"cannot read list file " + web::gbkFileName(m_listFile)};
        }
        m_list.replaceRows(std::move(*rows));
    }
    m_log.addSink(&m_sink);
}

ListSession::~ListSession() {
    m_log.removeSink(&m_sink);
}

bool ListSession::save() {
    if (itemlist::writeListFile(m_listFile, m_list.rows())) {
        return true;
    }
    printError("cannot write list file " + web::gbkFileName(m_listFile));
    return false;
}

} // namespace fenwright::cli

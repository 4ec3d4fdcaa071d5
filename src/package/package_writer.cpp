/*
 * Builds package content from item records, the layout's header followed by one buildRow per
 * record, and writes it to the user's chosen path in one step. writePackage chains packageContent
 * into writePackageBytes, so both writing paths share the same checks and error text.
 */
#include "package/package_writer.h"

#include "app/file_io.h"
#include "package/package_header.h"
#include "package/row_builder.h"
#include "text/edge_text.h"

namespace fenwright::package {

std::string packageContent(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                           std::string_view mallItemHost) {
    std::string content = packageHeader(layout);
    for (const model::ItemRecord& record : records) {
        content += buildRow(record, layout, mallItemHost);
    }
    return content;
}

PackageWriteResult writePackage(const std::vector<model::ItemRecord>& records, model::PackageLayout layout,
                                std::string_view mallItemHost, const std::string& packagePath) {
    return writePackageBytes(packageContent(records, layout, mallItemHost), packagePath);
}

PackageWriteResult writePackageBytes(std::string_view content, const std::string& packagePath) {
    // packagePath is GBK text that text::filePath converts; an empty result is refused before any
    // file is touched.
    const std::filesystem::path target = text::filePath(packagePath);
    if (target.empty()) {
        return {false, "数据包写入失败：保存路径为空"};
    }
    // the folder is the user's choice: a missing one is an error to report, not one to make up
    const std::error_code error = app::replaceFileAtomically(target, content, app::ParentFolders::mustExist);
    if (error) {
        // The message shows packagePath as the caller gave it, in GBK, rather than the converted
        // path.
        return {false, "数据包写入失败：" + packagePath + " (" + app::failureReason(error) + ")"};
    }
    return {true, {}};
}

} // namespace fenwright::package

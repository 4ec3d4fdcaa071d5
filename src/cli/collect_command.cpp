#include "cli/collect_command.h"

#include "app/brand_word_download.h"
#include "app/brand_words.h"
#include "app/profile_file.h"
#include "app/settings_io.h"
#include "app/settings_state.h"
#include "cli/cli_output.h"
#include "cli/list_session.h"
#include "cli/picture_space_login.h"
#include "collect/collection_job.h"
#include "collect/job_factory.h"
#include "web/encoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

namespace fenwright::cli {
namespace {

// Keeps the job's end for the command's exit status.
class SummaryKeeper : public collect::JobObserver {
public:
    void onJobFinished(const collect::JobSummary& summary) override {
        std::lock_guard lock(m_mutex);
        m_summary = summary;
    }
    std::optional<collect::JobSummary> summary() const {
        std::lock_guard lock(m_mutex);
        return m_summary;
    }

private:
    mutable std::mutex m_mutex;
    std::optional<collect::JobSummary> m_summary;
};

bool flag(const CliArgs& args, const char* name) {
    return args.option(name).has_value();
}

package::WizardOptions wizardOptionsOf(const CliArgs& args) {
    package::WizardOptions options;
    options.removeBrandWordsOn = flag(args, "remove-brand-words");
    options.hiddenLinkOn = flag(args, "hidden-link");
    options.swapImagesOn = flag(args, "swap-images");
    options.brandToOtherOn = flag(args, "brand-other");
    const std::optional<std::string> op = args.option("price");
    if (!op) {
        if (flag(args, "round") || !args.operands.empty()) {
            throw UsageError{"--round and an amount go with --price OP AMOUNT"};
        }
        return options;
    }
    const std::string gbkOp = web::utf8ToGbk(*op);
    if (gbkOp != "加" && gbkOp != "减" && gbkOp != "乘" && gbkOp != "除") {
        throw UsageError{"--price needs an operator: 加, 减, 乘 or 除"};
    }
    if (args.operands.size() != 1) {
        throw UsageError{"--price needs an amount: --price OP AMOUNT"};
    }
    const std::string& text = args.operands[0];
    double amount = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(amount)) {
        throw UsageError{"the price amount '" + text + "' is not a number"};
    }
    options.priceRuleOn = true;
    options.priceOperator = gbkOp;
    options.priceAmount = amount;
    options.priceRounding = flag(args, "round") ? package::kRoundToYuan : "";
    return options;
}

package::PackageLayout layoutOf(const CliArgs& args, const app::SettingsState& settings) {
    const std::optional<std::string> layout = args.option("layout");
    if (!layout) {
        return package::layoutFromNumber(settings.packageLayout());
    }
    if (*layout != "4" && *layout != "5") {
        throw UsageError{"--layout takes 4 or 5"};
    }
    return package::layoutFromNumber(*layout == "4" ? 4 : 5);
}

// The upload switches: --upload needs the folder and the cookie file, the others need --upload. The login is
// checked before the job starts, so a logged-out picture space costs no item.
void addUploadOptions(const CliArgs& args, const app::Hosts& hosts, package::WizardOptions& options) {
    if (!flag(args, "upload")) {
        if (flag(args, "public") || flag(args, "watermark") || flag(args, "delete-protected") ||
            args.option("folder-id") || args.option("cookies")) {
            throw UsageError{"--folder-id, --cookies, --public, --watermark and --delete-protected go with --upload"};
        }
        return;
    }
    const std::optional<std::string> folderId = args.option("folder-id");
    if (!folderId || folderId->empty()) {
        throw UsageError{"--upload needs --folder-id ID (fenwright-cli folders --cookies FILE lists them)"};
    }
    const PictureSpaceLogin login = pictureSpaceLogin(args, hosts);
    if (std::find(login.folders.ids.begin(), login.folders.ids.end(), *folderId) == login.folders.ids.end()) {
        throw UsageError{"the picture space has no folder '" + *folderId +
                         "' (fenwright-cli folders --cookies FILE lists them)"};
    }
    options.uploadOn = true;
    options.deleteProtectedOn = flag(args, "delete-protected");
    options.pictureSpace =
        package::PictureSpaceSession{login.cookies, *folderId, flag(args, "public"), flag(args, "watermark")};
}

void printSummary(const collect::JobSummary& summary) {
    printGbkLine("复制已经完成：");
    printGbkLine("下载总数： " + std::to_string(summary.total));
    printGbkLine("成功下载： " + std::to_string(summary.succeeded));
    printGbkLine("下载失败： " + std::to_string(summary.failed));
}

} // namespace

int runCollectCommand(const CliArgs& args) {
    package::WizardOptions options = wizardOptionsOf(args);
    ListSession session(args, false);
    const CliSetup& setup = session.setup();
    addUploadOptions(args, setup.hosts, options);
    app::ProfileFile profile(app::settingsFilePath(setup.dataFolder));
    app::SettingsState settings;
    app::loadSettings(profile, settings);
    const package::PackageLayout layout = layoutOf(args, settings);

    // the desktop program downloads the brand words at start-up; the command line only when they are used
    app::BrandWordList brandWords;
    if (options.removeBrandWordsOn) {
        brandWords.set(app::downloadBrandWords(setup.hosts.vendor));
    }
    SummaryKeeper keeper;
    collect::JobConfig config =
        collect::makeJobConfig(session.list(), setup.hosts, setup.dataFolder, settings, &brandWords);
    config.logLine = [&session](std::string_view message) { session.log().logLine(message); };
    config.observer = &keeper;
    config.layout = [layout] { return layout; };
    collect::CollectionJob job(std::move(config));

    if (const std::optional<std::string> out = args.option("out")) {
        const collect::PathChoice choice = job.changePath(web::utf8ToGbk(*out));
        if (!choice.accepted) {
            printGbkError(choice.message);
            return kExitUsage;
        }
    }
    const collect::PrepareResult prepared = job.prepare(settings.savePath());
    if (!prepared.ready) {
        printGbkError(prepared.message);
        return kExitFailed;
    }
    job.start(options);
    job.wait();
    const std::optional<collect::JobSummary> summary = keeper.summary();
    if (!summary) {
        printError("the collection job ended without a result");
        return kExitFailed;
    }
    printSummary(*summary);
    if (!session.save()) {
        return kExitFailed;
    }
    if (!summary->packageWritten) {
        printGbkError(summary->error);
        return kExitFailed;
    }
    printGbkLine("数据包：" + summary->packagePath);
    return kExitRan;
}

} // namespace fenwright::cli

#include "cli/collect_command.h"

#include "app/brand_words.h"
#include "app/file_io.h"
#include "app/folder_check.h"
#include "app/settings_state.h"
#include "cli/cli_output.h"
#include "cli/list_session.h"
#include "cli/package_target.h"
#include "cli/picture_space_login.h"
#include "cli/stop_signals.h"
#include "cli/terminal_progress.h"
#include "collect/collection_job.h"
#include "collect/job_factory.h"
#include "collect/job_settings.h"
#include "collect/job_snapshot.h"
#include "itemlist/brand_word_download.h"
#include "text/edge_text.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <unistd.h>
#include <utility>

namespace fenwright::cli {
namespace {

// Keeps the job's end for the command's exit status; a split job's packages take their rows out of the list
// file as each one is written.
class SummaryKeeper : public collect::JobObserver {
public:
    explicit SummaryKeeper(ListSession& session) : m_session(session) {}
    void onPartWritten(const std::string& /*packagePath*/) override { m_session.save(); }
    void onJobFinished(const collect::JobSummary& summary) override {
        std::lock_guard lock(m_mutex);
        m_summary = summary;
    }
    std::optional<collect::JobSummary> summary() const {
        std::lock_guard lock(m_mutex);
        return m_summary;
    }

private:
    ListSession& m_session;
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
    const std::string gbkOp = text::fromTerminal(*op);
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
        throw UsageError{"the price amount '" + text::fromTerminal(text) + "' is not a number"};
    }
    options.priceRuleOn = true;
    options.priceOperator = gbkOp;
    options.priceAmount = amount;
    options.priceRounding = flag(args, "round") ? package::kRoundToYuan : "";
    return options;
}

model::PackageLayout layoutOf(const CliArgs& args, const app::SettingsState& settings) {
    const std::optional<std::string> layout = args.option("layout");
    if (!layout) {
        return model::layoutFromNumber(settings.packageLayout());
    }
    if (*layout != "4" && *layout != "5") {
        throw UsageError{"--layout takes 4 or 5"};
    }
    return model::layoutFromNumber(*layout == "4" ? 4 : 5);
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
        throw UsageError{"the picture space has no folder '" + text::fromTerminal(*folderId) +
                         "' (fenwright-cli folders --cookies FILE lists them)"};
    }
    options.uploadOn = true;
    options.deleteProtectedOn = flag(args, "delete-protected");
    options.pictureSpace =
        model::PictureSpaceSession{login.cookies, *folderId, flag(args, "public"), flag(args, "watermark")};
}

// What to do with the journal of an unfinished job; the refusal when the command line does not say, or asks to
// resume what cannot be resumed, or with other options than the job began with.
collect::JournalChoice journalChoiceOf(const CliArgs& args, const collect::JournalNotice& notice,
                                       const collect::JobSettings& settings) {
    const std::string journal = text::gbkFileName(text::filePath(notice.path));
    if (flag(args, "restart")) {
        return collect::JournalChoice::Restart;
    }
    if (!notice.unreadable.empty()) {
        throw UsageError{"the journal " + journal + " cannot be read (" + notice.unreadable +
                         "): --resume is impossible, --restart discards it"};
    }
    if (notice.otherList) {
        throw UsageError{"the journal " + journal + " belongs to a job over another list; --restart discards it"};
    }
    if (notice.olderFormat) {
        throw UsageError{"the journal " + journal +
                         " was written by an earlier version: --resume is impossible, --restart discards it"};
    }
    if (!notice.otherPackage.empty()) {
        throw UsageError{"the journal " + journal + " was written for the package " +
                         text::gbkFileName(text::filePath(notice.otherPackage)) +
                         " (its folder was moved): --resume is impossible there, --restart discards it"};
    }
    if (!flag(args, "resume")) {
        throw UsageError{"an unfinished job of this list left " + journal + " with " +
                         std::to_string(notice.collected) +
                         " items collected: add --resume to go on with it or --restart to start over"};
    }
    const std::vector<std::string> differing = collect::differingOptions(notice.options, collect::snapshotOf(settings));
    if (!differing.empty()) {
        std::string names;
        for (const std::string& name : differing) {
            names += (names.empty() ? "" : ", ") + name;
        }
        throw UsageError{"--resume with other options than the job began with (" + names +
                         "); give the same options, or --restart"};
    }
    return collect::JournalChoice::Resume;
}

// FENWRIGHT_KILL_AT=STEP ends the process with SIGKILL at that step of a job (collection_job.h names them);
// STEP:TERM and STEP:INT send the process SIGTERM or SIGINT there instead, as a user's kill or Ctrl-C would, and
// hold the step until `stopped` says the job heard it, so the job ends at that step every time. For the tests of what
// a kill or a signal leaves behind.
std::function<void(std::string_view)> killAtStep(std::atomic<bool>& stopped) {
    const char* setting = std::getenv("FENWRIGHT_KILL_AT");
    if (setting == nullptr || *setting == '\0') {
        return {};
    }
    const std::string text = setting;
    const std::size_t colon = text.find(':');
    const std::string how = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const int signal = how == "TERM" ? SIGTERM : how == "INT" ? SIGINT : SIGKILL;
    return [step = text.substr(0, colon), signal, &stopped](std::string_view at) {
        if (at == step) {
            // to the process, not this thread: the thread that waits for the signals takes it
            ::kill(::getpid(), signal);
            stopped.wait(false);
        }
    };
}

// --pace MS: each worker's pause between items, 0 to 3600000 milliseconds; nullopt without the option.
std::optional<int> paceOf(const CliArgs& args) {
    const std::optional<std::string> pace = args.option("pace");
    if (!pace) {
        return std::nullopt;
    }
    int value = -1;
    const auto [end, error] = std::from_chars(pace->data(), pace->data() + pace->size(), value);
    if (error != std::errc() || end != pace->data() + pace->size() || value < 0 || value > 3600000) {
        throw UsageError{"--pace takes a pause in milliseconds from 0 to 3600000, not '" + text::fromTerminal(*pace) +
                         "'"};
    }
    return value;
}

// The folder itself, or the nearest of its parents that exists: the job makes the missing ones.
std::filesystem::path nearestExistingFolder(std::filesystem::path folder) {
    std::error_code error;
    while (!folder.empty() && !std::filesystem::exists(folder, error) && folder.has_relative_path()) {
        folder = folder.parent_path();
    }
    return folder.empty() ? std::filesystem::path(".") : folder;
}

void printSummary(const collect::JobSummary& summary) {
    printLine("复制已经完成：");
    printLine("下载总数： " + std::to_string(summary.total));
    printLine("成功下载： " + std::to_string(summary.succeeded));
    printLine("其中不完整： " + std::to_string(summary.incomplete.size()));
    printLine("下载失败： " + std::to_string(summary.failed));
}

} // namespace

int runCollectCommand(const CliArgs& args) {
    if (flag(args, "resume") && flag(args, "restart")) {
        throw UsageError{"--resume and --restart exclude each other"};
    }
    package::WizardOptions options = wizardOptionsOf(args);
    const std::optional<int> pace = paceOf(args);
    ListSession session(args, ListUse::Collect);
    const CliSetup& setup = session.setup();
    addUploadOptions(args, setup.hosts, options);
    const app::SettingsState& settings = *setup.settings;
    const model::PackageLayout layout = layoutOf(args, settings);

    // the desktop program downloads the brand words at start-up; the command line only when they are used
    app::BrandWordList brandWords;
    if (options.removeBrandWordsOn) {
        brandWords.set(itemlist::downloadBrandWords(setup.hosts.vendor));
    }
    SummaryKeeper keeper(session);
    collect::JobConfig config = collect::makeJobConfig(session.list(), setup.hosts, setup.dataFolder, &brandWords);
    config.logLine = [&session](std::string_view message) { session.log().logLine(message); };
    config.listKey =
        text::gbkFileName(std::filesystem::weakly_canonical(std::filesystem::absolute(session.listFile())));
    // the list file changes right after each package: a kill after that leaves nothing to collect twice
    config.saveList = [&session] { return session.save(); };
    std::atomic<bool> stopHeard{false}; // a signal's stop has reached the job
    config.atStep = killAtStep(stopHeard);
    // the progress line goes to a terminal only; a pipe or file gets the log lines alone
    std::optional<TerminalProgress> progress;
    if (TerminalProgress::wanted()) {
        progress.emplace(keeper, session.terminal());
    }
    config.observer = progress ? static_cast<collect::JobObserver*>(&*progress) : &keeper;
    collect::CollectionJob job(std::move(config));

    collect::PackageRequest request{std::nullopt, settings.savePath(), flag(args, "split")};
    if (const std::optional<std::string> out = args.option("out")) {
        const collect::PathChoice choice = collect::choosePackagePath(text::fromTerminal(*out));
        if (!choice.accepted) {
            printError(choice.message);
            return kExitUsage;
        }
        const std::filesystem::path target = text::filePath(choice.location.packagePath);
        if (const auto refusal =
                packageTargetRefusal(target, session.listFile(), setup.dataFolder, flag(args, "force"))) {
            throw UsageError{*refusal};
        }
        request.chosen = choice.location;
    }
    const collect::PrepareResult prepared = job.prepare(request);
    if (!prepared.ready) {
        printError(prepared.message);
        return kExitFailed;
    }
    // found out before the first item rather than when the package is written at the end
    const std::filesystem::path folder = nearestExistingFolder(text::filePath(prepared.location.packageFolder));
    if (const std::optional<std::string> problem = app::folderWriteProblem(folder)) {
        printError(app::folderRefusalMessage(folder, *problem));
        return kExitFailed;
    }
    collect::JobSettings jobSettings = collect::takeJobSettings(settings, setup.hosts, setup.dataFolder, options);
    jobSettings.layout = layout;
    if (pace) {
        jobSettings.pacing.paceMs = *pace;
    }
    const collect::JournalChoice choice =
        prepared.journal ? journalChoiceOf(args, *prepared.journal, jobSettings) : collect::JournalChoice::Resume;
    // package files of a run killed before its rename
    app::removeStaleTemporaries(text::filePath(prepared.location.packageFolder));
    // SIGINT and SIGTERM end the job like 停止 → 否: the journal stays for --resume, nothing is half written
    std::atomic<int> signalled{0};
    const StopSignalHandler onSignal([&signalled, &job, &stopHeard](int signal) {
        signalled = signal;
        job.stop(false);
        stopHeard = true;
        stopHeard.notify_all();
    });
    if (!job.start(std::move(jobSettings), choice)) {
        printError("the collection job could not start");
        return kExitFailed;
    }
    if (signalled != 0) {
        job.stop(false); // the signal came while the job started
    }
    job.wait();
    if (signalled != 0) {
        const std::optional<collect::JobSummary> ended = keeper.summary();
        const std::string by = std::string("stopped by ") + (signalled == SIGINT ? "SIGINT" : "SIGTERM");
        // a signal during the package's write lets the write end: the job is then complete
        printError(ended && ended->packageWritten ? by + " after the package was written: " + ended->packagePath
                                                  : by + "; the journal keeps the collected items for --resume");
        return 128 + signalled;
    }
    const std::optional<collect::JobSummary> summary = keeper.summary();
    if (!summary) {
        printError("the collection job ended without a result");
        return kExitFailed;
    }
    if (summary->end == collect::JobEnd::Blocked) {
        printError(summary->error);
        return kExitBlocked;
    }
    printSummary(*summary);
    if (!session.save()) {
        return kExitFailed;
    }
    if (!summary->packageWritten) {
        printError(summary->error);
        return kExitFailed;
    }
    for (const std::string& package : summary->packagePaths) {
        printLine("数据包：" + package);
    }
    // each item that went in short of some data, by its place in the list, so the seller can look at it
    for (const collect::IncompleteItem& item : summary->incomplete) {
        std::string lacks;
        for (const collect::MissingDatum& datum : item.missing) {
            lacks += (lacks.empty() ? "" : "、") + datum.what;
        }
        printLine("不完整：第 " + std::to_string(item.itemNumber) + " 个宝贝（ID：" + item.itemId + "）缺少" + lacks);
    }
    if (summary->succeeded == 0) {
        printError("no item was collected; the log names the cause for each item");
        return kExitFailed;
    }
    return kExitRan;
}

} // namespace fenwright::cli

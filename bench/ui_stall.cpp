// The desktop program's user-interface thread during long work against marketsim: a crawl of the 50-page shop
// (the pages of its last 36-page range) and a collection job over ITEMS items, at LATENCY_MS per request; then
// the review window opening a package of 20,000 records and scrolling through it page by page.
//   bench_ui_stall [ITEMS] [LATENCY_MS]        defaults: 1000 items, 20 ms
//   bench_ui_stall review                      the review window alone
// For each it prints, tab-separated (figure, unit, value, note): the longest event (its own time, nested event
// loops left out), the most processor time one event took, the UI thread's total event time, the longest gap
// between the ticks of a 1 ms timer, and the wall time. Goal for the longest event: under 16 ms.
#include "app/settings_io.h"
#include "itemlist/collect_mode.h"
#include "marketsim/catalogue.h"
#include "marketsim/roles.h"
#include "marketsim/server.h"
#include "package/package_writer.h"
#include "ui/address_edit.h"
#include "ui/app_context.h"
#include "ui/collect_tab.h"
#include "ui/job_controller.h"
#include "ui/main_window.h"
#include "ui/page_range_dialog.h"
#include "ui/review_window.h"
#include "ui/skin.h"
#include "ui/startup.h"
#include "ui/web_setup.h"
#include "ui/wizard_window.h"
#include "web/fetch_wait.h"
#include "web/net_config.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using namespace fenwright;
using Clock = std::chrono::steady_clock;

constexpr qint64 kGiveUpMilliseconds = 900000;

// Times every event the UI thread handles: its own time, without the events of an event loop it runs inside
// (a modal window's), which count as events of their own.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const int level = QThread::currentThread()->loopLevel();
        if (!m_on || (!m_frames.empty() && m_frames.back().level >= level)) {
            // sent from inside the event being handled: part of its time; the costliest such send names the cause
            if (!m_on || m_frames.empty()) {
                return QApplication::notify(receiver, event);
            }
            // only class names and the type are kept: the receiver may be gone when its event returns
            const Sent sent = sentOf(receiver, event);
            const Clock::time_point start = Clock::now();
            const bool handled = QApplication::notify(receiver, event);
            const Clock::duration took = Clock::now() - start;
            if (took > m_frames.back().costliestSend) {
                m_frames.back().costliestSend = took;
                m_frames.back().costliestSent = sent;
            }
            return handled;
        }
        m_frames.push_back(
            Frame{Clock::now(), Clock::duration::zero(), level, threadCpu(), Clock::duration::zero(), {}, {}});
        const bool handled = QApplication::notify(receiver, event);
        const Frame frame = m_frames.back();
        m_frames.pop_back();
        const Clock::duration whole = Clock::now() - frame.start;
        const Clock::duration own = whole - frame.nested;
        const Clock::duration wholeCpu = threadCpu() - frame.cpuStart;
        const Clock::duration ownCpu = wholeCpu - frame.nestedCpu;
        if (!m_frames.empty()) {
            m_frames.back().nested += whole;
            m_frames.back().nestedCpu += wholeCpu;
        }
        m_longest = std::max(m_longest, own);
        m_longestCpu = std::max(m_longestCpu, ownCpu);
        m_total += own;
        if (own > kSlowEvent) {
            noteSlow(own, ownCpu, frame, receiver, event);
        }
        return handled;
    }

    // The slowest events, to name a stall's cause: "ms receiver-class (parent-class) event-type".
    std::vector<std::string> slowest() const {
        std::vector<std::pair<Clock::duration, std::string>> sorted = m_slow;
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<std::string> lines;
        for (const auto& [own, what] : sorted) {
            lines.push_back(std::to_string(std::chrono::duration<double, std::milli>(own).count()) + " ms " + what);
        }
        return lines;
    }

    void begin() {
        m_on = true;
        m_begun = Clock::now();
        m_longest = m_longestCpu = m_total = Clock::duration::zero();
        m_slow.clear();
    }
    void end() { m_on = false; }
    double longestMs() const { return std::chrono::duration<double, std::milli>(m_longest).count(); }
    double longestCpuMs() const { return std::chrono::duration<double, std::milli>(m_longestCpu).count(); }
    double totalMs() const { return std::chrono::duration<double, std::milli>(m_total).count(); }

private:
    static constexpr Clock::duration kSlowEvent = std::chrono::milliseconds(8);
    static constexpr std::size_t kSlowKept = 12;

    // This thread's processor time: an event whose wall time far exceeds it waited, or was descheduled.
    static Clock::duration threadCpu() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
    }

    struct Sent {
        const char* receiverClass = nullptr;
        const char* parentClass = nullptr;
        int type = 0;
    };
    struct Frame;

    // "receiver-class (parent-class) event type"
    static std::string describe(const Sent& sent) {
        std::string what = sent.receiverClass != nullptr ? sent.receiverClass : "?";
        if (sent.parentClass != nullptr) {
            what += std::string(" (") + sent.parentClass + ")";
        }
        return what + " event " + std::to_string(sent.type);
    }
    static Sent sentOf(QObject* receiver, QEvent* event) {
        return Sent{receiver->metaObject()->className(),
                    receiver->parent() != nullptr ? receiver->parent()->metaObject()->className() : nullptr,
                    static_cast<int>(event->type())};
    }

    void noteSlow(Clock::duration own, Clock::duration cpu, const Frame& frame, QObject* receiver, QEvent* event) {
        const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        std::string what = "(cpu " + std::to_string(ms(cpu)) + " ms, at " +
                           std::to_string(ms(frame.start - m_begun) / 1000) + " s) " +
                           describe(sentOf(receiver, event));
        if (frame.costliestSent.receiverClass != nullptr) {
            what += "; costliest inside: " + std::to_string(ms(frame.costliestSend)) + " ms " +
                    describe(frame.costliestSent);
        }
        m_slow.emplace_back(own, what);
        if (m_slow.size() > kSlowKept * 8) {
            std::sort(m_slow.begin(), m_slow.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            m_slow.resize(kSlowKept);
        }
    }

    struct Frame {
        Clock::time_point start;
        Clock::duration nested;
        int level;
        Clock::duration cpuStart;
        Clock::duration nestedCpu;
        Clock::duration costliestSend; // the longest event sent from inside this one, at any depth
        Sent costliestSent;
    };
    std::vector<Frame> m_frames;
    bool m_on = false;
    Clock::duration m_longest{};
    Clock::duration m_longestCpu{};
    Clock::duration m_total{};
    std::vector<std::pair<Clock::duration, std::string>> m_slow;
    Clock::time_point m_begun;
};

// options.ini: the fresh settings with every server role and the [NET] trust and names pointed at marketsim.
void writeSettings(const std::filesystem::path& dataFolder, const marketsim::Server& server, std::string resolve) {
    std::string text = app::freshSettingsText() + "[HOSTS]\r\n";
    for (const auto& [role, host] : marketsim::roleHosts()) {
        text += role + "=" + server.baseUrl(host) + "\r\n";
    }
    text += "[NET]\r\ncaFile=" + server.caFile().string() + "\r\nresolve=" + resolve + "\r\n";
    const auto file = app::settingsFilePath(dataFolder);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Answers the page-range window with the range as soon as it opens.
void answerPageRanges(QObject* owner, int start, int end) {
    auto* poll = new QTimer(owner);
    QObject::connect(poll, &QTimer::timeout, [start, end] {
        if (auto* dialog = qobject_cast<ui::PageRangeDialog*>(QApplication::activeModalWidget())) {
            dialog->startBox()->setText(QString::number(start));
            dialog->endBox()->setText(QString::number(end));
            dialog->okButton()->click();
        }
    });
    poll->start(5);
}

struct Figures {
    double longestEventMs = 0;
    double longestEventCpuMs = 0;
    double uiTimeMs = 0;
    qint64 longestGapMs = 0;
    double wallS = 0;
    std::vector<std::string> slowest;
};

// Starts the work, then runs a loop of its own until `running` turns false, timing the UI thread meanwhile.
Figures measure(TimedApplication& application, const std::function<void()>& start,
                const std::function<bool()>& running) {
    Figures figures;
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        figures.longestGapMs = std::max(figures.longestGapMs, now - lastTick);
        lastTick = now;
        if (!running() || now > kGiveUpMilliseconds) {
            loop.quit();
        }
    });
    // started first: a window it opens and closes before the work runs (the generation wizard) is not timed
    start();
    application.begin();
    clock.start();
    ticks.start(1);
    loop.exec();
    application.end();
    figures.wallS = static_cast<double>(clock.elapsed()) / 1000.0;
    figures.longestEventMs = application.longestMs();
    figures.longestEventCpuMs = application.longestCpuMs();
    figures.uiTimeMs = application.totalMs();
    figures.slowest = application.slowest();
    return figures;
}

void print(const std::string& what, const Figures& figures, const std::string& extra) {
    std::printf("%s\twall s\t%.2f\t%s\n", what.c_str(), figures.wallS, extra.c_str());
    std::printf("  longest UI event\tms\t%.1f\tgoal < 16\n", figures.longestEventMs);
    // a wall far above it is the thread waiting for a core, on a machine the work, the simulator and Chromium share
    std::printf("  most processor time of one event\tms\t%.1f\t\n", figures.longestEventCpuMs);
    std::printf("  UI time, all events\tms\t%.0f\t\n", figures.uiTimeMs);
    std::printf("  longest 1 ms timer gap\tms\t%lld\t\n", static_cast<long long>(figures.longestGapMs));
    // the slowest events go to standard error, for whoever hunts a stall
    for (std::size_t i = 0; i < figures.slowest.size() && i < 12; ++i) {
        std::fprintf(stderr, "%s: %s\n", what.c_str(), figures.slowest[i].c_str());
    }
}

constexpr int kReviewRecords = 20000;

// A package of kReviewRecords records as a job writes them: five pictures each (out of a hundred files on disk),
// four SKUs, a PC description with two local pictures and a mobile description with one.
std::filesystem::path writeReviewPackage(const std::filesystem::path& folder) {
    const std::filesystem::path csv = folder / "review.csv";
    const std::filesystem::path images = folder / "review";
    std::filesystem::create_directories(images);
    for (int i = 0; i < 100; ++i) {
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 3 % 360, 160, 200));
        picture.save(QString::fromStdString((images / ("p" + std::to_string(i) + ".tbi")).string()), "JPG");
    }
    std::vector<model::ItemRecord> records(kReviewRecords);
    for (int i = 0; i < kReviewRecords; ++i) {
        model::ItemRecord& record = records[static_cast<std::size_t>(i)];
        record.itemId = record.num_id = std::to_string(520000000000LL + i);
        record.title = "夏季新款简约百搭连衣裙 " + std::to_string(i) + "号款";
        record.price = std::to_string(50 + i % 900) + ".90";
        record.num = std::to_string(10 + i % 300);
        record.skuProps = record.price + ":5::1627207:28320;20509:28314;" + record.price +
                          ":6::1627207:28320;20509:28315;" + record.price + ":7::1627207:28341;20509:28314;" +
                          record.price + ":0::1627207:28341;20509:28315;";
        for (int p = 0; p < 5; ++p) {
            record.picture += "p" + std::to_string((i + p) % 100) + ":1:" + std::to_string(p) + ":|;";
        }
        const std::string address = "file://" + images.string() + "/p" + std::to_string(i % 100) + ".tbi";
        record.description = "<p><img src=\"" + address + "\"><img src=\"" + address + "\"></p><p>细节</p>";
        record.wireless_desc = "<wapDesc><img>" + images.string() + "/p1.tbi</img><txt>细节</txt></wapDesc>";
    }
    std::ofstream(csv, std::ios::binary) << package::packageContent(records, model::PackageLayout::Assistant5, "");
    return csv;
}

} // namespace

int main(int argc, char** argv) {
    // "review" instead of ITEMS measures the review window alone
    const bool reviewOnly = argc > 1 && std::string(argv[1]) == "review";
    const int items = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int latency = argc > 2 ? std::max(0, std::atoi(argv[2])) : 20;
    const auto folder = std::filesystem::temp_directory_path() / ("fenwright-ui-stall-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "sim");
    std::filesystem::create_directories(folder / "packages");
    marketsim::ServerOptions serverOptions;
    serverOptions.stateDir = folder / "sim";
    serverOptions.latency = std::chrono::milliseconds(latency);
    marketsim::Server server(serverOptions);
    server.start();
    const std::vector<std::string> resolve = server.resolveEntries();
    std::string resolveText;
    for (const std::string& entry : resolve) {
        resolveText += (resolveText.empty() ? "" : ",") + entry;
    }
    writeSettings(folder, server, resolveText);
    web::setNetConfig({server.caFile().string(), resolve});
    ui::applyResolveToWebEngine(resolve);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    int qtArgc = 1;
    TimedApplication application(qtArgc, argv);
    web::markUiThread(true);

    const marketsim::Catalogue catalogue(1);
    Figures crawl;
    Figures job;
    std::size_t crawlRows = 0;
    int jobItems = 0;
    if (!reviewOnly) {
        ui::Skin skin;
        ui::AppContext context(folder);
        ui::MainWindow window(context, skin);
        ui::StartupOptions startup;
        startup.splashPauseMilliseconds = 0;
        startup.downloadBrandWords = false;
        ui::runStartup(context, skin, window, startup);
        context.settings.setSavePath((folder / "packages").string());
        context.openWithDesktop = [](const std::filesystem::path&, const ui::OpenDone& done) {
            done(ui::OpenOutcome::Opened, 0);
        };

        // the window's first showing (fonts, first paint) is start-up, not the work measured here
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();

        window.switchMode(itemlist::CollectMode::Shop);
        const marketsim::Shop* fifty = catalogue.shop(marketsim::Catalogue::kShopFiftyPages);
        context.addressBox.setText("http://" + fifty->host + ":" + std::to_string(server.port()) + "/");
        window.collectTab()->addressEdit()->showBoxText();
        answerPageRanges(&window, 15, 50);
        crawl = measure(
            application, [&] { window.collectTab()->addButton()->click(); }, [&] { return context.intake.running(); });
        context.intake.wait();
        crawlRows = context.items.rowCount();

        context.items.clear();
        for (const marketsim::Shop& shop : catalogue.shops()) {
            if (jobItems >= items) {
                break;
            }
            for (const marketsim::Item& item : catalogue.itemsOfShop(shop.index)) {
                if (jobItems < items) {
                    context.items.appendRow({item.title, "1.00", "x", std::to_string(item.id)});
                    ++jobItems;
                }
            }
        }
        QCoreApplication::processEvents();
        ui::JobController* jobs = window.jobController();
        auto* confirm = new QTimer(&window);
        QObject::connect(confirm, &QTimer::timeout, [] {
            if (auto* wizard = qobject_cast<ui::WizardWindow*>(QApplication::activeModalWidget())) {
                wizard->confirmButton()->click();
            }
        });
        confirm->start(5);
        job = measure(
            application, [&] { window.collectTab()->generateButton()->click(); },
            // the controls go idle when the job has ended; asking the job itself could wait on its lock
            [&] { return !window.collectTab()->generateButton()->isEnabled(); });
        jobs->job().wait();
    }
    server.stop();

    Figures reviewOpen;
    Figures reviewScroll;
    {
        const std::filesystem::path csv = writeReviewPackage(folder);
        auto* review = new ui::ReviewWindow(ui::ReviewSetup{});
        review->resize(1180, 720);
        review->show();
        // the window's first showing (its browser view, fonts) is not the package's opening
        QEventLoop settle;
        QTimer::singleShot(500, &settle, &QEventLoop::quit);
        settle.exec();
        bool loaded = false;
        QObject::connect(review, &ui::ReviewWindow::loaded, [&] { loaded = true; });
        reviewOpen = measure(
            application, [&] { review->openPackage(csv); },
            // the package is open once the window has shown its first rows after the load
            [&] { return !loaded; });
        QScrollBar* bar = review->table()->verticalScrollBar();
        auto* scroller = new QTimer(review);
        QObject::connect(scroller, &QTimer::timeout, [bar] { bar->setValue(bar->value() + bar->pageStep()); });
        reviewScroll = measure(
            application, [&] { scroller->start(16); }, [&] { return bar->value() < bar->maximum(); });
        review->setUnsavedQuestion([](QWidget*) { return QMessageBox::Discard; });
        delete review;
    }
    std::filesystem::remove_all(folder);

    if (!reviewOnly) {
        print("desktop crawl (50-page shop, 36 pages, " + std::to_string(latency) + " ms)", crawl,
              std::to_string(crawlRows) + " rows");
        print("desktop job (" + std::to_string(jobItems) + " items, " + std::to_string(latency) + " ms)", job, "");
    }
    print("desktop review open (" + std::to_string(kReviewRecords) + " records)", reviewOpen, "goal < 2 s");
    print("desktop review scroll (" + std::to_string(kReviewRecords) + " records)", reviewScroll, "page by page");
    return 0;
}

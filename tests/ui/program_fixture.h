#pragma once

#include "ui/app_context.h"
#include "ui/main_window.h"
#include "ui/skin.h"

#include <QApplication>
#include <QString>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace fenwright::ui::testing {

struct ShownMessage {
    QString text;
    QString caption;
    bool operator==(const ShownMessage&) const = default;
};

// The program as a seller starts it, on a data folder of the test's choosing; message boxes are recorded and
// the exit action is counted instead of ending the test run.
class ProgramFixture : public ::testing::Test {
protected:
    ~ProgramFixture() override;

    void startProgram(const std::filesystem::path& dataFolder);
    // Stops a job that still runs (writing nothing) and waits for it and for any intake: a test's threads end
    // before its window.
    void endWork();
    // How often a text (UTF-8 here, GBK in the log) stands in the operation log.
    int countInLog(const char8_t* utf8) const;

    std::vector<ShownMessage> messages;
    int exitCalls = 0;
    Skin skin;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
};

// Runs the event loop until the condition holds or the time is up; the condition's last value.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000);

// Once a modal window of type T opens, hands it to action (which must close it); for code that calls exec().
template <typename T>
void whenModalOpens(std::function<void(T*)> action);

void whenModalOpensImpl(std::function<bool(QWidget*)> tryAction);

template <typename T>
void whenModalOpens(std::function<void(T*)> action) {
    whenModalOpensImpl([action = std::move(action)](QWidget* modal) {
        auto* typed = qobject_cast<T*>(modal);
        if (typed) {
            action(typed);
        }
        return typed != nullptr;
    });
}

} // namespace fenwright::ui::testing

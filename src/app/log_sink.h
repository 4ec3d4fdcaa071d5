#pragma once

#include <string_view>

namespace fenwright::app {

// Where the OperationLog's texts go: the "操作记录" box, the terminal, a recorder in tests.
class LogSink {
public:
    virtual ~LogSink() = default;
    // One appended text, GBK, whole and in log order; called under the log's lock, so it must not append.
    virtual void onLogText(std::string_view gbkText) = 0;
};

} // namespace fenwright::app

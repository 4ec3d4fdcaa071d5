#pragma once

namespace fenwright::app {

// What becomes of a description image whose download failed: the items of the drop-down after
// "描述图片下载失败处理方式：", numbered as the settings key `fall` stores them; `none` before any valid value.
enum class FailureMode {
    none = 0,
    keepReference = 1,   // "保持不变"
    deleteImage = 2,     // "删除图片"
    retryThenDelete = 3, // "重新下载 仍失败删除"
};

// 1, 2 and 3 as their modes, any other number as none.
constexpr FailureMode failureModeFromNumber(int number) {
    return number >= 1 && number <= 3 ? static_cast<FailureMode>(number) : FailureMode::none;
}

// The number the settings file stores for a mode (0 for none).
constexpr int failureModeNumber(FailureMode mode) {
    return static_cast<int>(mode);
}

} // namespace fenwright::app

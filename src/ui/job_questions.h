#pragma once

#include "collect/collection_job.h"

#include <QString>
#include <optional>

class QWidget;

// The questions of a collection job that needs the user: whether to go on with an unfinished job, and the captions
// of the question when the marketplace blocks the job (block_question.h).
namespace fenwright::ui {

inline constexpr char8_t kResumeCaption[] = u8"继续上次的采集？";
inline constexpr char8_t kResumeButton[] = u8"继续采集";
inline constexpr char8_t kRestartButton[] = u8"重新采集";
inline constexpr char8_t kBlockCaption[] = u8"访问受限";
inline constexpr char8_t kOpenLoginButton[] = u8"打开登录窗口";
inline constexpr char8_t kWaitButton[] = u8"等待后继续";
inline constexpr char8_t kStopButton[] = u8"停止";

// The unfinished job's journal: 继续采集 (Resume, with the options it shows), 重新采集 (Restart, with the
// wizard's), or nullopt for 取消. A journal that cannot be resumed (another list's, unreadable, of an earlier
// version, of a moved package) says why and offers only 重新采集 and 取消.
std::optional<collect::JournalChoice> askResume(QWidget* parent, const collect::JournalNotice& notice);

} // namespace fenwright::ui

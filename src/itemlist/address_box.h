#pragma once

#include "itemlist/collect_mode.h"

#include <optional>
#include <string>
#include <string_view>

namespace fenwright::itemlist {

// What one "添加到列表" works on, copied out of the address box so the intake never sees it change.
struct IntakeInput {
    CollectMode mode = CollectMode::Single;
    std::string address;         // the box text, trimmed
    std::string pastedAddresses; // the lines of a single-item intake, CR LF between them
};

// The address box, `collectMode` and `pastedAddresses` as state a window binds to: the window forwards
// its events here and shows text(), label() and bannerText().
class AddressBox {
public:
    AddressBox();

    CollectMode collectMode() const { return m_mode; }
    const std::string& text() const { return m_text; }
    const std::string& pastedAddresses() const { return m_pastedAddresses; }
    std::string label() const;
    std::string bannerText() const;
    // The hint the box shows for the current mode when it is empty.
    std::string hintText() const;
    bool showsHint() const;

    // The mode switch: the box gets the new mode's hint only when the mode actually changes.
    void switchMode(CollectMode mode);
    void setText(std::string text);
    // A left press on a hint empties the box; "已粘贴多行地址" stays.
    void onMousePress();
    // Leaving an empty box puts the mode's hint back.
    void onFocusLost();

    // The multi-address window: its starting text, its status line and its "确定保存".
    std::string multiAddressInitialText() const;
    static std::string multiAddressStatus(std::string_view boxText);
    void saveMultiAddressText(std::string_view boxText);

    // "添加到列表": nothing when the trimmed box is blank. In single-item mode a typed address replaces
    // the stored lines, while the "已粘贴多行地址" hint keeps them.
    std::optional<IntakeInput> takeIntakeInput();

private:
    CollectMode m_mode = CollectMode::Single;
    std::string m_text;
    std::string m_pastedAddresses;
};

} // namespace fenwright::itemlist

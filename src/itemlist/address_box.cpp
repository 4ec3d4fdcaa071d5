/*
 * Keeps the address box's text, its mode and the stored multi-line addresses, with hint texts
 * filling the box while it holds no address. Mode switches, mouse presses and focus loss put hints
 * in and take them out. Saving from the multi-address window stores the lines and shows the pasted
 * hint. takeIntakeInput copies the current state into an IntakeInput for the intake.
 */
#include "itemlist/address_box.h"

#include "text/gbk_text.h"
#include "text/markers.h"

namespace fenwright::itemlist {

namespace {
const char* const kSingleHint = "请粘贴宝贝地址，双击可粘贴多个宝贝地址！";
const char* const kPastedHint = "已粘贴多行地址";
const char* const kListHint = "请粘贴店铺分类地址或淘宝联盟搜索结果地址！";
const char* const kShopHint = "请粘贴店铺地址";
} // namespace

AddressBox::AddressBox() : m_text(kSingleHint) {}

std::string AddressBox::label() const {
    return addressLabelText(m_mode);
}

std::string AddressBox::bannerText() const {
    return modeBannerText(m_mode);
}

std::string AddressBox::hintText() const {
    switch (m_mode) {
    case CollectMode::List:
        return kListHint;
    case CollectMode::Shop:
        return kShopHint;
    case CollectMode::Single:
        break;
    }
    // In single mode the hint shows whether lines have been saved.
    return m_pastedAddresses.empty() ? kSingleHint : kPastedHint;
}

bool AddressBox::showsHint() const {
    // Hints are recognized by comparing text, so a typed text equal to a hint also counts as a
    // hint.
    return m_text == kSingleHint || m_text == kPastedHint || m_text == kListHint || m_text == kShopHint;
}

void AddressBox::switchMode(CollectMode mode) {
    if (mode == m_mode) {
        return;
    }
    m_mode = mode;
    m_text = hintText();
}

void AddressBox::setText(std::string text) {
    m_text = std::move(text);
}

void AddressBox::onMousePress() {
    // The pasted hint is left in place so a click does not hide that lines are stored.
    if (m_text == kSingleHint || m_text == kListHint || m_text == kShopHint) {
        m_text.clear();
    }
}

void AddressBox::onFocusLost() {
    if (m_text.empty()) {
        m_text = hintText();
    }
}

std::string AddressBox::multiAddressInitialText() const {
    return text::trimBlanks(m_pastedAddresses);
}

std::string AddressBox::multiAddressStatus(std::string_view boxText) {
    // Counts the pieces of the text split at CR LF.
    return "当前共：[" + std::to_string(text::splitText(boxText, "\r\n").size()) + "]行";
}

void AddressBox::saveMultiAddressText(std::string_view boxText) {
    // An all-blank save stores empty lines and leaves the box text as it was.
    m_pastedAddresses = text::removeBlankLines(text::trimBlanks(boxText));
    if (!m_pastedAddresses.empty()) {
        m_text = kPastedHint;
    }
}

std::optional<IntakeInput> AddressBox::takeIntakeInput() {
    std::string address = text::trimBlanks(m_text);
    if (address.empty()) {
        return std::nullopt;
    }
    // The stored lines take the untrimmed box text, while the input's address gets the trimmed
    // copy.
    if (m_mode == CollectMode::Single && m_text != kPastedHint) {
        m_pastedAddresses = m_text;
    }
    return IntakeInput{m_mode, std::move(address), m_pastedAddresses};
}

} // namespace fenwright::itemlist

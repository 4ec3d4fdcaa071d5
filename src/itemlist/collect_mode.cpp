/*
 * Maps each CollectMode to its interface texts: the mode name, the banner line and the address
 * label.
 */
#include "itemlist/collect_mode.h"

namespace fenwright::itemlist {

std::string collectModeText(CollectMode mode) {
    switch (mode) {
    case CollectMode::List:
        return "列表";
    case CollectMode::Shop:
        return "店铺";
    case CollectMode::Single:
        // Single breaks out to the text after the switch, so any value outside the enum also gets
        // the single-item text; the two functions below work the same way.
        break;
    }
    return "单品";
}

std::string modeBannerText(CollectMode mode) {
    switch (mode) {
    case CollectMode::List:
        return "【列表模式】 就是采集某个店铺的一个分类 粘贴分类的网页地址即可进行采集";
    case CollectMode::Shop:
        return "【店铺模式】 就是采集整个店铺的所有宝贝 粘贴店铺的首页地址即可进行采集";
    case CollectMode::Single:
        break;
    }
    return "【单个模式】 就是指定采集一个宝贝 粘贴该宝贝地址即可进行采集 可以添加多个";
}

std::string addressLabelText(CollectMode mode) {
    switch (mode) {
    case CollectMode::List:
        return "列表地址：";
    case CollectMode::Shop:
        return "店铺地址：";
    case CollectMode::Single:
        break;
    }
    return "宝贝地址：";
}

} // namespace fenwright::itemlist

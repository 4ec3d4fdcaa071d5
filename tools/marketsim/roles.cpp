/*
 * Maps between role keys and host names under sim.test. A fixed table lists each marketplace role,
 * while shop hosts are built from and parsed back to their index instead of being listed.
 * roleOfHost checks the table first and only then tries the shop pattern.
 */
#include "marketsim/roles.h"

#include <charconv>

namespace marketsim {

const std::vector<RoleHost>& roleTable() {
    // This function-local static is built once on first use, and its order is the order that
    // roleHosts and resolveEntries report.
    static const std::vector<RoleHost> table = {
        {"item", "item.sim.test"},
        {"mallItem", "mall.sim.test"},
        {"detailSkip", "detailskip.sim.test"},
        {"mobileDetail", "mdetail.sim.test"},
        {"mobileDesc", "mdesc.sim.test"},
        {"login", "login.sim.test"},
        {"pictureSpace", "picture.sim.test"},
        {"publish", "publish.sim.test"},
        {"affiliate", "union.sim.test"},
        {"apiGateway", "gw.sim.test"},
        {"apiRelay", "relay.sim.test"},
        {"apiTools", "apitools.sim.test"},
        {"categoryData", "catdata.sim.test"},
        {"vendor", "vendor.sim.test"},
        {"imageCdn", "img.sim.test"},
    };
    return table;
}

std::vector<std::pair<std::string, std::string>> roleHosts() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : roleTable()) {
        pairs.emplace_back(entry.role, entry.hostName);
    }
    return pairs;
}

std::string hostOfRole(const std::string& role) {
    for (const auto& entry : roleTable()) {
        if (entry.role == role) {
            return entry.hostName;
        }
    }
    return {};
}

std::string shopHostName(int shopIndex) {
    return "shop" + std::to_string(shopIndex) + "." + kSimDomain;
}

std::optional<HostRole> roleOfHost(const std::string& hostName) {
    for (const auto& entry : roleTable()) {
        if (entry.hostName == hostName) {
            return HostRole{entry.role, -1};
        }
    }
    const std::string prefix = "shop";
    const std::string suffix = std::string(".") + kSimDomain;
    // At least one character must sit between "shop" and ".sim.test", so "shop.sim.test" is
    // refused.
    if (hostName.size() <= prefix.size() + suffix.size() || hostName.compare(0, prefix.size(), prefix) != 0 ||
        hostName.compare(hostName.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const char* first = hostName.data() + prefix.size();
    const char* last = hostName.data() + hostName.size() - suffix.size();
    int index = 0;
    auto [end, error] = std::from_chars(first, last, index);
    // The whole middle must be digits forming a positive int, so "shop7.sim.test" gives 7. By
    // contrast "shop07", "shop-3", "shop7a", or an index too big for int all give nullopt.
    if (error != std::errc{} || end != last || *first == '0' || index <= 0) {
        return std::nullopt;
    }
    return HostRole{kShopRole, index};
}

} // namespace marketsim

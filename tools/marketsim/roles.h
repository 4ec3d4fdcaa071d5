#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// The host names the simulator answers for: one per marketplace role, and one per catalogue shop.
namespace marketsim {

inline constexpr const char* kSimDomain = "sim.test";

struct RoleHost {
    std::string role;     // key of the role in the settings' [HOSTS] section ("item", "mallItem", ...)
    std::string hostName; // "item.sim.test"
};

// Every role with its host name, in the order of the settings file.
const std::vector<RoleHost>& roleTable();
// {role key, host name} pairs of roleTable().
std::vector<std::pair<std::string, std::string>> roleHosts();
// The host name of a role key; empty when the role is unknown.
std::string hostOfRole(const std::string& role);

// "shop7.sim.test" for shop 7.
std::string shopHostName(int shopIndex);

// What a host name stands for: a role key, or "shop" with the shop's index.
struct HostRole {
    std::string role;
    int shopIndex = -1;
};
inline constexpr const char* kShopRole = "shop";

// Classifies a lower-case host name without port; nullopt for a host that is not served here.
std::optional<HostRole> roleOfHost(const std::string& hostName);

} // namespace marketsim

#pragma once

#include <string>
#include <string_view>

namespace fenwright::collect {

// A host setting ("https://item.taobao.com", "http://item.sim.test:4000") with its scheme replaced.
std::string withScheme(std::string_view host, std::string_view scheme);
// The host name and port of a host setting ("item.sim.test:4000").
std::string hostAuthority(std::string_view host);
// The host name of a host setting, without the port ("item.sim.test").
std::string hostName(std::string_view host);

} // namespace fenwright::collect

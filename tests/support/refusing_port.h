#pragma once

namespace fenwright::testsupport {

// A loopback port that refuses connections: bound once, then closed.
int refusingPort();

} // namespace fenwright::testsupport

#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

// One accepted connection, served on its own thread: TLS or plain is decided from its first bytes, then requests
// are answered one after another until either side closes.
namespace marketsim {

class ServerState;

// Serves the socket until the peer closes, an answer closes it, or the server stops. The socket must already be
// registered with the state; it is unregistered and closed before this returns.
void serveConnection(boost::asio::ip::tcp::socket socket, boost::asio::ssl::context& tls, ServerState& state);

} // namespace marketsim

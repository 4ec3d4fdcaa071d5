#include "marketsim/connection.h"

#include "marketsim/http_message.h"
#include "marketsim/server_state.h"

#include <algorithm>
#include <arpa/inet.h>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <cerrno>
#include <charconv>
#include <optional>
#include <poll.h>
#include <sys/socket.h>

namespace marketsim {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxHeaderBlock = 1 << 20;
constexpr std::size_t kMaxBody = 256u << 20;

// Reads and writes over plain TCP or TLS, with a buffer of bytes received but not yet used.
class Channel {
public:
    Channel(tcp::socket& socket, asio::ssl::stream<tcp::socket&>* tls, std::chrono::milliseconds idleTimeout)
        : m_socket(socket), m_tls(tls), m_idleTimeout(idleTimeout) {}

    std::string& pending() { return m_pending; }

    // Appends whatever arrives next to pending(); false at end of stream or error.
    bool receive() {
        if (!waitForBytes()) {
            return false;
        }
        char chunk[16384];
        boost::system::error_code error;
        const std::size_t count =
            m_tls ? m_tls->read_some(asio::buffer(chunk), error) : m_socket.read_some(asio::buffer(chunk), error);
        m_pending.append(chunk, count);
        return count > 0 || !error;
    }

    // Makes pending() hold at least `size` bytes.
    bool receiveAtLeast(std::size_t size) {
        while (m_pending.size() < size) {
            if (!receive()) {
                return false;
            }
        }
        return true;
    }

    // Index of `marker` in pending() once it has arrived; nullopt on end of stream or when past `limit`.
    std::optional<std::size_t> receiveUntil(std::string_view marker, std::size_t from, std::size_t limit) {
        for (;;) {
            const auto found = m_pending.find(marker, from);
            if (found != std::string::npos) {
                return found;
            }
            if (m_pending.size() > limit || !receive()) {
                return std::nullopt;
            }
        }
    }

    bool send(std::string_view bytes) {
        boost::system::error_code error;
        if (m_tls) {
            asio::write(*m_tls, asio::buffer(bytes.data(), bytes.size()), error);
        } else {
            asio::write(m_socket, asio::buffer(bytes.data(), bytes.size()), error);
        }
        return !error;
    }

    // Set while no byte of the next request has arrived yet.
    void setAwaitingRequest(bool awaiting) { m_awaitingRequest = awaiting; }

private:
    // False when the peer stays silent past the idle timeout: a connection nobody uses does not keep its thread.
    bool waitForBytes() {
        if (m_tls) {
            // Asio's TLS engine keeps bytes it has read in buffers a poll cannot see: only the wait for a new
            // request, with those buffers empty, is bounded (a large body may sit there half-read)
            SSL* ssl = m_tls->native_handle();
            if (!m_awaitingRequest || SSL_pending(ssl) > 0 || BIO_ctrl_pending(SSL_get_rbio(ssl)) > 0) {
                return true;
            }
        }
        pollfd watched{m_socket.native_handle(), POLLIN, 0};
        for (;;) {
            const int ready = ::poll(&watched, 1, static_cast<int>(m_idleTimeout.count()));
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            return ready > 0;
        }
    }

    tcp::socket& m_socket;
    asio::ssl::stream<tcp::socket&>* m_tls;
    std::chrono::milliseconds m_idleTimeout;
    bool m_awaitingRequest = true;
    std::string m_pending;
};

// Decodes a chunked body that starts at the front of pending(), consuming it; nullopt when it breaks off.
std::optional<std::string> receiveChunkedBody(Channel& channel) {
    std::string body;
    for (;;) {
        const auto lineEnd = channel.receiveUntil("\r\n", 0, 4096);
        if (!lineEnd) {
            return std::nullopt;
        }
        std::size_t size = 0;
        const char* text = channel.pending().data();
        auto [end, error] = std::from_chars(text, text + *lineEnd, size, 16);
        if (error != std::errc{} || body.size() + size > kMaxBody) {
            return std::nullopt;
        }
        channel.pending().erase(0, *lineEnd + 2);
        if (size == 0) {
            // trailer lines, if any, end with an empty line
            const auto trailerEnd = channel.receiveUntil("\r\n", 0, kMaxHeaderBlock);
            if (!trailerEnd) {
                return std::nullopt;
            }
            const auto blockEnd =
                *trailerEnd == 0 ? std::optional<std::size_t>(0) : channel.receiveUntil("\r\n\r\n", 0, kMaxHeaderBlock);
            if (!blockEnd) {
                return std::nullopt;
            }
            channel.pending().erase(0, *blockEnd + (*trailerEnd == 0 ? 2 : 4));
            return body;
        }
        if (!channel.receiveAtLeast(size + 2)) {
            return std::nullopt;
        }
        body.append(channel.pending(), 0, size);
        channel.pending().erase(0, size + 2);
    }
}

// Sends filler after an endless body's first bytes until the client hangs up or the server stops.
void sendForever(Channel& channel, const ServerState& state) {
    const std::string filler(64 * 1024, '\x55');
    while (!state.stopping() && channel.send(filler)) {
    }
}

// Sends bytes a few at a time at the given rate; false when the client hung up or the server stops.
bool sendTrickling(Channel& channel, std::string_view bytes, int bytesPerSecond, int fd) {
    const std::size_t step = static_cast<std::size_t>(std::max(1, bytesPerSecond / 10));
    const auto pause = std::chrono::milliseconds(1000 * static_cast<long long>(step) / bytesPerSecond);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        if (!channel.send(bytes.substr(at, step)) || !waitWhileConnected(fd, pause)) {
            return false;
        }
    }
    return true;
}

// Makes the close that follows send a TCP reset instead of an orderly end.
void resetOnClose(int fd) {
    const linger abort{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

// The client's address, as the block counts its requests; empty when the socket cannot say.
std::string peerAddress(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return {};
    }
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw = address.ss_family == AF_INET6
                          ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr)
                          : static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr);
    return ::inet_ntop(address.ss_family, raw, text, sizeof text) != nullptr ? text : std::string();
}

// Answers requests one after another until the connection ends or an answer closes it.
void serveRequests(Channel& channel, ServerState& state, int fd, bool tls) {
    for (;;) {
        channel.setAwaitingRequest(channel.pending().empty());
        const auto headEnd = channel.receiveUntil("\r\n\r\n", 0, kMaxHeaderBlock);
        channel.setAwaitingRequest(false);
        if (!headEnd) {
            if (channel.pending().size() > kMaxHeaderBlock) {
                channel.send(renderResponse(htmlPage("header block too large", 431), false, false).bytes);
            }
            return;
        }
        auto head = parseRequestHead(std::string_view(channel.pending()).substr(0, *headEnd), tls);
        channel.pending().erase(0, *headEnd + 4);
        if (!head) {
            channel.send(renderResponse(htmlPage("bad request", 400), false, false).bytes);
            return;
        }
        if (head->expectContinue && !channel.send("HTTP/1.1 100 Continue\r\n\r\n")) {
            return;
        }
        std::string body;
        if (head->chunked) {
            auto decoded = receiveChunkedBody(channel);
            if (!decoded) {
                return;
            }
            body = std::move(*decoded);
        } else {
            if (head->contentLength > kMaxBody || !channel.receiveAtLeast(head->contentLength)) {
                return;
            }
            body = channel.pending().substr(0, head->contentLength);
            channel.pending().erase(0, head->contentLength);
        }
        head->recorded.peer = peerAddress(fd);
        const CannedResponse response = state.answer(*head, std::move(body));
        if (response.closeWithoutAnswer) {
            return;
        }
        if (response.resetConnection) {
            resetOnClose(fd);
            return;
        }
        if (!waitWhileConnected(fd, state.latency() + response.delay)) {
            return;
        }
        if (response.neverAnswer) {
            waitWhileConnected(fd, std::chrono::milliseconds(-1));
            return;
        }
        if (!response.rawBytes.empty()) {
            channel.send(response.rawBytes);
            return;
        }
        const auto rendered = renderResponse(response, head->keepAlive, head->recorded.method == "HEAD");
        if (response.trickleBytesPerSecond > 0) {
            const std::string_view sent = std::string_view(rendered.bytes).substr(0, rendered.sendLength);
            const std::size_t bodyStart = std::min(sent.size(), sent.find("\r\n\r\n") + 4);
            if (!channel.send(sent.substr(0, bodyStart)) ||
                !sendTrickling(channel, sent.substr(bodyStart), response.trickleBytesPerSecond, fd) ||
                rendered.closeAfter) {
                return;
            }
            continue;
        }
        if (!channel.send(std::string_view(rendered.bytes).substr(0, rendered.sendLength)) || rendered.closeAfter) {
            if (response.endlessBody && head->recorded.method != "HEAD") {
                sendForever(channel, state);
            }
            return;
        }
    }
}

} // namespace

void serveConnection(tcp::socket socket, asio::ssl::context& tls, ServerState& state) {
    const int fd = socket.native_handle();
    boost::beast::flat_buffer buffer;
    boost::system::error_code error;
    // a client that connects and never speaks is dropped after the idle timeout like any other
    pollfd first{fd, POLLIN, 0};
    const bool spoke = ::poll(&first, 1, static_cast<int>(state.idleTimeout().count())) > 0;
    const bool isTls = spoke && boost::beast::detect_ssl(socket, buffer, error);
    if (spoke && !error) {
        if (isTls) {
            asio::ssl::stream<tcp::socket&> stream(socket, tls);
            // the detected bytes are the start of the client's hello: the handshake takes them all
            stream.handshake(asio::ssl::stream_base::server, buffer.data(), error);
            if (!error) {
                Channel channel(socket, &stream, state.idleTimeout());
                serveRequests(channel, state, fd, true);
            }
        } else {
            Channel channel(socket, nullptr, state.idleTimeout());
            const auto data = buffer.data();
            channel.pending().assign(static_cast<const char*>(data.data()), data.size());
            serveRequests(channel, state, fd, false);
        }
    }
    state.unregisterSocket(fd);
    socket.close(error);
}

} // namespace marketsim

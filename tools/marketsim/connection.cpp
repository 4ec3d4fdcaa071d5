#include "marketsim/connection.h"

#include "marketsim/http_message.h"
#include "marketsim/server_state.h"

#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <charconv>
#include <optional>

namespace marketsim {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

constexpr std::size_t kMaxHeaderBlock = 1 << 20;
constexpr std::size_t kMaxBody = 256u << 20;

// Reads and writes over plain TCP or TLS, with a buffer of bytes received but not yet used.
class Channel {
public:
    Channel(tcp::socket& socket, asio::ssl::stream<tcp::socket&>* tls) : m_socket(socket), m_tls(tls) {}

    std::string& pending() { return m_pending; }

    // Appends whatever arrives next to pending(); false at end of stream or error.
    bool receive() {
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

private:
    tcp::socket& m_socket;
    asio::ssl::stream<tcp::socket&>* m_tls;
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

// Answers requests one after another until the connection ends or an answer closes it.
void serveRequests(Channel& channel, ServerState& state, int fd, bool tls) {
    for (;;) {
        const auto headEnd = channel.receiveUntil("\r\n\r\n", 0, kMaxHeaderBlock);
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
        const CannedResponse response = state.answer(*head, std::move(body));
        if (response.closeWithoutAnswer) {
            return;
        }
        if (!waitWhileConnected(fd, state.latency() + response.delay)) {
            return;
        }
        if (response.neverAnswer) {
            waitWhileConnected(fd, std::chrono::milliseconds(-1));
            return;
        }
        const auto rendered = renderResponse(response, head->keepAlive, head->recorded.method == "HEAD");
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
    const bool isTls = boost::beast::detect_ssl(socket, buffer, error);
    if (!error) {
        if (isTls) {
            asio::ssl::stream<tcp::socket&> stream(socket, tls);
            // the detected bytes are the start of the client's hello: the handshake takes them all
            stream.handshake(asio::ssl::stream_base::server, buffer.data(), error);
            if (!error) {
                Channel channel(socket, &stream);
                serveRequests(channel, state, fd, true);
            }
        } else {
            Channel channel(socket, nullptr);
            const auto data = buffer.data();
            channel.pending().assign(static_cast<const char*>(data.data()), data.size());
            serveRequests(channel, state, fd, false);
        }
    }
    state.unregisterSocket(fd);
    socket.close(error);
}

} // namespace marketsim

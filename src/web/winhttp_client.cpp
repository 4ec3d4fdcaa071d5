/*
 * Implements a blocking request object. open checks and normalises the address and clears the
 * previous request; the setters only store values. send builds a TransportRequest from the stored
 * state, runs the exchange within an overall time limit, and keeps the outcome, the response
 * header block and the body. responseText converts the stored UTF-8 body to GBK on every call.
 * close, also run by the destructor, returns the object to its unopened state. send needs a
 * successful open before it; without one it records an unsent outcome and returns false.
 */
#include "web/winhttp_client.h"

#include "text/encoding.h"
#include "web/fetch_com_common.h"
#include "web/fetch_outcome.h"
#include "web/fetch_wait.h"
#include "web/transport_exchange.h"
#include "web/transport_headers.h"
#include "web/url_address.h"

#include <algorithm>

namespace fenwright::web {

int WinHttpClient::open(std::string_view verb, std::string_view address) {
    // A new open drops the previous answer and headers, so nothing from an earlier request carries
    // into this one.
    m_responseHeaders.clear();
    m_responseBody.clear();
    m_headers.clear();
    const std::optional<AddressParts> parts = splitAddress(address, false);
    m_opened = parts.has_value();
    if (!m_opened) {
        // A rejected address leaves the client unopened, so a following send fails without
        // contacting anything.
        m_address.clear();
        return 0;
    }
    m_verb = upperVerb(verb);
    m_address = parts->url;
    return 1;
}

void WinHttpClient::setRequestHeader(std::string_view name, std::string_view value) {
    // Values arrive as GBK and are stored as UTF-8, so headerListLines later emits UTF-8 lines.
    setHeader(m_headers, name, text::gbkToUtf8(value));
}

void WinHttpClient::setTimeouts(int milliseconds) {
    m_timeoutMs = milliseconds;
}

void WinHttpClient::setDeadline(int milliseconds) {
    m_deadlineMs = milliseconds;
}

void WinHttpClient::setMaxAnswerBytes(std::size_t bytes) {
    m_maxAnswerBytes = bytes;
}

bool WinHttpClient::send(std::string_view body) {
    if (!m_opened) {
        m_outcome = unsentFetch({});
        return false;
    }
    TransportRequest transport;
    transport.url = m_address;
    transport.verb = m_verb;
    transport.body = std::string(body);
    // A POST sends a body even when it is empty; any other verb sends one only when given bytes.
    transport.sendBody = !body.empty() || m_verb == "POST";
    transport.headerLines = headerListLines(m_headers);
    transport.proxy = m_proxy;
    transport.proxyForHttps = true;
    setPhaseTimeouts(transport, m_timeoutMs);
    transport.maxBodyBytes = m_maxAnswerBytes;
    // The host for the outcome is split again from the stored address; if that split fails, the
    // host is empty.
    const std::string host = splitAddress(m_address, false).value_or(AddressParts{}).host;
    std::chrono::milliseconds limit = overallLimit(transport);
    // The deadline can only shorten the limit: with an overallLimit of 30000 ms and a deadline of
    // 5000, the limit is 5000 ms; a deadline of 0 keeps 30000.
    if (m_deadlineMs > 0) {
        limit = std::min(limit, std::chrono::milliseconds(m_deadlineMs));
    }
    const std::optional<TransportResult> result = runExchange(std::move(transport), {limit, isUiThread()});
    m_outcome = fetchOutcome(result, host);
    m_outcome.body.clear(); // the body is kept once, in m_responseBody
    // With no result, or an incomplete exchange, the header block and body keep whatever they held
    // before; only m_outcome records what happened.
    if (!result || !result->completed) {
        return false;
    }
    m_responseHeaders = result->headerBlock;
    m_responseBody = result->body;
    return true;
}

std::string WinHttpClient::responseText() const {
    return text::utf8ToGbk(m_responseBody);
}

void WinHttpClient::close() {
    m_opened = false;
    m_outcome = {};
    m_verb.clear();
    m_address.clear();
    m_headers.clear();
    m_responseHeaders.clear();
    m_responseBody.clear();
}

} // namespace fenwright::web

/*
 * Holds the helpers that the HTTP code shares for messages: looking up parameters and headers,
 * naming statuses, decoding request text and escaping it for the log. They keep no state and do no
 * input or output. Lookups and decoding report a miss or bad input as an empty optional, so the
 * caller decides what that means. The header lookups return views into the message, which must
 * outlive them.
 */
#include "server/http_message.h"

namespace spectra::server {

std::optional<std::string> HttpRequest::param(const std::string& key) const {
    const auto it = query.find(key);
    if (it == query.end()) return std::nullopt;
    return it->second;
}

// The comparison is exact, so the name has to be given in lower case, as the listener stores it.
// The first match wins.
std::optional<std::string_view> HttpRequest::header(std::string_view lowerName) const {
    for (const auto& [name, value] : headers) {
        if (name == lowerName) return std::string_view(value);
    }
    return std::nullopt;
}

// Ignores ASCII case, unlike the request's lookup, because response headers keep the spelling they
// were set with.
std::optional<std::string_view> HttpResponse::header(std::string_view name) const {
    for (const auto& [n, value] : headers) {
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < n.size() && same; ++i) same = (n[i] | 0x20) == (name[i] | 0x20);
        if (same) return std::string_view(value);
    }
    return std::nullopt;
}

std::string_view statusText(int status) {
    switch (status) {
        case 100: return "Continue";
        case 200: return "OK";
        case 206: return "Partial Content";
        case 301: return "Moved Permanently";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 408: return "Request Timeout";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 415: return "Unsupported Media Type";
        case 416: return "Range Not Satisfiable";
        case 422: return "Unprocessable Entity";
        case 429: return "Too Many Requests";
        case 431: return "Request Header Fields Too Large";
        case 500: return "Internal Server Error";
        case 501: return "Not Implemented";
        case 503: return "Service Unavailable";
        // Unlisted codes get a phrase by class: 302 gives "OK", 418 "Request Refused", 502 "Server
        // Error".
        default: return status < 400 ? "OK" : status < 500 ? "Request Refused" : "Server Error";
    }
}

namespace {
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Two digits must follow: "%4" fails here, while "%41" gives 4 * 16 + 1 = 65, 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Spaces, control bytes, bytes from 0x7F up and '%' itself become %XX, so a line feed turns into
// "%0A". The result has no spaces or line breaks and cannot split a log line.
std::string escapeForLog(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b >= 0x7F || c == '%') {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

// Prefixes are compared so that parameters do not matter: "text/html; charset=utf-8" passes. The
// SVG type has to match in full.
bool isCompressible(std::string_view type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 ||
           type.rfind("application/javascript", 0) == 0 || type == "image/svg+xml";
}

}  // namespace spectra::server

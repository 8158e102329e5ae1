// A request and its response as the routes see them: no network library shows through, so the
// handlers, the route table and their tests compile in seconds.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace spectra::server {

struct HttpRequest {
    std::string method;         // as sent: GET, POST, ...
    std::string path;           // %XX decoded, without the query
    std::multimap<std::string, std::string> query;  // decoded; '+' is a blank
    std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
    std::string body;
    std::string remoteAddress;

    std::optional<std::string> param(const std::string& key) const;
    bool hasParam(const std::string& key) const { return query.count(key) > 0; }
    // The first header of that name (lower case), or absent.
    std::optional<std::string_view> header(std::string_view lowerName) const;
};

struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Sent as it is, never gzipped on the way out: packed beforehand, or a byte range of a file.
    bool sendAsIs = false;
    bool close = false;  // the connection ends after this response

    void set(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
    std::optional<std::string_view> header(std::string_view name) const;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// The text of a standard status line ("Not Found") for the few statuses this service sends.
std::string_view statusText(int status);
// %XX decoded; with `plusIsSpace`, '+' becomes a blank (a query). Absent for a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace);
// A field as a log line may hold it: control characters, blanks, % and bytes past ASCII as %XX,
// so that nothing a client sends can forge a line or a field.
std::string escapeForLog(std::string_view text);
// True for the types worth compressing on the way out.
bool isCompressible(std::string_view contentType);

}  // namespace spectra::server

// Every option takes its value as the next argument or after "=".
#include "server/server_options.h"

#include <charconv>

namespace spectra::server {

namespace {

// Turns the command line into a ServerOptions, or into one line of text saying why it cannot be
// used. The parser walks the arguments once, starting from the struct's defaults. A HOST:PORT
// value is split first, and its port then passes the same strict number check as the counts and
// rates. The first argument that fails ends the parse, so a half-filled result is never returned.
// Rules that tie two options together wait until the loop is done, because options may come in any
// order.
std::optional<int> wholeNumber(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit a number, so the end has to be
    // checked as well: "80x" parses as 80 but stops one short and is refused. Empty text and a
    // number too large for an int come back as an error code.
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return std::nullopt;
    return value;
}

// HOST:PORT, [IPV6]:PORT.
bool splitListen(const std::string& text, std::string& host, int& port) {
    std::string portText;
    if (!text.empty() && text.front() == '[') {
        // In "[::1]:8080" the bracket closes at index 4, so the host is the 3 characters from
        // index 1, without brackets, and the port text starts at index 6.
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
        host = text.substr(1, close - 1);
        portText = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        portText = text.substr(colon + 1);
    }
    const auto number = wholeNumber(portText, 0, 65535);
    // ":8080" and "[]:8080" are refused here for their empty host. The host may already be
    // overwritten by then, but the caller returns an error instead of the options.
    if (host.empty() || !number) return false;
    port = *number;
    return true;
}

}  // namespace

// The defaults in this text are written by hand and repeat the initializers of ServerOptions, so a
// change to one needs the same change to the other.
std::string serverUsage() {
    return "usage: spectra-server [OPTIONS]\n"
           "The leaderboard, device-id and ad-configuration service of Spectra Tiles.\n"
           "  --listen HOST:PORT    where to listen (default 127.0.0.1:8080; port 0 picks a free one)\n"
           "  --database URL        sqlite:PATH (default sqlite:spectra-server.db) or postgresql://...\n"
           "  --read-database URL   read the lists from here (a replica); the write side when it fails or lags\n"
           "  --resources DIR       the game's resource folder, for its word list (dictionary/en-us.txt)\n"
           "  --ads FILE            the ad units to hand out (JSON); without it no ads are set up\n"
           "  --web DIR             the browser build served under /play\n"
           "  --no-web              serve no browser build, even an installed one\n"
           "  --tls-cert FILE       serve HTTPS with this certificate chain (PEM) ...\n"
           "  --tls-key FILE        ... and this private key (PEM)\n"
           "  --threads N           request threads (default 64)\n"
           "  --db-connections N    database connections of this server (default 16)\n"
           "  --device-rate N       submissions per device per minute (default 30; 0: no limit)\n"
           "  --address-rate N      submissions and device ids per address per minute (default 600; 0: no limit)\n"
           "  --device-id-rate N    device ids issued per address per hour (default 20; 0: no limit)\n"
           "  --deal-rate N         deals issued per device per hour (default 12; 0: no limit)\n"
           "  --leader-wait SECONDS how long a write waits for the database back or a new leader (default 10)\n"
           "  --access-log          one line per request on standard error (no bodies, no device ids)\n"
           "  --prune               remove from the database what no list reads any more, and exit\n"
           "  --help, --version\n";
}

// An option given twice keeps its last value. --help does not end the parse: a bad argument after
// it is still reported as an error.
std::variant<ServerOptions, std::string> parseServerOptions(const std::vector<std::string>& args) {
    ServerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only the first "=" splits, so "--database=sqlite:a=b" gives the value "sqlite:a=b".
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        const auto flag = [&](bool& target) -> std::optional<std::string> {
            if (inlineValue) return "option " + name + " takes no value";
            target = true;
            return std::nullopt;
        };
        // Taking the next argument moves i past it, so this may be called only once per option;
        // the result is kept in v for the checks that follow.
        const auto value = [&]() -> std::optional<std::string> {
            if (inlineValue) return inlineValue;
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        std::optional<std::string> error;
        if (name == "--help") {
            error = flag(o.help);
        } else if (name == "--version") {
            error = flag(o.version);
        } else if (name == "--access-log") {
            error = flag(o.accessLog);
        } else if (name == "--prune") {
            error = flag(o.prune);
        } else if (name == "--no-web") {
            error = flag(o.noWeb);
        } else if (name == "--listen" || name == "--database" || name == "--read-database" ||
                   name == "--resources" || name == "--ads" ||
                   name == "--web" || name == "--tls-cert" || name == "--tls-key" || name == "--threads" ||
                   name == "--db-connections" ||
                   name == "--device-rate" || name == "--address-rate" || name == "--device-id-rate" ||
                   name == "--deal-rate" || name == "--leader-wait") {
            const auto v = value();
            // "--ads=" has a value, but an empty one, and is refused like a missing one.
            if (!v || v->empty()) return "option " + name + " needs a value";
            if (name == "--listen") {
                if (!splitListen(*v, o.host, o.port)) return "--listen needs HOST:PORT, not '" + *v + "'";
            } else if (name == "--database" || name == "--read-database") {
                // rfind with position 0 can match only at the start, which makes it a prefix test.
                if (v->rfind("sqlite:", 0) != 0 && v->rfind("postgresql://", 0) != 0 &&
                    v->rfind("postgres://", 0) != 0)
                    return name + " needs sqlite:PATH or postgresql://...";
                if (*v == "sqlite:") return name + " sqlite: needs a file path";
                (name == "--database" ? o.database : o.readDatabase.emplace()) = *v;
            } else if (name == "--resources") {
                o.resources = *v;
            } else if (name == "--ads") {
                o.ads = *v;
            } else if (name == "--web") {
                o.web = *v;
            } else if (name == "--tls-cert") {
                o.tlsCert = *v;
            } else if (name == "--tls-key") {
                o.tlsKey = *v;
            } else if (name == "--leader-wait") {
                const auto n = wholeNumber(*v, 0, 300);
                if (!n) return "option --leader-wait needs a whole number of seconds from 0 to 300";
                o.leaderWait = *n;
            } else {
                // A count of 0 would leave no threads or connections, so counts start at 1, while
                // a rate of 0 means no limit. The assignment below falls through to addressRate,
                // so a new numeric option needs its own arm there as well as its name in the list
                // above.
                const bool count = name == "--threads" || name == "--db-connections";
                const auto n = wholeNumber(*v, count ? 1 : 0, count ? 1024 : 1000000);
                if (!n) return "option " + name + " needs a whole number" + (count ? " from 1 to 1024" : "");
                (name == "--threads"          ? o.threads
                 : name == "--db-connections" ? o.dbConnections
                 : name == "--device-rate"    ? o.deviceRate
                 : name == "--device-id-rate" ? o.deviceIdRate
                 : name == "--deal-rate"      ? o.dealRate
                                              : o.addressRate) = *n;
            }
        } else {
            // Reports the argument as it was typed, with any "=value" that was cut from name.
            return "unknown argument '" + args[i] + "' (see --help)";
        }
        if (error) return *error;
    }
    // One without the other is refused, whichever is missing; both absent is fine.
    if (o.tlsCert.has_value() != o.tlsKey.has_value()) return "--tls-cert and --tls-key go together";
    if (o.noWeb && o.web) return "--web and --no-web exclude each other";
    return o;
}

}  // namespace spectra::server

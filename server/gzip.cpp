/*
 * Packs bytes into a gzip stream and unpacks gzip or zlib streams, each call setting up and
 * freeing its own zlib state, so calls on different threads share nothing.
 */
#include "server/gzip.h"

#include <zlib.h>

namespace spectra::server {

// An empty result means failure, since even empty input packs to a header and a trailer.
std::string gzipBytes(std::string_view data) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the worst-case size, so a single Z_FINISH call has room to end the
    // stream.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

Inflated inflateBytes(std::string_view data, std::size_t limit) {
    Inflated result;
    z_stream z{};
    if (inflateInit2(&z, 32 + MAX_WBITS) != Z_OK) return result;
    std::string out;
    char chunk[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.append(chunk, sizeof chunk - z.avail_out);
        // Checked after each chunk, so memory overshoots by one chunk at most: with a limit of
        // 65536, `out` stops at 81920 bytes or fewer.
        if (out.size() > limit) {
            result.tooLarge = true;
            break;
        }
        if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&z);
    // Output counts only once the stream has ended; a cut or corrupt one leaves `bytes` absent.
    if (rc == Z_STREAM_END && !result.tooLarge) result.bytes = std::move(out);
    return result;
}

}  // namespace spectra::server

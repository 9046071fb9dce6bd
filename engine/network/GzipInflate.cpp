/*
 * Inflates a gzip stream held in memory, growing the output chunk by chunk, and sorts out success
 * or failure only once zlib's state is freed.
 */
#include "engine/network/GzipInflate.h"

#include <zlib.h>

#include <climits>

namespace engine {

std::optional<Data> inflateGzip(const Data& packed, std::size_t maxBytes, std::string& error) {
    // zlib counts input in a uInt; the cast below would cut a larger size short.
    if (packed.size() > UINT_MAX) {
        error = "the packed file is too large";
        return std::nullopt;
    }
    z_stream stream{};
    // 16 + MAX_WBITS: a gzip header and trailer, not a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = "zlib could not start";
        return std::nullopt;
    }
    stream.next_in = const_cast<Bytef*>(packed.data());
    stream.avail_in = static_cast<uInt>(packed.size());

    Data out;
    int status = Z_OK;
    constexpr std::size_t kChunk = 64 * 1024;
    while (status == Z_OK) {
        // Checked before growing, so the excess stays within one chunk: with maxBytes 100000,
        // 65536 goes on and 131072 stops.
        if (out.size() > maxBytes) break;
        const std::size_t used = out.size();
        out.resize(used + kChunk);
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(kChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(used + (kChunk - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended inside the stream
    }
    // A second gzip member counts as trailing too, since inflate stops at the first one's end.
    const bool trailing = stream.avail_in != 0;
    inflateEnd(&stream);

    // Tested before the status: stopping at the limit can leave Z_OK, which would read as damage
    // below.
    if (out.size() > maxBytes) {
        error = "unpacks to more than the " + std::to_string(maxBytes) + " bytes expected";
        return std::nullopt;
    }
    if (status != Z_STREAM_END) {
        error = status == Z_BUF_ERROR ? "the packed data ends too early" : "the packed data is damaged";
        return std::nullopt;
    }
    if (trailing) {
        error = "bytes follow the packed data";
        return std::nullopt;
    }
    return out;
}

}  // namespace engine

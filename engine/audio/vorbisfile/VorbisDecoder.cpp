// The desktop's decoder: Debian's reference libvorbisfile, reading from memory. It checks every
// page and packet it is given and reports damage as an error code instead of aborting.
#include "engine/audio/VorbisDecoder.h"

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

// libvorbisfile pulls the bytes through these; the stream is seekable, so it can find the
// length and every link of a chained file.
struct MemoryStream {
    const Data& bytes;
    std::size_t position = 0;
};

std::size_t readMemory(void* out, std::size_t size, std::size_t count, void* source) {
    auto& stream = *static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    const std::size_t left = stream.bytes.size() - stream.position;
    const std::size_t items = std::min(count, left / size);
    std::memcpy(out, stream.bytes.data() + stream.position, items * size);
    stream.position += items * size;
    return items;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(stream.position);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(stream.bytes.size());
            break;
        default:
            return -1;
    }
    if (offset < -base || offset > static_cast<ogg_int64_t>(stream.bytes.size()) - base) return -1;
    stream.position = static_cast<std::size_t>(base + offset);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryStream*>(source)->position); }

// Closes what ov_open_callbacks opened, on every path out.
class VorbisFile {
public:
    VorbisFile() = default;
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;
    ~VorbisFile() {
        if (_open) ov_clear(&_file);
    }

    int open(MemoryStream& stream) {
        const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
        const int code = ov_open_callbacks(&stream, &_file, nullptr, 0, callbacks);
        // On failure libvorbisfile has already freed what it built.
        _open = code == 0;
        return code;
    }
    OggVorbis_File* get() { return &_file; }

private:
    OggVorbis_File _file{};
    bool _open = false;
};

const char* describeOpenError(int code) {
    switch (code) {
        case OV_EREAD:
            return "the stream ends too early";
        case OV_ENOTVORBIS:
            return "not an Ogg Vorbis stream";
        case OV_EVERSION:
            return "an unknown Vorbis version";
        case OV_EBADHEADER:
            return "the Vorbis headers are damaged";
        default:
            return "the stream cannot be decoded";
    }
}

}  // namespace

std::optional<PcmSound> decodeVorbis(const Data& bytes, DecodeDepth depth, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return std::nullopt;
    }
    MemoryStream stream{bytes};
    VorbisFile file;
    if (const int code = file.open(stream); code != 0) {
        error = describeOpenError(code);
        return std::nullopt;
    }
    const vorbis_info* info = ov_info(file.get(), -1);
    if (info == nullptr) {
        error = "the Vorbis headers are damaged";
        return std::nullopt;
    }
    if (info->channels != 1 && info->channels != 2) {
        error = std::to_string(info->channels) + " channels (only mono and stereo play)";
        return std::nullopt;
    }
    if (info->rate < kMinSampleRate || info->rate > kMaxSampleRate) {
        error = "a sample rate of " + std::to_string(info->rate) + " Hz";
        return std::nullopt;
    }

    PcmSound sound;
    sound.channels = info->channels;
    sound.sampleRate = static_cast<int>(info->rate);
    const auto channels = static_cast<std::size_t>(sound.channels);
    const std::size_t maxFrames = kMaxDecodedSamples / channels;
    if (depth == DecodeDepth::LengthOnly) {
        // The last page's position; a damaged one may claim any length, so it is bounded like
        // the samples a decode would keep.
        const ogg_int64_t total = ov_pcm_total(file.get(), -1);
        sound.frames = total > 0 ? std::min(static_cast<std::size_t>(total), maxFrames) : 0;
        return sound;
    }

    // The stated length is only a hint: decode until the stream ends (or the budget is spent)
    // and keep what was really there.
    constexpr std::size_t kChunkFrames = 4096;
    const bool bigEndian = std::endian::native == std::endian::big;
    std::size_t decoded = 0;
    int firstLink = -1;
    while (decoded < maxFrames) {
        const std::size_t wanted = std::min(kChunkFrames, maxFrames - decoded);
        sound.samples.resize((decoded + wanted) * channels);
        int link = 0;
        const long got = ov_read(
            file.get(), reinterpret_cast<char*>(sound.samples.data() + decoded * channels),
            static_cast<int>(wanted * channels * sizeof(std::int16_t)), bigEndian ? 1 : 0, 2, 1, &link);
        // A hole is a damaged stretch that libvorbisfile stepped over; what follows still plays.
        if (got == OV_HOLE) continue;
        if (got <= 0) break;
        // A chained file may change its layout from one link to the next; the sound is the
        // part in the first link's layout.
        if (firstLink < 0) firstLink = link;
        if (link != firstLink) {
            const vorbis_info* next = ov_info(file.get(), link);
            if (next == nullptr || next->channels != info->channels || next->rate != info->rate) break;
        }
        decoded += static_cast<std::size_t>(got) / (sizeof(std::int16_t) * channels);
    }
    sound.samples.resize(decoded * channels);
    sound.samples.shrink_to_fit();
    sound.frames = decoded;
    if (decoded == 0) {
        error = "no samples could be decoded";
        return std::nullopt;
    }
    return sound;
}

}  // namespace engine

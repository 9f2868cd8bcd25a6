/*
 * Converts between 16-bit PCM WAV bytes and the float samples of an AudioClip. Load reads a file
 * and passes its bytes to Decode, which walks the chunks, notes the format and where the data
 * lies, and checks them after the walk, so the two chunks may come in either order. Decode leaves
 * the clip untouched until every check has passed. Encode writes the reverse, with a fixed 44-byte
 * header.
 */
#include "engine/audio/WavLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/io/Assets.h"

namespace eng {
namespace {

uint32_t U32(const uint8_t* p) {
    // The top byte is widened to unsigned first, since 0x80 or more shifted by 24 does not fit a
    // signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

bool WavLoader::Decode(const uint8_t* data, size_t size, AudioClip& out, std::string& error) {
    if (!data || size < 12) return error = "too short for a RIFF header", false;
    if (std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
        return error = "not a RIFF/WAVE file", false;

    bool haveFmt = false;
    uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;

    size_t at = 12;
    // A chunk needs 8 bytes for its id and size; a shorter tail is ignored.
    while (at + 8 <= size) {
        const uint8_t* id = data + at;
        const size_t chunkSize = U32(data + at + 4);
        const uint8_t* body = data + at + 8;
        const size_t left = size - at - 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunkSize < 16 || chunkSize > left) return error = "format chunk truncated", false;
            format = U16(body);
            channels = U16(body + 2);
            rate = U32(body + 4);
            blockAlign = U16(body + 12);
            bits = U16(body + 14);
            if (format == kFormatExtensible) {
                // The sub-format sits at bytes 24 to 39 of the body, so a shorter chunk can't hold
                // it.
                if (chunkSize < 40) return error = "extensible format chunk truncated", false;
                format = U16(body + 24);  // first two bytes of the sub-format GUID
            }
            haveFmt = true;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (chunkSize > left)
                return error = "data chunk truncated (" + std::to_string(left) + " of " + std::to_string(chunkSize) +
                               " bytes)",
                       false;
            // Points into the caller's buffer without copying; if there are several data chunks,
            // the last one counts.
            pcm = body;
            pcmSize = chunkSize;
        }
        if (chunkSize > left) break;  // a trailing chunk cut short after the data is harmless
        // Chunks are padded to an even length that their size does not include: a 5-byte body
        // advances 8 + 5 + 1 = 14.
        at += 8 + chunkSize + (chunkSize & 1);
    }

    if (!haveFmt) return error = "no format chunk", false;
    if (format != kFormatPcm) return error = "not PCM (format " + std::to_string(format) + ")", false;
    if (bits != 16) return error = std::to_string(bits) + "-bit samples (only 16-bit PCM is read)", false;
    if (channels != 1 && channels != 2)
        return error = std::to_string(channels) + " channels (mono or stereo only)", false;
    if (rate < 1000 || rate > 192000) return error = "sample rate " + std::to_string(rate) + " out of range", false;
    // This also keeps the divisor of the whole-frame check below from being zero.
    if (blockAlign != channels * 2) return error = "frame size does not match the channel count", false;
    if (!pcm) return error = "no data chunk", false;
    if (pcmSize % blockAlign != 0) return error = "data size is not a whole number of frames", false;
    if (pcmSize == 0) return error = "no samples", false;

    const size_t count = pcmSize / 2;
    out.samples.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // The signed cast restores negative samples: bytes FF FF become -1. Dividing by 32768 then
        // maps -32768 to exactly -1 and 32767 to just under 1.
        const int16_t s = static_cast<int16_t>(U16(pcm + 2 * i));
        out.samples[i] = static_cast<float>(s) / 32768.0f;
    }
    out.channels = channels;
    out.sampleRate = static_cast<int>(rate);
    out.loopable = false;
    return true;
}

bool WavLoader::Load(const std::string& path, AudioClip& out, std::string& error) {
    std::string bytes, why;
    if (!Assets::ReadPath(path, bytes, why)) return error = "cannot open the file", false;
    if (!Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error)) return false;
    out.name = path;
    return true;
}

std::string WavLoader::Encode(const AudioClip& clip) {
    const uint32_t dataBytes = static_cast<uint32_t>(clip.samples.size() * 2);
    std::string s;
    s.reserve(44 + dataBytes);
    s += "RIFF";
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36: 1000 samples give 2036.
    PutU32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    PutU32(s, 16);
    PutU16(s, kFormatPcm);
    PutU16(s, static_cast<uint16_t>(clip.channels));
    PutU32(s, static_cast<uint32_t>(clip.sampleRate));
    PutU32(s, static_cast<uint32_t>(clip.sampleRate * clip.channels * 2));
    PutU16(s, static_cast<uint16_t>(clip.channels * 2));
    PutU16(s, 16);
    s += "data";
    PutU32(s, dataBytes);
    for (float f : clip.samples) {
        // Clamping and scaling by 32767 keep 1.0 within 16 bits. As Decode divides by 32768, a
        // round trip may be one step off: 32767 comes back as 32766.
        const long v = std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f);
        PutU16(s, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    return s;
}

}  // namespace eng

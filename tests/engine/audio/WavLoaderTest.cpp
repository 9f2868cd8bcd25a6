/*
 * Checks the WAV reader against bytes made by the project's own writer. Good files come from
 * Encode, and most of the bad ones are such a file with a few header bytes changed or a piece cut
 * out, so each case has one known defect. The last test goes through ClipLibrary, which replaces a
 * file that cannot be read with silence instead of passing the error on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/audio/ClipLibrary.h"
#include "engine/audio/WavLoader.h"
#include "engine/core/Fixtures.h"

using namespace eng;

namespace {

// Each channel is shifted in phase, so mixed-up channels would not compare equal.
AudioClip Tone(int channels, int rate, int frames) {
    AudioClip c;
    c.channels = channels;
    c.sampleRate = rate;
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch) c.samples.push_back(0.5f * std::sin(0.05f * i + ch));
    return c;
}

bool Decode(const std::string& bytes, AudioClip& out, std::string& error) {
    return WavLoader::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error);
}

// WAV header fields are little-endian, low byte first: 3 is stored as 03 00.
void SetU16(std::string& s, size_t at, uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

TEST(WavLoader, ReadsWhatItWritesInMonoAndStereo) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const AudioClip in = Tone(channels, 16000, 300);
        AudioClip out;
        std::string error;
        ASSERT_TRUE(Decode(WavLoader::Encode(in), out, error)) << error;
        EXPECT_EQ(out.channels, channels);
        EXPECT_EQ(out.sampleRate, 16000);
        ASSERT_EQ(out.samples.size(), in.samples.size());
        // Samples are stored in 16 bits, so they come back rounded. The tolerance is two steps of
        // 1/32768.
        for (size_t i = 0; i < in.samples.size(); ++i) ASSERT_NEAR(out.samples[i], in.samples[i], 1.0f / 16384);
    }
}

TEST(WavLoader, SkipsUnknownChunksAndOddPadding) {
    std::string wav = WavLoader::Encode(Tone(1, 22050, 10));
    // A LIST chunk of odd length (padded to even) between the format and the data.
    const std::string extra = std::string("LIST") + std::string("\x03\x00\x00\x00", 4) + "abc" + std::string(1, '\0');
    // The data chunk starts at byte 36: 12 bytes of RIFF header, then 8 of chunk header and 16 of
    // format. The new chunk declares 3 bytes but takes up 4; a reader that forgot the padding
    // would look for the next chunk one byte early.
    wav.insert(36, extra);
    AudioClip out;
    std::string error;
    ASSERT_TRUE(Decode(wav, out, error)) << error;
    EXPECT_EQ(out.Frames(), 10);
}

TEST(WavLoader, RejectsMalformedFilesWithAReason) {
    // 63 frames of two 2-byte samples. Staying below 256 keeps the size in the lowest byte of its
    // field, which the partial frame case relies on.
    const std::string good = WavLoader::Encode(Tone(2, 22050, 63));  // 252 data bytes
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    std::string eightBit = good;
    // Offsets into the header: 34 is bits per sample, 22 the channel count and 20 the format code,
    // where PCM is 1.
    SetU16(eightBit, 34, 8);
    std::string threeChannels = good;
    SetU16(threeChannels, 22, 3);
    std::string floatFormat = good;
    SetU16(floatFormat, 20, 3);
    std::string oddData = good.substr(0, good.size() - 1);
    // The size becomes 251. Without this change the shortened file would be reported as truncated,
    // before the frame check could be reached.
    oddData[40] = static_cast<char>(oddData[40] - 1);  // declared size matches, but not whole frames
    std::string noData = good.substr(0, 36);
    // Leaves out bytes 12 to 35, the whole format chunk, so the data chunk follows the RIFF header
    // directly.
    std::string noFmt = good.substr(0, 12) + good.substr(36);
    const Case cases[] = {
        {"empty", "", "too short"},
        {"garbage", std::string(200, 'x'), "not a RIFF/WAVE"},
        {"an AIFF-like header", std::string("FORM\x10\0\0\0AIFFCOMM", 16), "not a RIFF/WAVE"},
        {"cut in the data", good.substr(0, good.size() - 10), "data chunk truncated"},
        {"cut in the format", good.substr(0, 30), "format chunk truncated"},
        {"8-bit", eightBit, "8-bit"},
        {"3 channels", threeChannels, "3 channels"},
        {"float samples", floatFormat, "not PCM"},
        {"a partial frame", oddData, "whole number of frames"},
        {"no data chunk", noData, "no data chunk"},
        {"no format chunk", noFmt, "no format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip out;
        out.name = "untouched";
        std::string error;
        EXPECT_FALSE(Decode(c.bytes, out, error));
        // Looks for part of the message, so the rest of its wording may change.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.samples.empty());
    }
}

TEST(WavLoader, LibraryTurnsABadFileIntoSilenceWithOneWarning) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / "sc_audio_wav_test";
    fs::create_directories(dir);
    const fs::path good = dir / "good.wav", bad = dir / "bad.wav";
    std::ofstream(good, std::ios::binary) << WavLoader::Encode(Tone(1, 8000, 800));
    // The explicit length keeps the zero bytes inside the literal, which would otherwise end the
    // string. The header is recognisable, but only four stray bytes follow it.
    std::ofstream(bad, std::ios::binary) << std::string("RIFF\x04\0\0\0WAVEjunk", 16);

    fixtures::LogCapture log;
    ClipLibrary& lib = ClipLibrary::Instance();
    const AudioClip* g = lib.Find(good.string());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Frames(), 800);
    EXPECT_EQ(lib.Find(good.string()), g);  // read once, then kept

    const AudioClip* b = lib.Find(bad.string());
    ASSERT_TRUE(b);
    // The replacement has a length, so a source can play it like any other clip.
    EXPECT_GT(b->Frames(), 0);
    for (float s : b->samples) ASSERT_EQ(s, 0.0f);
    // Asks again only to show that the warning is not repeated.
    lib.Find(bad.string());
    const AudioClip* missing = lib.Find((dir / "missing.wav").string());
    EXPECT_GT(missing->Frames(), 0);
    EXPECT_EQ(log.Count("bad.wav"), 1);
    EXPECT_EQ(log.Count("missing.wav' (cannot open the file)"), 1);
    fs::remove_all(dir);
}

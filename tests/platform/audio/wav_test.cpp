/*
 * Checks how sound files become clips, from bytes in memory through AudioClip::ParseWav and from
 * disk through AudioClip::Load. WavBuilder supplies the WAV input: a test sets the format fields,
 * appends sample bytes to its data, and then joins the chunks with Bytes, or with Assemble when
 * their order or number should differ. Parse tests compare the decoded samples or look for the
 * file name and the reason in the error. Load tests cover paths that cannot be loaded and a full
 * round trip that ends in a rate conversion.
 */
#include "audio_test_support.h"

#include "platform/device/atomic_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using engine::AudioClip;

// Builds WAV bytes chunk by chunk so that each test can break one thing.
struct WavBuilder {
  uint16_t format = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  // A negative value means the alignment is worked out from channels and bits. Zero or more is
  // written as it stands, so it can contradict them.
  int blockAlignOverride = -1;
  // Raw little-endian sample bytes without padding; DataChunk adds the pad byte when it writes
  // them.
  std::vector<uint8_t> data;

  static void U16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  // Low byte first whatever the host's byte order: 44100 is 0xAC44 and becomes 44 AC 00 00.
  static void U32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  // Reads exactly four characters, so shorter ids need their trailing space, as in "fmt ".
  static void Id(std::vector<uint8_t>& out, const char* id) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
  }

  std::vector<uint8_t> FormatChunk() const {
    std::vector<uint8_t> out;
    Id(out, "fmt ");
    // The size of the six fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    U32(out, 16);
    U16(out, format);
    U16(out, channels);
    U32(out, rate);
    // Bytes per frame: 16-bit mono gives 2, 32-bit stereo gives 8. The byte rate below is computed
    // from it too, so an override changes both fields.
    const uint16_t align = blockAlignOverride >= 0 ? static_cast<uint16_t>(blockAlignOverride)
                                                   : static_cast<uint16_t>(channels * bits / 8);
    U32(out, rate * align);
    U16(out, align);
    U16(out, bits);
    return out;
  }
  std::vector<uint8_t> DataChunk() const {
    std::vector<uint8_t> out;
    Id(out, "data");
    U32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks start at even offsets. The pad byte is not counted in the size written above:
    // three 8-bit samples have size 3 but take up 4 bytes.
    if (data.size() & 1u) out.push_back(0);
    return out;
  }
  // Joins the chunks in the order given and checks none of them, which lets tests leave one out or
  // swap two. The RIFF size covers "WAVE" and the chunks but not the 8 bytes of id and size in
  // front.
  std::vector<uint8_t> Assemble(const std::vector<std::vector<uint8_t>>& chunks) const {
    std::vector<uint8_t> body;
    Id(body, "WAVE");
    for (const auto& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
    std::vector<uint8_t> out;
    Id(out, "RIFF");
    U32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  std::vector<uint8_t> Bytes() const { return Assemble({FormatChunk(), DataChunk()}); }

  void Pcm16(std::initializer_list<int16_t> samples) {
    // The cast keeps the two's complement bits, so -32768 is stored as 00 80.
    for (int16_t s : samples) U16(data, static_cast<uint16_t>(s));
  }
  void Float32(std::initializer_list<float> samples) {
    for (float s : samples) {
      uint32_t raw;
      // Copies the float's bit pattern, which U32 then writes low byte first; a plain cast would
      // convert the value instead.
      std::memcpy(&raw, &s, 4);
      U32(data, raw);
    }
  }
};

// A chunk the parser has to step over. Moving on by 3 bytes instead of 4 would make it read the
// next chunk's id one byte early.
std::vector<uint8_t> ListChunk() {
  std::vector<uint8_t> out;
  WavBuilder::Id(out, "LIST");
  WavBuilder::U32(out, 3);
  for (uint8_t byte : {'a', 'b', 'c', '\0'}) out.push_back(byte);  // odd size plus its pad byte
  return out;
}

TEST(WavParse, Pcm16MonoWithExtraChunks) {
  WavBuilder wav;
  wav.Pcm16({0, 16384, -32768, 32767});
  const auto bytes = wav.Assemble({ListChunk(), wav.FormatChunk(), ListChunk(), wav.DataChunk()});
  const auto load = AudioClip::ParseWav(bytes, "sounds/blip.wav");
  ASSERT_TRUE(load) << load.error;
  const AudioClip& clip = *load.clip;
  // The clip's name drops both the folder and the extension.
  EXPECT_EQ(clip.name(), "blip");
  EXPECT_FALSE(clip.streamed());
  EXPECT_EQ(clip.channels(), 1);
  EXPECT_EQ(clip.frequency(), 44100);
  ASSERT_EQ(clip.samples(), 4);
  EXPECT_FLOAT_EQ(clip.Sample(0, 0), 0.0f);
  // 16-bit samples are divided by 32768: 16384 gives 0.5 and -32768 gives -1. The largest value,
  // 32767, falls just short of 1, hence the tolerance below.
  EXPECT_FLOAT_EQ(clip.Sample(1, 0), 0.5f);
  EXPECT_FLOAT_EQ(clip.Sample(2, 0), -1.0f);
  EXPECT_NEAR(clip.Sample(3, 0), 1.0f, 1e-4f);
}

TEST(WavParse, Float32Stereo) {
  WavBuilder wav;
  // Format tag 3 is IEEE float, and 1 is integer PCM.
  wav.format = 3;
  wav.channels = 2;
  wav.bits = 32;
  wav.rate = 48000;
  wav.Float32({0.25f, -0.75f, 1.0f, 0.0f});
  const auto load = AudioClip::ParseWav(wav.Bytes(), "stereo.wav");
  ASSERT_TRUE(load) << load.error;
  EXPECT_EQ(load.clip->channels(), 2);
  EXPECT_EQ(load.clip->frequency(), 48000);
  // Four floats in two channels make two frames. Sample takes the frame first and then the
  // channel.
  ASSERT_EQ(load.clip->samples(), 2);
  EXPECT_FLOAT_EQ(load.clip->Sample(0, 0), 0.25f);
  EXPECT_FLOAT_EQ(load.clip->Sample(0, 1), -0.75f);
  EXPECT_FLOAT_EQ(load.clip->Sample(1, 0), 1.0f);
}

TEST(WavParse, EveryPcmDepthGivesTheSameSamples) {
  // Zero, half scale and full negative scale in each depth SDL reads.
  struct Case {
    const char* what;
    uint16_t bits;
    std::vector<uint8_t> data;
  } cases[] = {
      {"8-bit (unsigned)", 8, {0x80, 0xC0, 0x00}},
      {"16-bit", 16, {0x00, 0x00, 0x00, 0x40, 0x00, 0x80}},
      {"24-bit", 24, {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x80}},
      {"32-bit", 32, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavBuilder wav;
    wav.bits = c.bits;
    wav.data = c.data;
    const auto load = AudioClip::ParseWav(wav.Bytes(), "depth.wav");
    ASSERT_TRUE(load) << load.error;
    // The 8-bit and 24-bit cases hold an odd number of bytes and so carry a pad byte, which must
    // not turn up as a fourth sample.
    ASSERT_EQ(load.clip->samples(), 3);
    EXPECT_NEAR(load.clip->Sample(0, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(load.clip->Sample(1, 0), 0.5f, 1e-6f);
    EXPECT_NEAR(load.clip->Sample(2, 0), -1.0f, 1e-6f);
  }
}

TEST(WavParse, ErrorsNameTheFileAndTheProblem) {
  WavBuilder good;
  good.Pcm16({1, 2, 3, 4});
  const auto valid = good.Bytes();

  // Works on a copy of the good file, so each case differs from a valid one only by its own
  // change.
  auto withFormat = [&](auto change) {
    WavBuilder wav = good;
    change(wav);
    return wav.Bytes();
  };
  auto truncatedData = valid;
  // Leaves 5 of the 8 sample bytes while the chunk header still promises 8.
  truncatedData.resize(truncatedData.size() - 3);
  auto badForm = valid;
  // Offset 8 is the form type, after the "RIFF" id and the 4-byte size.
  std::memcpy(badForm.data() + 8, "AVI ", 4);
  WavBuilder dataFirst = good;
  const auto dataBeforeFormat = dataFirst.Assemble({dataFirst.DataChunk(), dataFirst.FormatChunk()});
  const auto noData = good.Assemble({good.FormatChunk()});
  // This format chunk declares and holds only 4 bytes, the format tag and the channel count.
  auto shortFmt = good.Assemble({std::vector<uint8_t>{'f', 'm', 't', ' ', 4, 0, 0, 0, 1, 0, 1, 0}, good.DataChunk()});

  // The cuts fall at chosen places in the valid file: 10 bytes end inside the form type, 16 end
  // right after the "fmt " id, and 30 leave 10 of the 16 format bytes. The six-channel case
  // resizes its data to 24 bytes, two whole frames, so that the channel count is the only thing
  // wrong.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;  // substring of the error after the file name (SDL's words, or ours)
  } cases[] = {
      {"empty file", {}, "empty file"},
      {"truncated header", std::vector<uint8_t>(valid.begin(), valid.begin() + 10), "Could not read RIFF form type"},
      {"truncated chunk header", std::vector<uint8_t>(valid.begin(), valid.begin() + 16), "Missing fmt chunk"},
      {"truncated format chunk", std::vector<uint8_t>(valid.begin(), valid.begin() + 30), "WAVE chunk header"},
      {"truncated data", truncatedData, "Could not read data of WAVE data chunk"},
      {"not RIFF", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a Waveform file"},
      {"not WAVE", badForm, "RIFF form type is not WAVE"},
      {"64-bit float", withFormat([](WavBuilder& w) { w.format = 3; w.bits = 64; }), "64-bit IEEE floating-point format not supported"},
      {"compressed", withFormat([](WavBuilder& w) { w.format = 0x55; }), "MPEG formats not supported"},
      {"six channels", withFormat([](WavBuilder& w) { w.channels = 6; w.data.resize(24); }), "unsupported channel count 6"},
      {"zero rate", withFormat([](WavBuilder& w) { w.rate = 0; }), "Invalid sample rate"},
      {"wrong block align", withFormat([](WavBuilder& w) { w.blockAlignOverride = 3; }), "Unsupported block alignment"},
      {"odd data size", withFormat([](WavBuilder& w) { w.data.push_back(7); }), "Truncated data chunk"},
      {"data before fmt", dataBeforeFormat, "fmt chunk after data chunk"},
      {"no data", noData, "Missing data chunk"},
      {"short fmt", shortFmt, "fmt chunk length (too small)"},
      {"NaN sample", withFormat([](WavBuilder& w) { w.format = 3; w.bits = 32; w.data.clear(); w.Float32({0.0f, NAN}); }),
       "sample 1 is not a finite number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto load = AudioClip::ParseWav(c.bytes, "content/sounds/bad.wav");
    EXPECT_FALSE(load);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // error begins with the path.
    EXPECT_EQ(load.error.rfind("content/sounds/bad.wav: ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(c.expected), std::string::npos) << load.error;
  }
}

TEST(WavLoad, MissingOrUnknownFilesAreErrorsNamingThem) {
  EXPECT_EQ(AudioClip::Load("/nonexistent/folder/boom.wav").error, "/nonexistent/folder/boom.wav: no such file");
  // This file does not exist either, yet the error is about its type: the extension is judged
  // before the file is looked for.
  EXPECT_EQ(AudioClip::Load("/nonexistent/folder/boom.mp3").error,
            "/nonexistent/folder/boom.mp3: unsupported sound file type \".mp3\" (expected .wav or .ogg)");
}

TEST(WavLoad, AFifoOrAnOversizedFileInPlaceOfAClipIsRefusedWithoutWaiting) {
  const testsupport::TempFolder folder;
  const std::filesystem::path fifo = folder.path() / "boom.wav";
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened the path would hang here.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto fromFifo = AudioClip::Load(fifo.string());  // returns: nothing writes to the FIFO
  EXPECT_FALSE(fromFifo);
  EXPECT_NE(fromFifo.error.find(fifo.string()), std::string::npos) << fromFifo.error;
  EXPECT_NE(fromFifo.error.find("not a regular file"), std::string::npos) << fromFifo.error;

  const std::filesystem::path huge = folder.path() / "music.ogg";
  { std::ofstream(huge, std::ios::binary) << "OggS"; }
  // One byte over the limit for sounds. The file begins like an Ogg stream and has a supported
  // extension, so its size is the reason for the refusal.
  std::filesystem::resize_file(huge, engine::MaxFileSize(engine::FileKind::Sound) + 1);  // sparse
  const auto fromHuge = AudioClip::Load(huge.string());
  EXPECT_FALSE(fromHuge);
  EXPECT_NE(fromHuge.error.find(huge.string()), std::string::npos) << fromHuge.error;
  EXPECT_NE(fromHuge.error.find("more than"), std::string::npos) << fromHuge.error;
}

TEST(WavLoad, ReadsAFileAtItsOwnRateAndConvertsItWhenAskedTo) {
  WavBuilder wav;
  wav.rate = 22050;
  const std::vector<float> sine = audio_test::Sine(22050, 441.0, 22050, 0.5f);  // one second
  // Goes through int16_t because converting a negative float straight to an unsigned type is
  // undefined.
  for (float s : sine) WavBuilder::U16(wav.data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
  const auto path = std::filesystem::temp_directory_path() / "td_audio_wav_test.wav";
  {
    std::ofstream file(path, std::ios::binary);
    const auto bytes = wav.Bytes();
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const auto load = AudioClip::Load(path.string());
  // Removed before the first assertion, so that a failure leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(load) << load.error;
  EXPECT_EQ(load.clip->frequency(), 22050) << "loading converts nothing";
  EXPECT_EQ(load.clip->samples(), 22050);

  const auto converted = AudioClip::AtRate(load.clip, 48000);
  // Compares pointers: the second request must return the same clip object, not an equal copy.
  EXPECT_EQ(AudioClip::AtRate(load.clip, 48000), converted) << "converted once, then kept";
  EXPECT_EQ(AudioClip::AtRate(converted, 48000), converted) << "a clip at the rate is not converted again";
  const AudioClip& clip = *converted;
  EXPECT_EQ(clip.frequency(), 48000);
  // One second at either rate: 22050 frames become 48000.
  EXPECT_EQ(clip.samples(), 48000);
  EXPECT_NEAR(clip.length(), 1.0f, 1e-6f);
  // Same tone at the new rate: compare away from the edges against the ideal sine.
  double worst = 0.0;
  // Leaves out 100 frames at each end, where a resampling filter has no neighbouring samples on
  // one side.
  for (int i = 100; i < 47900; ++i) {
    const double ideal = 0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * i / 48000.0);
    worst = std::max(worst, std::abs(clip.Sample(i, 0) - ideal));
  }
  // The allowed error is 0.4 % of the tone's 0.5 amplitude. A wrong pitch or a shift in time would
  // exceed it by far.
  EXPECT_LT(worst, 2e-3);
}

}  // namespace

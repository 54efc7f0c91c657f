/*
 * Turns WAV or Ogg Vorbis bytes into immutable clips. WAV data is checked, decoded by SDL and
 * converted to interleaved floats at once, while Vorbis data is only opened to learn its format
 * and length, then kept compressed. OpenStream later builds a separate decoder over those shared
 * bytes, and Decoded runs such a decoder to the end to get a clip in memory. Changes of sample
 * format and of rate both go through ConvertWithSdl.
 */
#include "platform/audio/audio_clip.h"

#include "platform/device/atomic_file.h"

#include <SDL.h>
#include <fmt/format.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {

namespace {

std::string StemOf(std::string_view sourceName) {
  return std::filesystem::path(std::string(sourceName)).stem().string();
}

AudioClipLoad Fail(std::string_view sourceName, const std::string& problem) {
  return AudioClipLoad{nullptr, fmt::format("{}: {}", sourceName, problem)};
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 0x7F may be.
std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Converts bytes of one SDL sample format to floats at `toRate` with SDL's converter (whole
// buffers: its streaming form drops the last few milliseconds when flushed).
bool ConvertWithSdl(SDL_AudioFormat format, int channels, int fromRate, int toRate, const void* bytes, size_t size,
                    std::vector<float>& out, std::string& error) {
  SDL_AudioCVT cvt;
  // SDL returns a negative number on error, 0 when the data is already in the wanted form and 1
  // when a conversion has to run; the three cases are told apart below.
  const int built = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), fromRate, AUDIO_F32SYS,
                                      static_cast<Uint8>(channels), toRate);
  if (built < 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL counts bytes in int, and the buffer grows by up to len_mult on the way. With len_mult 4
  // the limit is INT32_MAX / 32 = 67108863 bytes; the factor 8 is extra headroom.
  if (size > static_cast<size_t>(INT32_MAX / std::max(1, cvt.len_mult * 8))) {
    error = "too long to convert";
    return false;
  }
  cvt.len = static_cast<int>(size);
  // Room for the largest intermediate step, rounded up to whole floats.
  const size_t room = std::max(size * static_cast<size_t>(cvt.len_mult), static_cast<size_t>(cvt.len * cvt.len_ratio) + 16);
  // SDL converts in place, so the buffer has to hold the largest stage and not just the input.
  // Allocating floats also gives the alignment the result needs. A room of 10 bytes becomes (10 +
  // 3) / 4 + 1 = 4 floats.
  std::vector<float> buffer((room + sizeof(float) - 1) / sizeof(float) + 1);
  if (size > 0) std::memcpy(buffer.data(), bytes, size);  // an empty clip may come with no buffer
  cvt.buf = reinterpret_cast<Uint8*>(buffer.data());
  if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
    error = SDL_GetError();
    return false;
  }
  // len_cvt is filled in by SDL_ConvertAudio, so when no conversion ran the input size is the
  // result size.
  const size_t converted = built > 0 ? static_cast<size_t>(cvt.len_cvt) : size;
  buffer.resize(converted / sizeof(float));
  out = std::move(buffer);
  return true;
}

// Ogg Vorbis bytes in memory, read through libvorbisfile's callbacks.
struct MemorySource {
  // Shared with the clip, so the bytes outlive the clip itself for as long as a reader is open.
  std::shared_ptr<const std::vector<uint8_t>> bytes;
  size_t position = 0;

  // Follows fread: the result counts items, not bytes, and 0 means the end. Position stays at or
  // below the size, which keeps the subtraction from wrapping.
  static size_t Read(void* out, size_t size, size_t count, void* self) {
    auto& source = *static_cast<MemorySource*>(self);
    const size_t wanted = size * count;
    const size_t left = source.bytes->size() - source.position;
    const size_t taken = std::min(wanted, left);
    if (taken == 0) return 0;
    std::memcpy(out, source.bytes->data() + source.position, taken);
    source.position += taken;
    return size > 0 ? taken / size : 0;
  }
  // Follows fseek, with SEEK_SET as the case that adds nothing. A target equal to the size is
  // valid, as libvorbisfile seeks to the end to find the stream's length. A refused seek leaves
  // the position unchanged.
  static int Seek(void* self, ogg_int64_t offset, int whence) {
    auto& source = *static_cast<MemorySource*>(self);
    const auto size = static_cast<ogg_int64_t>(source.bytes->size());
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(source.position);
    if (whence == SEEK_END) target += size;
    if (target < 0 || target > size) return -1;
    source.position = static_cast<size_t>(target);
    return 0;
  }
  static long Tell(void* self) { return static_cast<long>(static_cast<MemorySource*>(self)->position); }
};

const char* VorbisProblem(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not an Ogg Vorbis stream";
    case OV_EBADHEADER: return "damaged Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EREAD: return "read error";
    default: return "the Vorbis stream cannot be opened";
  }
}

// Decodes one Vorbis stream to interleaved floats. The decoder state keeps a pointer to m_source,
// so both live in the same object and that object must stay at its address.
class VorbisReader final : public AudioStreamReader {
 public:
  // Opens the stream; on failure `error` says why and the reader must not be used.
  VorbisReader(std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error) {
    m_source.bytes = std::move(bytes);
    // There is no close callback: the bytes belong to the shared pointer, so the decoder has
    // nothing to close.
    const ov_callbacks callbacks{&MemorySource::Read, &MemorySource::Seek, nullptr, &MemorySource::Tell};
    const int status = ov_open_callbacks(&m_source, &m_file, nullptr, 0, callbacks);
    if (status != 0) {
      error = VorbisProblem(status);
      return;
    }
    // Set only after a successful open, so the destructor calls ov_clear only on a file that was
    // opened. It is also set when the length check below fails, because the decoder then still
    // holds memory.
    m_open = true;
    const vorbis_info* info = ov_info(&m_file, -1);
    m_channels = info ? info->channels : 0;
    m_rate = info ? static_cast<int>(info->rate) : 0;
    // Section -1 asks for the total over all logical streams; a negative result is an error code.
    m_frames = ov_pcm_total(&m_file, -1);
    if (m_frames < 0) error = "the stream's length cannot be read (not seekable)";
  }
  ~VorbisReader() override {
    if (m_open) ov_clear(&m_file);
  }
  VorbisReader(const VorbisReader&) = delete;
  VorbisReader& operator=(const VorbisReader&) = delete;

  int channels() const { return m_channels; }
  int rate() const { return m_rate; }
  int64_t frames() const { return m_frames; }

  // One ov_read_float call may deliver far fewer frames than asked for, so the loop goes on until
  // the request is filled, the stream ends or an error stops it.
  int Read(float* out, int frames) override {
    int done = 0;
    int holes = 0;
    while (done < frames) {
      float** planes = nullptr;
      int section = 0;
      const long got = ov_read_float(&m_file, &planes, frames - done, &section);
      if (got == 0) break;
      if (got < 0) {
        // The counter starts anew in each call: seven holes are skipped and the eighth ends the
        // read, which bounds the work on a badly damaged stream.
        if (got == OV_HOLE && ++holes < 8) continue;  // a damaged page: skip it
        break;
      }
      // The channel count is fixed for the game's files; a chained stream that changes it ends here.
      const vorbis_info* info = ov_info(&m_file, section);
      if (!info || info->channels != m_channels) break;
      // The decoder gives one array per channel, valid until its next call, so the frames are
      // interleaved right away. In stereo, channel 1 of frame 3 goes to out[7].
      for (long i = 0; i < got; ++i) {
        for (int c = 0; c < m_channels; ++c) out[(done + i) * m_channels + c] = planes[c][i];
      }
      done += static_cast<int>(got);
    }
    return done;
  }

  bool Seek(int64_t frame) override { return ov_pcm_seek(&m_file, frame) == 0; }

 private:
  MemorySource m_source;
  OggVorbis_File m_file{};
  bool m_open = false;
  int m_channels = 0;
  int m_rate = 0;
  int64_t m_frames = 0;
};

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : m_name(std::move(name)), m_channels(std::max(1, channels)), m_frequency(frequency), m_data(std::move(interleaved)) {
  // The division rounds down and the resize drops an incomplete last frame: 7 stereo samples leave
  // 3 frames and 6 samples. At least one channel is enforced above, so there is no division by
  // zero.
  m_frames = static_cast<int64_t>(m_data.size() / static_cast<size_t>(m_channels));
  m_data.resize(static_cast<size_t>(m_frames * m_channels));
}

// Makes a streamed clip: m_data stays empty, and the non-null encoded bytes are what streamed()
// tests.
AudioClip::AudioClip(std::string name, int channels, int frequency, int64_t frames,
                     std::shared_ptr<const std::vector<uint8_t>> encoded)
    : m_name(std::move(name)),
      m_channels(std::max(1, channels)),
      m_frequency(frequency),
      m_frames(frames),
      m_encoded(std::move(encoded)) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                        std::vector<float> interleaved) {
  return std::make_shared<const AudioClip>(std::move(name), channels, frequency, std::move(interleaved));
}

// Picks the parser by extension alone, ignoring case, before the disk is touched; contents that do
// not match the extension are then rejected by the parser.
AudioClipLoad AudioClip::Load(const std::string& path) {
  const std::string extension = Lowercase(std::filesystem::path(path).extension().string());
  if (extension != ".wav" && extension != ".ogg") {
    return Fail(path, fmt::format("unsupported sound file type \"{}\" (expected .wav or .ogg)", extension));
  }
  // Through the file layer: a clip over the sound size limit or a FIFO in its place is refused
  // rather than read without end.
  auto read = ReadFile(path, FileKind::Sound);
  if (!read) {
    if (read.Code() == std::errc::no_such_file_or_directory) return Fail(path, "no such file");
    return AudioClipLoad{nullptr, read.Error()};
  }
  const std::string& text = read.Value();
  std::vector<uint8_t> bytes(text.begin(), text.end());
  // The Vorbis bytes are moved because the clip keeps them. The WAV parser only borrows them,
  // since its result is a new sample buffer.
  if (extension == ".ogg") return ParseVorbis(std::move(bytes), path);
  return ParseWav(bytes, path);
}

// SDL allocates a chunk's declared length before reading it: a 16 KiB file that claims a 4 GiB
// chunk would ask for 4 GiB. A chunk that claims far more than the bytes there are is refused
// here; a file cut a little short is left to SDL, which reports it. Empty when they fit.
static std::string OversizedChunk(std::span<const uint8_t> bytes) {
  // Reads a little-endian 32-bit number: 10 01 00 00 in hex gives 272. The caller must make sure
  // four bytes are there.
  auto u32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
  };
  if (bytes.size() < 12) return {};  // SDL reports a short header itself
  // SDL also reads a file whose "RIFF" header is missing and that starts with "WAVE".
  const size_t first = std::memcmp(bytes.data(), "WAVE", 4) == 0 ? 4 : 12;
  // Walks the chunks, each a 4-byte id, a 4-byte length and its payload. The loop condition
  // guarantees that a whole 8-byte header can be read.
  for (size_t at = first; at + 8 <= bytes.size();) {
    const uint64_t length = u32(at + 4);
    const size_t left = bytes.size() - at - 8;
    constexpr uint64_t kSlack = 64 * 1024;
    if (length > left + kSlack) {
      std::string id(reinterpret_cast<const char*>(bytes.data() + at), 4);
      for (char& c : id) {
        if (c < 0x20 || c > 0x7E) c = '?';  // a damaged id may hold any byte
      }
      return fmt::format("the chunk \"{}\" claims {} bytes but only {} are left", id, length, left);
    }
    // Here the claim overruns the data by no more than the slack. The next header would lie past
    // the end, so the walk stops.
    if (length > left) return {};
    // A chunk of length 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + static_cast<size_t>(length) + (length & 1);  // chunks are padded to even sizes
  }
  return {};
}

AudioClipLoad AudioClip::ParseWav(std::span<const uint8_t> bytes, std::string_view sourceName) {
  if (bytes.empty()) return Fail(sourceName, "empty file");
  // SDL_RWFromConstMem takes the size as an int, so the cast below is only valid under this limit.
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) return Fail(sourceName, "larger than 2 GiB");
  if (std::string problem = OversizedChunk(bytes); !problem.empty()) {
    return Fail(sourceName, "not a readable WAV file: " + problem);
  }
  // A truncated file is refused rather than played short.
  SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
  // SDL reads the caller's bytes in place, without a copy; they have to stay alive until the load
  // below returns.
  SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!memory) return Fail(sourceName, SDL_GetError());
  SDL_AudioSpec wav{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  // The 1 makes SDL close the memory stream itself, on failure too, so it must not be closed again
  // here.
  if (!SDL_LoadWAV_RW(memory, 1, &wav, &buffer, &length)) {
    return Fail(sourceName, fmt::format("not a readable WAV file: {}", SDL_GetError()));
  }
  // Takes ownership straight after the load so that each return below frees SDL's buffer.
  std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  if (wav.channels != 1 && wav.channels != 2) {
    return Fail(sourceName, fmt::format("unsupported channel count {} (expected mono or stereo)", wav.channels));
  }
  std::vector<float> samples;
  std::string error;
  // Source and target rate are the same, so only the sample format changes.
  if (!ConvertWithSdl(wav.format, wav.channels, wav.freq, wav.freq, buffer, length, samples, error)) {
    return Fail(sourceName, fmt::format("samples cannot be converted: {}", error));
  }
  // A float WAV can hold NaN or infinity. A NaN would spread through the mixer's sums and pass its
  // final clamp. The reported index counts interleaved samples, so in stereo sample 5 is the right
  // channel of frame 2.
  const auto bad = std::find_if(samples.begin(), samples.end(), [](float s) { return !std::isfinite(s); });
  if (bad != samples.end()) {
    return Fail(sourceName, fmt::format("sample {} is not a finite number", bad - samples.begin()));
  }
  return AudioClipLoad{FromSamples(StemOf(sourceName), wav.channels, wav.freq, std::move(samples)), {}};
}

// The local reader serves only to validate the headers and supply channels, rate and length. It is
// destroyed on return, while the bytes live on in the clip.
AudioClipLoad AudioClip::ParseVorbis(std::vector<uint8_t> bytes, std::string_view sourceName) {
  auto shared = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  std::string error;
  VorbisReader reader(shared, error);
  if (!error.empty()) return Fail(sourceName, error);
  if (reader.channels() != 1 && reader.channels() != 2) {
    return Fail(sourceName, fmt::format("unsupported channel count {} (expected mono or stereo)", reader.channels()));
  }
  if (reader.frames() == 0) return Fail(sourceName, "the stream holds no samples");
  return AudioClipLoad{std::make_shared<const AudioClip>(StemOf(sourceName), reader.channels(), reader.rate(),
                                                         reader.frames(), std::move(shared)),
                       {}};
}

std::unique_ptr<AudioStreamReader> AudioClip::OpenStream() const {
  if (!m_encoded) return nullptr;
  std::string error;
  auto reader = std::make_unique<VorbisReader>(m_encoded, error);
  if (!error.empty()) return nullptr;  // the same bytes opened at load: not expected
  return reader;
}

// Decodes in chunks of at most 65536 frames, because Read counts in int while a clip's length is
// 64-bit.
std::shared_ptr<const AudioClip> AudioClip::Decoded(const std::shared_ptr<const AudioClip>& clip) {
  if (!clip || !clip->streamed()) return clip;
  auto reader = clip->OpenStream();
  std::vector<float> samples(static_cast<size_t>(clip->samples() * clip->channels()));
  int64_t done = 0;
  while (reader && done < clip->samples()) {
    const int chunk = static_cast<int>(std::min<int64_t>(clip->samples() - done, 1 << 16));
    const int got = reader->Read(samples.data() + done * clip->channels(), chunk);
    if (got <= 0) break;
    done += got;
  }
  // A damaged stream may end early; the clip is cut to the frames really decoded instead of being
  // padded with silence.
  samples.resize(static_cast<size_t>(done * clip->channels()));
  return FromSamples(clip->name(), clip->channels(), clip->frequency(), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::AtRate(const std::shared_ptr<const AudioClip>& clip, int rate) {
  if (!clip || clip->streamed() || rate <= 0 || clip->frequency() == rate || clip->frequency() <= 0) return clip;
  // Held during the conversion too, so a second caller waits and then finds the finished result
  // instead of converting again.
  std::lock_guard lock(clip->m_convertedMutex);
  if (clip->m_converted && clip->m_converted->frequency() == rate) return clip->m_converted;
  // One result is kept: asking for another rate replaces it, while voices holding the old clip
  // keep it alive through their own pointers.
  clip->m_converted = FromSamples(clip->name(), clip->channels(), rate,
                                  ConvertSampleRate(clip->data(), clip->channels(), clip->frequency(), rate));
  return clip->m_converted;
}

std::vector<float> ConvertSampleRate(const std::vector<float>& input, int channels, int fromRate, int toRate) {
  if (fromRate == toRate || fromRate <= 0 || toRate <= 0 || channels <= 0) return input;
  std::vector<float> output;
  std::string error;
  // Sizes are in bytes: 100 stereo frames are 200 floats, or 800 bytes.
  if (!ConvertWithSdl(AUDIO_F32SYS, channels, fromRate, toRate, input.data(), input.size() * sizeof(float), output,
                      error)) {
    return {};
  }
  return output;
}

}  // namespace engine

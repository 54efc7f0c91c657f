#include "platform/audio/audio_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>
#include <numbers>

namespace engine {

namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
std::string FourCc(const uint8_t* p) {
  std::string id(reinterpret_cast<const char*>(p), 4);
  for (char& c : id) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
  }
  return id;
}

std::string StemOf(std::string_view sourceName) {
  return std::filesystem::path(std::string(sourceName)).stem().string();
}

AudioClipLoad Fail(std::string_view sourceName, const std::string& problem) {
  return AudioClipLoad{nullptr, fmt::format("{}: {}", sourceName, problem)};
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> interleaved)
    : m_name(std::move(name)), m_channels(std::max(1, channels)), m_frequency(frequency), m_data(std::move(interleaved)) {
  m_frames = static_cast<int64_t>(m_data.size() / static_cast<size_t>(m_channels));
  m_data.resize(static_cast<size_t>(m_frames * m_channels));
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                        std::vector<float> interleaved) {
  return std::make_shared<const AudioClip>(std::move(name), channels, frequency, std::move(interleaved));
}

AudioClipLoad AudioClip::LoadWav(const std::string& path, int targetRate) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    std::error_code ec;
    const bool exists = std::filesystem::exists(path, ec);
    return Fail(path, exists ? "cannot be opened for reading" : "no such file");
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return Fail(path, "read error");
  return ParseWav(bytes, path, targetRate);
}

AudioClipLoad AudioClip::ParseWav(std::span<const uint8_t> bytes, std::string_view sourceName, int targetRate) {
  const size_t size = bytes.size();
  const uint8_t* base = bytes.data();
  if (size < 12) {
    return Fail(sourceName, fmt::format("truncated header: {} bytes, a WAV file starts with a 12-byte RIFF header", size));
  }
  if (std::memcmp(base, "RIFF", 4) != 0) {
    if (std::memcmp(base, "RIFX", 4) == 0) return Fail(sourceName, "byte 0: big-endian WAV (RIFX) is not supported");
    return Fail(sourceName, fmt::format("byte 0: not a WAV file (starts with '{}', expected 'RIFF')", FourCc(base)));
  }
  if (std::memcmp(base + 8, "WAVE", 4) != 0) {
    return Fail(sourceName, fmt::format("byte 8: not a WAV file (RIFF form '{}', expected 'WAVE')", FourCc(base + 8)));
  }

  bool haveFormat = false;
  uint16_t formatTag = 0, channels = 0, blockAlign = 0, bits = 0;
  uint32_t sampleRate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t dataOffset = 0;

  size_t offset = 12;
  while (offset < size) {
    if (size - offset < 8) {
      if (data && haveFormat) break;  // trailing padding after the chunks we need
      return Fail(sourceName, fmt::format("byte {}: truncated chunk header ({} of 8 bytes)", offset, size - offset));
    }
    const std::string id = FourCc(base + offset);
    const uint32_t chunkSize = ReadU32(base + offset + 4);
    const size_t bodyOffset = offset + 8;
    const size_t available = size - bodyOffset;
    if (chunkSize > available) {
      if (id == "data") {
        return Fail(sourceName, fmt::format("byte {}: truncated data: the 'data' chunk declares {} bytes but only {} follow",
                                            offset, chunkSize, available));
      }
      return Fail(sourceName, fmt::format("byte {}: truncated '{}' chunk: declares {} bytes but only {} follow", offset,
                                          id, chunkSize, available));
    }
    const uint8_t* body = base + bodyOffset;
    if (id == "fmt ") {
      if (chunkSize < 16) {
        return Fail(sourceName, fmt::format("byte {}: 'fmt ' chunk is {} bytes, expected at least 16", offset, chunkSize));
      }
      formatTag = ReadU16(body);
      channels = ReadU16(body + 2);
      sampleRate = ReadU32(body + 4);
      blockAlign = ReadU16(body + 12);
      bits = ReadU16(body + 14);
      if (formatTag == kFormatExtensible) {
        if (chunkSize < 40) {
          return Fail(sourceName, fmt::format("byte {}: extensible 'fmt ' chunk is {} bytes, expected 40", offset, chunkSize));
        }
        formatTag = ReadU16(body + 24);  // first two bytes of the sub-format GUID
      }
      if (formatTag != kFormatPcm && formatTag != kFormatFloat) {
        return Fail(sourceName, fmt::format("byte {}: unsupported sample format (format code {}); expected 16-bit PCM "
                                            "or 32-bit float", offset, formatTag));
      }
      if ((formatTag == kFormatPcm && bits != 16) || (formatTag == kFormatFloat && bits != 32)) {
        return Fail(sourceName, fmt::format("byte {}: unsupported sample format: {}-bit {}; expected 16-bit PCM or "
                                            "32-bit float", offset, bits, formatTag == kFormatPcm ? "PCM" : "float"));
      }
      if (channels != 1 && channels != 2) {
        return Fail(sourceName, fmt::format("byte {}: unsupported channel count {} (expected mono or stereo)", offset, channels));
      }
      if (sampleRate < 1000 || sampleRate > 384000) {
        return Fail(sourceName, fmt::format("byte {}: invalid sample rate {} Hz", offset, sampleRate));
      }
      if (blockAlign != channels * (bits / 8)) {
        return Fail(sourceName, fmt::format("byte {}: block align {} does not match {} channel(s) of {} bits", offset,
                                            blockAlign, channels, bits));
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) return Fail(sourceName, fmt::format("byte {}: 'data' chunk comes before the 'fmt ' chunk", offset));
      data = body;
      dataSize = chunkSize;
      dataOffset = offset;
    }
    offset = bodyOffset + chunkSize + (chunkSize & 1u);
  }
  if (!haveFormat) return Fail(sourceName, "no 'fmt ' chunk");
  if (!data) return Fail(sourceName, "no 'data' chunk");
  if (dataSize % blockAlign != 0) {
    return Fail(sourceName, fmt::format("byte {}: data size {} is not a whole number of {}-byte frames", dataOffset,
                                        dataSize, blockAlign));
  }

  const size_t sampleCount = dataSize / (bits / 8);
  std::vector<float> samples(sampleCount);
  if (formatTag == kFormatPcm) {
    for (size_t i = 0; i < sampleCount; ++i) {
      samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data + 2 * i))) / 32768.0f;
    }
  } else {
    for (size_t i = 0; i < sampleCount; ++i) {
      const uint32_t raw = ReadU32(data + 4 * i);
      float value;
      std::memcpy(&value, &raw, sizeof value);
      if (!std::isfinite(value)) {
        return Fail(sourceName, fmt::format("byte {}: sample {} is not a finite number", dataOffset + 8 + 4 * i, i));
      }
      samples[i] = value;
    }
  }

  int rate = static_cast<int>(sampleRate);
  if (targetRate > 0 && targetRate != rate) {
    samples = ResampleInterleaved(samples, channels, rate, targetRate);
    rate = targetRate;
  }
  return AudioClipLoad{FromSamples(StemOf(sourceName), channels, rate, std::move(samples)), {}};
}

namespace {

// Blackman-windowed sinc, tabulated over [0, halfWidth] input samples.
class SincTable {
 public:
  static constexpr int kResolution = 512;  // table entries per input sample

  SincTable(double cutoff, double halfWidth) : m_halfWidth(halfWidth) {
    const int entries = static_cast<int>(std::ceil(halfWidth * kResolution)) + 2;
    m_values.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
      const double x = static_cast<double>(i) / kResolution;
      double value = 0.0;
      if (x < halfWidth) {
        const double px = std::numbers::pi * cutoff * x;
        const double sinc = x == 0.0 ? 1.0 : std::sin(px) / px;
        const double w = x / halfWidth;  // 0 at the centre, 1 at the edge
        const double window = 0.42 + 0.5 * std::cos(std::numbers::pi * w) + 0.08 * std::cos(2.0 * std::numbers::pi * w);
        value = cutoff * sinc * window;
      }
      m_values[static_cast<size_t>(i)] = value;
    }
  }

  double operator()(double x) const {
    x = std::abs(x);
    if (x >= m_halfWidth) return 0.0;
    const double position = x * kResolution;
    const size_t index = static_cast<size_t>(position);
    const double fraction = position - static_cast<double>(index);
    return m_values[index] + (m_values[index + 1] - m_values[index]) * fraction;
  }

 private:
  double m_halfWidth;
  std::vector<double> m_values;
};

}  // namespace

std::vector<float> ResampleInterleaved(const std::vector<float>& input, int channels, int fromRate, int toRate) {
  if (fromRate == toRate || fromRate <= 0 || toRate <= 0 || channels <= 0) return input;
  const int64_t inFrames = static_cast<int64_t>(input.size()) / channels;
  if (inFrames == 0) return {};
  const int64_t outFrames = (inFrames * toRate + fromRate / 2) / fromRate;
  // Below the lower Nyquist frequency, with a little room for the window's transition band.
  const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate) * 0.97;
  const double halfWidth = 16.0 / cutoff;
  const SincTable kernel(cutoff, halfWidth);
  const int64_t reach = static_cast<int64_t>(std::ceil(halfWidth));
  const int taps = static_cast<int>(2 * reach);

  // Output frame n sits at input position n·from/to: its whole part advances by whole frames and
  // its fraction takes one of to/gcd values, so the weights of each fraction are computed once.
  const int64_t divisor = std::gcd(fromRate, toRate);
  const int64_t phases = toRate / divisor;
  const bool tabulate = phases <= 4096;
  std::vector<double> weights(static_cast<size_t>(tabulate ? phases * taps : taps));
  auto fillWeights = [&](double fraction, double* w) {
    double sum = 0.0;
    for (int k = 0; k < taps; ++k) {
      w[k] = kernel(fraction + static_cast<double>(reach - 1 - k));
      sum += w[k];
    }
    // Normalised so that a constant signal keeps its exact level.
    for (int k = 0; k < taps; ++k) w[k] /= sum;
  };
  if (tabulate) {
    for (int64_t p = 0; p < phases; ++p) {
      fillWeights(static_cast<double>(p * divisor) / toRate, &weights[static_cast<size_t>(p * taps)]);
    }
  }

  std::vector<float> output(static_cast<size_t>(outFrames * channels));
  std::vector<double> sums(static_cast<size_t>(channels));
  for (int64_t n = 0; n < outFrames; ++n) {
    const int64_t position = n * fromRate;
    const int64_t centre = position / toRate;
    const int64_t remainder = position % toRate;
    const double* w;
    if (tabulate) {
      w = &weights[static_cast<size_t>((remainder / divisor) * taps)];
    } else {
      fillWeights(static_cast<double>(remainder) / toRate, weights.data());
      w = weights.data();
    }
    std::fill(sums.begin(), sums.end(), 0.0);
    const int64_t first = centre - reach + 1;
    const bool inside = first >= 0 && first + taps <= inFrames;
    for (int k = 0; k < taps; ++k) {
      // Past the ends the first and last frames repeat: no step down to zero at a loop point.
      const int64_t source = inside ? first + k : std::clamp<int64_t>(first + k, 0, inFrames - 1);
      const float* frame = &input[static_cast<size_t>(source * channels)];
      for (int c = 0; c < channels; ++c) sums[static_cast<size_t>(c)] += w[k] * frame[c];
    }
    for (int c = 0; c < channels; ++c) output[static_cast<size_t>(n * channels + c)] = static_cast<float>(sums[static_cast<size_t>(c)]);
  }
  return output;
}

}  // namespace engine

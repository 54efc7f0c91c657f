/*
 * Takes a generated sound through its last steps: filter, fade and level it in place, measure it,
 * and encode it to disk as 16-bit WAV or Ogg Vorbis. Finish alone alters the samples, so it has to
 * run first if Measure and the writers are to see the final level. The functions share no state
 * beyond the Sound passed in, whose samples are interleaved: channel c of frame i sits at i *
 * channels + c. Both writers report failure through the returned string and throw nothing
 * themselves.
 */
#include "wav_writer.h"

#include "dsp.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <fstream>

namespace synth {

void Finish(Sound& sound, double peakDecibels, double fadeOutSeconds) {
  const int channels = sound.channels;
  // The division needs at least one channel; a sound without samples gives zero frames and passes
  // through unchanged.
  const size_t frames = sound.samples.size() / static_cast<size_t>(channels);
  for (int c = 0; c < channels; ++c) {
    // Each channel gets a fresh filter, so no state leaks from one channel into the next.
    OnePole dc;
    // A loop first runs once through the filter so that its state at the start is the state at
    // the end: the output stays exactly periodic.
    if (sound.loops) {
      for (size_t i = 0; i < frames; ++i) dc.High(sound.samples[i * channels + c], 20.0, sound.rate);
    }
    for (size_t i = 0; i < frames; ++i) {
      float& s = sound.samples[i * channels + c];
      s = static_cast<float>(dc.High(s, 20.0, sound.rate));
    }
  }
  if (!sound.loops) {
    // The fade is capped at the whole sound, so a very short one cannot be indexed before its
    // first frame.
    const size_t fade = std::min(frames, static_cast<size_t>(fadeOutSeconds * sound.rate));
    for (size_t i = 0; i < fade; ++i) {
      // Half a cosine, counted backwards from the end: i = 0 is the last frame and gets gain 0, so
      // the sound ends on exact silence. With fade = 480, i = 240 gives 0.5.
      const double gain = 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fade));
      for (int c = 0; c < channels; ++c) sound.samples[(frames - 1 - i) * channels + c] *= static_cast<float>(gain);
    }
  }
  // The peak is searched only now because the filter and the fade can both change it. One peak
  // over all channels keeps their balance.
  float peak = 0.0f;
  for (float s : sound.samples) peak = std::max(peak, std::abs(s));
  // Silence has no peak to scale to, and dividing by it would fill the samples with invalid
  // values.
  if (peak <= 0.0f) return;
  // For example, a target of -20 dB is 0.1 in linear terms, so a peak of 0.5 gives a scale of 0.2.
  const float scale = static_cast<float>(std::pow(10.0, peakDecibels / 20.0)) / peak;
  for (float& s : sound.samples) s *= scale;
}

SoundStats Measure(const Sound& sound) {
  SoundStats stats;
  const size_t n = sound.samples.size();
  if (n == 0) return stats;
  stats.seconds = static_cast<double>(n / static_cast<size_t>(sound.channels)) / sound.rate;
  double peak = 0, sumSquares = 0, sum = 0;
  for (float s : sound.samples) {
    peak = std::max(peak, static_cast<double>(std::abs(s)));
    sumSquares += static_cast<double>(s) * s;
    sum += s;
    if (std::abs(s) >= 32767.0 / 32768.0) ++stats.clippedSamples;
  }
  // The floors keep the logarithm finite for silence: 1e-9 in amplitude and 1e-18 in power both
  // come out as -180 dB.
  stats.peakDecibels = 20.0 * std::log10(std::max(peak, 1e-9));
  stats.rmsDecibels = 10.0 * std::log10(std::max(sumSquares / static_cast<double>(n), 1e-18));
  stats.dcOffset = sum / static_cast<double>(n);
  if (sound.loops) {
    const size_t ch = static_cast<size_t>(sound.channels);
    // Starting above zero keeps the final division defined when the samples never change.
    double largest = 1e-9, seam = 0;
    for (size_t c = 0; c < ch; ++c) {
      // Steps are taken between neighbouring frames of the same channel, hence the stride of ch
      // and the start at the second frame. A seam ratio up to 1 means the wrap jumps no further
      // than the sound does elsewhere.
      for (size_t i = ch + c; i < n; i += ch) largest = std::max(largest, static_cast<double>(std::abs(sound.samples[i] - sound.samples[i - ch])));
      seam = std::max(seam, static_cast<double>(std::abs(sound.samples[c] - sound.samples[n - ch + c])));
    }
    stats.loopSeam = seam / largest;
  }
  return stats;
}

namespace {
// Low byte first, as RIFF requires; shifting makes the result independent of the host's byte
// order.
void PutU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
}  // namespace

std::string WriteWav16(const std::string& path, const Sound& sound, uint64_t ditherSeed) {
  Rng rng(ditherSeed);
  std::string data;
  data.reserve(sound.samples.size() * 2);
  for (float s : sound.samples) {
    const double dither = (rng.Uniform() - rng.Uniform());  // triangular, ±1 LSB
    // Clamping must precede the cast: a sample of 1.0 with dither of 0.6 rounds to 32768, which
    // int16_t cannot hold.
    const double value = std::clamp(std::round(static_cast<double>(s) * 32767.0 + dither), -32768.0, 32767.0);
    PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(value)));
  }
  std::string header;
  const uint16_t blockAlign = static_cast<uint16_t>(2 * sound.channels);
  header += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so it is the 44-byte header less 8, plus the
  // data. 96000 data bytes give 96036.
  PutU32(header, static_cast<uint32_t>(36 + data.size()));
  header += "WAVEfmt ";
  PutU32(header, 16);
  PutU16(header, 1);
  PutU16(header, static_cast<uint16_t>(sound.channels));
  PutU32(header, static_cast<uint32_t>(sound.rate));
  PutU32(header, static_cast<uint32_t>(sound.rate) * blockAlign);
  PutU16(header, blockAlign);
  PutU16(header, 16);
  header += "data";
  PutU32(header, static_cast<uint32_t>(data.size()));

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return path + ": cannot be opened for writing";
  file.write(header.data(), static_cast<std::streamsize>(header.size()));
  file.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!file) return path + ": write error";
  return {};
}

std::string WriteVorbis(const std::string& path, const Sound& sound, float quality, int serial) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return path + ": cannot be opened for writing";
  vorbis_info info;
  vorbis_info_init(&info);
  // Nothing but the info structure exists yet, so a refusal has only that to clear.
  if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, quality) != 0) {
    vorbis_info_clear(&info);
    return path + ": the Vorbis encoder refuses " + std::to_string(sound.channels) + " channel(s) at " +
           std::to_string(sound.rate) + " Hz";
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "sound_synth");
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);

  auto writePage = [&](const ogg_page& page) {
    file.write(reinterpret_cast<const char*>(page.header), page.header_len);
    file.write(reinterpret_cast<const char*>(page.body), page.body_len);
  };
  ogg_packet identification, comments, codebooks;
  // A decoder needs these three packets, in this order, before any audio.
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);  // audio starts on a page of its own

  // Moves every block the encoder has ready through analysis and bitrate management into the Ogg
  // stream, writing pages as they fill. It must run after each vorbis_analysis_wrote call; a
  // partly filled page stays in the stream until the final flush.
  auto drain = [&] {
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) writePage(page);
      }
    }
  };
  const size_t channels = static_cast<size_t>(sound.channels);
  const size_t frames = sound.samples.size() / channels;
  constexpr size_t kChunk = 4096;
  for (size_t start = 0; start < frames; start += kChunk) {
    // The last chunk may be shorter: 10000 frames go in as 4096, 4096 and 1808.
    const size_t count = std::min(kChunk, frames - start);
    // The buffer is requested anew for every chunk, since the library owns it and may move it. It
    // holds one array per channel, so the samples are deinterleaved on the way in.
    float** planes = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
      for (size_t c = 0; c < channels; ++c) planes[c][i] = sound.samples[(start + i) * channels + c];
    }
    vorbis_analysis_wrote(&dsp, static_cast<int>(count));
    drain();
  }
  vorbis_analysis_wrote(&dsp, 0);  // end of stream
  // Declaring the end releases the blocks the encoder was still holding back, so a last drain is
  // needed before the flush.
  drain();
  while (ogg_stream_flush(&stream, &page) != 0) writePage(page);

  // Teardown runs in reverse order of setup; the info structure goes last because the encoder
  // state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  if (!file) return path + ": write error";
  return {};
}

}  // namespace synth

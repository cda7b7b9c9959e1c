/*
 * Builds the ffmpeg arguments that decide how frames are encoded and stored. VideoEncoderArguments
 * picks the codec for the output kind, puts the result of KeyframeInterval into the codecs that
 * need one, and appends the colour conversion; ContainerArguments separately chooses the format
 * and its time units. The functions share no state, so equal inputs give equal arguments, which
 * parts encoded in separate runs depend on.
 */
#include "encoder_settings.h"

#include <cmath>

namespace render_scene {
namespace {

// The sRGB frames become BT.709 video in TV range (what players assume of HD video) and say so.
std::vector<std::string> ColourArguments(const char* pixelFormat) {
  // The scale filter converts the pixels and setparams labels the resulting frames; the -color
  // options give the encoder the same description. Changing one without the others would make the
  // label disagree with the pixels.
  return {"-vf",
          std::string("scale=out_color_matrix=bt709:out_range=tv,format=") + pixelFormat +
              ",setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709:range=tv",
          "-sws_flags",
          "bicubic+accurate_rnd+full_chroma_int+bitexact",
          "-color_primaries",
          "bt709",
          "-color_trc",
          "bt709",
          "-colorspace",
          "bt709",
          "-color_range",
          "tv"};
}

}  // namespace

size_t KeyframeInterval(OutputKind kind, FrameRate fps) {
  if (kind == OutputKind::PngFolder || kind == OutputKind::Mov) return 1;
  // A rate of 29.97 gives 30; a rate of 0.4 rounds to 0 and is raised to 1, as an interval cannot
  // be empty.
  return static_cast<size_t>(std::max(1.0, std::round(fps.PerSecond())));
}

std::vector<std::string> VideoEncoderArguments(OutputKind kind, FrameRate fps, bool alpha) {
  const std::string interval = std::to_string(KeyframeInterval(kind, fps));
  std::vector<std::string> args;
  switch (kind) {
    case OutputKind::Mov:
      args = {"-c:v", "prores_ks", "-profile:v", "4444", "-threads", "4"};
      if (alpha) args.insert(args.end(), {"-alpha_bits", "16"});
      break;
    case OutputKind::Webm:
      // With no lag and no alternate reference frames, the encoder never looks ahead, so a frame's
      // bytes do not depend on later ones. A bitrate of 0 leaves quality to -crf alone.
      args = {"-c:v",
              "libvpx-vp9",
              "-crf",
              "32",
              "-b:v",
              "0",
              "-g",
              interval,
              "-keyint_min",
              interval,
              "-lag-in-frames",
              "0",
              "-auto-alt-ref",
              "0",
              "-row-mt",
              "0",
              "-threads",
              "1",
              "-deadline",
              "realtime",
              "-cpu-used",
              "8"};
      break;
    case OutputKind::Mp4:
    case OutputKind::Mkv:
    case OutputKind::PngFolder:
      // Turning off scene cuts keeps extra keyframes from appearing between the fixed ones, and
      // b-adapt=0 keeps the choice of frame types independent of the picture.
      args = {"-c:v",
              "libx264",
              "-preset",
              "veryfast",
              "-qp",
              "18",
              "-x264-params",
              "keyint=" + interval + ":min-keyint=" + interval +
                  ":scenecut=0:open-gop=0:b-adapt=0:threads=4"};
      break;
  }
  const char* pixelFormat = kind == OutputKind::Mov ? (alpha ? "yuva444p10le" : "yuv444p10le")
                                                    : (alpha ? "yuva420p" : "yuv420p");
  const std::vector<std::string> colour = ColourArguments(pixelFormat);
  args.insert(args.end(), colour.begin(), colour.end());
  return args;
}

std::vector<std::string> ContainerArguments(OutputKind kind, FrameRate fps, bool movieTimescale) {
  // MP4 and MOV count time in ticks of one frame's length (numerator ticks a second), the whole
  // file's length too: pieces joined one after the other then start exactly on their frames.
  const std::string ticks = std::to_string(fps.numerator);
  std::vector<std::string> timescales = {"-video_track_timescale", ticks};
  if (movieTimescale) timescales.insert(timescales.end(), {"-movie_timescale", ticks});
  switch (kind) {
    case OutputKind::Mp4:
    case OutputKind::Mov:
      timescales.insert(timescales.end(),
                        {"-movflags", "+faststart", "-f", kind == OutputKind::Mp4 ? "mp4" : "mov"});
      return timescales;
    case OutputKind::Webm:
      return {"-f", "webm"};
    case OutputKind::Mkv:
    case OutputKind::PngFolder:
      return {"-f", "matroska"};
  }
  return {};
}

}  // namespace render_scene

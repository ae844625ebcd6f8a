/*
 * Decodes a JPEG held in memory to RGB, letting libjpeg shrink it by 1, 2, 4 or 8 on the way, or
 * reads just its size. Decode runs small steps in a fixed order: create, read the header, choose
 * the output, start, read the rows, finish. Each goes through Run, which turns a libjpeg error
 * into false, and the caller then throws JpegError with the text left in Errors.Message. Decoder
 * carries the state that steps and callbacks share, including the limits that stop costly input.
 */
#include "core/viewer/ScaledJpegReader.h"

#include "core/viewer/Thumbnail.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
// jerror.h after jpeglib.h: it needs its types.
#include <jerror.h>

namespace quorvi::viewer {

namespace {

// libjpeg reports errors by calling error_exit, which must not return. We jump back to
// a setjmp taken in Run(); the steps that may jump hold no objects with destructors.
struct ErrorManager {
  // Must stay first: libjpeg hands back a pointer to Base, which the callbacks cast to the whole
  // ErrorManager.
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// Jumps without touching Message, so the caller must have filled it.
[[noreturn]] void Fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->Jump, 1);
}

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  // Past the memory cap libjpeg asks for a temporary file, which it does not have.
  if (info->err->msg_code == JERR_NO_BACKING_STORE)
    std::snprintf(errors->Message, sizeof errors->Message, "image needs more than %ld MB of working memory",
                  info->mem->max_memory_to_use / (1024 * 1024));
  else
    (*info->err->format_message)(info, errors->Message);
  Fail(info);
}

// A file cut short is decoded as grey by libjpeg with only a warning; we refuse it.
void OnMessage(j_common_ptr info, int level) {
  // Level -1 marks a warning; other warnings and trace messages are dropped and decoding goes on.
  if (level == -1 && info->err->msg_code == JWRN_JPEG_EOF)
    OnError(info);
}

struct Decoder;
void OnProgress(j_common_ptr info);

// Not copyable, since Info holds pointers to Errors and to the Decoder itself.
struct Decoder {
  jpeg_decompress_struct Info{};
  ErrorManager Errors{};
  jpeg_progress_mgr Progress{};
  bool Created = false;
  const uint8_t* Input = nullptr;
  size_t InputSize = 0;
  int Denominator = 1;
  TRgbImage* Target = nullptr;
  const ScaledJpegReader* Limits = nullptr;
  int CountedScan = 0;
  uint64_t ScanBlocks = 0;

  explicit Decoder(const ScaledJpegReader& limits) : Limits(&limits) {
    Info.client_data = this;
    Info.err = jpeg_std_error(&Errors.Base);
    Errors.Base.error_exit = OnError;
    Errors.Base.emit_message = OnMessage;
    Progress.progress_monitor = OnProgress;
  }
  ~Decoder() {
    if (Created)
      jpeg_destroy_decompress(&Info);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// Called before every row of every scan; a scan is counted once, before its data is read.
void OnProgress(j_common_ptr info) {
  auto* d = reinterpret_cast<j_decompress_ptr>(info);
  auto& decoder = *static_cast<Decoder*>(info->client_data);
  if (d->input_scan_number == decoder.CountedScan)
    return;
  decoder.CountedScan = d->input_scan_number;
  char* message = decoder.Errors.Message;
  if (d->input_scan_number > decoder.Limits->MaxScans) {
    std::snprintf(message, JMSG_LENGTH_MAX, "more than %d scans", decoder.Limits->MaxScans);
    Fail(info);
  }
  // A progressive file revisits the same blocks in many scans, so the work is summed over scans,
  // in 64 bits; a component of 100 x 50 blocks adds 5000 each time it appears.
  for (int i = 0; i < d->comps_in_scan; ++i)
    decoder.ScanBlocks += uint64_t{d->cur_comp_info[i]->width_in_blocks} * d->cur_comp_info[i]->height_in_blocks;
  if (decoder.ScanBlocks > decoder.Limits->MaxScanBlocks) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%d scans need too much decoding work", d->input_scan_number);
    Fail(info);
  }
}

bool Run(Decoder& d, void (*step)(Decoder&)) {
  // The jump target is valid only while this frame is live, so a libjpeg call that may fail
  // belongs in a step.
  if (setjmp(d.Errors.Jump))
    return false;
  step(d);
  return true;
}

void Create(Decoder& d) {
  jpeg_create_decompress(&d.Info);
  d.Created = true;
  // Set only now: jpeg_create_decompress makes the memory manager and clears the struct except for
  // err and client_data.
  d.Info.mem->max_memory_to_use = d.Limits->MaxWorkMemory;
  d.Info.progress = &d.Progress;
}

void ReadHeader(Decoder& d) {
  jpeg_mem_src(&d.Info, d.Input, static_cast<unsigned long>(d.InputSize));
  jpeg_read_header(&d.Info, TRUE);
}

void ChooseOutput(Decoder& d) {
  d.Info.scale_num = 1;
  d.Info.scale_denom = static_cast<unsigned>(d.Denominator);
  d.Info.dct_method = JDCT_IFAST;
  d.Info.out_color_space = JCS_RGB;
  d.Info.two_pass_quantize = FALSE;
  jpeg_calc_output_dimensions(&d.Info);
}

void Start(Decoder& d) {
  jpeg_start_decompress(&d.Info);
}

void ReadRows(Decoder& d) {
  TRgbImage& image = *d.Target;
  while (d.Info.output_scanline < d.Info.output_height) {
    JSAMPROW rows[8];
    const int first = static_cast<int>(d.Info.output_scanline);
    const int count = std::min(8, static_cast<int>(d.Info.output_height) - first);
    for (int i = 0; i < count; ++i)
      rows[i] = image.Row(first + i);
    // May deliver fewer rows than asked, so the loop goes by output_scanline, not by count.
    jpeg_read_scanlines(&d.Info, rows, static_cast<JDIMENSION>(count));
  }
}

// Reads on to the end marker, so a file missing only that marker still fails here.
void Finish(Decoder& d) {
  jpeg_finish_decompress(&d.Info);
}

} // namespace

int ScaleDenominator(int width, int height, int minWidth, int minHeight) {
  if (minWidth <= 0 || minHeight <= 0 || (width <= minWidth && height <= minHeight))
    return 1;
  // The smaller ratio decides, so neither side is shrunk below its minimum: 4000x3000 for 500x500
  // gives min(8, 6) = 6, hence 4 and an output of 1000x750. A side already under its minimum gives
  // 0, hence 1.
  const int r = std::min(width / minWidth, height / minHeight);
  if (r >= 8)
    return 8;
  if (r >= 4)
    return 4;
  if (r >= 2)
    return 2;
  return 1;
}

JpegSize ReadJpegSize(std::span<const uint8_t> jpeg) {
  const ScaledJpegReader limits;
  Decoder d(limits);
  d.Input = jpeg.data();
  d.InputSize = jpeg.size();
  if (!Run(d, Create) || !Run(d, ReadHeader))
    throw JpegError(std::string("JPEG error: ") + d.Errors.Message);
  return {static_cast<int>(d.Info.image_width), static_cast<int>(d.Info.image_height)};
}

TRgbImage ScaledJpegReader::Decode(std::span<const uint8_t> jpeg) const {
  Decoder d(*this);
  d.Input = jpeg.data();
  d.InputSize = jpeg.size();
  auto fail = [&d]() { return JpegError(std::string("JPEG error: ") + d.Errors.Message); };

  if (!Run(d, Create) || !Run(d, ReadHeader))
    throw fail();
  // Checked from the header alone, before Start allocates working memory.
  const uint64_t declared = uint64_t{d.Info.image_width} * d.Info.image_height;
  if (declared > kMaxJpegPixels)
    throw JpegError("JPEG error: image of " + std::to_string(d.Info.image_width) + "x" +
                    std::to_string(d.Info.image_height) + " pixels is too large");
  const int width = static_cast<int>(d.Info.image_width), height = static_cast<int>(d.Info.image_height);
  if (MinIsBox && MinWidth > 0 && MinHeight > 0 && width > 0 && height > 0) {
    const TFit fit = FitInBox(width, height, MinWidth, MinHeight);
    // A side of 0 would read as no minimum and switch the shrinking off.
    d.Denominator = ScaleDenominator(width, height, std::max(1, fit.Width), std::max(1, fit.Height));
  } else {
    d.Denominator = ScaleDenominator(width, height, MinWidth, MinHeight);
  }
  if (!Run(d, ChooseOutput) || !Run(d, Start))
    throw fail();
  if (d.Info.output_components != 3)
    throw JpegError("JPEG error: unexpected colour layout");

  // Lives here rather than in a step, because a longjmp out of a step would skip its destructor.
  TRgbImage image(static_cast<int>(d.Info.output_width), static_cast<int>(d.Info.output_height));
  d.Target = &image;
  if (!Run(d, ReadRows) || !Run(d, Finish))
    throw fail();
  return image;
}

} // namespace quorvi::viewer

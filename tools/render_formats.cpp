/*
 * Keeps the output formats in one table and derives the lookups and word lists from it. A row is
 * found by extension or by format value; its open makes the surface and its encode ends the
 * drawing. The formats differ in when the sink is used: PNG hands it over in encode, while SVG and
 * PDF receive it on opening.
 */
#include "tools/render_formats.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace render {

namespace {

std::unique_ptr<CairoSurface> OpenImage(CairoSurface::ByteSink /*sink*/, int width, int height,
                                        int dpi) {
  return std::make_unique<CairoSurface>(width, height, dpi);  // encoded whole at the end
}

bool EncodePng(CairoSurface& surface, const CairoSurface::ByteSink& sink) {
  return surface.WritePngStream(sink);
}

bool FinishStream(CairoSurface& surface, const CairoSurface::ByteSink& /*sink*/) {
  return surface.Finish();  // a stream surface wrote into its sink as it was drawn
}

// Row order is the order in which help and messages list the formats.
const OutputFormat kFormats[] = {
    {Format::Png, "png", "PNG", "a", false, OpenImage, EncodePng},
    {Format::Svg, "svg", "SVG", "an", false, CairoSurface::CreateSvgStream, FinishStream},
    {Format::Pdf, "pdf", "PDF", "a", true, CairoSurface::CreatePdfStream, FinishStream},
};

std::string Join(const std::vector<std::string>& words, const char* last) {
  std::string joined;
  for (size_t i = 0; i < words.size(); ++i) {
    // With " or " as last, three words give "png, svg or pdf", two give "png or svg", and one
    // stands alone.
    if (i > 0) joined += i + 1 == words.size() ? last : ", ";
    joined += words[i];
  }
  return joined;
}

}  // namespace

const OutputFormat* FormatOfExtension(const std::string& extension) {
  std::string lower = extension;
  // Without the unsigned char cast, a negative char would be undefined behaviour in tolower.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  for (const OutputFormat& row : kFormats) {
    if (lower == row.extension) return &row;
  }
  return nullptr;
}

const OutputFormat& FormatRow(Format format) {
  const auto row = std::find_if(std::begin(kFormats), std::end(kFormats),
                                [format](const OutputFormat& r) { return r.format == format; });
  // Format::None has no row and ends up here, so callers test for it first.
  if (row == std::end(kFormats)) throw std::logic_error("no output format row");
  return *row;
}

std::string Extensions(const char* last) {
  std::vector<std::string> words;
  for (const OutputFormat& row : kFormats) words.push_back(std::string(".") + row.extension);
  return Join(words, last);
}

std::string FormatWords(const char* last) {
  std::vector<std::string> words;
  for (const OutputFormat& row : kFormats) words.push_back(row.extension);
  return Join(words, last);
}

std::string FormatNames(bool paged) {
  std::vector<std::string> words;
  for (const OutputFormat& row : kFormats) {
    if (row.paged == paged)
      words.push_back((words.empty() ? row.article + std::string(" ") : "") + row.name);
  }
  return Join(words, " or ");
}

}  // namespace render

// tessello-render's output formats, one row each: the extension of -o that
// picks it (and --format's word, where -o's has none), how the text goes
// onto it and its writer. The option parser, the help and the writing are
// all made from this table, so a format is added or changed here only.
#pragma once

#include <memory>
#include <string>

#include "platform/draw/surface_cairo.h"

namespace render {

enum class Format { None, Png, Svg, Pdf };  // None: no picture, a link list only

struct OutputFormat {
  Format format;
  const char* extension;  // of -o's file, lower case, without the dot; --format's word
  const char* name;       // as messages say it: "PNG"
  const char* article;    // before the name: "a" or "an"
  // Paged: as many pages of --page-height as the lines need, none split.
  // Otherwise one picture of --height, at most CairoSurface::kMaxSide tall.
  bool paged;
  // The surface to draw on, which writes into `sink` as it goes or when
  // encoded; null when cairo cannot make it. `height` is the page's when paged.
  std::unique_ptr<CairoSurface> (*open)(CairoSurface::ByteSink sink, int width, int height,
                                        int dpi);
  // Ends what was drawn and writes it out; false when it was not written whole.
  bool (*encode)(CairoSurface& surface, const CairoSurface::ByteSink& sink);
};

// Null for an extension (any case) that no format has; --format's word too.
const OutputFormat* FormatOfExtension(const std::string& extension);
// The row of a format other than None.
const OutputFormat& FormatRow(Format format);

// The extensions with their dots, joined by ", " and `last` before the last.
std::string Extensions(const char* last);
// The same without the dots, as --format takes them.
std::string FormatWords(const char* last);
// The formats that are paged (or not), named with the first one's article:
// "a PNG or SVG", "a PDF".
std::string FormatNames(bool paged);

}  // namespace render

// CairoSurface's targets: its own image, a borrowed context, SVG and PDF files
// or streams; reading pixels, writing PNG, ending pages and finishing. Must not
// depend on fontconfig, FreeType or the drawing calls (of the fonts it only
// makes and ends the surface's cache).
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/draw/cairo_fonts.h"
#include "platform/draw/surface_cairo.h"

namespace {

// Negative sizes become 0 and large ones stop at kMaxSide, so -5 gives 0.
int ClampDimension(int value) { return std::clamp(value, 0, CairoSurface::kMaxSide); }
int SaneDpi(int dpi) { return dpi > 0 ? dpi : 96; }

}  // namespace

// The clamped members, not the arguments, size the image, so the bounds AlphaAt checks match the
// pixels that exist. A new ARGB32 image starts fully transparent and stays so unless the
// background is White.
CairoSurface::CairoSurface(int width, int height, int dpi, Background background)
    : m_ownImage(true),
      m_width(ClampDimension(width)),
      m_height(ClampDimension(height)),
      m_dpi(SaneDpi(dpi)),
      m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  m_owned = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
  m_cr = cairo_create(m_owned);
  if (background == Background::White) {
    cairo_set_source_rgb(m_cr, 1, 1, 1);
    cairo_paint(m_cr);
  }
}

// Leaves m_owned unset, which is what lets Rebind accept this context and later ones.
CairoSurface::CairoSurface(cairo_t* context, int width, int height, int dpi)
    : m_dpi(SaneDpi(dpi)), m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  Rebind(context, width, height);
}

// Takes over the caller's reference to target. Sizes and dpi are stored as given, so callers
// correct them first; the scale lets drawing go on in pixels while the target counts in points.
CairoSurface::CairoSurface(cairo_surface_t* target, int width, int height, int dpi, double scale)
    : m_owned(target),
      m_width(width),
      m_height(height),
      m_dpi(dpi),
      m_fonts(std::make_unique<cairo_fonts::FontCache>()) {
  m_cr = cairo_create(target);
  cairo_scale(m_cr, scale, scale);
}

std::unique_ptr<CairoSurface> CairoSurface::Adopt(cairo_surface_t* target, int width, int height,
                                                  int dpi) {
  // cairo reports a failed creation through an error surface rather than a null pointer, and that
  // surface is released like any other.
  if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(target);
    return nullptr;
  }
  // At 96 dpi the scale is 72 / 96 = 0.75, so 96 pixels come out as 72 points, one inch.
  return std::unique_ptr<CairoSurface>(new CairoSurface(target, width, height, dpi, 72.0 / dpi));
}

std::unique_ptr<CairoSurface> CairoSurface::CreateSvg(const std::string& path, int width,
                                                      int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  // Vector targets are sized in points: 960 pixels at 96 dpi make 720. The corrected dpi is never
  // 0, so the division holds.
  return Adopt(cairo_svg_surface_create(path.c_str(), width * 72.0 / dpi, height * 72.0 / dpi),
               width, height, dpi);
}

std::unique_ptr<CairoSurface> CairoSurface::CreatePdf(const std::string& path, int width,
                                                      int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  return Adopt(cairo_pdf_surface_create(path.c_str(), width * 72.0 / dpi, height * 72.0 / dpi),
               width, height, dpi);
}

namespace {

// The closure is the address of a ByteSink, which must stay valid for as long as cairo may write.
// A false from the sink becomes a write error for cairo.
cairo_status_t WriteToSink(void* sink, const unsigned char* data, unsigned int length) {
  return (*static_cast<CairoSurface::ByteSink*>(sink))(data, length) ? CAIRO_STATUS_SUCCESS
                                                                     : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

std::unique_ptr<CairoSurface> CairoSurface::AdoptStream(VectorCreator create, ByteSink sink,
                                                        int width, int height, int dpi) {
  width = ClampDimension(width);
  height = ClampDimension(height);
  dpi = SaneDpi(dpi);
  // cairo's PDF writer drops some write errors (those inside its compressed
  // streams) and writes on, so the first refusal ends the writing here and is
  // remembered for Finish.
  auto refused = std::make_shared<bool>(false);
  // On the heap because cairo keeps this address: moving the unique_ptr into the surface later
  // leaves the ByteSink where it is.
  auto kept = std::make_unique<ByteSink>(
      [sink = std::move(sink), refused](const unsigned char* data, size_t size) {
        // Once refused, the short circuit keeps the caller's sink from being called again.
        if (*refused || !sink(data, size)) *refused = true;
        return !*refused;
      });
  auto surface =
      Adopt(create(kept.get(), width * 72.0 / dpi, height * 72.0 / dpi), width, height, dpi);
  // When Adopt fails it has already destroyed the cairo surface, so the sink can go at the end of
  // this function.
  if (surface) {
    surface->m_sink = std::move(kept);
    surface->m_sinkRefused = std::move(refused);
  }
  return surface;
}

std::unique_ptr<CairoSurface> CairoSurface::CreateSvgStream(ByteSink sink, int width, int height,
                                                            int dpi) {
  auto create = [](ByteSink* kept, double w, double h) {
    return cairo_svg_surface_create_for_stream(WriteToSink, kept, w, h);
  };
  return AdoptStream(create, std::move(sink), width, height, dpi);
}

std::unique_ptr<CairoSurface> CairoSurface::CreatePdfStream(ByteSink sink, int width, int height,
                                                            int dpi) {
  auto create = [](ByteSink* kept, double w, double h) {
    return cairo_pdf_surface_create_for_stream(WriteToSink, kept, w, h);
  };
  return AdoptStream(create, std::move(sink), width, height, dpi);
}

// The context goes before the target it refers to. Releasing the last reference to a stream target
// may still write its ending, which works because m_sink is a member and outlives this body.
CairoSurface::~CairoSurface() {
  m_current = nullptr;
  m_fonts.reset();
  if (m_cr) cairo_destroy(m_cr);
  if (m_owned) cairo_surface_destroy(m_owned);
}

void CairoSurface::Rebind(cairo_t* context, int width, int height) {
  if (m_owned) return;      // a surface of our own keeps its target
  if (m_cr) ShowWaiting();  // on the context it was drawn for
  // Referenced before the old context is released, so that rebinding to the same context cannot
  // free it in between.
  if (context) cairo_reference(context);
  if (m_cr) cairo_destroy(m_cr);
  m_cr = context;
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  if (m_batches > 0) AimBatch();  // a batch goes on on the new context
}

// AlphaAt does the range check, the flush and the test for missing data, so a result of 0 or more
// means the pixel can be read here.
COLORREF CairoSurface::PixelAt(int x, int y) const {
  const int alpha = AlphaAt(x, y);
  if (alpha < 0) return CLR_INVALID;
  const unsigned char* row =
      cairo_image_surface_get_data(m_owned) + y * cairo_image_surface_get_stride(m_owned);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * x, 4);
  // Premultiplied, so compositing over white adds what the alpha leaves.
  const int over = 255 - alpha;
  // With alpha 128 and a stored red of 64, over is 127 and red becomes 191; a fully transparent
  // pixel becomes 255 in each channel, white.
  return RGB(((argb >> 16) & 0xFF) + over, ((argb >> 8) & 0xFF) + over, (argb & 0xFF) + over);
}

// Gives 0 to 255, or -1 where there is no pixel to read: outside the bounds, or on a target that
// is not the surface's own image.
int CairoSurface::AlphaAt(int x, int y) const {
  if (!m_ownImage || x < 0 || y < 0 || x >= m_width || y >= m_height) return -1;
  // cairo requires a flush before its pixel memory is read directly.
  cairo_surface_flush(m_owned);
  const unsigned char* data = cairo_image_surface_get_data(m_owned);
  if (!data) return -1;
  std::uint32_t argb;
  // Each pixel is a 32-bit value in native byte order, so shifts on the copied integer find the
  // alpha on any machine. Rows are stride bytes apart, which may exceed 4 * width.
  std::memcpy(&argb, data + y * cairo_image_surface_get_stride(m_owned) + 4 * x, 4);
  return static_cast<int>(argb >> 24);
}

// Asks the context for its target instead of using m_owned, so a borrowed context that draws on an
// image can be written as PNG too. The pointer is borrowed from the context and must not be
// destroyed.
cairo_surface_t* CairoSurface::FlushedImage() const {
  if (!m_cr) return nullptr;
  cairo_surface_t* target = cairo_get_target(m_cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  cairo_surface_flush(target);
  return target;
}

bool CairoSurface::WritePng(const std::string& path) const {
  cairo_surface_t* image = FlushedImage();
  return image && cairo_surface_write_to_png(image, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool CairoSurface::WritePngStream(const ByteSink& sink) const {
  cairo_surface_t* image = FlushedImage();
  // The cast only fits the sink to cairo's void pointer. The PNG is written before the call
  // returns, so the sink need not live longer.
  return image && cairo_surface_write_to_png_stream(
                      image, WriteToSink, const_cast<ByteSink*>(&sink)) == CAIRO_STATUS_SUCCESS;
}

void CairoSurface::NextPage() {
  if (!m_cr) return;
  // What is waiting belongs to the page being ended, so it is drawn before the page is shown.
  ShowWaiting();
  cairo_show_page(m_cr);
}

// Call it last: cairo accepts no more drawing on a finished target, and with a borrowed context
// that target is the caller's.
bool CairoSurface::Finish() {
  if (!m_cr) return false;
  ShowWaiting();
  // Drawing errors are kept on the context, apart from the target's status read below.
  const bool drawn = cairo_status(m_cr) == CAIRO_STATUS_SUCCESS;
  cairo_surface_t* target = cairo_get_target(m_cr);
  cairo_surface_finish(target);
  // Read after finishing, since that step writes remaining output and the sink may refuse it.
  // Without a stream there is no flag, and this part counts as written.
  const bool written = !m_sinkRefused || !*m_sinkRefused;
  return drawn && written && cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
}

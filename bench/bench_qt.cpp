// Qt's benchmarks: QTextDocument with setHtml and its layout's document
// size, then drawContents into a QImage per tile. Runs on the offscreen
// platform, so no display is needed.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTextDocument>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "bench/bench_common.h"

namespace bench {

struct QtRuntime::Impl {
  std::unique_ptr<QGuiApplication> app;
};

QtRuntime::QtRuntime(int& argc, char** argv) : m_impl(std::make_unique<Impl>()) {
  // Before the application exists: it picks its platform when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  m_impl->app = std::make_unique<QGuiApplication>(argc, argv);
}

QtRuntime::~QtRuntime() = default;

namespace {

QFont BaseFont() { return QFont("Liberation Sans", 10); }

void SetResults(benchmark::State& state, const Input& input, double height) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(input.doc.ours.size()));
  state.counters["height"] = height;
}

// Laid out to the end: documentSize() finishes the layout.
double LayOut(QTextDocument& doc, const QString& html) {
  doc.setDefaultFont(BaseFont());
  doc.setDocumentMargin(0);  // the default 4-pixel margin would narrow the column
  doc.setTextWidth(kColumn);
  doc.setHtml(html);
  return doc.documentLayout()->documentSize().height();
}

void QtLayoutOnly(benchmark::State& state, const Input* input) {
  const QString html = QString::fromUtf8(input->doc.qt.data(), input->doc.qt.size());
  double height = 0;
  for (auto _ : state) {
    QTextDocument doc;
    height = LayOut(doc, html);
    benchmark::DoNotOptimize(height);
  }
  SetResults(state, *input, height);
}

QImage& TileQImage() {
  static QImage image = [] {
    QImage created(kColumn, kTileHeight, QImage::Format_ARGB32_Premultiplied);
    created.fill(Qt::white);
    return created;
  }();
  return image;
}

// One painter per tile on the reused image, translated so that the tile's
// rows land on it; drawContents draws what meets the tile's rectangle.
void PaintTiles(QTextDocument& doc, double height, QImage& image) {
  for (const Tile& tile : TilesOf(static_cast<int>(std::ceil(height)))) {
    QPainter painter(&image);
    painter.translate(0, -tile.top);
    doc.drawContents(&painter, QRectF(0, tile.top, kColumn, tile.height));
  }
}

void DumpQt(const Input& input, const QString& html) {
  const std::string path = DumpPath("qt", input);
  if (path.empty()) return;
  QImage image(kColumn, kDumpHeight, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QTextDocument doc;
  PaintTiles(doc, LayOut(doc, html), image);
  if (!image.save(QString::fromStdString(path))) {
    std::fprintf(stderr, "tessello-bench: cannot write %s\n", path.c_str());
  }
}

void QtPaint(benchmark::State& state, const Input* input) {
  const QString html = QString::fromUtf8(input->doc.qt.data(), input->doc.qt.size());
  QImage& image = TileQImage();
  double height = 0;
  for (auto _ : state) {
    QTextDocument doc;
    height = LayOut(doc, html);
    PaintTiles(doc, height, image);
    benchmark::DoNotOptimize(image.constBits());
  }
  SetResults(state, *input, height);
  DumpQt(*input, html);
}

}  // namespace

bool CheckQtFont() {
  const QFontInfo info(BaseFont());
  const std::string family = info.family().toStdString();
  const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  benchmark::AddCustomContext("qt_font", family);
  benchmark::AddCustomContext("qt_dpi", std::to_string(static_cast<int>(dpi + 0.5)));
  benchmark::AddCustomContext("qt_version", qVersion());
  benchmark::AddCustomContext("qt_platform", QGuiApplication::platformName().toStdString());
  if (family != "Liberation Sans") {
    std::fprintf(stderr, "tessello-bench: Qt resolved \"Liberation Sans\" to \"%s\"\n",
                 family.c_str());
    return false;
  }
  if (static_cast<int>(dpi + 0.5) != kDpi) {
    std::fprintf(stderr, "tessello-bench: Qt's logical dpi is %g, not %d\n", dpi, kDpi);
  }
  return true;
}

void RegisterQt() {
  for (const auto* inputs : {&Inputs(), &LongInputs(), &Utf8Inputs()}) {
    for (const Input& input : *inputs) {
      if (inputs == &Utf8Inputs() && !input.mixed) continue;  // the same text as in Inputs()
      benchmark::RegisterBenchmark(Name("layout", "qt", input).c_str(), QtLayoutOnly, &input)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark(Name("paint", "qt", input).c_str(), QtPaint, &input)
          ->Unit(benchmark::kMillisecond);
    }
  }
}

}  // namespace bench

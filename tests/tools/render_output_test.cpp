// The output side of tessello-render: files replaced whole, and cairo's
// writers streaming into a sink that may refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/draw/surface_cairo.h"
#include "tools/render_formats.h"
#include "tools/replacing_file.h"

namespace {

using render::ReplacingFile;
using render::WriteError;

// Gives each test a fresh folder under /tmp, so that Entries counts nothing but what the test and
// its ReplacingFile put there.
class ReplacingFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/replacing-file-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string Path(const char* name) const { return m_folder + "/" + name; }
  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
  // on.
  static void Write(ReplacingFile& file, const std::string& text) {
    ASSERT_TRUE(file.Write(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  }
  // Hidden ones too, such as a temporary left behind.
  std::ptrdiff_t Entries() const {
    return std::distance(std::filesystem::directory_iterator(m_folder),
                         std::filesystem::directory_iterator());
  }

  std::string m_folder;
};

TEST_F(ReplacingFileTest, CommitReplacesWholeAndKeepsTheMode) {
  const std::string target = Path("out.png");
  { std::ofstream(target) << "old"; }
  // An unusual mode, so that a match afterwards cannot come from the defaults for new files.
  chmod(target.c_str(), 0604);
  {
    // The block ends the file's life before the checks, so they see the folder as the destructor
    // leaves it.
    ReplacingFile file(target);
    Write(file, "new ");
    EXPECT_EQ(Read(target), "old");  // untouched until the commit
    Write(file, "content");
    file.Commit();
  }
  EXPECT_EQ(Read(target), "new content");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Entries(), 1);  // no temporary beside it
}

// Without Commit the destructor discards what was written. A target that did not exist is not
// created either, which the empty folder shows.
TEST_F(ReplacingFileTest, UncommittedLeavesNothingAndTheOldFileAsItWas) {
  const std::string target = Path("out.pdf");
  { ReplacingFile file(Path("new.pdf")); }
  EXPECT_EQ(Entries(), 0);
  { std::ofstream(target) << "old"; }
  {
    ReplacingFile file(target);
    Write(file, "half");
  }
  EXPECT_EQ(Read(target), "old");
  EXPECT_EQ(Entries(), 1);
}

// The constructor itself throws, so a bad target is known before anything is drawn. The message
// quotes the path and then gives the cause.
TEST_F(ReplacingFileTest, RefusesWhatIsNoRegularFile) {
  const struct {
    std::string target;
    const char* cause;
  } cases[] = {{m_folder, "not a regular file"},
               {"/dev/null", "not a regular file"},
               {Path("missing/out.png"), "No such file or directory"}};
  for (const auto& c : cases) {
    try {
      ReplacingFile file(c.target);
      // Reached only when the constructor did not throw.
      ADD_FAILURE() << c.target << " accepted";
    } catch (const WriteError& error) {
      EXPECT_NE(std::string(error.what()).find("'" + c.target + "': " + c.cause), std::string::npos)
          << error.what();
    }
  }
  EXPECT_EQ(Entries(), 0);
}

// A sink that keeps the bytes, or refuses after `limit` of them.
struct Sink {
  std::string bytes;
  size_t limit = SIZE_MAX;
  // The function holds a pointer to this Sink, so the Sink must outlive the surface that writes to
  // it; the tests declare it first for that reason.
  CairoSurface::ByteSink Into() {
    return [this](const unsigned char* data, size_t size) {
      // A block is taken whole or not at all: with a limit of 10, a block of 8 bytes is kept and a
      // next one of 4 is refused, leaving 8.
      if (bytes.size() + size > limit) return false;
      bytes.append(reinterpret_cast<const char*>(data), size);
      return true;
    };
  }
};

TEST(CairoStreams, PdfPagesAndPngGoThroughTheSink) {
  Sink pdf;
  {
    auto surface = CairoSurface::CreatePdfStream(pdf.Into(), 100, 50);
    ASSERT_NE(surface, nullptr);
    for (int page = 0; page < 3; ++page) {
      // Called between pages, not before the first, so three rounds give three pages and not four.
      if (page > 0) surface->NextPage();
      surface->FillSolidRect(RECT{0, 0, 100, 50}, RGB(0, 0, 255));
    }
    // Finish has to come before the bytes are checked, because the page tree with its /Count is
    // written at the end.
    EXPECT_TRUE(surface->Finish());
  }
  EXPECT_EQ(pdf.bytes.compare(0, 5, "%PDF-"), 0);
  EXPECT_NE(pdf.bytes.find("/Count 3"), std::string::npos);

  Sink png;
  CairoSurface image(10, 10);
  EXPECT_TRUE(image.WritePngStream(png.Into()));
  EXPECT_EQ(png.bytes.substr(0, 8), "\x89PNG\r\n\x1A\n");
}

// Creating the surface succeeds even when the sink will refuse; the failure is reported by Finish
// or WritePngStream. The limits make the refusal come at different points: 0 at the first byte, 10
// after the 8-byte PNG signature, 100 further into the PDF.
TEST(CairoStreams, ASinkThatRefusesFailsTheWriting) {
  Sink pdf;
  pdf.limit = 100;
  {
    auto surface = CairoSurface::CreatePdfStream(pdf.Into(), 100, 50);
    ASSERT_NE(surface, nullptr);
    surface->FillSolidRect(RECT{0, 0, 100, 50}, RGB(0, 0, 255));
    EXPECT_FALSE(surface->Finish());
  }
  Sink svg;
  svg.limit = 0;
  {
    auto surface = CairoSurface::CreateSvgStream(svg.Into(), 100, 50);
    ASSERT_NE(surface, nullptr);
    EXPECT_FALSE(surface->Finish());
  }
  Sink png;
  png.limit = 10;
  CairoSurface image(10, 10);
  EXPECT_FALSE(image.WritePngStream(png.Into()));
}

// Each format's row writes that format: an extension matched to the wrong
// writer would give the wrong bytes, or none.
TEST(OutputFormats, EachRowWritesItsFormatThroughTheSink) {
  const struct {
    render::Format format;
    const char* start;
  } cases[] = {{render::Format::Png, "\x89PNG\r\n\x1A\n"},
               {render::Format::Svg, "<?xml"},
               {render::Format::Pdf, "%PDF-"}};
  for (const auto& c : cases) {
    const render::OutputFormat& row = render::FormatRow(c.format);
    Sink sink;
    {
      // Both open and encode are handed the sink, so the test need not know which of the two
      // passes the bytes on for a given format.
      std::unique_ptr<CairoSurface> surface = row.open(sink.Into(), 20, 10, 96);
      ASSERT_NE(surface, nullptr) << row.name;
      surface->FillSolidRect(RECT{0, 0, 20, 10}, RGB(0, 0, 255));
      EXPECT_TRUE(row.encode(*surface, sink.Into())) << row.name;
    }
    EXPECT_EQ(sink.bytes.compare(0, std::strlen(c.start), c.start), 0) << row.name;
    // Compares addresses: the lookup must return this very row, not an equal copy.
    EXPECT_EQ(render::FormatOfExtension(row.extension), &row);

    Sink refusing;
    refusing.limit = 0;
    // Declared after the refusing sink, so it is destroyed first, while the sink it may still
    // write to exists.
    std::unique_ptr<CairoSurface> surface = row.open(refusing.Into(), 20, 10, 96);
    ASSERT_NE(surface, nullptr) << row.name;
    // The refusal must come back as false from encode, since open has already succeeded.
    EXPECT_FALSE(row.encode(*surface, refusing.Into())) << row.name;
  }
}

}  // namespace

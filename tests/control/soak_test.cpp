// The control running for a long time: 100,000 layouts and paints of the
// demo's sample, and 100,000 hover ticks under a moving mouse, with resident
// memory and open file descriptors flat from start to end.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/allocator_interface.h>
#endif

#include "app/sample_markup.h"
#include "control/markup_static.h"
#include "platform/window/host_headless.h"

namespace {

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSELLO_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TESSELLO_UNDER_ASAN 1
#endif

// Resident memory, in kilobytes. Under AddressSanitizer freed memory waits in
// a quarantine and resident memory grows regardless, so there the live heap
// is what is measured.
long ResidentKilobytes() {
#ifdef TESSELLO_UNDER_ASAN
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* folder = opendir("/proc/self/fd")) {
    while (readdir(folder)) ++count;
    closedir(folder);
  }
  return count;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWindowHost(&host);
    window = host.CreateWindowFor(WindowSpec{"static", "", WS_VISIBLE, 0, {0, 0, 400, 200}});
    control.SubclassWindow(window);
    control.m_strMarkup = kSampleMarkup;
  }
  void TearDown() override { SetWindowHost(nullptr); }

  void LayOutAndPaint() {
    control.m_bLaidOut = 0;
    control.InvalidateRect(nullptr, TRUE);
    host.PaintPending();
  }
  // Keeps what the host records from growing, so that only the control is measured.
  void ForgetRecords() {
    host.invalidations.clear();
    host.cursorChanges.clear();
    host.timerStarts.clear();
  }

  HeadlessHost host{HeadlessHost::Surfaces::Cairo};
  HWND window = nullptr;
  CMarkupStatic control;
};

TEST_F(Soak, HundredThousandLayoutsAndPaintsKeepMemoryAndDescriptorsFlat) {
  for (int i = 0; i < 1000; ++i) LayOutAndPaint();  // caches settle
  ForgetRecords();
  const long memoryBefore = ResidentKilobytes();
  const int descriptorsBefore = OpenDescriptors();
  for (int i = 0; i < 100000; ++i) {
    LayOutAndPaint();
    if (i % 1000 == 0) ForgetRecords();
  }
  const long memoryAfter = ResidentKilobytes();
  const int descriptorsAfter = OpenDescriptors();
  std::printf("layouts and paints: resident %ld kB -> %ld kB, descriptors %d -> %d\n", memoryBefore,
              memoryAfter, descriptorsBefore, descriptorsAfter);
  EXPECT_LT(memoryAfter - memoryBefore, 4096);
  EXPECT_EQ(descriptorsAfter, descriptorsBefore);
  EXPECT_EQ(control.m_painter.m_arrLinks.GetSize(), 1);
}

TEST_F(Soak, HundredThousandHoverTicksUnderAMovingMouseKeepMemoryFlat) {
  LayOutAndPaint();
  const RECT link = static_cast<CTextRun*>(control.m_painter.m_arrLinks[0])->m_rect;
  const POINT places[] = {{link.left + 1, link.top + 1},
                          {link.right, link.top},
                          {-5, -5},
                          {(link.left + link.right) / 2, (link.top + link.bottom) / 2},
                          {50, 10}};
  for (int i = 0; i < 1000; ++i) {
    host.SetCursorPos(places[i % 5]);
    host.Advance(100);
  }
  ForgetRecords();
  const long memoryBefore = ResidentKilobytes();
  const int descriptorsBefore = OpenDescriptors();
  int hovered = 0;
  for (int i = 0; i < 100000; ++i) {
    host.SetCursorPos(places[i % 5]);
    host.Advance(100);
    hovered += control.m_bOverLink ? 1 : 0;
    if (i % 1000 == 0) {
      ForgetRecords();
      host.PaintPending();
    }
  }
  const long memoryAfter = ResidentKilobytes();
  const int descriptorsAfter = OpenDescriptors();
  std::printf("hover ticks: resident %ld kB -> %ld kB, descriptors %d -> %d\n", memoryBefore,
              memoryAfter, descriptorsBefore, descriptorsAfter);
  EXPECT_EQ(hovered, 40000);  // two of the five places lie on the link
  EXPECT_LT(memoryAfter - memoryBefore, 1024);
  EXPECT_EQ(descriptorsAfter, descriptorsBefore);
}

}  // namespace

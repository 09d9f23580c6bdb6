/*
 * Takes fonts and regions through creation, selection and deletion, first as bare handles, then
 * through a surface and the CDC and CFont wrappers. A surface copies the font request when a font
 * is selected, so deleting the handle later leaves its measuring intact, though the handle can't
 * be selected again. Bare handles are deleted by the tests themselves, while a wrapper deletes its
 * handle when it goes out of scope. Where a CDC has two surfaces, selection reaches both and
 * queries go to the attribute one.
 */
#include "platform/draw/gdi.h"

#include <gtest/gtest.h>

#include "platform/core/rect.h"
#include "platform/draw/dc.h"
#include "platform/draw/surface_fixed.h"

namespace {

TEST(GdiHandles, FontRequestIsKeptUntilDeleted) {
  // The character set keeps only its low byte: 0x1FF is read back as 0xFF.
  HFONT font = CreateFontA(-13, 0, 0, 0, FW_BOLD, 1, 0, 0, 0x1FF, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, "Times New Roman");
  LogFont request;
  ASSERT_TRUE(GetFontRequest(font, &request));
  EXPECT_EQ(request.height, -13);
  EXPECT_EQ(request.weight, FW_BOLD);
  EXPECT_EQ(request.italic, 1);
  EXPECT_EQ(request.charSet, 0xFF);
  EXPECT_EQ(request.face, "Times New Roman");
  EXPECT_TRUE(DeleteObject(font));
  EXPECT_FALSE(GetFontRequest(font, &request));
  EXPECT_FALSE(DeleteObject(font));  // a second delete is refused, not a double free
}

TEST(GdiHandles, LongFacesAreCutAndNullFacesAreEmpty) {
  // The temporary string dies at the end of this statement, so the face must have been copied by
  // then. Of its 500 characters 31 are kept, which with a terminator fill the 32 of a GDI face
  // name.
  HFONT longFace =
      CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, std::string(500, 'x').c_str());
  HFONT noFace = CreateFontA(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  LogFont request;
  ASSERT_TRUE(GetFontRequest(longFace, &request));
  EXPECT_EQ(request.face.size(), 31u);
  // The request still holds the 31 characters of the long face, so an empty result shows that they
  // were overwritten.
  ASSERT_TRUE(GetFontRequest(noFace, &request));
  EXPECT_TRUE(request.face.empty());
  DeleteObject(longFace);
  DeleteObject(noFace);
}

TEST(GdiHandles, StockObjectsCannotBeDeleted) {
  HGDIOBJ stock = GetStockObject(SYSTEM_FONT);
  ASSERT_NE(stock, nullptr);
  EXPECT_FALSE(DeleteObject(stock));
  EXPECT_TRUE(IsFontHandle(stock));
  EXPECT_EQ(GetStockObject(12345), nullptr);
}

TEST(GdiHandles, RegionsAreNotFonts) {
  HRGN region = CreateRectRgn(1, 2, 3, 4);
  RECT rect;
  ASSERT_TRUE(GetRegionRect(region, &rect));
  EXPECT_EQ(rect.right, 3);
  EXPECT_FALSE(IsFontHandle(region));
  FixedSurface surface;
  // The cast forces a region past the type check, so the surface itself has to look at the
  // handle's kind and refuse it.
  EXPECT_EQ(surface.SelectFont(reinterpret_cast<HFONT>(region)), nullptr);
  DeleteObject(region);
}

TEST(Surface, SelectingADeletedFontChangesNothing) {
  FixedSurface surface;
  HFONT font = CreateFontA(-20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "A");
  // A new surface already has a stock font selected, so the first selection returns a handle that
  // can be put back later.
  HFONT stock = surface.SelectFont(font);
  ASSERT_NE(stock, nullptr);
  DeleteObject(font);  // deleted while selected: the surface keeps its own copy
  EXPECT_EQ(surface.TextExtent("ab", 2).cy, 25);
  // The refused selection returns null and leaves the deleted handle as the current one, which the
  // next selection hands back as the previous font.
  EXPECT_EQ(surface.SelectFont(font), nullptr);
  EXPECT_EQ(surface.SelectedFont(), font);
  EXPECT_EQ(surface.SelectFont(stock), font);
}

TEST(CDC, SelectObjectHandsBackThePreviousWrapper) {
  FixedSurface surface;
  CDC dc(&surface);
  CFont first, second;
  first.CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "First");
  second.CreateFont(-12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Second");
  // The stock font was never wrapped by the test, yet the CDC must supply a CFont for it, or the
  // usual save and restore would have nothing to select back.
  CFont* saved = dc.SelectObject(&first);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(static_cast<HFONT>(*saved), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(dc.SelectObject(&second), &first);
  EXPECT_EQ(dc.SelectObject(saved), &second);
  EXPECT_EQ(surface.SelectedFont(), GetStockObject(SYSTEM_FONT));
}

TEST(CDC, WithoutHandlesEverythingIsZero) {
  CDC dc;
  CFont font;
  font.CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "x");
  EXPECT_EQ(dc.SelectObject(&font), nullptr);
  const SIZE size = dc.GetTextExtent("abc", 3);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
  TEXTMETRICA metrics;
  // The 99 shows that a failing call still clears the structure, so callers don't read stale
  // metrics.
  metrics.tmAscent = 99;
  EXPECT_FALSE(dc.GetTextMetrics(&metrics));
  EXPECT_EQ(metrics.tmAscent, 0);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 0);
  RECT rect{0, 0, 10, 10};
  EXPECT_EQ(dc.DrawText("abc", 3, &rect, DT_SINGLELINE), 0);
  dc.FillSolidRect(&rect, 0);
  EXPECT_EQ(dc.SetTextColor(0), CLR_INVALID);
}

TEST(CDC, QueriesGoToTheAttributeHandle) {
  // The surfaces differ only in resolution, 72 against 120, so the answer tells which one was
  // asked.
  FixedSurface output(100, 100, 72), attributes(100, 100, 120);
  CDC dc;
  dc.SetOutputDC(&output);
  dc.SetAttribDC(&attributes);
  EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 120);
  CFont font;
  font.CreateFont(-40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "x");
  dc.SelectObject(&font);
  LogFont request;
  request.height = -40;
  EXPECT_EQ(dc.GetTextExtent("x", 1).cx, FixedSurface::AdvanceOf(request, 'x'));
  EXPECT_EQ(attributes.SelectedFont(), static_cast<HFONT>(font));
  EXPECT_EQ(output.SelectedFont(), static_cast<HFONT>(font));
  dc.SelectObject(static_cast<CFont*>(nullptr));
}

TEST(CGdiObject, DestructorDeletesItsHandle) {
  HFONT handle;
  {
    CFont font;
    font.CreateFont(-10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "x");
    handle = font;
    // While the wrapper lives, its handle leads back to it. The destructor must drop that entry
    // too, or a later lookup would return a dangling pointer.
    EXPECT_EQ(CGdiObject::FromHandlePermanent(handle), &font);
  }
  EXPECT_FALSE(IsFontHandle(handle));
  EXPECT_EQ(CGdiObject::FromHandlePermanent(handle), nullptr);
}

TEST(CDC, ClipBoxFollowsTheSelectedRegion) {
  FixedSurface surface(200, 100);
  CDC dc(&surface);
  RECT box;
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 200, 100}));
  CRgn region;
  // The region reaches to 300 but the surface ends at 200, so the clip box is the intersection of
  // the two.
  region.CreateRectRgn(10, 20, 300, 50);
  dc.SelectClipRgn(&region);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, (RECT{10, 20, 200, 50}));
  const RECT invalid{0, 0, 50, 30};
  // The device clip is a third limit: with the region's right and bottom at 200 and 50, the box
  // shrinks to 50 and 30. Removing the region afterwards leaves the device clip in force.
  surface.SetDeviceClip(&invalid);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, (RECT{10, 20, 50, 30}));
  dc.SelectClipRgn(nullptr);
  dc.GetClipBox(&box);
  EXPECT_EQ(box, invalid);
}

}  // namespace

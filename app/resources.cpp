/*
 * Describes the demo's dialogs, menu text and icon as values in code and registers them under
 * their identifiers. RegisterDemoResources has to run before the main dialog is constructed,
 * because that constructor already looks up the icon group. The icon's pixels are computed during
 * registration, not loaded.
 */
#include "app/resources.h"

#include "app/icon_art.h"
#include "app/resource.h"
#include "app/version_info.h"
#include "platform/core/string_table.h"
#include "platform/window/resources.h"
#include "platform/window/wnd.h"

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Positions and sizes are in dialog units, which scale with the font. Edit box and markup view
// span 7 to 313 of 320, which leaves a margin of 7 on both sides.
DialogTemplate DemoDialog() {
  return DialogTemplate{
      IDD_DEMO,
      320,
      231,
      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT,
      WS_EX_APPWINDOW,
      "Tessello Demo",
      8,
      "MS Sans Serif",
      {
          {"button", "OK", IDOK, 263, 210, 50, 14, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON},
          {"edit", "", IDC_MARKUP_EDIT, 7, 7, 306, 58,
           kChild | WS_BORDER | WS_TABSTOP | ES_MULTILINE},
          {"button", "&Repaint", IDC_REPAINT, 263, 192, 50, 14,
           kChild | WS_TABSTOP | BS_PUSHBUTTON},
          {"static", "Static", IDC_MARKUP_VIEW, 7, 70, 306, 112,
           kChild | WS_BORDER | WS_GROUP | SS_LEFT},
      }};
}

DialogTemplate AboutDialog() {
  // Entry 5 is LegalCopyright; the index counts on the order of kVersionStrings, so an entry
  // inserted before it would change the text shown.
  const char* copyright = kVersionStrings[5].value;
  return DialogTemplate{
      IDD_ABOUT,
      235,
      55,
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
      0,
      "About TesselloDemo",
      8,
      "MS Sans Serif",
      {
          {"static", "", IDC_STATIC, 11, 17, 20, 20, kChild | SS_ICON, IDI_APP},
          {"static", "TesselloDemo Version 1.1", IDC_STATIC, 40, 10, 119, 8,
           kChild | WS_GROUP | SS_LEFT | SS_NOPREFIX},
          {"static", copyright, IDC_STATIC, 40, 25, 119, 8, kChild | WS_GROUP | SS_LEFT},
          {"button", "OK", IDOK, 178, 7, 50, 14, kChild | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON},
      }};
}

// An image of the icon group, drawn from the icon's art.
IconImage IconOfSize(int size) {
  // At 32 px the art has five tiles of 6 px a side, at 16 px two of 7 px, both inside a 1 px
  // frame.
  return IconImage{size, size, icon_art::Rasterize(icon_art::ArtFor(size))};
}

}  // namespace

void RegisterDemoResources() {
  RegisterDialogTemplate(DemoDialog());
  RegisterDialogTemplate(AboutDialog());
  RegisterStringResource(IDS_ABOUT_MENU, "&About TesselloDemo...");
  RegisterIconGroup(IDI_APP, {IconOfSize(32), IconOfSize(16)});
}

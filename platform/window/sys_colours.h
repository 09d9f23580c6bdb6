// The colours of the platform's standard scheme, which a host answers for a
// system colour its desktop does not name. Plain values: must not depend on
// any host or window class.
#pragma once

#include "platform/core/wintypes.h"
#include "platform/window/messages.h"

// The dialog face (COLOR_BTNFACE) that dialogs and statics are painted on.
constexpr COLORREF kDialogFaceColour = RGB(240, 240, 240);

// White for the window background, black for its text, the dialog face for
// the rest.
constexpr COLORREF DefaultSysColor(int index) {
  return index == COLOR_WINDOW       ? RGB(255, 255, 255)
         : index == COLOR_WINDOWTEXT ? RGB(0, 0, 0)
                                     : kDialogFaceColour;
}

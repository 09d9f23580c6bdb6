// Resource and command identifiers of the demo.
#pragma once

constexpr unsigned IDD_ABOUT = 100;
constexpr unsigned IDS_ABOUT_MENU = 101;
constexpr unsigned IDD_DEMO = 102;
constexpr unsigned IDI_APP = 128;
constexpr int IDC_MARKUP_EDIT = 1000;
constexpr int IDC_REPAINT = 1001;
constexpr int IDC_MARKUP_VIEW = 1003;
constexpr unsigned IDM_ABOUT = 0x0010;
constexpr int IDC_STATIC = -1;

// OnSysCommand clears the low four bits before it compares, so an id such as 0x0012 would arrive
// there as 0x0010 and never match.
static_assert((IDM_ABOUT & 0xFFF0) == IDM_ABOUT,
              "window-menu commands keep their low four bits clear");
static_assert(IDM_ABOUT < 0xF000, "window-menu commands stay below the system commands");

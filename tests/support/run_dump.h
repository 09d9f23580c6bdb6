// Placed runs as text, one per line: "line [left,top,right,bottom] ascent
// align href hover 'text'", so that layout tests read like the layout. With
// the style asked for, face, point size, bold/italic/underline and colour
// stand after the ascent. Alignment 0, an empty link target, a clear hover
// flag and clear style flags are left out. In the text, CR, LF, tab and the
// backslash are escaped as \r, \n, \t and \\, every other byte below 0x20 or
// from 0x7F up as \xHH, so a dump is plain ASCII.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/text_run.h"

enum class RunDumpFields { Layout, LayoutAndStyle };

inline std::string EscapeDumpText(const std::string& text) {
  std::string out;
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\\') {
      out += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += ch;
    }
  }
  return out;
}

// "face" 11.25pt bold italic underline #RRGGBB
inline std::string DumpStyle(const CTextStyle& style) {
  std::ostringstream out;
  out << '"' << EscapeDumpText(style.m_strFace.str()) << "\" " << style.m_dPointSize << "pt";
  if (style.m_bBold) out << " bold";
  if (style.m_bItalic) out << " italic";
  if (style.m_bUnderline) out << " underline";
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(style.m_clrText),
                GetGValue(style.m_clrText), GetBValue(style.m_clrText));
  out << ' ' << colour;
  return out.str();
}

inline std::string DumpRun(const CTextRun& run, RunDumpFields fields = RunDumpFields::Layout) {
  std::ostringstream out;
  out << run.m_nLine << " [" << run.m_rect.left << "," << run.m_rect.top << "," << run.m_rect.right
      << "," << run.m_rect.bottom << "] " << run.m_nAscent;
  if (fields == RunDumpFields::LayoutAndStyle) out << ' ' << DumpStyle(run.m_style);
  if (run.m_nAlign) out << " align=" << int{run.m_nAlign};
  if (!run.m_strHref.IsEmpty()) out << " href=" << EscapeDumpText(run.m_strHref.str());
  if (run.m_bHover) out << " hover";
  out << " '" << EscapeDumpText(run.m_strText.str()) << "'\n";
  return out.str();
}

inline std::string DumpRuns(const CObArray& runs, RunDumpFields fields = RunDumpFields::Layout) {
  std::string dump;
  for (int i = 0; i < runs.GetSize(); ++i) {
    dump += DumpRun(*static_cast<const CTextRun*>(runs.GetAt(i)), fields);
  }
  return dump;
}

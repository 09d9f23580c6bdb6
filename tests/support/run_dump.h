// Placed runs as text, one per line: "line [left,top,right,bottom] ascent
// align href hover 'text'", so that layout tests read like the layout.
#pragma once

#include <sstream>
#include <string>

#include "engine/text_run.h"

inline std::string DumpRun(const CTextRun& run) {
  std::ostringstream out;
  out << run.m_nLine << " [" << run.m_rect.left << "," << run.m_rect.top << "," << run.m_rect.right
      << "," << run.m_rect.bottom << "] " << run.m_nAscent;
  if (run.m_nAlign) out << " align=" << run.m_nAlign;
  if (!run.m_strHref.IsEmpty()) out << " href=" << run.m_strHref.str();
  if (run.m_bHover) out << " hover";
  out << " '";
  for (char ch : run.m_strText.str()) {
    if (ch == '\r') {
      out << "\\r";
    } else if (ch == '\n') {
      out << "\\n";
    } else {
      out << ch;
    }
  }
  out << "'\n";
  return out.str();
}

inline std::string DumpRuns(const CObArray& runs) {
  std::string dump;
  for (int i = 0; i < runs.GetSize(); ++i) {
    dump += DumpRun(*static_cast<const CTextRun*>(runs.GetAt(i)));
  }
  return dump;
}

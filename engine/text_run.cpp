#include "engine/text_run.h"

#include <utility>

CTextStyle& SharedStyle::Edit() {
  if (m_style.IsNull()) m_style = Shared<CTextStyle>(Default());
  return m_style.Edit();
}

const CTextStyle& SharedStyle::Default() {
  static const CTextStyle style;
  return style;
}

CTextRun::CTextRun() : m_rect{0, 0, 0, 0}, m_nLine(0), m_nAscent(0), m_nAlign(0), m_bHover(0) {}

CTextRun::CTextRun(const CTextRun& other) : CTextRun(other, other.m_strText) {}

CTextRun::CTextRun(const CTextRun& other, SharedText text)
    : CObject(other),
      m_strText(std::move(text)),
      m_style(other.m_style),
      m_strHref(other.m_strHref),
      m_rect(other.m_rect),
      m_nLine(other.m_nLine),
      m_nAscent(other.m_nAscent),
      m_nAlign(other.m_nAlign),
      m_bHover(other.m_bHover) {}

CTextRun::~CTextRun() = default;

bool SameLink(const CTextRun& before, const CTextRun& after) {
  return !before.m_strHref.IsEmpty() && before.m_strHref == after.m_strHref;
}

void ClearObArray(CObArray& array) {
  for (int i = 0; i < array.GetSize(); ++i) delete array.GetAt(i);
  array.SetSize(0, -1);
}

CTextRun* RunPool::Add(const CTextRun& run, SharedText text) {
  if (m_used == 0 || m_blocks[m_used - 1].size() == kBlock) {
    if (m_used == m_blocks.size()) {
      // Made whole before the pool takes it: a block without its room would move its runs.
      std::vector<CTextRun> block;
      block.reserve(kBlock);
      m_blocks.push_back(std::move(block));
    }
    ++m_used;
  }
  return &m_blocks[m_used - 1].emplace_back(run, std::move(text));
}

void RunPool::Clear() {
  m_blocks.resize(m_used);
  for (std::vector<CTextRun>& block : m_blocks) block.clear();  // keeps its room
  m_used = 0;
}

CTextRun* NewRun(RunPool* pool, const CTextRun& run, SharedText text) {
  return pool ? pool->Add(run, std::move(text)) : new CTextRun(run, std::move(text));
}

// A piece of text in one style: the record that the tokenizer emits and that
// line layout places, its shared style, and the pool a layout keeps its
// pieces in. ClearObArray deletes the records an array holds.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "engine/shared_text.h"
#include "engine/text_style.h"
#include "platform/core/object.h"
#include "platform/core/rect.h"

// A style that the runs of one style share: the tokenizer makes one for
// each style it meets, and every run and piece in it points there. Reads as
// the style itself; Edit gives a style of this holder's own to change.
class SharedStyle {
 public:
  SharedStyle() = default;                                  // the default CTextStyle
  SharedStyle(const CTextStyle& style) : m_style(style) {}  // NOLINT: stands for the style
  explicit SharedStyle(Shared<CTextStyle> style) : m_style(std::move(style)) {}

  const CTextStyle& Get() const { return m_style.IsNull() ? Default() : m_style.Get(); }
  const CTextStyle& operator*() const { return Get(); }
  const CTextStyle* operator->() const { return &Get(); }
  operator const CTextStyle&() const { return Get(); }  // NOLINT
  CTextStyle& Edit();
  // One style object, so one font: cheaper than comparing the styles.
  bool SameAs(const SharedStyle& other) const { return m_style.SameAs(other.m_style); }

 private:
  static const CTextStyle& Default();
  Shared<CTextStyle> m_style;
};

// Final and inline: layout makes one for every piece it places, and a pool
// that clears its blocks destroys them without a virtual call.
class CTextRun final : public CObject {
 public:
  CTextRun() : m_rect{0, 0, 0, 0}, m_nLine(0), m_nAscent(0), m_nAlign(0), m_bHover(0) {}
  CTextRun(const CTextRun& other)
      : CTextRun(other, other.m_strText, 0, other.m_strText.GetLength()) {}
  // A copy of every field but the text, which is `text` instead: a piece of
  // a run holds a slice of the run's text.
  CTextRun(const CTextRun& other, SharedText text) : CTextRun(other, text, 0, text.GetLength()) {}
  // The same with the slice of `text` that Mid(first, count) cuts, made in
  // the record: layout makes every piece so, and a slice made first and
  // moved in would cost a copy through memory.
  CTextRun(const CTextRun& other, const SharedText& text, int first, int count)
      : CObject(other),
        m_strText(text.Mid(first, count)),
        m_style(other.m_style),
        m_strHref(other.m_strHref),
        m_rect(other.m_rect),
        m_nLine(other.m_nLine),
        m_nAscent(other.m_nAscent),
        m_nAlign(other.m_nAlign),
        m_bHover(other.m_bHover) {}
  CTextRun& operator=(const CTextRun& other) = delete;
  ~CTextRun() override = default;

  SharedText m_strText;
  SharedStyle m_style;
  // Non-empty: the run is a link. One pointer, as all the run's pieces repeat it.
  SharedString m_strHref;
  RECT m_rect;
  int m_nLine;
  // Narrow fields keep a placed piece at 64 bytes: the surfaces cap the em
  // size (at 2048 and 4096 pixels), so an ascent fits 16 bits, and an
  // alignment is one of a few small values.
  short m_nAscent;
  BYTE m_nAlign;  // 0 left, 1 centre, 2 right
  BYTE m_bHover;
};

// Two pieces next to each other are one link when both lead to the same
// target, however their style changes; text that is no link joins none.
bool SameLink(const CTextRun& before, const CTextRun& after);

// Deletes every non-null element through its virtual destructor, then empties the array.
void ClearObArray(CObArray& array);

// Runs kept side by side in blocks instead of one heap object each; arrays
// that list them only borrow them. A run stays where it is until Clear.
// A pool that dies leaves its blocks, emptied, to the pools that this thread
// makes next (see ~RunPool).
class RunPool {
 public:
  RunPool() = default;
  RunPool(const RunPool&) = delete;
  RunPool& operator=(const RunPool&) = delete;
  ~RunPool();

  // A run made from `args` as CTextRun's constructors take them, where it
  // stays. Inline: layout adds every piece here.
  template <class... Args>
  CTextRun* Add(Args&&... args) {
    if (m_next == m_end) NextBlock();
    CTextRun* added = new (m_next->bytes) CTextRun(std::forward<Args>(args)...);
    ++m_next;
    return added;
  }
  // Destroys the runs but keeps the blocks that held them for the runs that
  // come next: a painter lays out again on every resize, and memory it keeps
  // is not handed back to the system and faulted in afresh each time. Blocks
  // that the runs since the last Clear did not need go.
  void Clear();

  // Each block has room for kBlock runs and never grows, so that its runs
  // never move; large blocks cost one allocation for many runs and almost
  // nothing beside them.
  static constexpr size_t kBlock = 1024;
  // The most blocks that dead pools leave to this thread's next pools.
  static constexpr size_t kMostSpare = 512;  // 32 MB of runs
  // The blocks that this thread's next pools take before any new one.
  static size_t SpareBlocks();

  // Room for kBlock runs, which are made in it one after another.
  struct Slot {
    alignas(CTextRun) unsigned char bytes[sizeof(CTextRun)];
  };
  using Block = std::unique_ptr<Slot[]>;

 private:
  // Makes the next block, a spare one if there is one, the one that runs go to.
  void NextBlock();
  // Destroys every run; the blocks stay.
  void DestroyRuns();

  std::vector<Block> m_blocks;
  size_t m_used = 0;  // blocks from the first that hold runs; the rest are empty
  // The room left in the last block that holds runs: all blocks before it are full.
  Slot* m_next = nullptr;
  Slot* m_end = nullptr;
};

// A copy of `run` holding `text`: from the pool when there is one, else a
// heap object that the array's owner deletes.
inline CTextRun* NewRun(RunPool* pool, const CTextRun& run, SharedText&& text) {
  return pool ? pool->Add(run, std::move(text)) : new CTextRun(run, std::move(text));
}

// Appends a heap copy of `run` holding the slice of `text` that
// Mid(first, count) cuts to `array`, whose owner deletes it; deleted here
// when the append fails.
CTextRun* AppendNewRun(CObArray& array, const CTextRun& run, const SharedText& text, int first,
                       int count);

// The same copy, from the pool when there is one. Inline, the heap's way
// out of line: layout places every piece through it.
inline CTextRun* AppendRun(RunPool* pool, CObArray& array, const CTextRun& run,
                           const SharedText& text, int first, int count) {
  if (!pool) return AppendNewRun(array, run, text, first, count);
  CTextRun* added = pool->Add(run, text, first, count);
  array.Add(added);
  return added;
}

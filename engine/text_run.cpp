#include "engine/text_run.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

CTextStyle& SharedStyle::Edit() {
  if (m_style.IsNull()) m_style = Shared<CTextStyle>(Default());
  return m_style.Edit();
}

const CTextStyle& SharedStyle::Default() {
  static const CTextStyle style;
  return style;
}

bool SameLink(const CTextRun& before, const CTextRun& after) {
  return !before.m_strHref.IsEmpty() && before.m_strHref == after.m_strHref;
}

void ClearObArray(CObArray& array) {
  for (int i = 0; i < array.GetSize(); ++i) delete array.GetAt(i);
  array.SetSize(0, -1);
}

CTextRun* AppendNewRun(CObArray& array, const CTextRun& run, const SharedText& text, int first,
                       int count) {
  auto added = std::make_unique<CTextRun>(run, text, first, count);
  array.Add(added.get());
  return added.release();
}

namespace {

using Block = RunPool::Block;

// Set as the thread's store of spare blocks goes; plain, so that it can be
// read until the thread ends, also by pools that die after the store.
thread_local bool t_sparesGone = false;

struct SpareStore {
  std::vector<Block> blocks;  // taken from the back
  ~SpareStore() { t_sparesGone = true; }
};

// Null once the thread's store is gone: the pools of objects that outlive it
// (statics, thread-locals made before it) free their blocks themselves.
std::vector<Block>* Spares() {
  if (t_sparesGone) return nullptr;
  thread_local SpareStore store;
  return &store.blocks;
}

// A spare block when there is one: its pages are in memory already, where a
// new block's are faulted in afresh once the allocator has given a dead
// painter's back to the system.
Block SpareOrNewBlock() {
  std::vector<Block>* spares = Spares();
  if (spares && !spares->empty()) {
    Block block = std::move(spares->back());
    spares->pop_back();
    return block;
  }
  // Not value-initialized: a run is made in each slot before it is read.
  return Block(new RunPool::Slot[RunPool::kBlock]);
}

}  // namespace

// The store keeps the blocks of the last pool to die, so that a program
// that shows one document after another, or makes a painter per width, lays
// each out in the memory of the one before; after a huge document the next
// smaller one lets the rest go, and kMostSpare bounds it. Swapped in, not
// appended: a destructor must not allocate.
RunPool::~RunPool() {
  DestroyRuns();
  std::vector<Block>* spares = m_blocks.empty() ? nullptr : Spares();
  if (!spares) return;
  m_blocks.resize(std::min(kMostSpare, m_blocks.size()));
  // Taken from the back: the next pool's runs lie in the order of this
  // one's, as a new pool's would, which reading them front to back prefers.
  std::reverse(m_blocks.begin(), m_blocks.end());
  spares->swap(m_blocks);  // the older spares go with this pool
}

void RunPool::NextBlock() {
  // Made whole before the pool takes it, so that a failed allocation leaves
  // the pool as it was.
  if (m_used == m_blocks.size()) m_blocks.push_back(SpareOrNewBlock());
  m_next = m_blocks[m_used].get();
  m_end = m_next + kBlock;
  ++m_used;
}

// Every block before the last one used is full. CTextRun is final, so each
// run's destructor is called directly.
void RunPool::DestroyRuns() {
  for (size_t i = 0; i < m_used; ++i) {
    Slot* const first = m_blocks[i].get();
    Slot* const end = i + 1 == m_used ? m_next : first + kBlock;
    for (Slot* slot = first; slot != end; ++slot)
      std::launder(reinterpret_cast<CTextRun*>(slot->bytes))->~CTextRun();
  }
  m_used = 0;
  m_next = m_end = nullptr;
}

void RunPool::Clear() {
  const size_t used = m_used;
  DestroyRuns();
  m_blocks.resize(used);
}

size_t RunPool::SpareBlocks() {
  const std::vector<Block>* spares = Spares();
  return spares ? spares->size() : 0;
}

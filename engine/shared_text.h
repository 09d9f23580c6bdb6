// Values that many runs share instead of copying: a reference-counted holder,
// text as a slice of one such buffer, and text shared whole. The runs of a
// markup hold slices of the markup's own buffer, and only text that entity
// decoding changed lives in a buffer of its own; each piece a layout cuts
// from a run holds a slice (first byte, length) too, so a long text costs
// its length once. Counts are not atomic: like the runs that hold them, these
// values belong to one thread at a time. Depends on the platform core only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/cstring.h"

template <class T>
class SharedArena;

// The memory of nodes that an arena made side by side, and its count: one
// for each node alive in it and one for the arena while it makes nodes there.
struct SharedBlock {
  long live;
  static void Release(SharedBlock* block) {
    if (--block->live == 0) ::operator delete(block);
  }
  // Frees a dead node's memory: its own, from new, when `offset` is 0, else
  // its share of the block that holds it `offset` bytes in. Out of line:
  // nodes die far less often than holders go.
  static void Free(void* node, std::uint32_t offset);
};

// One value and the number of holders; the last holder to go deletes it.
template <class T>
class Shared {
 public:
  Shared() = default;
  // A copy goes straight into the node: a value taken by value first would
  // be copied twice when it has no move of its own.
  explicit Shared(const T& value) : m_node(new Node{1, 0, value}) {}
  explicit Shared(T&& value) : m_node(new Node{1, 0, std::move(value)}) {}
  Shared(const Shared& other) : m_node(other.m_node) {
    if (m_node) ++m_node->holders;
  }
  Shared(Shared&& other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
  Shared& operator=(Shared other) noexcept {
    std::swap(m_node, other.m_node);
    return *this;
  }
  ~Shared() {
    if (m_node && --m_node->holders == 0) Drop(m_node);
  }

  bool IsNull() const { return m_node == nullptr; }
  // Whether both hold the same value object, not merely equal values.
  bool SameAs(const Shared& other) const { return m_node == other.m_node; }
  // Not null.
  const T& Get() const { return m_node->value; }
  // Not null. The value every holder sees, for the one writer that only ever
  // appends to it, so that what the others read stays as it was.
  T& InPlace() { return m_node->value; }
  // Not null. A value of this holder's own: copied first when it is shared.
  T& Edit() {
    if (m_node->holders > 1) *this = Shared(m_node->value);
    return m_node->value;
  }

 private:
  friend class SharedArena<T>;
  struct Node {
    // Half a word, so that the offset beside it costs a node nothing: each
    // holder takes 8 bytes of its own, so a count that wrapped would need
    // 32 GB of holders.
    std::uint32_t holders;
    // Where the node lies in the block that an arena made it in; 0 for a
    // heap object of its own.
    std::uint32_t offset;
    T value;
  };
  explicit Shared(Node* node) : m_node(node) {}
  static void Drop(Node* node) {
    const std::uint32_t offset = node->offset;
    node->~Node();
    SharedBlock::Free(node, offset);
  }
  Node* m_node = nullptr;
};

// Makes the nodes of many small values side by side in blocks, one
// allocation for many: the tokenizer makes a style for every colour it
// meets and a target for every link, which one heap node each made the
// allocator's work a large part of a dense layout's. The values are Shared
// values as any: they outlive the arena, and a block goes with the last of
// its nodes (a value held long keeps its whole block). Like the counts,
// the values of one arena belong to one thread at a time.
template <class T>
class SharedArena {
 public:
  SharedArena() = default;
  SharedArena(const SharedArena&) = delete;
  SharedArena& operator=(const SharedArena&) = delete;
  ~SharedArena() {
    if (m_block) SharedBlock::Release(m_block);
  }

  Shared<T> Make(const T& value) {
    const std::uint32_t offset = NextOffset();
    return Made(new (At(offset)) Node{1, offset, value});
  }
  Shared<T> Make(T&& value) {
    const std::uint32_t offset = NextOffset();
    return Made(new (At(offset)) Node{1, offset, std::move(value)});
  }

 private:
  using Node = typename Shared<T>::Node;
  // A few nodes first, so that a small markup's few values take little;
  // then larger blocks, so that many take few allocations.
  static constexpr size_t kFirstBlock = 4;
  static constexpr size_t kLargestBlock = 128;
  // The nodes follow the count, each aligned as a node.
  static constexpr size_t kHeader =
      (sizeof(SharedBlock) + alignof(Node) - 1) / alignof(Node) * alignof(Node);
  static_assert(alignof(Node) <= alignof(std::max_align_t), "operator new aligns the block");

  // Where the next node goes, in a new block when this one is full.
  std::uint32_t NextOffset() {
    if (m_made == m_room) NextBlock();
    return static_cast<std::uint32_t>(kHeader + m_made * sizeof(Node));
  }
  void* At(std::uint32_t offset) const {
    return reinterpret_cast<unsigned char*>(m_block) + offset;
  }
  // Counted only once made: a value whose copy throws leaves its room unused.
  Shared<T> Made(Node* node) {
    ++m_made;
    ++m_block->live;
    return Shared<T>(node);
  }
  void NextBlock() {
    const size_t room = m_room == 0 ? kFirstBlock : std::min(m_room * 2, kLargestBlock);
    SharedBlock* const block = new (::operator new(kHeader + room * sizeof(Node))) SharedBlock{1};
    if (m_block) SharedBlock::Release(m_block);
    m_block = block;
    m_room = room;
    m_made = 0;
  }

  SharedBlock* m_block = nullptr;
  size_t m_room = 0;  // nodes in the block
  size_t m_made = 0;  // nodes made in it
};

// Read-only text, shared on copy. Reads as a CString reads: positions out of
// range clamp and reading past the end gives 0. The bytes are not
// terminated; View() reads them in place, str() or a CString copy gives a
// string of its own.
class SharedText {
 public:
  SharedText() = default;
  SharedText(const char* text);     // NOLINT: implicit like CString; null gives empty
  SharedText(const CString& text);  // NOLINT
  SharedText(std::string text);     // NOLINT: taken over, not copied, when moved in
  // count bytes of buffer from first, which the buffer holds. Inline, as
  // are the slices: layout cuts one for each piece it places.
  SharedText(Shared<std::string> buffer, int first, int count)
      : m_buffer(count > 0 ? std::move(buffer) : Shared<std::string>()),
        m_first(count > 0 ? first : 0),
        m_length(std::max(count, 0)) {}

  int GetLength() const { return m_length; }
  bool IsEmpty() const { return m_length == 0; }
  char GetAt(int index) const;
  char operator[](int index) const { return GetAt(index); }
  // GetLength() bytes, not terminated.
  const char* Bytes() const { return m_buffer.IsNull() ? "" : m_buffer.Get().data() + m_first; }
  // The bytes in place, for readers that need no string of their own.
  std::string_view View() const { return std::string_view(Bytes(), static_cast<size_t>(m_length)); }
  std::string str() const { return std::string(View()); }
  operator CString() const { return CString(Bytes(), m_length); }  // NOLINT: a copy

  // As CString's, with the same clamping; the slices share this text's buffer.
  int Find(const char* sub, int start = 0) const;
  SharedText Left(int count) const { return Mid(0, count); }
  SharedText Mid(int first) const { return Mid(first, m_length); }
  SharedText Mid(int first, int count) const {
    first = std::clamp(first, 0, m_length);
    count = std::clamp(count, 0, m_length - first);
    return SharedText(m_buffer, m_first + first, count);
  }

  // Becomes whole.Mid(first, count). A slice of the buffer this text holds
  // already only moves its bounds, without touching the buffer's count:
  // the tokenizer's run takes the next slice of the markup at every run.
  void TakeMid(const SharedText& whole, int first, int count) {
    first = std::clamp(first, 0, whole.m_length);
    count = std::clamp(count, 0, whole.m_length - first);
    if (count == 0 || !m_buffer.SameAs(whole.m_buffer)) {
      *this = whole.Mid(first, count);
      return;
    }
    m_first = whole.m_first + first;
    m_length = count;
  }

  friend bool operator==(const SharedText& a, const SharedText& b);
  friend bool operator==(const SharedText& a, const char* b);
  friend bool operator==(const SharedText& a, const CString& b);
  friend bool operator!=(const SharedText& a, const SharedText& b) { return !(a == b); }
  friend bool operator!=(const SharedText& a, const char* b) { return !(a == b); }
  friend bool operator!=(const SharedText& a, const CString& b) { return !(a == b); }

 private:
  Shared<std::string> m_buffer;
  int m_first = 0;
  int m_length = 0;
};

// The bytes as they are, for test messages.
std::ostream& operator<<(std::ostream& out, const SharedText& text);

// Read-only text shared whole on copy, in one pointer: for a value that many
// pieces repeat, such as a link's target, where a slice's first byte and
// length would double what each piece pays for it. The one pointer leads to
// a slice, so that the tokenizer's targets cost a small node each and their
// bytes lie side by side in its buffer. Reads as SharedText does.
class SharedString {
 public:
  SharedString() = default;
  SharedString(SharedText text);      // NOLINT: stands for the text
  SharedString(const char* text);     // NOLINT: implicit like CString; null gives empty
  SharedString(const CString& text);  // NOLINT
  SharedString(std::string text);     // NOLINT: taken over, not copied, when moved in
  // The text's node made by `arena`.
  SharedString(SharedText text, SharedArena<SharedText>& arena);

  int GetLength() const { return static_cast<int>(View().size()); }
  bool IsEmpty() const { return View().empty(); }
  const char* Bytes() const { return View().data(); }
  std::string_view View() const {
    return m_text.IsNull() ? std::string_view("", 0) : m_text.Get().View();
  }
  std::string str() const { return std::string(View()); }
  operator CString() const { return CString(str()); }  // NOLINT: a copy
  // Whether both hold the same string object: then they are equal, cheaply.
  bool SameAs(const SharedString& other) const { return m_text.SameAs(other.m_text); }

  friend bool operator==(const SharedString& a, const SharedString& b) {
    return a.SameAs(b) || a.View() == b.View();
  }
  friend bool operator==(const SharedString& a, const char* b) {
    return b ? a.View() == std::string_view(b) : a.IsEmpty();
  }
  friend bool operator==(const SharedString& a, const CString& b) { return a.View() == b.str(); }
  friend bool operator!=(const SharedString& a, const SharedString& b) { return !(a == b); }
  friend bool operator!=(const SharedString& a, const char* b) { return !(a == b); }
  friend bool operator!=(const SharedString& a, const CString& b) { return !(a == b); }

 private:
  Shared<SharedText> m_text;  // null when empty
};

std::ostream& operator<<(std::ostream& out, const SharedString& text);

// Text appended here stays where it is; each append gives the slice holding
// it. The buffer is a chain of blocks: a block is never reallocated, a new
// one starts when the last is full, and each lives while a slice holds it.
// The tokenizer writes the text that entity decoding changed into one.
class TextBuffer {
 public:
  // Room for `firstBlock` bytes before a second block is needed.
  explicit TextBuffer(size_t firstBlock = kBlock) : m_room(firstBlock) {}
  SharedText Append(const char* text, size_t count);

 private:
  // Small enough that a markup with one entity wastes little, large enough
  // that text full of entities takes few allocations.
  static constexpr size_t kBlock = 4096;
  Shared<std::string> m_block;
  size_t m_room;  // the capacity of the next block
};

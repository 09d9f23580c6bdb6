/*
 * Keeps fonts and regions in one process-wide table and gives out numbers cast to pointer types as
 * their handles. The create calls fill a GdiEntry and add it; queries reach it through With, which
 * runs a callback only on a live entry, and DeleteObject frees its slot. Stock fonts never enter
 * the table: their handles are their own small numbers and their requests are built on demand, so
 * they have no owner and are not counted as live objects.
 */
#include "platform/draw/gdi_objects.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// isFont decides which of font and rect has meaning; left at its default, the entry is a region.
struct GdiEntry {
  bool isFont = false;
  LogFont font;
  RECT rect;
  void* owner = nullptr;  // the wrapper object holding the handle, if any
};

// Handles are numbers, never addresses, so a stale handle cannot reach freed
// memory: a slot's number and its generation, which grows each time the slot
// is reused. Slots are recycled, so making and deleting a font allocates
// nothing. Drawing belongs to the one GUI thread, so the table takes no lock.
class HandleTable {
 public:
  // Uses the most recently freed slot first and grows the table only when none is free.
  std::uintptr_t Add(GdiEntry entry) {
    std::uint32_t index;
    if (m_free.empty()) {
      index = static_cast<std::uint32_t>(m_slots.size());
      m_slots.emplace_back();
    } else {
      index = m_free.back();
      m_free.pop_back();
    }
    Slot& slot = m_slots[index];
    // Replaces the whole entry, owner included, so a reused slot keeps nothing of its former
    // object.
    slot.entry = std::move(entry);
    slot.live = true;
    ++m_live;
    return IdOf(index, slot.generation);
  }
  bool Remove(std::uintptr_t id) {
    Slot* slot = Find(id);
    if (!slot) return false;
    slot->live = false;
    // Makes all copies of the old handle stale at once. The first object has handle 0x100001000;
    // once it is deleted, the next one in that slot gets 0x200001000.
    ++slot->generation;
    m_free.push_back(static_cast<std::uint32_t>(IndexOf(id)));
    --m_live;
    return true;
  }
  size_t Size() const { return m_live; }
  // False means either a dead handle or a reader that refused the entry. The reader holds a
  // reference into m_slots, so it must not add objects: growth would move the entry under it.
  template <typename F>
  bool With(std::uintptr_t id, F&& reader) {
    Slot* slot = Find(id);
    return slot && reader(slot->entry);
  }

 private:
  struct Slot {
    GdiEntry entry;
    std::uint32_t generation = 1;
    bool live = false;
  };
  static constexpr std::uintptr_t kFirst = 0x1000;  // below lie the stock objects

  static std::uintptr_t IdOf(std::uint32_t index, std::uint32_t generation) {
    // The generation fills the upper 32 bits and the index, shifted up by kFirst, the lower ones,
    // so this needs a 64-bit uintptr_t.
    return (static_cast<std::uintptr_t>(generation) << 32) | (index + kFirst);
  }
  static std::uintptr_t IndexOf(std::uintptr_t id) { return (id & 0xFFFFFFFFu) - kFirst; }
  Slot* Find(std::uintptr_t id) {
    // Null and the stock numbers stop here, before IndexOf would wrap below zero.
    if ((id & 0xFFFFFFFFu) < kFirst) return nullptr;
    const std::uintptr_t index = IndexOf(id);
    if (index >= m_slots.size()) return nullptr;
    Slot& slot = m_slots[index];
    // The generation alone is not enough: Remove has already raised it, so a free slot matches the
    // handle it will give out next.
    return slot.live && slot.generation == (id >> 32) ? &slot : nullptr;
  }

  std::vector<Slot> m_slots;
  std::vector<std::uint32_t> m_free;
  size_t m_live = 0;
};

HandleTable& Table() {
  // Built on first use, so objects can be created even during static initialization.
  static HandleTable table;
  return table;
}

std::uintptr_t IdOf(const void* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

template <typename H>
H HandleOf(std::uintptr_t id) {
  return reinterpret_cast<H>(id);
}

// Any number but SYSTEM_FONT gets the GUI font, so callers test IsStockFont first. In the
// platform's convention a negative height asks for character height, not cell height.
LogFont StockFont(int which) {
  LogFont font;
  font.height = which == SYSTEM_FONT ? -16 : -11;
  font.weight = which == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
  font.face = which == SYSTEM_FONT ? "System" : "MS Sans Serif";
  return font;
}

bool IsStockFont(std::uintptr_t id) { return id == SYSTEM_FONT || id == DEFAULT_GUI_FONT; }

}  // namespace

bool operator==(const LogFont& a, const LogFont& b) {
  // Faces compare byte by byte, so "Arial" and "arial" are different requests.
  return a.height == b.height && a.width == b.width && a.escapement == b.escapement &&
         a.orientation == b.orientation && a.weight == b.weight && a.italic == b.italic &&
         a.underline == b.underline && a.strikeOut == b.strikeOut && a.charSet == b.charSet &&
         a.outPrecision == b.outPrecision && a.clipPrecision == b.clipPrecision &&
         a.quality == b.quality && a.pitchAndFamily == b.pitchAndFamily && a.face == b.face;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LogFont request;
  request.height = height;
  request.width = width;
  request.escapement = escapement;
  request.orientation = orientation;
  request.weight = weight;
  // The casts keep the low byte: 1 stays 1, but 256 becomes 0.
  request.italic = static_cast<BYTE>(italic);
  request.underline = static_cast<BYTE>(underline);
  request.strikeOut = static_cast<BYTE>(strikeOut);
  request.charSet = static_cast<BYTE>(charSet);
  request.outPrecision = static_cast<BYTE>(outPrecision);
  request.clipPrecision = static_cast<BYTE>(clipPrecision);
  request.quality = static_cast<BYTE>(quality);
  request.pitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Face names are at most 31 bytes, as the platform's font request holds them.
  if (face) request.face.assign(face, strnlen(face, 31));
  return CreateFontIndirect(request);
}

// Equal requests are not shared: each call makes a new handle that needs its own DeleteObject.
HFONT CreateFontIndirect(const LogFont& request) {
  GdiEntry entry;
  entry.isFont = true;
  entry.font = request;
  return HandleOf<HFONT>(Table().Add(std::move(entry)));
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  GdiEntry entry;
  // The edges are stored as given, neither ordered nor checked for emptiness.
  entry.rect = RECT{left, top, right, bottom};
  return HandleOf<HRGN>(Table().Add(std::move(entry)));
}

HGDIOBJ GetStockObject(int which) {
  return IsStockFont(static_cast<std::uintptr_t>(which)) ? HandleOf<HGDIOBJ>(which) : nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  // A second delete of the same handle also gives FALSE, because Remove no longer finds its
  // generation.
  if (!object || IsStockFont(IdOf(object))) return FALSE;
  return Table().Remove(IdOf(object)) ? TRUE : FALSE;
}

// A null request only asks whether the handle is a font, which is how IsFontHandle uses it. On
// false the request is left untouched.
bool GetFontRequest(HFONT font, LogFont* request) {
  const std::uintptr_t id = IdOf(font);
  if (IsStockFont(id)) {
    if (request) *request = StockFont(static_cast<int>(id));
    return true;
  }
  return Table().With(id, [request](const GdiEntry& entry) {
    if (!entry.isFont) return false;
    if (request) *request = entry.font;
    return true;
  });
}

bool GetRegionRect(HRGN region, RECT* rect) {
  return Table().With(IdOf(region), [rect](const GdiEntry& entry) {
    if (entry.isFont) return false;
    if (rect) *rect = entry.rect;
    return true;
  });
}

size_t LiveObjectCount() { return Table().Size(); }

// The owner is only stored, never followed or deleted here; passing null clears it.
bool SetObjectOwner(HGDIOBJ object, void* owner) {
  return Table().With(IdOf(object), [owner](GdiEntry& entry) {
    entry.owner = owner;
    return true;
  });
}

void* ObjectOwner(HGDIOBJ object) {
  // Stays null for a dead or stock handle, so null does not tell these from a live handle without
  // a wrapper.
  void* owner = nullptr;
  Table().With(IdOf(object), [&owner](const GdiEntry& entry) {
    owner = entry.owner;
    return true;
  });
  return owner;
}

bool IsFontHandle(HGDIOBJ object) { return GetFontRequest(static_cast<HFONT>(object), nullptr); }
bool IsRegionHandle(HGDIOBJ object) { return GetRegionRect(static_cast<HRGN>(object), nullptr); }

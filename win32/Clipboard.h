#pragma once
// The clipboard's data, format by format: the one way a block of bytes goes onto the clipboard,
// and a copy of everything the clipboard holds that can be put back later.

#include <windows.h>

#include <cstddef>
#include <vector>

#include "win32/Handles.h"

namespace quilvex::win32 {

// Puts `size` bytes as `format` on the clipboard, which this thread has open. The memory is this
// function's until the clipboard has taken it. False when it cannot be had or the clipboard
// refuses it.
bool PutClipboardBlock(UINT format, const void* bytes, std::size_t size) noexcept;

// A copy of the clipboard's content, taken while this thread has it open, put back later into
// the emptied clipboard. What can be kept: every format whose data is a memory block (text in
// every form, rich text, HTML, file lists, device-independent pictures, the formats programs
// register for themselves, their privacy markers among them), bitmaps and enhanced metafiles.
// What cannot, and is left out: formats that only their owner can draw or free (owner display,
// the private and GDI-object ranges), palettes, old-style metafile pictures (Windows makes them
// again from an enhanced metafile), and data whose owner fails to make it when asked. The
// formats that Windows makes from others (the ANSI and OEM forms of a Unicode text, a bitmap from
// a device-independent picture) are left for Windows to make again.
class ClipboardCopy {
 public:
  static ClipboardCopy Take();
  // False when nothing at all could be put back.
  bool PutBack() const;
  bool Empty() const { return formats_.empty(); }

 private:
  enum class Kind { kMemory, kBitmap, kEnhMetafile };
  struct Format {
    UINT format;
    Kind kind;
    std::vector<unsigned char> bytes;  // kMemory
    UniqueBitmap bitmap;               // kBitmap
    UniqueEnhMetafile metafile;        // kEnhMetafile
  };
  std::vector<Format> formats_;
};

}  // namespace quilvex::win32

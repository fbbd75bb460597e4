#include "win32/Clipboard.h"

#include <algorithm>
#include <cstring>

namespace quilvex::win32 {

bool PutClipboardBlock(UINT format, const void* bytes, std::size_t size) noexcept {
  UniqueGlobal block = GlobalCopy(bytes, size);
  if (!block)
    return false;
  // On success the clipboard owns the block; on failure it is still ours to free.
  if (!::SetClipboardData(format, block.Get()))
    return false;
  block.Release();
  return true;
}

namespace {

bool Listed(const std::vector<UINT>& formats, UINT format) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// Whether Windows makes `format` from another one listed before it (it lists the formats it
// makes after the ones they are made from).
bool MadeBySystem(const std::vector<UINT>& before, UINT format) {
  switch (format) {
    case CF_TEXT:
    case CF_OEMTEXT:
      return Listed(before, CF_UNICODETEXT) || Listed(before, CF_TEXT) ||
             Listed(before, CF_OEMTEXT);
    case CF_UNICODETEXT:
      return Listed(before, CF_TEXT) || Listed(before, CF_OEMTEXT);
    case CF_BITMAP:
    case CF_DIB:
    case CF_DIBV5:
      return Listed(before, CF_BITMAP) || Listed(before, CF_DIB) || Listed(before, CF_DIBV5);
    default:
      return false;
  }
}

// Formats whose handle is not a memory block, or means something only to the program that owns
// the clipboard.
bool CannotBeKept(UINT format) {
  return format == CF_OWNERDISPLAY || format == CF_PALETTE || format == CF_METAFILEPICT ||
         format == CF_DSPMETAFILEPICT || format == CF_DSPBITMAP || format == CF_DSPENHMETAFILE ||
         (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST) ||
         (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST);
}

}  // namespace

ClipboardCopy ClipboardCopy::Take() {
  ClipboardCopy copy;
  std::vector<UINT> listed;
  for (UINT format = ::EnumClipboardFormats(0); format != 0;
       format = ::EnumClipboardFormats(format)) {
    const bool skip = CannotBeKept(format) || MadeBySystem(listed, format);
    listed.push_back(format);
    if (skip)
      continue;
    // Asking for the data makes the owner render what it offered on request.
    HANDLE data = ::GetClipboardData(format);
    if (!data)
      continue;
    Format kept{format, Kind::kMemory, {}, {}, {}};
    if (format == CF_BITMAP) {
      kept.kind = Kind::kBitmap;
      kept.bitmap.Reset(static_cast<HBITMAP>(::CopyImage(data, IMAGE_BITMAP, 0, 0, 0)));
      if (!kept.bitmap)
        continue;
    } else if (format == CF_ENHMETAFILE) {
      kept.kind = Kind::kEnhMetafile;
      kept.metafile.Reset(::CopyEnhMetaFileW(static_cast<HENHMETAFILE>(data), nullptr));
      if (!kept.metafile)
        continue;
    } else {
      const SIZE_T size = ::GlobalSize(data);
      const void* bytes = ::GlobalLock(data);
      if (!bytes)
        continue;
      kept.bytes.assign(static_cast<const unsigned char*>(bytes),
                        static_cast<const unsigned char*>(bytes) + size);
      ::GlobalUnlock(data);
    }
    copy.formats_.push_back(std::move(kept));
  }
  return copy;
}

bool ClipboardCopy::PutBack() const {
  bool any = formats_.empty();
  for (const Format& f : formats_) {
    switch (f.kind) {
      case Kind::kMemory:
        any = PutClipboardBlock(f.format, f.bytes.data(), f.bytes.size()) || any;
        break;
      case Kind::kBitmap:
        // The clipboard takes the handle itself: it gets a copy, and the kept one stays ours.
        if (UniqueBitmap b{
                static_cast<HBITMAP>(::CopyImage(f.bitmap.Get(), IMAGE_BITMAP, 0, 0, 0))};
            b && ::SetClipboardData(f.format, b.Get())) {
          b.Release();
          any = true;
        }
        break;
      case Kind::kEnhMetafile:
        if (UniqueEnhMetafile m{::CopyEnhMetaFileW(f.metafile.Get(), nullptr)};
            m && ::SetClipboardData(f.format, m.Get())) {
          m.Release();
          any = true;
        }
        break;
    }
  }
  return any;
}

}  // namespace quilvex::win32

#pragma once
// What the settings operations need of the settings window: the slot rows, the method box and
// the current language. The window implements it; the host tests drive the operations with a fake.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Slots.h"

namespace quilvex {

class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  virtual bool HasSlotRow(int slot) = 0;  // the row's text box and hotkey box exist
  virtual std::u16string SlotText(int slot) = 0;
  virtual void SetSlotText(int slot, const std::u16string& text) = 0;
  virtual ShortCut SlotHotKey(int slot) = 0;                    // as the hotkey box reports it
  virtual void SetSlotHotKey(int slot, std::int64_t code) = 0;  // the box keeps the low 16 bits
  virtual int MethodIndex() = 0;                                // Method.ItemIndex (-1: none)
  virtual void SetMethodIndex(int index) = 0;
  virtual void SetMethodTag(int tag) = 0;
  virtual void SetLoading(bool loading) = 0;
  virtual void MarkSaved(bool saved) = 0;
  virtual std::int32_t CurrentLanguageId() = 0;
  virtual void SetCurrentLanguage(std::int32_t lcid) = 0;  // may throw Error
  virtual void UpdateLanguageTexts() = 0;
  virtual std::u16string Constant(std::u16string_view name) = 0;  // named-constant lookup
};

}  // namespace quilvex

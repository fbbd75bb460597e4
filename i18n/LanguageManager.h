#pragma once
// The language manager: the built-in text constants and their current texts, the list of
// language files found beside the executable, the current language, and the switch between
// languages that re-applies the window's translatable properties.
//
// Language identifiers are Windows locale identifiers (LCIDs). Index 0 of the language list is
// always the built-in English (1033); indexes 1..n are the registered files in the order their
// LCID was first registered.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileSystem.h"

namespace quilvex {

// What a language switch sets: the window's translatable properties, by their IDs
// (i18n/Properties.h). For Method.Items (kPropMethodItems) the text is the whole list, its lines
// joined by CR LF. Implementations should not throw: a switch has already taken effect when the
// properties are applied.
class ITranslationTarget {
 public:
  virtual ~ITranslationTarget() = default;
  virtual void ApplyProperty(int id, const std::u16string& text) = 0;
};

class LanguageManager {
 public:
  static constexpr std::int32_t kDefaultLanguage = 1033;

  // Reads the built-in constants from the DKLANG_CONSTS stream (i18n/ConstantsStream.h); their
  // texts become both the built-in and the current texts. Throws Error when the stream is
  // malformed, and then changes nothing.
  void LoadConstants(std::string_view streamBytes);

  // The current text of a constant, found by name without regard to case; "" when unknown.
  std::u16string Constant(std::u16string_view name) const;

  // Enters the language files of `folder` that match `mask` into the language list, in listing
  // order: a file whose LANGID is missing, 0 or not a number is no language; 1033 is recognised
  // and adds nothing; an LCID already listed keeps its place and takes the later file. Only the
  // parameter lines are read. A file that cannot be read or decoded, or holds more than
  // kMaxReadFileBytes, is passed over, and the files after it are still entered. Returns how many
  // files had a language ID.
  int RegisterLanguageFiles(IFileSystem& fs, const std::u16string& folder,
                            const std::u16string& mask);

  // n + 1: the built-in language and the n registered ones.
  int LanguageCount() const;
  // 1033 for index 0, else the LCID of entry `index`. Throws Error for an index out of range.
  std::int32_t LanguageId(int index) const;
  // The English language name of LanguageId(index) (i18n/LcidNames.h).
  std::u16string LanguageName(int index) const;
  // The file of entry `index` (1..n); "" for index 0. Throws Error for an index out of range.
  std::u16string LanguageFile(int index) const;

  std::int32_t CurrentLanguageId() const { return current_; }

  // Switches to the language `lcid`: the built-in one when lcid is 1033 or not listed, else the
  // listed file, read afresh now. Nothing is applied when the target is already current.
  // Otherwise the constants change first (built-in texts for English; for a file, the constants
  // it names, the others keep their current texts), then every translatable property is applied
  // to `target` (the file's text, else the built-in one). Throws Error when the file cannot be
  // read, holds more than kMaxReadFileBytes, or is rejected, and then changes nothing.
  void SetCurrentLanguage(std::int32_t lcid, IFileSystem& fs, ITranslationTarget& target);

 private:
  struct ConstantText {
    std::u16string name;
    std::u16string builtIn;
    std::u16string current;
  };
  struct Entry {
    std::int32_t lcid;
    std::u16string path;
  };

  ConstantText* FindConstant(std::u16string_view name);
  const ConstantText* FindConstant(std::u16string_view name) const;

  std::vector<ConstantText> constants_;
  std::vector<Entry> languages_;
  std::int32_t current_ = kDefaultLanguage;
};

}  // namespace quilvex

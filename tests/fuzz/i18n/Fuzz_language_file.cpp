// Fuzzes the language-file reader: any bytes either read or raise quilvex::Error (anything else
// is a finding), and what is read survives writing it back and reading it again.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/Error.h"
#include "i18n/LanguageFile.h"
#include "i18n/LanguageManager.h"

namespace {

using namespace quilvex;

bool HasLoneSurrogate(std::u16string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
        s[i + 1] <= 0xDFFF) {
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

// The language manager over one file, as the program uses it.
class OneFile : public IFileSystem {
 public:
  explicit OneFile(std::string_view bytes) : bytes_(bytes) {}
  bool FileExists(const std::u16string&) override { return true; }
  std::string ReadFile(const std::u16string&) override { return std::string(bytes_); }
  void WriteFile(const std::u16string&, std::string_view) override {}
  std::vector<std::u16string> ListFiles(const std::u16string&, const std::u16string&) override {
    return {u"C:\\x.lng"};
  }

 private:
  std::string_view bytes_;
};

class NoTarget : public ITranslationTarget {
 public:
  void ApplyProperty(int, const std::u16string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::optional<std::int32_t> langId;
  try {
    langId = ReadLanguageId(bytes);
  } catch (const Error&) {
  }
  std::optional<LanguageFileContent> parsed;
  try {
    parsed = ParseLanguageFile(bytes);
  } catch (const Error&) {
  }
  // The parameter scan and the full reading agree on the language whenever both read the file.
  if (langId && parsed && *langId != parsed->langId)
    std::abort();
  // The start-up scan reads only the first part of a file: whenever that part settles the
  // language, it settles it as the whole file does, read either way.
  for (const size_t cut : {size / 3, size / 2, size - size / 4, size}) {
    try {
      const auto fromHead = ReadLanguageIdFromHead(bytes.substr(0, cut), cut == size);
      if (fromHead && ((langId && *fromHead != *langId) || (parsed && *fromHead != parsed->langId)))
        std::abort();
    } catch (const Error&) {
    }
  }
  if (!parsed)
    return 0;
  const LanguageFileContent& content = *parsed;

  // Written back (as the template writer writes) and read again, the content is the same.
  bool comparable = true;
  for (const auto& [id, text] : content.properties)
    comparable = comparable && !HasLoneSurrogate(text);
  for (const auto& c : content.constants)
    comparable = comparable && !HasLoneSurrogate(c.text) && !HasLoneSurrogate(c.name);
  for (const auto& p : content.parameters)
    comparable = comparable && !HasLoneSurrogate(p.text) && !HasLoneSurrogate(p.name);
  if (comparable) {
    const auto again = ParseLanguageFile(
        WriteLanguageFile({}, content.parameters, content.properties, content.constants));
    if (again.properties != content.properties || again.constants != content.constants ||
        again.langId != content.langId)
      std::abort();
  }

  OneFile fs(bytes);
  NoTarget target;
  LanguageManager manager;
  try {
    manager.RegisterLanguageFiles(fs, u"C:\\", u"*.lng");
    manager.SetCurrentLanguage(content.langId, fs, target);
    manager.SetCurrentLanguage(LanguageManager::kDefaultLanguage, fs, target);
  } catch (const Error&) {
  }
  return 0;
}

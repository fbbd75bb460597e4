#include "i18n/LanguageManager.h"

#include <cstdint>

#include "base/Error.h"
#include "base/Swallowed.h"
#include "base/Unicode.h"
#include "i18n/ConstantsStream.h"
#include "i18n/LanguageFile.h"
#include "i18n/LcidNames.h"
#include "i18n/Properties.h"

namespace quilvex {

namespace {

// Constant names are identifiers, so comparing them without regard to case needs only ASCII.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return EqualAsciiNoCase(a, b);
}

}  // namespace

void LanguageManager::LoadConstants(std::string_view streamBytes) {
  const ConstantsStream stream = ReadConstantsStream(streamBytes);
  std::vector<ConstantText> constants;
  constants.reserve(stream.entries.size());
  for (const auto& e : stream.entries)
    constants.push_back({e.name, e.text, e.text});
  constants_ = std::move(constants);
}

LanguageManager::ConstantText* LanguageManager::FindConstant(std::u16string_view name) {
  for (auto& c : constants_) {
    if (EqualNoCase(c.name, name))
      return &c;
  }
  return nullptr;
}

const LanguageManager::ConstantText* LanguageManager::FindConstant(std::u16string_view name) const {
  for (const auto& c : constants_) {
    if (EqualNoCase(c.name, name))
      return &c;
  }
  return nullptr;
}

std::u16string LanguageManager::Constant(std::u16string_view name) const {
  const auto* c = FindConstant(name);
  return c ? c->current : std::u16string();
}

namespace {

// The LANGID of a file from its parameter lines alone. They come first, so the file is read from
// its start in growing parts until they are complete: a large file (or anything else named like a
// language file) costs a few kilobytes, not its whole size.
std::int32_t RegisteredLanguageId(IFileSystem& fs, const std::u16string& path) {
  constexpr std::size_t kFirstPart = std::size_t{64} * 1024;
  for (std::size_t part = kFirstPart;; part = part > SIZE_MAX / 4 ? SIZE_MAX : part * 4) {
    const std::string head = fs.ReadFileHead(path, part);
    if (auto id = ReadLanguageIdFromHead(head, head.size() < part))
      return *id;
  }
}

}  // namespace

int LanguageManager::RegisterLanguageFiles(IFileSystem& fs, const std::u16string& folder,
                                           const std::u16string& mask) {
  int found = 0;
  for (const auto& path : fs.ListFiles(folder, mask)) {
    // The listing may be older than the file: one removed since is passed over. So is one that
    // cannot be read or decoded, or is larger than a language file can be (it could never be
    // shown): the files after it are still registered.
    std::int32_t lcid = 0;
    try {
      if (!fs.FileExists(path) || fs.FileSize(path) > kMaxReadFileBytes)
        continue;
      lcid = RegisteredLanguageId(fs, path);
    } catch (const Error&) {
      NoteSwallowed("LanguageManager::RegisterLanguageFiles");
      continue;
    }
    if (lcid == 0)
      continue;
    ++found;
    // The built-in English cannot be replaced by a file.
    if (lcid == kDefaultLanguage)
      continue;
    bool listed = false;
    for (auto& e : languages_) {
      if (e.lcid == lcid) {
        e.path = path;
        listed = true;
        break;
      }
    }
    if (!listed)
      languages_.push_back({lcid, path});
  }
  return found;
}

int LanguageManager::LanguageCount() const {
  return static_cast<int>(languages_.size()) + 1;
}

std::int32_t LanguageManager::LanguageId(int index) const {
  if (index < 0 || index >= LanguageCount())
    throw Error(u"List index out of bounds (" + IntToText(index) + u")");
  return index == 0 ? kDefaultLanguage : languages_[static_cast<size_t>(index) - 1].lcid;
}

std::u16string LanguageManager::LanguageName(int index) const {
  return LanguageNameOf(LanguageId(index));
}

std::u16string LanguageManager::LanguageFile(int index) const {
  LanguageId(index);  // range check
  return index == 0 ? std::u16string() : languages_[static_cast<size_t>(index) - 1].path;
}

void LanguageManager::SetCurrentLanguage(std::int32_t lcid, IFileSystem& fs,
                                         ITranslationTarget& target) {
  const Entry* entry = nullptr;
  if (lcid != kDefaultLanguage) {
    for (const auto& e : languages_) {
      if (e.lcid == lcid)
        entry = &e;
    }
  }
  // Everything that can fail happens before any state changes: the file is read and parsed in
  // full first (afresh at every switch, so an edited file takes effect without a restart).
  LanguageFileContent file;
  if (entry)
    file = ParseLanguageFile(fs.ReadFileWithinLimit(entry->path));
  const std::int32_t targetId = entry ? entry->lcid : kDefaultLanguage;
  if (targetId == current_)
    return;

  current_ = targetId;
  if (!entry) {
    for (auto& c : constants_)
      c.current = c.builtIn;
  } else {
    for (const auto& t : file.constants) {
      // Names the program does not use are accepted and ignored.
      if (auto* c = FindConstant(t.name))
        c->current = t.text;
    }
  }
  for (const auto& p : kTranslatableProperties) {
    auto it = file.properties.find(p.id);
    target.ApplyProperty(p.id,
                         it != file.properties.end() ? it->second : std::u16string(p.builtInText));
  }
}

}  // namespace quilvex

#pragma once
// A hotkey host that behaves like the system's global atom table (reference counts, the lowest
// free number handed out again once an atom is gone) and its hotkey table, shared with other
// programs (one registration per combination, whoever holds it). What a real system would punish
// (an atom given back once too often, a registration under identifier 0, a release of nothing)
// is recorded as a fault.

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/HotKeys.h"
#include "engine/ShortCut.h"

namespace quilvex::test {

class FakeHotKeyHost : public IHotKeyHost {
 public:
  struct Atom {
    std::u16string name;
    int refs;
  };
  std::map<std::uint16_t, Atom> atoms;
  std::map<std::int32_t, HotKeyCombo> registrations;                // this program's
  std::set<std::pair<std::uint32_t, std::uint16_t>> otherPrograms;  // modifiers, key
  std::vector<std::string> faults;
  std::u16string throwingName;  // AddAtom of this name throws
  bool failAtoms = false;       // AddAtom answers 0
  int addCalls = 0;
  int registerCalls = 0;

  std::uint16_t AddAtom(const std::u16string& name) override {
    ++addCalls;
    if (name == throwingName)
      throw std::runtime_error("atom table gone");
    if (failAtoms)
      return 0;
    for (auto& [value, atom] : atoms) {
      if (atom.name == name) {
        ++atom.refs;
        return value;
      }
    }
    std::uint16_t value = 0xC000;  // the lowest free number, as a fresh table hands it out
    while (atoms.count(value))
      ++value;
    atoms[value] = {name, 1};
    return value;
  }
  void DeleteAtom(std::uint16_t value) override {
    auto it = atoms.find(value);
    if (it == atoms.end()) {
      faults.push_back("DeleteAtom of a free atom " + std::to_string(value));
      return;
    }
    if (--it->second.refs == 0)
      atoms.erase(it);
  }
  bool Register(std::int32_t id, std::uint32_t modifiers, std::uint16_t key) override {
    ++registerCalls;
    if (id == 0)
      faults.push_back("Register under identifier 0");
    if (registrations.count(id) || otherPrograms.count({modifiers, key}))
      return false;
    for (const auto& [other, combo] : registrations) {
      if (combo == HotKeyCombo{key, modifiers})
        return false;
    }
    registrations[id] = {key, modifiers};
    return true;
  }
  void Unregister(std::int32_t id) override {
    if (!registrations.erase(id))
      faults.push_back("Unregister of no registration " + std::to_string(id));
  }

  // Another program registers the combination of `code` (until otherPrograms is cleared).
  void HoldElsewhere(ShortCut code) {
    const HotKeyCombo c = ShortCutToHotKey(code);
    otherPrograms.insert({c.modifiers, c.key});
  }

  // The identifier the system would post for a combination, or 0.
  std::int32_t IdFor(ShortCut code) const {
    const HotKeyCombo combo = ShortCutToHotKey(code);
    for (const auto& [id, c] : registrations) {
      if (c == combo)
        return id;
    }
    return 0;
  }
};

}  // namespace quilvex::test

#pragma once
// Windows keeps a program from typing into, or sending most messages to, a program that runs with
// higher rights (an elevated one, started "as administrator"): synthesized keys and WM_CHAR are
// dropped without a word, WM_SETTEXT and WM_PASTE are refused with "access denied". The insertion
// then seems dead. This decides when to tell the user: once per target process, when its
// integrity level is above the program's own, or when a send to it was refused.

#include <cstdint>
#include <optional>
#include <set>
#include <utility>

#include "engine/Ports.h"

namespace quilvex {

// Whether the system keeps `target` from this program (of level `own`): the process refused the
// program even the right to read its level, or both levels are known and the target's is higher.
// An unknown level says nothing: a process whose token cannot be read for another reason is not
// taken for an elevated one.
bool IsProtectedFrom(const TargetProcess& target, std::optional<std::uint32_t> own);

class ProtectedTargetNotice {
 public:
  // Before a delivery to `target`: true (tell the user now) when this target process has not been
  // told of yet and either both levels are known and the target's is higher, or the process
  // refused this program the right to read its level.
  bool BeforeDelivery(const TargetProcess& target, std::optional<std::uint32_t> own);

  // After a send to `target` was refused: true when this target process has not been told of
  // yet, whatever the levels said.
  bool AfterRefusal(const TargetProcess& target);

 private:
  bool FirstTime(const TargetProcess& target);

  // The processes told of: id and start time.
  std::set<std::pair<std::uint32_t, std::uint64_t>> told_;
};

}  // namespace quilvex

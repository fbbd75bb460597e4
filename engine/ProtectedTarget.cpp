#include "engine/ProtectedTarget.h"

namespace quilvex {

bool ProtectedTargetNotice::FirstTime(const TargetProcess& target) {
  if (target.id == 0)
    return false;  // nothing in front: nobody to tell of
  return told_.insert({target.id, target.started}).second;
}

bool ProtectedTargetNotice::BeforeDelivery(const TargetProcess& target,
                                           std::optional<std::uint32_t> own) {
  // A process that refuses this program even the limited query is protected from it, whatever
  // its level. Otherwise an unknown level says nothing: a process whose token cannot be read for
  // another reason is not taken for an elevated one. The refusal of a send still tells.
  if (target.refusesQuery)
    return FirstTime(target);
  if (!own || !target.integrity || *target.integrity <= *own)
    return false;
  return FirstTime(target);
}

bool ProtectedTargetNotice::AfterRefusal(const TargetProcess& target) {
  return FirstTime(target);
}

}  // namespace quilvex

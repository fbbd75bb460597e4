#include "engine/ProtectedTarget.h"

namespace quilvex {

bool ProtectedTargetNotice::FirstTime(const TargetProcess& target) {
  if (target.id == 0)
    return false;  // nothing in front: nobody to tell of
  return told_.insert({target.id, target.started}).second;
}

bool IsProtectedFrom(const TargetProcess& target, std::optional<std::uint32_t> own) {
  // A process that refuses this program even the limited query is protected from it, whatever
  // its level.
  if (target.refusesQuery)
    return true;
  return own && target.integrity && *target.integrity > *own;
}

bool ProtectedTargetNotice::BeforeDelivery(const TargetProcess& target,
                                           std::optional<std::uint32_t> own) {
  // The refusal of a send still tells where the levels say nothing.
  return IsProtectedFrom(target, own) && FirstTime(target);
}

bool ProtectedTargetNotice::AfterRefusal(const TargetProcess& target) {
  return FirstTime(target);
}

}  // namespace quilvex

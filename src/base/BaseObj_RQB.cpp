/*
 * Default answers for value objects: shared version, own address, empty hook.
 */
#include "base/BaseObj_RQB.h"

#include "base/IntObj_RQB.h"

IntObj_RQB BaseObj_RQB::GetVersion() const {
    return IntObj_RQB(base::kValueObjVersion);
}

BaseObj_RQB* BaseObj_RQB::AsBase() {
    return this;
}

void BaseObj_RQB::ReservedHook() {}

/*
 * Holds the out-of-line definition of the edit interface's virtual destructor.
 */
#include "platform/EditControl.h"

namespace platform {

IEditControl::~IEditControl() = default;

} // namespace platform

// status.h - the one status type of the tools: the one of the libraries
// below them (tavrin_status.h), with TAVRIN_RETURN_IF_ERROR.
#ifndef TAVRIN_TOOLS_CORE_STATUS_H_
#define TAVRIN_TOOLS_CORE_STATUS_H_

#include "tavrin_status.h"

namespace tavrin::tools {

using Status = ::tavrin::Status;

}  // namespace tavrin::tools

#endif  // TAVRIN_TOOLS_CORE_STATUS_H_

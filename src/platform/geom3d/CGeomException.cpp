/*
 * Turns an error code into the exception's message: fixed wording for kParallel, the bare number
 * for other codes.
 */
#include "platform/geom3d/CGeomException.h"

#include <string>

namespace {

std::string MessageOf(int code) {
    if (code == CGeomException::kParallel) {
        return "geometry: the directions are parallel";
    }
    return "geometry: error " + std::to_string(code);
}

} // namespace

CGeomException::CGeomException(int code) : std::runtime_error(MessageOf(code)), m_code(code) {}

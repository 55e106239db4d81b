/*
 * Hands out movie backends, from a replaceable factory when one is set and from Qt Multimedia
 * otherwise.
 */
#include "platform/media/MovieBackend.h"

#include "platform/media/QtMovieBackend.h"

#include <utility>

namespace platform::media {

namespace {

MovieBackendFactory& Factory() {
    static MovieBackendFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<IMovieBackend> MakeMovieBackend() {
    if (Factory()) {
        return Factory()();
    }
    return std::make_unique<QtMovieBackend>();
}

ScopedMovieBackendFactory::ScopedMovieBackendFactory(MovieBackendFactory factory)
    : m_previous(std::exchange(Factory(), std::move(factory))) {}

ScopedMovieBackendFactory::~ScopedMovieBackendFactory() {
    // Nested scopes must end in reverse order, so that each puts back the factory it found.
    Factory() = std::move(m_previous);
}

} // namespace platform::media

#pragma once
// The GL call layer made current on this thread, the analogue of GL's own current context: scene
// code draws through gl::Api(), which keeps its argument-free Draw signatures. A per-thread
// value, not an application pointer.

class IGLApi;

namespace gl {

// The API made current on this thread, or an API that does nothing (and answers 0) when none is.
[[nodiscard]] IGLApi& Api();
// Whether an API other than the no-op one is current.
[[nodiscard]] bool HasCurrentApi();

// Makes api current for its lifetime and puts the previous one back; scopes nest.
class CScopedCurrentApi {
public:
    explicit CScopedCurrentApi(IGLApi& api);
    ~CScopedCurrentApi();
    CScopedCurrentApi(const CScopedCurrentApi&) = delete;
    CScopedCurrentApi& operator=(const CScopedCurrentApi&) = delete;

private:
    IGLApi* m_previous;
};

} // namespace gl

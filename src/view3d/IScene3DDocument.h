#pragma once
// What the 3D scene asks of the document it shows: the document implements it, tests fake it.

class IScene3DDocument {
public:
    virtual ~IScene3DDocument() = default;
    // True when the GPS track of that test id holds samples; ids without a track answer false.
    [[nodiscard]] virtual bool HasGpsSamples(int testId) const = 0;
};

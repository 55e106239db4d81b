#pragma once
// The user profile as the tests see it: display attributes of measures by channel name. Handed
// to every test at construction and kept, never owned; a test may have none (null).

#include <string>

class IMisura;

class IProfile {
public:
    virtual ~IProfile();

    // The measure registered under the channel name, or null; no side effect. The profile keeps
    // ownership of the result.
    virtual IMisura* FindMeasure(const std::string& channelName) const = 0;
};

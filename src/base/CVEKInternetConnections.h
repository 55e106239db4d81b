#pragma once
// The update check's connection class. Only its parsed command line is here yet: the base
// library deletes arrays of them; the update check fills the class in.

#include <string>
#include <vector>

class CVEKInternetConnections {
public:
    // One parsed line of the update-check command file.
    struct UpdatingCommand {
        virtual ~UpdatingCommand() = default;

        int type = 0;
        int wordCount = 0;
        std::vector<std::string> words;
    };
};

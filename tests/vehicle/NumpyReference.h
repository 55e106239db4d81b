#pragma once
// The numpy reference of the vehicle calculators (reference/vehicle_reference.py), run by
// Debian's python3 on inputs written to a temporary folder; its results read back. Numbers go
// both ways through std::to_chars and std::from_chars, whatever the locale.

#include <map>
#include <string>
#include <vector>

namespace vehicletest {

class CNumpyReference {
public:
    // Settings as "key value" lines, series one value a line.
    void Set(const std::string& key, double value) { m_settings[key] = value; }
    void Input(const std::string& name, const std::vector<float>& values) {
        m_inputs[name] = values;
    }
    // Runs the script in that mode ("engine", "carburation", "gg"); false, with the reason in
    // error, when it did not run or failed.
    [[nodiscard]] bool Run(const std::string& mode, std::string& error);
    // An output series of the last run; empty when the script wrote none of that name.
    [[nodiscard]] std::vector<double> Output(const std::string& name) const;

private:
    std::map<std::string, double> m_settings;
    std::map<std::string, std::vector<float>> m_inputs;
    std::map<std::string, std::vector<double>> m_outputs;
};

} // namespace vehicletest

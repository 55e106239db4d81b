/*
 * Checks calculators against an outside script: settings and input series go out as text files in
 * a temporary folder, a shell command runs the script there, and its out_ files are read back into
 * a map by series name. Set and Input must come before Run, and Output serves what the last
 * successful launch left in the map.
 */
#include "NumpyReference.h"

#include "support/TempDir.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>

namespace vehicletest {

namespace {

std::string Number(double value) {
    char buffer[64];
    // to_chars ends no string with a null, so the text's end comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Kept apart from the double overload for the shortest text: 0.1F gives "0.1", but widened to
// double it would give "0.10000000149011612".
std::string Number(float value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Single quotes around an argument of the shell command line.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

bool CNumpyReference::Run(const std::string& mode, std::string& error) {
    testsupport::TempDir folder;
    {
        // The inner block closes the stream, so the buffered lines are on disk before the script
        // starts.
        std::ofstream settings(folder.File("settings.txt"));
        for (const auto& [key, value] : m_settings) {
            settings << key << ' ' << Number(value) << '\n';
        }
    }
    for (const auto& [name, values] : m_inputs) {
        std::ofstream out(folder.File(name + ".txt"));
        for (const float v : values) {
            out << Number(v) << '\n';
        }
    }
    const std::string command = Quoted(ANALYSIS_NUMPY_PYTHON) + ' ' +
                                Quoted(ANALYSIS_VEHICLE_REFERENCE) + ' ' + Quoted(mode) + ' ' +
                                Quoted(folder.Path()) + " 2>" + Quoted(folder.File("stderr.txt"));
    const int status = std::system(command.c_str());
    if (status != 0) {
        std::ifstream log(folder.File("stderr.txt"));
        std::stringstream text;
        text << log.rdbuf();
        error = "the reference script failed (" + std::to_string(status) + "): " + text.str();
        return false;
    }
    // A failed launch returned above, so the previous run's outputs are still there then.
    m_outputs.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("out_", 0) != 0) {
            continue;
        }
        // Drops "out_" and a four-character extension: "out_torque.txt" has 14 characters, so 6
        // are taken from index 4, "torque". The entry is made before reading, so an empty file
        // still yields an empty series.
        std::vector<double>& values = m_outputs[file.substr(4, file.size() - 8)];
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            double v = 0.0;
            const std::string_view text(line);
            // Only the start of the line must be a number; an empty line or a leading space fails.
            const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
            if (result.ec != std::errc()) {
                error = "unreadable number '" + line + "' in " + file;
                return false;
            }
            values.push_back(v);
        }
    }
    return true;
}

std::vector<double> CNumpyReference::Output(const std::string& name) const {
    const auto it = m_outputs.find(name);
    return it != m_outputs.end() ? it->second : std::vector<double>();
}

} // namespace vehicletest

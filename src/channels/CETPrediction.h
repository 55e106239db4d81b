#pragma once
// The holder of a drag-run reference speed profile (speed against distance). Constructing it
// makes sure the built-in reference table exists as ETpred/Default.etp in the program folder;
// no operation reads a table.

#include <string>
#include <vector>

class CETPrediction {
public:
    struct SPoint {
        float a = 0.0f;
        float b = 0.0f;
        float c = 0.0f;
    };

    // Creates ETpred when missing and writes Default.etp when it is missing (or is a folder);
    // failures are not reported.
    CETPrediction();
    // As above under an explicit program folder.
    explicit CETPrediction(const std::string& programFolder);
    ~CETPrediction() { FreeTables(); }

    // Writes the built-in table to path (atomically); false when it cannot be written.
    [[nodiscard]] static bool WriteDefaultTable(const std::string& path);
    // The built-in table as its file text: "line\tfeet\tmph\tnormalised\n" per point.
    [[nodiscard]] static std::string DefaultTableText();
    // <program folder>/ETpred/<name>.etp
    [[nodiscard]] static std::string MakeTablePath(const std::string& name);
    void FreeTables();

    std::vector<SPoint> m_table;
    int m_tableCount = 0;
    int m_tableMarks[3] = {0, 0, 0};
    std::vector<SPoint> m_samples;
    int m_sampleCount = 0;
    int m_sampleMarks[3] = {0, 0, 0};
    std::vector<SPoint> m_prediction;

private:
    static void EnsureDefaultTable(const std::string& programFolder);
};

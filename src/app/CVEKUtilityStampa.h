#pragma once
// The print-layout helper the document owns for the whole run: the fields the document fills
// before a view prints (page areas, print colours, team texts, tests, legend, header lines).
// Drawing them belongs to the charts' printing.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CVEKGestioneMappa;

class CVEKUtilityStampa {
public:
    // One printed test: 0 date text, 1 test name, 2 empty, 3 track, 4 vehicle, 5 driver,
    // 6 notes.
    struct IPROVA {
        std::array<std::string, 7> texts;
    };

    explicit CVEKUtilityStampa(std::uint8_t settingsByte);
    ~CVEKUtilityStampa();
    CVEKUtilityStampa(const CVEKUtilityStampa&) = delete;
    CVEKUtilityStampa& operator=(const CVEKUtilityStampa&) = delete;

    // Appends a copy.
    void AddTestInfo(const IPROVA& test) { m_tests.push_back(test); }
    [[nodiscard]] std::uint8_t GetSettingsByte() const { return m_settingsByte; }

    CRect m_headerRect;
    CRect m_bodyRect;
    CRect m_footerRect;
    COLORREF m_colourMapStraight = 0;
    COLORREF m_colourMapCurve1 = 0;
    COLORREF m_colourMapCurve2 = 0;
    COLORREF m_colourBackground = 0;
    COLORREF m_colourGrid = 0;
    COLORREF m_colourBackground2 = 0;
    COLORREF m_colourGrid2 = 0;
    std::string m_teamLogoPath;
    std::string m_teamInfo;
    std::string m_teamName;
    const CVEKGestioneMappa* m_trackMap = nullptr; // not owned
    std::string m_printLogoName;
    std::vector<IPROVA> m_tests;
    std::vector<std::string> m_legendTexts;
    std::vector<COLORREF> m_legendColours; // parallel to the texts
    std::vector<std::string> m_headerLines;

private:
    std::uint8_t m_settingsByte;
};

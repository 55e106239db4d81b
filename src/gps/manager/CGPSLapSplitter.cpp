/*
 * Stores lap lines in fixed slots, with the number in use counted separately, so lowering the
 * count leaves the slots' contents in place. Whole lines arrive through SetLine, which
 * SetFirstLine and AddLine also use; typed lines arrive as texts and are converted once the last
 * one is stored. Both ways raise the line-0-changed flag, which stays up until SetFirstLineChanged
 * lowers it.
 */
#include "gps/manager/CGPSLapSplitter.h"

#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsLineGeometry.h"
#include "platform/SoftAssert.h"

#include <utility>

CGPSLapSplitter::CGPSLapSplitter(GpsCoordinateMode mode, std::string text0, std::string text1,
                                 std::string text2, std::string text3)
    : m_coordinateMode(mode), m_texts{std::move(text0), std::move(text1), std::move(text2),
                                      std::move(text3)},
      m_records(std::make_unique<SGpsLapCrossings>()) {}

// Every slot access passes through here, so the array index stays in range: -1 and 6 both give 5.
int CGPSLapSplitter::CheckedSlot(int slot) {
    ANALYSIS_ASSERT(slot >= 0 && slot < kGpsLineSlots, return kGpsLineSlots - 1);
    return slot;
}

SGpsLine& CGPSLapSplitter::GetLineSlot(int slot) {
    return m_lines[static_cast<std::size_t>(CheckedSlot(slot))];
}

const SGpsLine& CGPSLapSplitter::GetLineSlot(int slot) const {
    return m_lines[static_cast<std::size_t>(CheckedSlot(slot))];
}

void CGPSLapSplitter::SetLineCount(int count) {
    ANALYSIS_ASSERT(count >= 0 && count <= kGpsLineSlots, return );
    m_lineCount = count;
}

// The static empty string outlives the call, so the returned reference stays valid for a bad index
// too.
const std::string& CGPSLapSplitter::GetText(int i) const {
    static const std::string kNone;
    return i >= 0 && i < 4 ? m_texts[static_cast<std::size_t>(i)] : kNone;
}

void CGPSLapSplitter::SetRunStartTimes(const std::vector<std::uint32_t>* startsMs) {
    if (startsMs == nullptr) {
        m_runStartTimes.clear();
    } else {
        m_runStartTimes = *startsMs;
    }
}

void CGPSLapSplitter::SetLine(int slot, const SGpsLine& line) {
    SGpsLine& target = GetLineSlot(slot);
    // Must run before Assign overwrites the old point. The comparison is exact and looks at the
    // ECEF point only, so a change in texts alone doesn't raise the flag.
    if (slot == 0 && (line.ecefCm.x != target.ecefCm.x || line.ecefCm.y != target.ecefCm.y ||
                      line.ecefCm.z != target.ecefCm.z)) {
        m_firstLineChanged = 1;
    }
    target.Assign(line);
}

bool CGPSLapSplitter::SetLineText(int which, int slot, const std::string& text, GpsUnitSystem units,
                                  bool convert) {
    SGpsLine& line = GetLineSlot(slot);
    if (which >= 0 && which < 3) {
        line.texts[static_cast<std::size_t>(which)] = text;
    }
    if (!convert) {
        return true;
    }
    // Unlike SetLine, this raises the flag on any conversion of slot 0, even if the numbers come
    // out the same.
    if (slot == 0) {
        m_firstLineChanged = 1;
    }
    std::array<bool, 3> valid{};
    // A copy, so the texts being read stay apart from the line the conversion fills.
    const std::array<std::string, 3> texts = line.texts;
    ConvertGpsPointTexts(line, m_coordinateMode, texts, valid, units);
    bool allValid = true;
    for (std::size_t i = 0; i < 3; ++i) {
        if (!valid[i]) {
            line.texts[i] = "0";
            allValid = false;
        }
    }
    return allValid;
}

bool CGPSLapSplitter::SetLineTexts(const std::string& text0, const std::string& text1,
                                   const std::string& text2, int slot) {
    // Converting only with the third text means the numbers come from three new texts, not a mix
    // of old and new.
    const GpsUnitSystem units = GetGPSManagerGlobal()->GetUnitSystem();
    (void)SetLineText(0, slot, text0, units, false);
    (void)SetLineText(1, slot, text1, units, false);
    return SetLineText(2, slot, text2, units, true);
}

void CGPSLapSplitter::SetFirstLine(int kind, double a, double b, double c) {
    SGpsLine line;
    line.SetPoint(kind, a, b, c);
    SetLine(0, line);
}

void CGPSLapSplitter::AddLine(int kind, double a, double b, double c) {
    SGpsLine line;
    line.SetPoint(kind, a, b, c);
    // With 2 lines in use the count becomes 3 and slot 2 is filled; at 6 it stays 6 and slot 5 is
    // overwritten.
    if (m_lineCount < kGpsLineSlots) {
        ++m_lineCount;
    }
    SetLine(m_lineCount - 1, line);
}

// Callers should initialise the three outputs, since a mode outside those handled here leaves them
// untouched.
void CGPSLapSplitter::GetReferencePoint(double& latDeg, double& lonDeg, double& heightM) const {
    const SGpsLine& line = m_lines[0];
    if (m_coordinateMode == GpsCoordinateMode::Ecef) {
        (void)line.ToLatLonAlt(latDeg, lonDeg, heightM); // zeros when it fails
    } else if (m_coordinateMode == GpsCoordinateMode::Degrees ||
               m_coordinateMode == GpsCoordinateMode::Dms) {
        latDeg = line.shownValues[0];
        lonDeg = line.shownValues[1];
        heightM = line.shownValues[2];
    }
}

#pragma once
// The one global object of the GPS track manager: what the GPS-manager windows and the lap
// detection share (coordinate mode, the lap splitter it owns, the user's system of units).
// Built on first use from the context that start-up (or a test) sets beforehand.

#include "gps/manager/GpsCoordinates.h"
#include "platform/UserMessage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CGPSLapSplitter;
class CUnitPreferences;

// What the GPS manager takes from the application. The library opens no window: what it tells
// the user goes to showMessage.
struct SGpsManagerContext {
    std::string programFolder;
    std::string iniFileName; // the application's INI file, in the program folder
    const CUnitPreferences* unitPreferences = nullptr; // the application's; not owned
    std::function<void(const platform::UserMessage&)> showMessage;
};

class CGPSManagerGlobal {
public:
    explicit CGPSManagerGlobal(SGpsManagerContext context);
    virtual ~CGPSManagerGlobal();
    CGPSManagerGlobal(const CGPSManagerGlobal&) = delete;
    CGPSManagerGlobal& operator=(const CGPSManagerGlobal&) = delete;

    [[nodiscard]] GpsCoordinateMode GetMeasureSystem() const { return m_coordinateMode; }
    // The split-laps dialog is told later; refresh is kept for it.
    void SetMeasureSystem(GpsCoordinateMode mode, bool refresh);
    // Metric without unit preferences.
    [[nodiscard]] GpsUnitSystem GetUnitSystem() const;
    [[nodiscard]] const CUnitPreferences* GetUnitPreferences() const {
        return m_context.unitPreferences;
    }

    // Takes the splitter; the previous one is freed.
    void SetLapSplitter(std::unique_ptr<CGPSLapSplitter> splitter);
    [[nodiscard]] CGPSLapSplitter* GetLapSplitter() const { return m_lapSplitter.get(); }
    [[nodiscard]] bool GetSplitterEnabled() const { return m_splitterEnabled != 0; }
    void SetSplitterEnabled(bool on) { m_splitterEnabled = on ? 1 : 0; }
    // The track loading runs the lap detection again when this holds.
    [[nodiscard]] bool NeedsLapDetection() const;
    // The splitter's second construction text; empty without a splitter.
    [[nodiscard]] std::string GetCurrentTrackName() const;

    [[nodiscard]] const SGpsManagerContext& GetContext() const { return m_context; }
    // Hands the message to the context's callback (nothing without one).
    void ShowMessage(const platform::UserMessage& message) const;

private:
    SGpsManagerContext m_context;
    GpsCoordinateMode m_coordinateMode = GpsCoordinateMode::Degrees;
    std::unique_ptr<CGPSLapSplitter> m_lapSplitter;
    std::uint8_t m_splitterEnabled = 1;
};

// Sets what the global object is built from; called by start-up and tests before its first use.
// A global object already built keeps the context it was built with.
void SetGPSManagerContext(SGpsManagerContext context);
// The object, built on first use (coordinate mode 1, splitter enabled). Never none.
[[nodiscard]] CGPSManagerGlobal* GetGPSManagerGlobal();
// Frees the object (and its splitter); the next GetGPSManagerGlobal builds a new one.
void DestroyGPSManagerGlobal();

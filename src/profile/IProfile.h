#pragma once
// The user profile: layouts with their windows, the measures (one per channel name ever seen)
// and the user's options. Made once at start-up (CreateProfile) and handed to every part of the
// program; the profile owns everything it hands out, callers never delete what they get.
// Null results mean "not found"; objects that are not this profile's are passed over.

#include "platform/ColorRef.h"
#include "profile/ISalvaDati.h"

#include <cstdint>
#include <string>
#include <vector>

class IFinestra;
class ILayout;
class IMarkup;
class IMisura;

class IProfile {
public:
    virtual ~IProfile();

    // The profile file. message and code may be null; false reports a failure.
    virtual bool Load(const std::string& path, std::string* message, int* code) = 0;
    virtual bool Save(const std::string& path, std::string* message, int* code) = 0;
    virtual bool Import(const std::string& source, std::string* message, int* code) = 0;
    virtual bool Export(const std::string& destination, std::string* message, int* code) = 0;
    // The caller's list is emptied first.
    virtual void GetLayouts(std::vector<ILayout*>& layouts) const = 0;
    virtual void GetLayoutNames(std::vector<std::string>& names) const = 0;
    // "New Profile" followed by the first free number from the layout count.
    virtual void MakeUniqueLayoutName(std::string& name) const = 0;
    [[nodiscard]] virtual int GetLayoutCount() const = 0;
    [[nodiscard]] virtual ILayout* GetCurrentLayout() const = 0;
    virtual void SetCurrentLayout(ILayout* layout) = 0;
    // Inserted before the given layout (a layout not in the list: first), appended for none.
    virtual ILayout* CreateLayout(ILayout* before) = 0;
    // Without a source: the current layout.
    virtual ILayout* DuplicateLayout(ILayout* source, ILayout* before) = 0;
    // Refused for the last layout; returns the current layout.
    virtual ILayout* RemoveLayout(ILayout* layout) = 0;
    // Opens (reuses or makes) a window of the type in the current layout.
    virtual IFinestra* OpenWindow(int type) = 0;
    // Returns the current layout's current window.
    virtual IFinestra* CloseWindow(IFinestra* window) = 0;
    virtual void SetForgetClosedWindows(bool forget) = 0;
    // Registers one more user of the channel name, making its measure on first sight.
    virtual void AddMeasure(const std::string& name, const SChiaveBase& key, float minValue,
                            float maxValue, int decimals, bool minAlarmEnabled, float minAlarm,
                            bool maxAlarmEnabled, float maxAlarm, const std::string& unit,
                            bool progressBar) = 0;
    virtual IMisura* RedirectMeasure(const std::string& oldName, const std::string& newName,
                                     const std::string& unit) = 0;
    virtual void ReleaseMeasure(const std::string& name) = 0;
    // Exact, case-sensitive name; no side effect.
    [[nodiscard]] virtual IMisura* FindMeasure(const std::string& name) const = 0;
    // The measures with users, in the order they became active.
    [[nodiscard]] virtual const std::vector<IMisura*>& GetActiveMeasures() const = 0;
    virtual void GetAllMeasures(std::vector<IMisura*>& measures) const = 0;
    // Measures with users and a record of the window, by ascending order (stable).
    virtual void GetWindowMeasures(const IFinestra* window, std::vector<IMisura*>& measures,
                                   bool renumber) = 0;
    virtual void ApplyMeasureOrder(const IFinestra* window,
                                   const std::vector<IMisura*>& measures) = 0;
    virtual void ApplyMeasureOrderToLayout(const std::vector<IMisura*>& measures) = 0;
    virtual void ValidateMeasure(IMisura*& measure, const std::vector<SChiaveBase>& keys) const = 0;
    // A reference element holding "MeasureName", read after the current position.
    [[nodiscard]] virtual IMisura* ReadMeasureRef(IMarkup& markup,
                                                  const std::string& element) const = 0;
    virtual void WriteMeasureRef(IMisura* measure, IMarkup& markup,
                                 const std::string& element) const = 0;
    virtual bool SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) = 0;
    virtual bool SetMeasureOwnScale(IMisura* measure, IFinestra* window, bool flag) = 0;
    virtual void StepMixedPosition(IMisura* measure, IFinestra* window, bool up) = 0;
    virtual COLORREF GetMeasureColour(int segment, IMisura* measure) = 0;
    [[nodiscard]] virtual const std::string& GetFolderNetKarFiles() const = 0;
    virtual void SetFolderNetKarFiles(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetFolderLastImport() const = 0;
    virtual void SetFolderLastImport(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetFolderLastExport() const = 0;
    virtual void SetFolderLastExport(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetFolderLastExportProfiles() const = 0;
    virtual void SetFolderLastExportProfiles(const std::string& value) = 0;
    [[nodiscard]] virtual int GetUsaCriteriSelezione() const = 0;
    virtual void SetUsaCriteriSelezione(int value) = 0;
    [[nodiscard]] virtual int GetMostraSoloAbilitati() const = 0;
    virtual void SetMostraSoloAbilitati(int value) = 0;
    virtual void GetCriteriTestType(std::vector<std::int32_t>& values) const = 0;
    virtual void SetCriteriTestType(const std::vector<std::int32_t>& values) = 0;
    virtual void GetCriteriVehicle(std::vector<std::int32_t>& values) const = 0;
    virtual void SetCriteriVehicle(const std::vector<std::int32_t>& values) = 0;
    virtual void GetCriteriDriver(std::vector<std::int32_t>& values) const = 0;
    virtual void SetCriteriDriver(const std::vector<std::int32_t>& values) = 0;
    virtual void GetCriteriChampionship(std::vector<std::int32_t>& values) const = 0;
    virtual void SetCriteriChampionship(const std::vector<std::int32_t>& values) = 0;
    virtual void GetCriteriTrack(std::vector<std::int32_t>& values) const = 0;
    virtual void SetCriteriTrack(const std::vector<std::int32_t>& values) = 0;
    [[nodiscard]] virtual const std::string& GetStringaFiltri() const = 0;
    virtual void SetStringaFiltri(const std::string& value) = 0;
    virtual void GetLarghezzaColonneTLX(std::vector<std::int32_t>& values) const = 0;
    virtual void SetLarghezzaColonneTLX(const std::vector<std::int32_t>& values) = 0;
    virtual void GetOrdineColonneTLX(std::vector<std::int32_t>& values) const = 0;
    virtual void SetOrdineColonneTLX(const std::vector<std::int32_t>& values) = 0;
    virtual void GetLarghezzaColonneDB(std::vector<std::int32_t>& values) const = 0;
    virtual void SetLarghezzaColonneDB(const std::vector<std::int32_t>& values) = 0;
    virtual void GetOrdineColonneDB(std::vector<std::int32_t>& values) const = 0;
    virtual void SetOrdineColonneDB(const std::vector<std::int32_t>& values) = 0;
    [[nodiscard]] virtual int GetAlgoritmoMappa() const = 0;
    virtual void SetAlgoritmoMappa(int value) = 0;
    virtual int GetBarDimHorzCX(int barId) = 0;
    virtual int SetBarDimHorzCX(int barId, int value) = 0;
    virtual int GetBarDimHorzCY(int barId) = 0;
    virtual int SetBarDimHorzCY(int barId, int value) = 0;
    virtual int GetBarDimVertCX(int barId) = 0;
    virtual int SetBarDimVertCX(int barId, int value) = 0;
    virtual int GetBarDimVertCY(int barId) = 0;
    virtual int SetBarDimVertCY(int barId, int value) = 0;
    virtual int GetBarDimFloatCX(int barId) = 0;
    virtual int SetBarDimFloatCX(int barId, int value) = 0;
    virtual int GetBarDimFloatCY(int barId) = 0;
    virtual int SetBarDimFloatCY(int barId, int value) = 0;
    [[nodiscard]] virtual const std::string& GetTeamLogo() const = 0;
    virtual void SetTeamLogo(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetTeamInfo() const = 0;
    virtual void SetTeamInfo(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetTeamName() const = 0;
    virtual void SetTeamName(const std::string& value) = 0;
    [[nodiscard]] virtual int GetMultiView() const = 0;
    virtual void SetMultiView(int value) = 0;
    [[nodiscard]] virtual int GetDisableNotMarker() const = 0;
    virtual void SetDisableNotMarker(int value) = 0;
    [[nodiscard]] virtual int GetEnableFilters() const = 0;
    virtual void SetEnableFilters(int value) = 0;
    [[nodiscard]] virtual int GetShowMainMeasuresListGroupedByTLX() const = 0;
    virtual void SetShowMainMeasuresListGroupedByTLX(int value) = 0;
    [[nodiscard]] virtual int GetLoadAllNewTlxDoubleClicked() const = 0;
    virtual void SetLoadAllNewTlxDoubleClicked(int value) = 0;
    [[nodiscard]] virtual int GetOpenTlxOnlyWithMeasureView() const = 0;
    virtual void SetOpenTlxOnlyWithMeasureView(int value) = 0;
    [[nodiscard]] virtual int GetShowSettingModality() const = 0;
    virtual void SetShowSettingModality(int value) = 0;
    [[nodiscard]] virtual int GetExcelSeparaFrazionari() const = 0;
    virtual void SetExcelSeparaFrazionari(int value) = 0;
    [[nodiscard]] virtual int GetExcelCompatibility() const = 0;
    virtual void SetExcelCompatibility(int value) = 0;
    [[nodiscard]] virtual int GetRadioChannelsOrderApplyView() const = 0;
    virtual void SetRadioChannelsOrderApplyView(int value) = 0;
    [[nodiscard]] virtual COLORREF GetColoreLapReplay1() const = 0;
    virtual void SetColoreLapReplay1(COLORREF value) = 0;
    [[nodiscard]] virtual COLORREF GetColoreLapReplay2() const = 0;
    virtual void SetColoreLapReplay2(COLORREF value) = 0;
    [[nodiscard]] virtual const std::string& GetCboMis1LapReplay() const = 0;
    virtual void SetCboMis1LapReplay(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetCboMis2LapReplay() const = 0;
    virtual void SetCboMis2LapReplay(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetCboMis3LapReplay() const = 0;
    virtual void SetCboMis3LapReplay(const std::string& value) = 0;
    [[nodiscard]] virtual const std::string& GetCboMis4LapReplay() const = 0;
    virtual void SetCboMis4LapReplay(const std::string& value) = 0;
    virtual void EnsureWindowsShowMeasures(ILayout* layout) = 0;
    virtual void SetDefaultMinMaxStatistics(IFinestra* window) = 0;
    virtual void SetDefaultMaxStatistic(IFinestra* window) = 0;
    [[nodiscard]] virtual bool IsDatabaseWindowCurrent() const = 0;
    // The measure's first key of the function, else its last key; no keys: key unchanged.
    virtual void GetMeasureKeyForFunction(IMisura* measure, int function,
                                          SChiaveBase& key) const = 0;
};

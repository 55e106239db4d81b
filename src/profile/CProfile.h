/*
 * Keeps one user's profile as objects in memory and moves it to and from an XML file. Load first
 * takes over a pending import, then fills the measures, the layouts with their windows, the bars,
 * the options and the lists; Save writes the same parts in the same order. Layout and window
 * records name their measures, so the measures have to exist before a layout is read. Import and
 * Export copy files and leave the objects in memory alone. Changing an option touches memory
 * alone; the file changes at Save.
 */
#pragma once
// The user profile: owns its layouts (and through them the windows) and its measures, keeps the
// current layout and the measures' sequence counter, and the user's options in memory.

#include "profile/CLayout.h"
#include "profile/CMisura.h"
#include "profile/IProfile.h"

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Forward declarations are enough because the class holds bare pointers to these two; code that
// calls them includes their headers itself.
class CUnitPreferences;
class CVehicleTypeSetting;

// Objects are owned by the two unique_ptr vectors, while the name index, the active list and the
// current layout are bare pointers into them. Code that removes a measure or a layout has to
// update those pointers in the same step, or they dangle.
class CProfile : public IProfile {
public:
    // The sizes of one control bar of the main window.
    struct Barra {
        // These sizes apply to a bar the file does not mention. ReadBars repeats the same six
        // numbers as its fallbacks for a bar with missing elements, so a changed default has to be
        // changed in both places.
        int m_dimHorzCX = 236;
        int m_dimHorzCY = 200;
        int m_dimVertCX = 255;
        int m_dimVertCY = 200;
        int m_dimFloatCX = 200;
        int m_dimFloatCY = 200;
    };

    // Neither object is owned; either may be null (unit keys then use type and variant 0).
    CProfile(CVehicleTypeSetting* vehicleType, CUnitPreferences* unitPreferences);
    ~CProfile() override;
    // A copy would hold an active list, a name index and a current layout that point into the
    // profile it was copied from.
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Reading destroys every measure and layout first, so it runs once, at start-up, before any
    // view, frame or test holds a pointer into the profile.
    bool Load(const std::string& path, std::string* message, int* code) override;
    // An empty path means the path given to the last Load. The path of a file that could be
    // neither read nor kept aside is refused, so that the user's data in it survives.
    bool Save(const std::string& path, std::string* message, int* code) override;
    // Copies the source beside the profile file under a pending name and changes nothing in
    // memory. The imported profile takes effect when the next Load finds the pending file.
    bool Import(const std::string& source, std::string* message, int* code) override;
    // Copies the profile file as it stands on disk. Changes made since the last Save are not in
    // the copy, so save first when they have to be.
    bool Export(const std::string& destination, std::string* message, int* code) override;
    void GetLayouts(std::vector<ILayout*>& layouts) const override;
    void GetLayoutNames(std::vector<std::string>& names) const override;
    void MakeUniqueLayoutName(std::string& name) const override;
    int GetLayoutCount() const override { return static_cast<int>(m_layouts.size()); }
    // Null until a load has read the layouts or a current layout has been set.
    ILayout* GetCurrentLayout() const override { return m_currentLayout; }
    void SetCurrentLayout(ILayout* layout) override;
    ILayout* CreateLayout(ILayout* before) override;
    ILayout* DuplicateLayout(ILayout* source, ILayout* before) override;
    ILayout* RemoveLayout(ILayout* layout) override;
    IFinestra* OpenWindow(int type) override;
    IFinestra* CloseWindow(IFinestra* window) override;
    void SetForgetClosedWindows(bool forget) override { m_forgetClosedWindows = forget; }
    void AddMeasure(const std::string& name, const SChiaveBase& key, float minValue, float maxValue,
                    int decimals, bool minAlarmEnabled, float minAlarm, bool maxAlarmEnabled,
                    float maxAlarm, const std::string& unit, bool progressBar) override;
    IMisura* RedirectMeasure(const std::string& oldName, const std::string& newName,
                             const std::string& unit) override;
    void ReleaseMeasure(const std::string& name) override;
    IMisura* FindMeasure(const std::string& name) const override;
    // The reference is to the profile's own vector, so a caller's loop must not do anything that
    // activates or releases a measure while it runs.
    const std::vector<IMisura*>& GetActiveMeasures() const override { return m_active; }
    void GetAllMeasures(std::vector<IMisura*>& measures) const override;
    void GetWindowMeasures(const IFinestra* window, std::vector<IMisura*>& measures,
                           bool renumber) override;
    void ApplyMeasureOrder(const IFinestra* window, const std::vector<IMisura*>& measures) override;
    void ApplyMeasureOrderToLayout(const std::vector<IMisura*>& measures) override;
    void ValidateMeasure(IMisura*& measure, const std::vector<SChiaveBase>& keys) const override;
    IMisura* ReadMeasureRef(IMarkup& markup, const std::string& element) const override;
    void WriteMeasureRef(IMisura* measure, IMarkup& markup,
                         const std::string& element) const override;
    bool SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) override;
    bool SetMeasureOwnScale(IMisura* measure, IFinestra* window, bool flag) override;
    void StepMixedPosition(IMisura* measure, IFinestra* window, bool up) override;
    COLORREF GetMeasureColour(int segment, IMisura* measure) override;
    // The folder getters, like the other text getters, return a reference to the member. A later
    // set changes the text the caller sees, so copy it when the old value is still needed.
    const std::string& GetFolderNetKarFiles() const override { return m_folderNetKarFiles; }
    void SetFolderNetKarFiles(const std::string& value) override { m_folderNetKarFiles = value; }
    const std::string& GetFolderLastImport() const override { return m_folderLastImport; }
    void SetFolderLastImport(const std::string& value) override { m_folderLastImport = value; }
    const std::string& GetFolderLastExport() const override { return m_folderLastExport; }
    void SetFolderLastExport(const std::string& value) override { m_folderLastExport = value; }
    const std::string& GetFolderLastExportProfiles() const override {
        return m_folderLastExportProfiles;
    }
    void SetFolderLastExportProfiles(const std::string& value) override {
        m_folderLastExportProfiles = value;
    }
    // The flag setters keep the number they are given, while the file holds 0 or 1. After a set to
    // 5 the getter returns 5, the saved element is 1, and the next load gives 1.
    int GetUsaCriteriSelezione() const override { return m_usaCriteriSelezione; }
    void SetUsaCriteriSelezione(int value) override { m_usaCriteriSelezione = value; }
    int GetMostraSoloAbilitati() const override { return m_mostraSoloAbilitati; }
    void SetMostraSoloAbilitati(int value) override { m_mostraSoloAbilitati = value; }
    // The list getters replace the caller's vector instead of adding to it.
    void GetCriteriTestType(std::vector<std::int32_t>& values) const override {
        values = m_criteriTestType;
    }
    // A list may hold any number in memory, but -1 does not survive a save and load, because
    // ReadLists takes -1 as a missing value.
    void SetCriteriTestType(const std::vector<std::int32_t>& values) override {
        m_criteriTestType = values;
    }
    void GetCriteriVehicle(std::vector<std::int32_t>& values) const override {
        values = m_criteriVehicle;
    }
    void SetCriteriVehicle(const std::vector<std::int32_t>& values) override {
        m_criteriVehicle = values;
    }
    void GetCriteriDriver(std::vector<std::int32_t>& values) const override {
        values = m_criteriDriver;
    }
    void SetCriteriDriver(const std::vector<std::int32_t>& values) override {
        m_criteriDriver = values;
    }
    void GetCriteriChampionship(std::vector<std::int32_t>& values) const override {
        values = m_criteriChampionship;
    }
    void SetCriteriChampionship(const std::vector<std::int32_t>& values) override {
        m_criteriChampionship = values;
    }
    void GetCriteriTrack(std::vector<std::int32_t>& values) const override {
        values = m_criteriTrack;
    }
    void SetCriteriTrack(const std::vector<std::int32_t>& values) override {
        m_criteriTrack = values;
    }
    const std::string& GetStringaFiltri() const override { return m_stringaFiltri; }
    void SetStringaFiltri(const std::string& value) override { m_stringaFiltri = value; }
    // The column lists are positional: entries keep their order through Save and Load, and a
    // dropped entry would move the later ones up by one place.
    void GetLarghezzaColonneTLX(std::vector<std::int32_t>& values) const override {
        values = m_larghezzaColonneTLX;
    }
    void SetLarghezzaColonneTLX(const std::vector<std::int32_t>& values) override {
        m_larghezzaColonneTLX = values;
    }
    void GetOrdineColonneTLX(std::vector<std::int32_t>& values) const override {
        values = m_ordineColonneTLX;
    }
    void SetOrdineColonneTLX(const std::vector<std::int32_t>& values) override {
        m_ordineColonneTLX = values;
    }
    void GetLarghezzaColonneDB(std::vector<std::int32_t>& values) const override {
        values = m_larghezzaColonneDB;
    }
    void SetLarghezzaColonneDB(const std::vector<std::int32_t>& values) override {
        m_larghezzaColonneDB = values;
    }
    void GetOrdineColonneDB(std::vector<std::int32_t>& values) const override {
        values = m_ordineColonneDB;
    }
    void SetOrdineColonneDB(const std::vector<std::int32_t>& values) override {
        m_ordineColonneDB = values;
    }
    int GetAlgoritmoMappa() const override { return m_algoritmoMappa; }
    void SetAlgoritmoMappa(int value) override { m_algoritmoMappa = value; }
    // Not const, because asking for an unknown bar creates it with the default sizes. From then on
    // that bar is also written to the file, even when nobody has set a size.
    int GetBarDimHorzCX(int barId) override { return Bar(barId).m_dimHorzCX; }
    // The bar setters return the value just stored, with no range check.
    int SetBarDimHorzCX(int barId, int value) override { return Bar(barId).m_dimHorzCX = value; }
    int GetBarDimHorzCY(int barId) override { return Bar(barId).m_dimHorzCY; }
    int SetBarDimHorzCY(int barId, int value) override { return Bar(barId).m_dimHorzCY = value; }
    int GetBarDimVertCX(int barId) override { return Bar(barId).m_dimVertCX; }
    int SetBarDimVertCX(int barId, int value) override { return Bar(barId).m_dimVertCX = value; }
    int GetBarDimVertCY(int barId) override { return Bar(barId).m_dimVertCY; }
    int SetBarDimVertCY(int barId, int value) override { return Bar(barId).m_dimVertCY = value; }
    int GetBarDimFloatCX(int barId) override { return Bar(barId).m_dimFloatCX; }
    int SetBarDimFloatCX(int barId, int value) override { return Bar(barId).m_dimFloatCX = value; }
    int GetBarDimFloatCY(int barId) override { return Bar(barId).m_dimFloatCY; }
    int SetBarDimFloatCY(int barId, int value) override { return Bar(barId).m_dimFloatCY = value; }
    const std::string& GetTeamLogo() const override { return m_teamLogo; }
    void SetTeamLogo(const std::string& value) override { m_teamLogo = value; }
    const std::string& GetTeamInfo() const override { return m_teamInfo; }
    void SetTeamInfo(const std::string& value) override { m_teamInfo = value; }
    const std::string& GetTeamName() const override { return m_teamName; }
    void SetTeamName(const std::string& value) override { m_teamName = value; }
    int GetMultiView() const override { return m_multiView; }
    void SetMultiView(int value) override { m_multiView = value; }
    int GetDisableNotMarker() const override { return m_disableNotMarker; }
    void SetDisableNotMarker(int value) override { m_disableNotMarker = value; }
    int GetEnableFilters() const override { return m_enableFilters; }
    void SetEnableFilters(int value) override { m_enableFilters = value; }
    int GetShowMainMeasuresListGroupedByTLX() const override {
        return m_showMainMeasuresListGroupedByTLX;
    }
    void SetShowMainMeasuresListGroupedByTLX(int value) override {
        m_showMainMeasuresListGroupedByTLX = value;
    }
    int GetLoadAllNewTlxDoubleClicked() const override { return m_loadAllNewTlxDoubleClicked; }
    void SetLoadAllNewTlxDoubleClicked(int value) override { m_loadAllNewTlxDoubleClicked = value; }
    int GetOpenTlxOnlyWithMeasureView() const override { return m_openTlxOnlyWithMeasureView; }
    void SetOpenTlxOnlyWithMeasureView(int value) override { m_openTlxOnlyWithMeasureView = value; }
    // Unlike its neighbours this is a full number and not a flag; it is saved and read back
    // unchanged.
    int GetShowSettingModality() const override { return m_showSettingModality; }
    void SetShowSettingModality(int value) override { m_showSettingModality = value; }
    // The two Excel settings start at -1, which differs from both 0 and 1, so code that tests them
    // for non-zero takes the starting value as set.
    int GetExcelSeparaFrazionari() const override { return m_excelSeparaFrazionari; }
    void SetExcelSeparaFrazionari(int value) override { m_excelSeparaFrazionari = value; }
    int GetExcelCompatibility() const override { return m_excelCompatibility; }
    void SetExcelCompatibility(int value) override { m_excelCompatibility = value; }
    int GetRadioChannelsOrderApplyView() const override { return m_radioChannelsOrderApplyView; }
    void SetRadioChannelsOrderApplyView(int value) override {
        m_radioChannelsOrderApplyView = value;
    }
    // A COLORREF keeps red in the lowest byte, then green, then blue. It is unsigned and goes
    // through the markup's 32-bit wrappers instead of the int functions.
    COLORREF GetColoreLapReplay1() const override { return m_coloreLapReplay1; }
    void SetColoreLapReplay1(COLORREF value) override { m_coloreLapReplay1 = value; }
    COLORREF GetColoreLapReplay2() const override { return m_coloreLapReplay2; }
    void SetColoreLapReplay2(COLORREF value) override { m_coloreLapReplay2 = value; }
    // The four lap replay names are texts, not pointers to measures, so they stay valid when
    // measures are destroyed and may name a measure the profile does not have.
    const std::string& GetCboMis1LapReplay() const override { return m_cboMis1LapReplay; }
    void SetCboMis1LapReplay(const std::string& value) override { m_cboMis1LapReplay = value; }
    const std::string& GetCboMis2LapReplay() const override { return m_cboMis2LapReplay; }
    void SetCboMis2LapReplay(const std::string& value) override { m_cboMis2LapReplay = value; }
    const std::string& GetCboMis3LapReplay() const override { return m_cboMis3LapReplay; }
    void SetCboMis3LapReplay(const std::string& value) override { m_cboMis3LapReplay = value; }
    const std::string& GetCboMis4LapReplay() const override { return m_cboMis4LapReplay; }
    void SetCboMis4LapReplay(const std::string& value) override { m_cboMis4LapReplay = value; }
    void EnsureWindowsShowMeasures(ILayout* layout) override;
    void SetDefaultMinMaxStatistics(IFinestra* window) override;
    void SetDefaultMaxStatistic(IFinestra* window) override;
    bool IsDatabaseWindowCurrent() const override;
    void GetMeasureKeyForFunction(IMisura* measure, int function, SChiaveBase& key) const override;

    // Keeps an active measure, else the first active one; unchanged when none is active.
    void KeepActiveMeasure(IMisura*& measure) const;
    [[nodiscard]] static int PackKey(int high, int low);
    static void UnpackKey(int value, int& high, int& low);
    // "%04X_%04X_" of the vehicle type and its variant, then the unit text.
    [[nodiscard]] std::string MakeUnitKey(const std::string& unit) const;
    // Types 1-4: at most 4 shown measures keep an own scale per overlapped window and per mixed
    // position; the window learns whether there is room for another.
    void BalanceOwnScales(IFinestra* window);
    // A null list or window chooses nothing.
    void ChooseDefaultMeasures(std::vector<IMisura*>& measures, IFinestra* window);
    void ShowMeasuresInWindow(IFinestra* window, const std::vector<IMisura*>& measures);
    // Makes a layout with records for every measure; null when it cannot be made.
    CLayout* AddLayout(ILayout* before);
    // The same layout as GetCurrentLayout, but as the concrete class, which spares callers inside
    // the profile a cast.
    [[nodiscard]] CLayout* GetCurrentLayoutGlobal() const { return m_currentLayout; }
    // The layout must be null or one of m_layouts. WriteLayouts marks the used layout by comparing
    // this pointer with the owned ones, so with a foreign pointer no layout would be marked.
    void SetCurrentLayoutGlobal(CLayout* layout) { m_currentLayout = layout; }
    // A window of one of the layouts is being destroyed: the measures drop its records.
    void OnWindowDestroyed(const IFinestra* window);
    [[nodiscard]] CLayout* FindOwnLayout(const ILayout* layout) const;
    [[nodiscard]] CMisura* FindOwnMeasure(const IMisura* measure) const;
    // Set at the start of Load, even when that load then fails, and empty before the first Load.
    // Save without a path, Import and Export all depend on it.
    [[nodiscard]] const std::string& GetFilePath() const { return m_filePath; }
    // The clock that dates the backup, imported and unreadable-file names; tests fix it.
    void SetClockForTests(std::function<std::time_t()> clock) { m_clock = std::move(clock); }
    // May be null, as may the unit preferences below; ReadVehicleAndUnits and WriteOptions test
    // both before use.
    [[nodiscard]] CVehicleTypeSetting* GetVehicleTypeSetting() const { return m_vehicleType; }
    [[nodiscard]] CUnitPreferences* GetUnitPreferences() const { return m_unitPreferences; }

    // Codes of the file operations' reports.
    enum class FileError {
        // Import and Export report this with the text "success". A successful Load or Save writes
        // neither message nor code, so callers go by the return value.
        None = 0,
        // Given whenever the profile file's bytes cannot be read, whatever the cause; the objects
        // in memory are then left as they were.
        Missing = 1,
        // The text was accepted but has no element to enter. This is found before ReadContent
        // runs, so no measure or layout has been destroyed.
        NoFirstElement = 2,
        // The markup refused the text. The message tells whether a copy was kept; if not, Save
        // refuses that path from then on.
        Unreadable = 3,
        // No markup object could be created for reading.
        NoReadDocument = 7,
        // The markup object or its first element could not be made; the target file has not been
        // touched.
        NoWriteDocument = 11,
        // Also given without any attempt to write, when there is no target path or the target is
        // the protected one.
        WriteFailed = 12,
        // From Load this means that a pending import failed while the existing profile file was
        // still read. The call returns false, yet the profile in memory is filled and usable.
        CopyFailed = 13,
    };

private:
    // The map's index operator inserts a default Barra for a new id, which is why the size getters
    // cannot be const. References into a std::map stay valid when other bars are added.
    Barra& Bar(int barId) { return m_bars[barId]; }
    // The profile file's content below its first element, in file order.
    void ReadContent(IMarkup& markup);
    // Drops the present measures first, so pointers and active lists taken before it are dead
    // afterwards.
    void ReadMeasures(IMarkup& markup);
    void ReadLayouts(IMarkup& markup);
    // Call it after the layout's own Load: the window records are matched by window index, and the
    // windows have to be there to be found.
    void ReadLayoutMeasureElements(IMarkup& markup, CLayout& layout);
    void ReadBars(IMarkup& markup);
    void ReadOptions(IMarkup& markup);
    // Called in the middle of ReadOptions, at the place where WriteOptions writes the same
    // elements.
    void ReadVehicleAndUnits(IMarkup& markup);
    void ReadLists(IMarkup& markup);
    void WriteContent(IMarkup& markup);
    void WriteMeasures(IMarkup& markup) const;
    // Not const like the other part writers, because it runs BalanceOwnScales on the windows it
    // has written.
    void WriteLayouts(IMarkup& markup);
    void WriteBars(IMarkup& markup) const;
    void WriteOptions(IMarkup& markup) const;
    void WriteLists(IMarkup& markup) const;
    // The pending import taken over the profile file, each step after the previous one: the
    // pending file moved to its dated "_imported" name, the dated backup, the copy over the
    // profile file. A failed step leaves the profile file as it was and puts the pending file
    // back for the next start.
    [[nodiscard]] bool TakePendingImport(const std::string& path, std::string& failure);
    // Makes the dated copy, or protects the path when the copy fails, and reports Unreadable in
    // either case.
    void KeepUnreadableFile(const std::string& path, std::string* message, int* code);
    // Empties the name index and the active list together with the measures they point to.
    void DestroyMeasures();
    // Leaves no current layout behind; ReadLayouts chooses a new one when it has finished.
    void DestroyLayouts();
    CMisura* MakeMeasure(const std::string& name);
    void BalanceOverlapped(CFinestra* window);
    void BalanceMixed(CFinestra* window);

    // Not among the options that are read or written, so a new profile begins with true whatever
    // the file holds.
    bool m_forgetClosedWindows = true;
    // The order is the order in which layouts are saved. The pointers handed out stay valid when
    // the vector grows, since the unique_ptrs move and the layouts do not.
    std::vector<std::unique_ptr<CLayout>> m_layouts;
    // The order decides the order of the measure elements in the file and of the records below
    // each layout.
    std::vector<std::unique_ptr<CMisura>> m_measures;
    // Looks up the measures in m_measures by name without owning them.
    std::unordered_map<std::string, CMisura*> m_measureByName;
    // A subset of m_measures, not owned, handed out by reference through GetActiveMeasures.
    std::vector<IMisura*> m_active;
    // Points into m_layouts and is saved as the layout's "used" mark, not as a separate element.
    CLayout* m_currentLayout = nullptr;
    int m_nextSequence = 0;
    std::string m_filePath;
    // Sorted by id, so the bars are written in ascending order. ReadBars overwrites the ids it
    // finds and leaves other entries alone.
    std::map<int, Barra> m_bars;
    // Both objects must outlive the profile's last Load or Save, which call into them.
    CVehicleTypeSetting* m_vehicleType;
    CUnitPreferences* m_unitPreferences;
    // A file that could not be read and not be kept aside is never written over.
    std::string m_protectedPath;
    // Empty means the system clock.
    std::function<std::time_t()> m_clock;
    std::string m_folderNetKarFiles;
    std::string m_folderLastImport;
    std::string m_folderLastExport;
    std::string m_folderLastExportProfiles;
    int m_usaCriteriSelezione = 0;
    int m_mostraSoloAbilitati = 0;
    std::vector<std::int32_t> m_criteriTestType;
    std::vector<std::int32_t> m_criteriVehicle;
    std::vector<std::int32_t> m_criteriDriver;
    std::vector<std::int32_t> m_criteriChampionship;
    std::vector<std::int32_t> m_criteriTrack;
    std::string m_stringaFiltri;
    std::vector<std::int32_t> m_larghezzaColonneTLX;
    std::vector<std::int32_t> m_ordineColonneTLX;
    std::vector<std::int32_t> m_larghezzaColonneDB;
    std::vector<std::int32_t> m_ordineColonneDB;
    int m_algoritmoMappa = 0;
    std::string m_teamLogo;
    std::string m_teamInfo;
    std::string m_teamName;
    int m_multiView = 0;
    int m_disableNotMarker = 0;
    // The initial values from here on match the fallbacks in ReadOptions, so a profile without a
    // file behaves like one whose file lacks the element.
    int m_enableFilters = 1;
    int m_showMainMeasuresListGroupedByTLX = 1;
    int m_loadAllNewTlxDoubleClicked = 0;
    int m_openTlxOnlyWithMeasureView = 1;
    int m_showSettingModality = 0;
    int m_excelSeparaFrazionari = -1;
    int m_excelCompatibility = -1;
    int m_radioChannelsOrderApplyView = 0;
    // 0x005000 is green at 80 of 255 and 0xFF0000 is full blue, since blue is the high byte.
    // ReadOptions gives the same values in decimal.
    COLORREF m_coloreLapReplay1 = 0x005000;
    COLORREF m_coloreLapReplay2 = 0xFF0000;
    // Empty in a new profile; a load without the element puts the unknown-channel name here
    // instead.
    std::string m_cboMis1LapReplay;
    std::string m_cboMis2LapReplay;
    std::string m_cboMis3LapReplay;
    std::string m_cboMis4LapReplay;
};

// A profile read from path (a file that cannot be read leaves the constructed state); null
// when memory runs out. message and code, when given, receive the load's report (as Load).
[[nodiscard]] std::unique_ptr<IProfile> CreateProfile(const std::string& path,
                                                      CVehicleTypeSetting* vehicleType,
                                                      CUnitPreferences* unitPreferences,
                                                      std::string* message = nullptr,
                                                      int* code = nullptr);

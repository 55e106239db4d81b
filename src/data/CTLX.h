#pragma once
// One loaded test: the stored blocks and record tables of its .tlx file, the raw and float
// samples of its channels, the tables derived from them, and the texts that name it. The
// document owns each test; the test owns its tables, collections, split list and texts and
// borrows the units manager, the math engine, the vehicle-type setting and the profile.
// User-interface thread only.

#include "data/CFileTLX.h"
#include "data/TlxBlocks.h"
#include "data/TlxTables.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMatematica;
class CTLXGiroList;
class CTLXMisuraList;
class CTLXRunList;
class CTLXTrattoList;
class CUnitsManager;
class CVehicleTypeSetting;
class IProfile;

// An owned collection; its deleter comes with the object, so the test needs only the name.
template <class T> using TlxOwned = std::unique_ptr<T, void (*)(T*)>;

class CTLX : public CFileTLX {
public:
    // Decoder of the logger download that version-500 tests carry (data/CTLXvers500.h).
    class CTLXvers500;

    // One map split line of the test, in track order.
    struct SSplitMappa {
        std::string endDistanceText; // in the user's distance unit
        std::string lengthText;
        float startDistance = 0.0F; // sum of the lengths before it
        float length = 0.0F;
        float endDistance = 0.0F; // start + length
    };

    // One value of a channel at one sample.
    struct Valore {
        float value = 0.0F;
        float timeS = 0.0F;    // from the base time of the query
        float distance = 0.0F; // from the base time's distance; -1 without a distance table
    };

    // Best of one split slot or map split line.
    struct SBestCell {
        std::int16_t lap = 0;
        float time = 0.0F;
    };

    struct STestDateTime {
        int year = 0;
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        int second = 0;
        bool operator==(const STestDateTime&) const = default;
    };

    struct SDurationInfo {
        std::uint16_t kind = 10;
        std::uint32_t longestTenths = 0; // longest acquired channel, tenths of a second
        std::int32_t extensionValue = 0;
    };

    // Work of the parts that hold copies of the tables (channel, segment and run lists) and of
    // the distance lookups. Empty hooks do nothing; an empty distance hook reports success.
    struct SHooks {
        std::function<bool(CTLX&)> buildDistanceTable;
        std::function<void(CTLX&)> channelTablesChanged;
    };

    // Floats may take at most this many times the file's size (derived channels included).
    static constexpr std::uint64_t kFloatBlockLimitFactor = 32;

    // None of the pointers is owned; each may be null.
    CTLX(CVehicleTypeSetting* vehicleType, IProfile* profile, CUnitsManager* unitsManager,
         CMatematica* math, std::int32_t slotNumber);
    ~CTLX() override;

    // --- Blocks and tables --------------------------------------------------------------------
    TlxFileHeader& GetHeader() { return m_header; }
    const TlxFileHeader& GetHeader() const { return m_header; }
    TlxHeaderExtension& GetExtension() { return m_extension; }
    const TlxHeaderExtension& GetExtension() const { return m_extension; }
    TlxLoggerInfo& GetLoggerInfo() { return m_loggerInfo; }
    const TlxLoggerInfo& GetLoggerInfo() const { return m_loggerInfo; }
    TlxTestInfo& GetTestInfo() { return m_testInfo; }
    const TlxTestInfo& GetTestInfo() const { return m_testInfo; }

    std::vector<TlxChannelRecord>& GetChannelRecords() { return m_channels; }
    const std::vector<TlxChannelRecord>& GetChannelRecords() const { return m_channels; }
    std::vector<TlxChannelExtra>& GetChannelExtras() { return m_channelExtras; }
    const std::vector<TlxChannelExtra>& GetChannelExtras() const { return m_channelExtras; }
    std::vector<TlxLapRecord>& GetLapRecords() { return m_laps; }
    const std::vector<TlxLapRecord>& GetLapRecords() const { return m_laps; }
    std::vector<TlxLapExtra>& GetLapExtras() { return m_lapExtras; }
    const std::vector<TlxLapExtra>& GetLapExtras() const { return m_lapExtras; }
    std::vector<TlxRunRecord>& GetRunRecords() { return m_runs; }
    const std::vector<TlxRunRecord>& GetRunRecords() const { return m_runs; }
    std::vector<TlxCcRecord>& GetCcRecords() { return m_ccRecords; }
    const std::vector<TlxCcRecord>& GetCcRecords() const { return m_ccRecords; }
    std::vector<std::uint16_t>& GetRawBlock() { return m_rawBlock; }
    const std::vector<std::uint16_t>& GetRawBlock() const { return m_rawBlock; }
    std::vector<float>& GetFloatBlock() { return m_floatBlock; }
    const std::vector<float>& GetFloatBlock() const { return m_floatBlock; }
    std::vector<TlxChannelTiming>& GetTimingTable() { return m_timing; }
    const std::vector<TlxChannelTiming>& GetTimingTable() const { return m_timing; }
    std::vector<LapDistanceEntry>& GetLapDistanceTable() { return m_lapDistances; }
    std::vector<RunStats>& GetRunStatsTable() { return m_runStats; }
    std::vector<std::uint32_t>& GetLapStepCounts() { return m_lapSteps; }
    std::vector<float>& GetDistanceTable() { return m_distanceTable; }
    const std::vector<float>& GetDistanceTable() const { return m_distanceTable; }
    // Size of the version-500 download or the version-550 trailing logger data.
    std::uint64_t GetLoggerDataSize() const { return m_loggerDataSize; }
    void SetLoggerDataSize(std::uint64_t size) { m_loggerDataSize = size; }

    // --- Names and paths (each result is a new text) -------------------------------------------
    std::string GetTestName() const;
    // The test name cut to its first 39 characters when it has 40 or more.
    std::string GetTestNameMax39() const;
    std::string GetFolderPath() const { return m_folderPath; }
    std::string GetFileName() const { return m_fileName; }
    std::string GetFullPath() const { return m_folderPath + m_fileName; }
    // Name of the folder that holds the file, "\", test name.
    std::string GetFolderNameAndTestName() const;
    std::string GetFolderPathAndTestName() const { return m_folderPath + GetTestName(); }
    std::string GetFolderName() const { return m_folderName; }
    // Keeps the file name, the folder with its trailing separator and the folder's own name;
    // "/" and "\" both separate.
    void SetFilePath(std::string_view path);
    std::string GetMapLabel() const { return m_mapLabel; }
    std::string GetFirmwareText() const { return m_firmwareText; }
    std::string GetLoggerIdText() const { return m_loggerIdText; }
    // Builds both texts from the header's identification bytes and firmware word.
    void BuildFirmwareTexts();
    bool IsLoggerCode41() const;
    // The identification number of the header for file versions 452 and later, else 0.
    std::uint32_t GetLoggerIdNumber() const;
    STestDateTime GetTestTime() const;
    // Through the units manager from the channel's unit field and sensor code; empty for a
    // channel outside the table or without a units manager.
    std::string GetChannelUnitText(int n) const;
    std::string GetChannelValueFormat(int n) const;
    // With the user's distance format ("%.1f" without unit preferences).
    std::string FormatDistanceText(float value) const;
    // The header's date text read as day-month-year hour:minute:second and limited (below).
    void ParseTestDate(int& year, int& month, int& day, int& hour, int& minute, int& second) const;

    // --- Small accessors ------------------------------------------------------------------------
    std::int32_t GetSlotNumber() const { return m_slotNumber; }
    CTLXMisuraList* GetChannelList() const { return m_channelList.get(); }
    CTLXGiroList* GetLapList() const { return m_lapList.get(); }
    CTLXRunList* GetRunList() const { return m_runList.get(); }
    CTLXTrattoList* GetSegmentList() const { return m_segmentList.get(); }
    TlxOwned<CTLXMisuraList>& ChannelListOwner() { return m_channelList; }
    TlxOwned<CTLXGiroList>& LapListOwner() { return m_lapList; }
    TlxOwned<CTLXRunList>& RunListOwner() { return m_runList; }
    TlxOwned<CTLXTrattoList>& SegmentListOwner() { return m_segmentList; }
    int GetChannelCount() const { return m_header.GetChannelCount(); }
    bool HasChannels() const { return GetChannelCount() > 0; }
    int GetSpeedReferenceChannel() const { return m_header.GetSpeedReference(); }
    std::uint16_t GetSamplesLoadedWord() const { return m_samplesLoaded; }
    void SetSamplesLoadedWord(std::uint16_t v) { m_samplesLoaded = v; }
    // True and the lap count while samples are loaded; else false and -1.
    bool GetLapCountIfLoaded(int& count) const;
    bool HasFirmwareTexts() const { return m_firmwareTextsSet != 0; }
    // The float samples of channel n; empty for a channel outside the table or samples outside
    // the float block.
    std::span<float> GetChannelSamples(int n);
    std::span<const float> GetChannelSamples(int n) const;
    // The raw samples of acquired channel n; empty outside.
    std::span<std::uint16_t> GetChannelRawSamples(int n);
    std::uint32_t GetExtensionValue() const { return m_extension.GetGpsValue(); }
    void SetApplyFilters(bool flag) { m_applyFilters = flag ? 1 : 0; }
    bool GetApplyFilters() const { return m_applyFilters != 0; }
    bool IsUnitChanged(int n) const;
    void SetUnitChanged(int n);
    bool IsRampFilteredChannel(int n) const;
    bool HasMapSplits() const { return !m_mapSplits.empty(); }
    std::vector<SSplitMappa>& GetMapSplits() { return m_mapSplits; }
    std::int32_t GetModified() const { return m_modified; }
    void SetModified(std::int32_t v = 1) { m_modified = v; }
    IProfile* GetProfile() const { return m_profile; }
    CUnitsManager* GetUnitsManager() const { return m_unitsManager; }
    CMatematica* GetMath() const { return m_math; }
    float GetSpeedFactor() const { return m_speedFactor; }
    void SetSpeedFactor(float msPerDisplayUnit) { m_speedFactor = msPerDisplayUnit; }
    float GetReferenceTrackLength() const { return m_referenceTrackLength; }
    void SetHooks(SHooks hooks) { m_hooks = std::move(hooks); }

    // --- Channel searches: the first qualifying channel after start, else -1 ------------------
    std::int16_t FindNextChannelType42or3007(int start) const;
    std::int16_t FindNextChannelType10or405or3003(int start) const;
    std::int16_t FindNextChannelType198(int start) const;
    std::int16_t FindNextChannelType43(int start) const;
    std::int16_t FindNextChannelType44(int start) const;
    std::int16_t FindNextSpeedCapableChannel(int start) const;
    // Exact, case-sensitive; -1 when none.
    int FindChannelByName(std::string_view name) const;
    static bool IsNameOrFunctionUsed(std::string_view name, std::int32_t function, int count,
                                     std::span<const TlxChannelRecord> records,
                                     std::span<const TlxChannelExtra> extras);
    int FindColdJunctionChannel() const;
    int GetSpeedReferenceOrFirstSpeedCapable() const;
    static bool IsGpsSpeedExtra(const TlxChannelExtra& extra);
    bool IsPaceUnitChannel(int n, int code) const;
    bool HasTwoAccelerationChannels() const;
    void SwapAccelerationChannelTypes();
    // True when the speed channel n covers more than 100 m; false without a speed reference.
    bool IsSpeedChannelMoving(int n) const;
    static bool GetCalcChannelFunctionPosition(int kind, std::int32_t& function,
                                               std::int32_t& position);
    static bool GetGpsChannelFunctionPosition(int kind, std::int32_t& function,
                                              std::int32_t& position);

    // --- Durations
    // -------------------------------------------------------------------------------- Largest
    // sample count x period (ms) over the acquired channels.
    std::uint64_t GetLongestChannelDuration() const;
    // Samples a channel of that frequency needs to span the longest acquired channel (0-Hz
    // channels do not count).
    std::uint32_t GetSampleCountForRate(int frequency) const;
    void GetDurationInfo(SDurationInfo& info) const;

    // --- Table maintenance
    // ------------------------------------------------------------------------ Allocates every
    // table, zero-filled, from the counts and sizes of the header and extension, the raw and float
    // blocks only when asked. False (everything freed) when a count is negative, when the records
    // or the raw block could not fit a file of fileSize bytes, when the float block is beyond
    // kFloatBlockLimitFactor x fileSize, or when memory runs out.
    [[nodiscard]] bool AllocateTables(bool rawBlock, bool floatBlock, std::uint64_t fileSize);
    void FreeData();
    void FreeMapSectorTables();
    void FreeMarkerSplitTables();
    void FreeLapProfile();
    void RepointSampleBuffers(bool raw, bool floats);
    // The stored length for the test's version (64-bit: above 4 GB nothing fits the field).
    std::uint64_t ComputeStoredLength() const;
    // Recomputes the derived count, the raw and float sizes, the calculated channels' sample
    // counts and the longest duration. False when the counts or sizes do not fit a file of
    // fileSize bytes, when sample counts exceed the raw block, or when a frequency division
    // would meet a 0-Hz acquired channel.
    [[nodiscard]] bool FixCountsAndSizes(std::uint64_t fileSize);
    void DropCalculatedChannels();
    bool PickSpeedReference(bool keep);
    bool SetSpeedReferenceChannel(int n);
    // The 100 ms distance table of the speed-reference channel.
    bool BuildDistanceTable();

private:
    bool IsChannel(int n) const { return n >= 0 && n < GetChannelCount() && n < TableChannels(); }
    int TableChannels() const { return static_cast<int>(m_channels.size()); }
    int AcquiredInTable() const;
    template <class Pred> std::int16_t FindNext(int start, Pred pred) const;
    int FirstSpeedCapable() const;
    void FreeTables();
    void ChannelTablesChanged();

    // 2. The four collections, created when the test is opened.
    TlxOwned<CTLXMisuraList> m_channelList;
    TlxOwned<CTLXGiroList> m_lapList;
    TlxOwned<CTLXRunList> m_runList;
    TlxOwned<CTLXTrattoList> m_segmentList;
    // 3 - 6. The stored blocks.
    TlxFileHeader m_header;
    TlxHeaderExtension m_extension;
    TlxLoggerInfo m_loggerInfo;
    TlxTestInfo m_testInfo;
    // 7. Record tables; sample "pointers" are offsets into the blocks.
    std::vector<TlxChannelRecord> m_channels;
    std::vector<TlxChannelExtra> m_channelExtras;
    std::vector<TlxLapRecord> m_laps;
    std::vector<TlxLapExtra> m_lapExtras;
    std::vector<TlxRunRecord> m_runs;
    std::vector<TlxCcRecord> m_ccRecords;
    std::vector<std::uint16_t> m_rawBlock;
    std::vector<std::size_t> m_rawOffsets; // per acquired channel
    std::vector<float> m_floatBlock;
    std::vector<std::size_t> m_floatOffsets; // per channel
    std::vector<TlxChannelTiming> m_timing;
    std::vector<LapDistanceEntry> m_lapDistances;
    std::vector<RunStats> m_runStats;
    std::vector<std::uint32_t> m_lapSteps;
    std::vector<float> m_distanceTable;
    std::uint64_t m_loggerDataSize = 0;
    // 8. Map-sector results.
    std::vector<float> m_sectorTimes;
    std::vector<float> m_sectorDeltas;
    std::vector<SBestCell> m_sectorBest;
    std::vector<std::int16_t> m_sectorValid;
    std::int32_t m_sectorRollingStart = -1;
    std::uint32_t m_sectorRollingMs = 0;
    std::vector<float> m_lapProfile;
    // 9. Marker-split results (six slots per lap).
    std::vector<float> m_splitTimes;
    std::vector<float> m_splitDeltas;
    std::vector<SBestCell> m_splitBest;
    std::vector<std::int16_t> m_splitValid;
    std::int32_t m_splitRollingStart = -1;
    std::uint32_t m_splitRollingMs = 0;
    // 10 - 13.
    std::int32_t m_modified = 0;
    std::string m_folderName;
    std::string m_folderPath;
    std::string m_fileName;
    std::string m_firmwareText;
    std::string m_loggerIdText;
    std::uint8_t m_firmwareTextsSet = 0;
    std::uint16_t m_samplesLoaded = 0;
    // 14 - 16.
    CUnitsManager* m_unitsManager;
    CMatematica* m_math;
    std::int32_t m_slotNumber;
    std::uint8_t m_applyFilters = 1;
    // 17. Track-map settings.
    float m_referenceTrackLength = 0.0F;
    std::string m_mapName;
    std::string m_mapLabel;
    std::vector<SSplitMappa> m_mapSplits;
    // 18. m/s per display speed unit, taken when the test is opened.
    float m_speedFactor = 0.0F;
    // 19. Visible and full ranges.
    std::uint32_t m_rangeStartMs = 0;
    std::uint32_t m_rangeEndMs = 0;
    std::uint32_t m_fullStartMs = 0;
    std::uint32_t m_fullEndMs = 0;
    float m_rangeStartDistance = 0.0F;
    float m_rangeEndDistance = 0.0F;
    float m_fullStartDistance = 0.0F;
    float m_fullEndDistance = 0.0F;
    // 20.
    IProfile* m_profile;
    SHooks m_hooks;
};

#pragma once
// One loaded test: the stored blocks and record tables of its .tlx file, the raw and float
// samples of its channels, the tables derived from them, and the texts that name it. The
// document owns each test; the test owns its tables, collections, split list and texts and
// borrows the units manager, the math engine, the vehicle-type setting and the profile.
// User-interface thread only; opening builds the acquired channels on helper threads of its own,
// joined before it returns.

#include "data/CFileTLX.h"
#include "data/DistanceIndex.h"
#include "data/GpsChannelArrays.h"
#include "data/SampleSummary.h"
#include "data/TlxBlocks.h"
#include "data/TlxByteSource.h"
#include "data/TlxTables.h"
#include "platform/FileIo.h"
#include "platform/ZeroedAllocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A member is named "slots", which Qt's keyword macro would empty wherever a Qt header comes
// first (a precompiled header, a unity build).
#pragma push_macro("slots")
#undef slots

class CMatematica;
class CTLXGiroList;
class CTLXMisuraList;
class CTLXRunList;
class CTLXTrattoList;
class CUnitsManager;
class CVehicleTypeSetting;
class IProfile;
struct GpsSourceInfo;
struct SCanaleMath;

// The sample blocks: raw samples of the acquired channels, then the values of every channel.
using RawBlock = platform::ZeroedVector<std::uint16_t>;
using FloatBlock = platform::ZeroedVector<float>;

// The calculated channels a test can add, named as their channels are; the number is the derived
// kind their channel records store.
enum class CalculatedChannelKind : std::int16_t {
    Speed = 1,
    Cvt = 2,
    Drive = 3,
    Linear = 4,
    SpeedCalc = 5,
};

// When a channel that is added gets its samples.
enum class CalculatedChannelBuild : int {
    Later = 0, // with the next build of the derived channels
    Now = 1,
};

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
        // The samples of math channel n (the run channels come from the run list); false leaves
        // them 0.
        std::function<bool(CTLX&, int n)> computeDerivedChannel;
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
    RawBlock& GetRawBlock() { return m_rawBlock; }
    const RawBlock& GetRawBlock() const { return m_rawBlock; }
    // Taking the block to write drops every channel's sample summary.
    FloatBlock& GetFloatBlock() {
        DropSampleSummaries();
        return m_floatBlock;
    }
    const FloatBlock& GetFloatBlock() const { return m_floatBlock; }
    std::vector<TlxChannelTiming>& GetTimingTable() { return m_timing; }
    const std::vector<TlxChannelTiming>& GetTimingTable() const { return m_timing; }
    std::vector<LapDistanceEntry>& GetLapDistanceTable() { return m_lapDistances; }
    std::vector<RunStats>& GetRunStatsTable() { return m_runStats; }
    std::vector<std::uint32_t>& GetLapStepCounts() { return m_lapSteps; }
    // The table to change: taking it drops the index of its distances, which the next distance
    // lookup builds again.
    std::vector<float>& EditDistanceTable() {
        m_distanceIndex.Clear();
        return m_distanceTable;
    }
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
    int GetChannelCount() const { return m_header.GetChannelCount(); }
    bool HasChannels() const { return GetChannelCount() > 0; }
    int GetSpeedReferenceChannel() const { return m_header.GetSpeedReference(); }
    std::uint16_t GetSamplesLoadedWord() const { return m_samplesLoaded; }
    void SetSamplesLoadedWord(std::uint16_t v) { m_samplesLoaded = v; }
    // True and the lap count while samples are loaded; else false and -1.
    bool GetLapCountIfLoaded(int& count) const;
    bool HasFirmwareTexts() const { return m_firmwareTextsSet != 0; }
    // The float samples of channel n; empty for a channel outside the table or samples outside
    // the float block. Taking them to write (the non-const overload) drops the channel's sample
    // summary.
    std::span<float> GetChannelSamples(int n);
    std::span<const float> GetChannelSamples(int n) const;
    // The smallest and largest samples of channel n by blocks, built on first use over its
    // current samples and kept until they change: every way of writing them (the non-const
    // GetChannelSamples and GetFloatBlock, sample rebuilds, math, calculated and GPS channels,
    // moved or freed blocks) drops it. Null for a channel without samples. The summary is owned
    // by the test; the pointer holds until the channel's samples are next taken to write.
    // User-interface thread only, as the rest of the test.
    const data::CSampleSummary* GetSampleSummary(int n) const;
    void DropSampleSummaries();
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
    // Set once Open has read the file; cleared when an open starts.
    bool IsFileOpen() const { return m_fileOpen != 0; }
    // Set and cleared by the document, which knows whether the GPS data hold this test's track.
    std::uint8_t GetGpsValid() const { return m_gpsValid; }
    void SetGpsValid(std::uint8_t v) { m_gpsValid = v; }
    IProfile* GetProfile() const { return m_profile; }
    CUnitsManager* GetUnitsManager() const { return m_unitsManager; }
    CMatematica* GetMath() const { return m_math; }
    float GetSpeedFactor() const { return m_speedFactor; }
    void SetSpeedFactor(float msPerDisplayUnit) { m_speedFactor = msPerDisplayUnit; }
    float GetReferenceTrackLength() const { return m_referenceTrackLength; }
    // The track map's length that lap distances are scaled to; 0 for none.
    void SetReferenceTrackLength(float length) { m_referenceTrackLength = length; }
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

    // --- Durations -------------------------------------------------------------------------------
    // Largest sample count x period (ms) over the acquired channels.
    std::uint64_t GetLongestChannelDuration() const;
    // Samples a channel of that frequency needs to span the longest acquired channel (0-Hz
    // channels do not count).
    std::uint32_t GetSampleCountForRate(int frequency) const;
    void GetDurationInfo(SDurationInfo& info) const;

    // --- Table maintenance -----------------------------------------------------------------------
    // Allocates every table, zero-filled, from the counts and sizes of the header and extension,
    // the raw and float blocks only when asked. False (everything freed) when a count is negative,
    // when the records or the raw block could not fit a file of fileSize bytes, when the float
    // block is beyond kFloatBlockLimitFactor x fileSize, or when memory runs out.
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
    [[nodiscard]] bool PickSpeedReference(bool keep);
    [[nodiscard]] bool SetSpeedReferenceChannel(int n);
    // The 100 ms distance table of the speed-reference channel (a test hook may stand in).
    [[nodiscard]] bool BuildDistanceTable();

    // --- Opening (codes: data/TlxErrors.h) ------------------------------------------------------
    // Reads the test file at path. loadSamples 0 reads the header blocks only (enough to name and
    // count the test); readRecordsFirst also reads the records then (versions 400 and above);
    // rawCopy makes the raw values the float samples. 1 on success, 0 with the code in error.
    [[nodiscard]] int Open(const std::string& path, int loadSamples, int readRecordsFirst,
                           int rawCopy, int& error, CVehicleTypeSetting* vehicleType = nullptr,
                           int runListArgument = -1);
    // The same over bytes in memory that stand for the file at path (fuzzing, benchmarks): no
    // copy is made and nothing is written; a test that opening would save stays modified.
    [[nodiscard]] int OpenFromMemory(std::span<const std::uint8_t> bytes, const std::string& path,
                                     int loadSamples, int readRecordsFirst, int rawCopy,
                                     int& error);
    // Key, table and English text of an error code; unknown codes give the last entry's.
    static void GetErrorMessageTexts(int code, std::string& text, std::string& key,
                                     std::string& table);
    // The message of code as the user reads it, from its text in the user's language: a failed
    // save (code 11) adds the file and the system's reason on a line of their own, a refused
    // opening the file on a line of its own.
    [[nodiscard]] std::string ErrorMessageText(int code, std::string translated) const;
    // Body readers over the whole file; recordsOnly reads no samples. dropped: derived channel
    // records left out (version 400 only). 1 or 0 with the code in error.
    [[nodiscard]] int ReadVersion600(data::CTlxByteSource& file, int& dropped, int recordsOnly,
                                     int& error);
    [[nodiscard]] int ReadVersion550(data::CTlxByteSource& file, int& dropped, int recordsOnly,
                                     int& error);
    [[nodiscard]] int ReadVersion500(data::CTlxByteSource& file, int& dropped, int recordsOnly,
                                     int& error);
    [[nodiscard]] int ReadVersion400(data::CTlxByteSource& file, int& dropped, int recordsOnly,
                                     int& error);
    [[nodiscard]] int ReadVersion100(data::CTlxByteSource& file, int& dropped, int recordsOnly,
                                     int& error);
    void NormalizeChannelRecords();
    // Builds channel n's float samples and statistics; the low byte is the conversion's success.
    [[nodiscard]] int BuildChannelSamples(int n, int rawCopy);
    [[nodiscard]] bool ConvertChannel(int n, int rawCopy);
    [[nodiscard]] bool ComputeDerivedChannel(int n);
    // Derived channel n computed by the math engine from its formula; false without an engine or
    // when the formula does not compile.
    [[nodiscard]] bool ComputeMathChannel(int n);
    // Adds the cold-junction channel's temperature to a thermocouple channel (codes 3 to 6).
    void CompensateWithReferenceChannel(int n);
    // 1 after a full opening; a header-only test is saved by SaveHeaderBlocks.
    bool WereSamplesRequested() const { return m_loadSamples != 0; }

    // --- Saving -------------------------------------------------------------------------------
    // Writes the test over its file in the layout of its version (targetVersion 600 converts it
    // first, -1 keeps it). The file is replaced in one step: on failure (code 11) it is untouched.
    [[nodiscard]] int SaveWithBackup(int& error, int targetVersion = -1);
    // Why the last save failed (code 11): the file and the system's reason; unset once a save
    // goes through.
    [[nodiscard]] const platform::WriteFailure& GetWriteFailure() const { return m_writeFailure; }

    // A save that finds the test file changed since the test was opened or last saved (another
    // file in its place, or another size or modification time: the logger's download copied
    // over it, another program's save) asks what to do with that file first. A file that is gone
    // or was only cut shorter in place is written anew without a question.
    enum class ChangedFileAnswer {
        KeepOther = 0, // the other file stays under a dated name beside it (the answer without
                       // a question)
        Overwrite = 1, // the other file is lost
    };
    using ChangedFileQuestion = std::function<ChangedFileAnswer(const std::string& path)>;
    void SetChangedFileQuestion(ChangedFileQuestion question) {
        m_changedFileQuestion = std::move(question);
    }
    // Where the last save kept the other file ("run 2026-05-04 10-20-30.tlx" beside "run.tlx");
    // empty when it kept none.
    [[nodiscard]] const std::string& GetKeptChangedFile() const { return m_keptChangedFile; }
    [[nodiscard]] int ConvertToVersion600();
    [[nodiscard]] int WriteVersion600(const std::string& path, int& error);
    [[nodiscard]] int WriteVersion550(const std::string& path, int& error);
    [[nodiscard]] int WriteVersion500(const std::string& path, int& error);
    [[nodiscard]] int WritePlain(const std::string& path, int& error);
    [[nodiscard]] int SaveHeaderBlocks(int& error);

    // --- Math, calculated and GPS channels -------------------------------------------------------
    // Acquired channels (logger and GPS) come first and alone have raw samples; derived channels
    // (math and calculated) follow with float samples only. Each operation below keeps the
    // counts, sizes and stored length consistent, marks the test modified and refreshes the
    // channel, lap, run and segment lists; when it cannot (no float or raw data, a count or size
    // the file cannot hold, no memory) it leaves the test as it was.

    // Appends a derived channel from a math-channel definition: a math channel (source 0) or a
    // calculated one (source 2) of the given derived kind, with the samples a channel of its rate
    // needs to span the longest acquired channel. Every derived channel is built again. False
    // when nothing was appended.
    [[nodiscard]] bool AppendMathChannel(const SCanaleMath& definition, bool calculated,
                                         std::int16_t derivedKind);
    // Rewrites derived channel n from the definition (n at or past the channel count appends
    // instead). 1 when updated; 0 when it appended, or did nothing (n negative or an acquired
    // channel, whose conversion the definition would destroy).
    [[nodiscard]] int UpdateMathChannel(const SCanaleMath& definition, int n);
    // Applies a definition of the working set at load: appended when no derived channel has its
    // name (ignoring case), updated when one has and the definition overwrites, else nothing.
    // 0 with the channel's index and 1 when added or updated (else -1 and 0); -1 when the
    // definition is not to be inserted.
    [[nodiscard]] int ApplyMathDefinition(const SCanaleMath& definition, int& channelIndex,
                                          int& count);
    // Removes derived channel n; -1 for an acquired channel or an index outside the channels.
    [[nodiscard]] int RemoveChannel(int n);
    // Adds (or, when a derived channel has its name, gives its formula to) the calculated channel
    // of the kind from the shaft-speed and engine-speed channels and the first run's gearing.
    // Skipped when the channels it needs are missing, and for a number that names no kind.
    void AddCalculatedChannel(CalculatedChannelKind kind, CalculatedChannelBuild build);
    // Adds the GPS channels of the mode from the arrays, M values each at the source's rate, as
    // acquired channels after the logger's, makes GPS speed the speed reference by the logger's
    // rule and saves the test at once when it was opened from a file. Only kinds whose array
    // holds M values are added. True when channels were added.
    [[nodiscard]] bool AddGpsChannels(const GpsSourceInfo& source, GpsChannelArrays& arrays,
                                      GpsChannelMode mode);
    // Removes the GPS channels again (nothing when the channels of GPS source do not match the
    // count the test keeps).
    void RemoveGpsChannels();
    // An acquired channel is named "Speed" or has the pace function 97.
    bool HasPaceSpeedChannel() const;
    int GetGpsChannelCountForMode(GpsChannelMode mode) const;
    bool IsGpsKindIncluded(int kind, GpsChannelMode mode) const;

    // --- Laps -----------------------------------------------------------------------------------
    // The lap kind allows it (index taken modulo the lap count); false without laps.
    bool IsLapComplete(int lap) const;
    // The first lap that is the best by official time (with nonzeroOnly, of a duration above 0);
    // 0 when none.
    int FindBestLapIndex(bool nonzeroOnly) const;
    // First and last lap of a run: by record, run is an index into the run records; else the
    // run number itself.
    bool GetRunLapRange(int run, bool byRecord, int& first, int& last) const;
    // The statistics of run record `run`; first and last 0xFFFF take the run's own laps.
    void ComputeRunStats(int run, bool anyLap, int first = 0xFFFF, int last = 0xFFFF);
    void PickBestLap();
    // One run record per distinct run number of the laps; false without laps.
    [[nodiscard]] bool RebuildRunTable();
    // The repairs after a file is read. False when the laps do not fit 32-bit times.
    [[nodiscard]] bool NormaliseLapTable();

    // --- Time, distance and channel values -----------------------------------------------------
    bool HasDistanceTable() const { return !m_distanceTable.empty(); }
    float GetDistanceAtTime(std::uint32_t t) const;
    std::uint32_t GetTimeAtDistance(float d) const;
    void RebuildLapDistances(bool reset);
    bool GetLapStartTime(int lap, std::uint32_t& time) const;
    float GetLapStartDistance(int lap) const;
    float GetLapLength(int lap) const;
    float GetLapDistanceAtTimeUnscaled(int lap, std::uint32_t t) const;
    float GetLapDistanceAtTime(std::uint32_t t, int lap) const;
    float GetLapDistanceFromEntry(std::uint32_t t, int lap) const;
    // ms from the lap start at which the lap reaches lap distance d (scaled to the reference
    // track length when one is set).
    std::int32_t GetTimeAtLapDistance(float d, int lap) const;
    float GetLapTimeAtDistance(float d, int lap) const;
    float GetLapTimeBetweenDistances(float d1, float d2, int lap) const;
    float GetTotalDistance() const;
    std::uint32_t GetTotalTime() const;
    void GetMarkerLapEndTimes(std::vector<std::uint32_t>& list) const;
    void GetRunStartTimes(std::vector<std::uint32_t>& starts) const;
    // ms to cover d after the lap's end (d > 0) or before it (d <= 0, negative result).
    std::int32_t GetTimeToCoverDistance(int lap, float d) const;
    float GetChannelValueAtTime(int n, std::uint32_t t) const;
    float GetChannelValueAtLapTime(int n, int lap, std::uint32_t t) const;
    float GetChannelValueAtDistance(int n, float d) const;
    float GetChannelValueAtLapDistance(int n, int lap, float d) const;
    // Null outside the channels, laps or the channel's samples.
    const float* GetChannelSampleAddress(int n, int lap, std::uint32_t t) const;
    // The sample at t / period + lap start / period + k in m/s (0 outside the samples).
    float GetScaledChannelSample(int n, int lap, std::uint32_t t, int k) const;
    void ResampleChannel(int n, std::uint32_t first, std::uint32_t periodMs,
                         std::span<float> values) const;
    // Statistics over start .. start + length ms; false (result 0) while samples are not loaded.
    bool GetChannelRange(int n, std::uint32_t start, std::uint32_t length, float& out) const;
    bool GetChannelIntegral(int n, std::uint32_t start, std::uint32_t length, float& out) const;
    bool GetChannelAbsIntegral(int n, std::uint32_t start, std::uint32_t length, float& out) const;
    bool GetChannelAverage(int n, std::uint32_t start, std::uint32_t length, float& out) const;
    // other: a second channel (-1 none) read at the extreme; time (s) and distance of the
    // extreme from base (0: the window start).
    bool GetChannelMinimum(int n, int other, std::uint32_t start, std::uint32_t length,
                           float& value, float& otherValue, float& timeS, float& distance,
                           std::uint32_t base) const;
    bool GetChannelMaximum(int n, int other, std::uint32_t start, std::uint32_t length,
                           float& value, float& otherValue, float& timeS, float& distance,
                           std::uint32_t base) const;
    void CollectChannelChanges(int n, int other, std::uint32_t start, std::uint32_t length,
                               int maxValues, int maxDistinct, std::vector<Valore>& list,
                               std::vector<Valore>& otherList, std::uint32_t base) const;
    bool GetLapChannelRange(int lap, int n, float& out) const;
    bool GetLapChannelIntegral(int lap, int n, float& out) const;
    bool GetLapChannelAbsIntegral(int lap, int n, float& out) const;
    bool GetLapChannelAverage(int lap, int n, float& out) const;
    bool GetLapChannelMinimum(int lap, int n, int other, float& value, float& otherValue,
                              float& timeS, float& distance, std::uint32_t base) const;
    bool GetLapChannelMaximum(int lap, int n, int other, float& value, float& otherValue,
                              float& timeS, float& distance, std::uint32_t base) const;
    std::uint32_t GetVisibleStartMs() const { return m_rangeStartMs; }
    std::uint32_t GetVisibleEndMs() const { return m_rangeEndMs; }
    std::uint32_t GetFullEndMs() const { return m_fullEndMs; }
    float GetVisibleStartDistance() const { return m_rangeStartDistance; }
    float GetVisibleEndDistance() const { return m_rangeEndDistance; }
    float GetFullEndDistance() const { return m_fullEndDistance; }

    // --- Collections ---------------------------------------------------------------------------
    // Replace the channel list / the lap list by new ones built from the current tables.
    void RebuildChannelList();
    void RebuildLapList();

    // --- Lap texts, marker splits and map sectors ------------------------------------------------
    // Texts of lap n (modulo the lap count) through the lap list; empty without one.
    std::string GetLapLengthText(int n, float& length) const;
    std::string GetLapLabelText(int n, float& index) const;
    std::string GetLapTimeText(int n) const;
    std::string GetLapTimeTextAndValue(int n, std::uint32_t& officialMs) const;
    std::string GetLapLabelWithTime(int n) const;
    std::string GetLapShortLabel(int n) const;
    std::string GetLapLabelWithStart(int n) const;

    // Results of the split tables of all laps: cell (lap, slot) at lap x slotCount + slot.
    struct SSplitResults {
        int slotCount = 0;                   // per lap
        std::span<const float> times;        // -1 (marker splits: s) where a lap has none
        std::span<const float> deltas;       // against the best lap
        std::span<const SBestCell> best;     // per slot
        std::span<const std::int16_t> valid; // per lap
        std::int32_t rollingStart = -1;      // first cell of the rolling best, -1 for none
        std::uint32_t rollingTime = 0;
    };
    static constexpr int kMarkerSplitSlots = 6;
    // The marker-split table of all laps, in seconds; returns the largest number of slots any
    // lap uses (0 when the tables cannot be allocated).
    int ComputeMarkerSplits();
    SSplitResults GetMarkerSplitResults() const;
    // The lap-times view's names for the marker-split table's computation and release.
    int ComputeRecordedSplitTimes() { return ComputeMarkerSplits(); }
    void FreeRecordedSplitTimes() { FreeMarkerSplitTables(); }
    // The map-sector table of all laps, in ms: true when every lap is valid; false without a
    // distance table or map split lines, or when an allocation fails.
    [[nodiscard]] bool ComputeMapSectors();
    SSplitResults GetMapSectorResults() const;
    // The split-times view's names for the map-sector table's computation and release.
    [[nodiscard]] bool ComputeMapSplitTimes() { return ComputeMapSectors(); }
    void FreeMapSplitTimes() { FreeMapSectorTables(); }
    // The lap's distance every 100 ms scaled to the track map, into the scratch profile (one
    // entry per whole 100 ms of the lap); false for a lap that is not enabled (or not a lap).
    [[nodiscard]] bool BuildLapProfile(int lap);
    std::span<const float> GetLapProfile() const { return m_lapProfile; }
    // Time (ms from the lap start) between distances a and b of the profile; with last, from a
    // to the official lap time. 0 when the profile does not reach them.
    float GetSectorTimeInProfile(int lap, float a, float b, bool last) const;

    // --- Lap editing ----------------------------------------------------------------------------
    // False for a lap outside the table, and when disabling would leave no lap enabled.
    [[nodiscard]] bool EnableLap(int lap, bool enable);
    // EnableLap(lap, false) for each lap of the list in order, with the lap distances rebuilt
    // once; the number of laps disabled.
    int DisableLaps(std::span<const int> laps);
    // Splits the lap at timeMs from its start and writes the test back. False with error 0 for a
    // time of 0 or not below the lap's duration; 12 for a lap outside the table, a lap count
    // that cannot grow or tables that cannot be had (the test unchanged); 11 when the write-back
    // fails (the edit kept in memory and the test marked modified).
    [[nodiscard]] bool InsertLap(int lap, std::uint32_t timeMs, int& error);
    // Merges the lap with the next one and writes the test back. False with error 12 for fewer
    // than two laps or a lap that is not followed by another; 11 as for InsertLap.
    [[nodiscard]] bool UnisciGiroAlSuccessivo(int lap, int& error);
    // While one lives, InsertLap and UnisciGiroAlSuccessivo keep their edits in memory (the test
    // marked modified) instead of writing the test back, so that a run of edits is written once
    // or not at all. Nested deferrals defer to the outermost. Ending it without Commit writes
    // nothing.
    class SWriteBackDeferral {
    public:
        explicit SWriteBackDeferral(CTLX& test);
        ~SWriteBackDeferral();
        SWriteBackDeferral(const SWriteBackDeferral&) = delete;
        SWriteBackDeferral& operator=(const SWriteBackDeferral&) = delete;
        // Ends the deferral; when it was the outermost and an edit was deferred, writes the test
        // back with its backup. False with error 11 (the edits kept, the test marked modified)
        // when that write fails.
        [[nodiscard]] bool Commit(int& error);

    private:
        CTLX* m_test;
        bool m_active = true;
    };
    // The track map of the test: reference length and the map split lines from the sector
    // lengths, in track order. Not stored in the test file, so the test is not modified.
    void SetMapSplits(std::string_view mapName, float referenceLength,
                      std::span<const float> sectorLengths);
    void FreeMapSplitList();

    // --- Beacon shift ---------------------------------------------------------------------------
    // Moves every lap start by the mean time to cover distance m; false with error 13 to 16
    // (laps unchanged).
    [[nodiscard]] bool ShiftLapMarkersByDistance(float distance, int& error);

protected:
    // A write made for the test by a derived class (the importer's output) failed.
    void NoteWriteFailure(platform::WriteFailure failure) { m_writeFailure = std::move(failure); }

private:
    // The results of one kind of split table, as SSplitResults shows them.
    struct SSplitTable {
        std::vector<float> times;
        std::vector<float> deltas;
        std::vector<SBestCell> best;
        std::vector<std::int16_t> valid;
        std::int32_t rollingStart = -1;
        std::uint32_t rollingMs = 0;

        // Every cell of laps x slotCount at emptyTime, no best, no lap valid; false (the table
        // freed) when memory runs out.
        [[nodiscard]] bool Reset(std::size_t laps, std::size_t slotCount, float emptyTime);
        void Free();
        // Each valid lap's cells less the same cells of bestLap.
        void FillDeltasToBest(std::size_t laps, std::size_t slotCount, std::size_t bestLap);
        // The fastest run of slotCount consecutive cells of valid laps that is not above best; with
        // skipZeroSum a run whose sum is 0 does not count. True when every lap is valid.
        bool FindRollingBest(std::size_t laps, std::size_t slotCount, std::uint64_t best,
                             bool skipZeroSum);
        SSplitResults View(int slotCount) const;
    };

    // The bodies of AddGpsChannels and RemoveGpsChannels, which guard them against running out
    // of memory.
    bool AddGpsChannelsInPlace(const GpsSourceInfo& source, GpsChannelArrays& arrays,
                               GpsChannelMode mode);
    void RemoveGpsChannelsInPlace();

    // A statistics window: samples first .. last of a channel.
    struct SWindow {
        std::span<const float> samples;
        std::uint32_t period = 1;
        std::int64_t first = 0;
        std::int64_t last = 0;
    };

    int OpenFrom(data::CTlxByteSource& file, const std::string& path, bool onDisk, int loadSamples,
                 int readRecordsFirst, int rawCopy, int& error, CVehicleTypeSetting* vehicleType,
                 int runListArgument);
    // Phases of OpenFrom: each false with the code in error.
    bool ReadFixedBlocks(data::CTlxReader& r, std::uint64_t size, int& error);
    bool AcceptFixedBlocks(const std::string& path, bool onDisk, std::uint64_t size,
                           int& error) const;
    // The records without the samples; the header blocks kept as they were.
    bool ReadRecordsFirst(data::CTlxByteSource& file, int& error);
    void BuildOpenedTest(CVehicleTypeSetting* vehicleType, int runListArgument, int rawCopy,
                         int dropped);
    void ResetForOpen();
    // An open that ran out of memory: nothing loaded, the generic error; answers 0.
    int RefuseOpenOutOfMemory(int& error);
    int ReadBody(data::CTlxByteSource& file, int& dropped, int recordsOnly, int& error);
    int ReadFixedRecords600(data::CTlxReader& r, int& error);
    int ReadVersion5xx(data::CTlxByteSource& file, int& dropped, int recordsOnly, int& error,
                       std::uint16_t layout);
    // The samples behind the records (ending at recordsEnd) of a file of size bytes, of version
    // 550 and 500; false with the code in error.
    bool ReadVersion550Blocks(data::CTlxReader& r, std::uint64_t recordsEnd, std::uint64_t size,
                              bool recordsOnly, int& error);
    bool ReadVersion500Download(data::CTlxByteSource& file, std::uint64_t recordsEnd,
                                std::uint64_t size, bool recordsOnly, int& error);
    // Phases of ReadVersion100, for a file of that many channels.
    void AdoptOldHeader(int channels, std::uint64_t samples);
    bool ReadOldFloatSamples(data::CTlxReader& r, std::uint64_t floatsAt, std::uint64_t floatBytes,
                             int channels, int& error);
    void ChooseOldSpeedReference(int channels);
    [[nodiscard]] bool DecodeVersion500Download(data::CTlxByteSource& file, int& error);
    static void GetVersion500ErrorTexts(int code, std::string& text, std::string& key,
                                        std::string& table);
    bool AcceptFileLength(std::uint64_t size, int& error);
    bool FixCounts(std::uint64_t size, std::uint64_t samplesAt, bool recordsOnly, int& error);
    bool AllocateWithRecords(bool blocks, std::uint64_t fileSize);
    bool SettleChannelRecords(std::uint64_t size, std::uint64_t samplesAt, bool recordsOnly,
                              bool blocks, int& error);
    bool ReadRawBlock(data::CTlxReader& r, std::uint64_t at, int& error);
    // The raw block from a file offset in pieces read on data::OpenThreadCount() threads, each
    // piece first touched by the thread that reads it; false (nothing to rely on in the block)
    // when a piece cannot be read, or when one thread or a small block makes it not worth it.
    [[nodiscard]] bool ReadRawBlockInPieces(data::CTlxByteSource& source, std::uint64_t at);
    [[nodiscard]] int SaveFull(int& error, int targetVersion);
    // Asks about a test file changed since it was opened and keeps it when told; false (error 11,
    // the write failure noted) when it could not be kept.
    [[nodiscard]] bool SettleChangedFile(const std::string& path, int& error);
    void NoteFileIdentity(const std::string& path);
    [[nodiscard]] bool StoreWrittenLength(std::uint64_t length, int& error);
    // Checks that the tables hold what the header counts, so that a written file is whole.
    bool TablesMatchCounts(bool extras) const;
    [[nodiscard]] bool RebuildRunTable(bool& created);
    // Saves made while a file is opened (old versions, dropped records); skipped in memory.
    void SaveDuringOpen();
    // Steps of opening that the channel, lap, run and segment lists and the math channels
    // take part in.
    void BuildCollections(CVehicleTypeSetting* vehicleType, int runListArgument);
    // Channels 0 .. acquired - 1 with BuildChannelSamples, on data::OpenThreadCount() threads;
    // the same bits on any number of them.
    void BuildAcquiredChannels(int acquired, int rawCopy);
    // A derived channel computed by the run list from the acquired shaft speed that is not the
    // speed reference: it reads only acquired channels and writes only its own samples and
    // timing entry, so such channels can be built side by side.
    [[nodiscard]] bool IsRunListDerived(int n) const;
    void ReloadMathSet();
    void ApplyMathDefinitions();
    void RefreshLaps();
    void AddLoggerCalculatedChannels();
    // Math, calculated and GPS channels, in index order; neighbouring run-list channels
    // (IsRunListDerived) on data::OpenThreadCount() threads, the same bits on any number of them.
    void BuildDerivedChannels();
    void RefreshChannelCollections();
    // Moves the speed reference after the channel table changed.
    void ChooseSpeedReferenceAfterAppend(int n, const SCanaleMath& definition);
    int FindDerivedChannelNoCase(std::string_view name) const;
    std::uint64_t TotalSamples(int from, int to) const;
    void StoreStoredLength();

    bool IsLap(int lap) const;
    float DistanceAt(std::uint64_t t) const;
    // The first index of the distance table whose entry is not below d (its size when none).
    std::int64_t FirstDistanceNotBelow(float d) const;
    // The same through the index of the distances (built first when the table changed); -1 when
    // the index cannot answer.
    std::int64_t FindInDistanceIndex(float d) const;
    float ValueAt(int n, std::uint64_t t) const;
    float EntryAt(std::int64_t index) const;
    float OtherValueAt(int other, std::int64_t sample, std::uint32_t period) const;
    bool StatsWindow(int& n, std::uint32_t start, std::uint32_t length, SWindow& w) const;
    bool Extreme(bool maximum, int n, int other, std::uint32_t start, std::uint32_t length,
                 float& value, float& otherValue, float& timeS, float& distance,
                 std::uint32_t base) const;
    bool LapWindow(int& lap, std::uint32_t& start, std::uint32_t& length) const;
    bool LapExtreme(bool maximum, int lap, int n, int other, float& value, float& otherValue,
                    float& timeS, float& distance, std::uint32_t base) const;

    // The speed-reference channel's samples and rate, when it is a speed channel of fixed rate.
    bool HasUsableSpeedReference(std::span<const float>& samples, std::uint32_t& periodMs,
                                 std::uint32_t& frequencyHz) const;
    // Phases of adding the GPS channels (data/CTLXGpsChannels.cpp).
    struct SGpsPlan;
    struct SChannelTables;
    bool PlanGpsChannels(const GpsSourceInfo& source, const GpsChannelArrays& arrays,
                         GpsChannelMode mode, SGpsPlan& plan) const;
    // Room for the tables with the GPS channels; false (the test untouched) without memory.
    bool BuildGpsTables(const SGpsPlan& plan, SChannelTables& tables) const;
    // Moves the logger channels' samples into the room made (the test's blocks are empty then).
    void MoveSamplesIntoGpsTables(const SGpsPlan& plan, SChannelTables& tables) noexcept;
    void InstallGpsTables(const SGpsPlan& plan, SChannelTables& tables,
                          const GpsSourceInfo& source);
    void ChooseSpeedReferenceAfterGps(const SGpsPlan& plan, int oldReference);
    // Phases of removing them: the count that may go (0 when the table is not one this test
    // made), the tables without them, and where the speed reference goes.
    int CountRemovableGpsChannels() const;
    bool BuildTablesWithoutGps(SChannelTables& tables, std::uint64_t& keptSamples,
                               std::uint64_t& keptAcquiredSamples);
    int SpeedReferenceWithoutGps(bool& pickAgain) const;

    // After the lap table changed length: stored length, write-back, derived channels, lap
    // distances and lap objects. False with the save's code when the write-back fails.
    [[nodiscard]] bool FinishLapTableEdit(int& error);

    bool IsChannel(int n) const { return n >= 0 && n < GetChannelCount() && n < TableChannels(); }
    // The samples of channel n as GetChannelSamples finds them, the summary left alone.
    std::span<float> SamplesOf(int n) const;
    int TableChannels() const { return static_cast<int>(m_channels.size()); }
    int AcquiredInTable() const;
    template <class Pred> std::int16_t FindNext(int start, Pred pred) const;
    int FirstSpeedCapable() const;
    void FreeTables();
    // The largest raw block a file of fileSize bytes can stand for.
    std::uint64_t RawBlockLimit(std::uint64_t fileSize) const;
    void ChannelTablesChanged();

    // The four collections, created when the test is opened.
    std::unique_ptr<CTLXMisuraList> m_channelList;
    std::unique_ptr<CTLXGiroList> m_lapList;
    std::unique_ptr<CTLXRunList> m_runList;
    std::unique_ptr<CTLXTrattoList> m_segmentList;
    // The stored blocks.
    TlxFileHeader m_header;
    TlxHeaderExtension m_extension;
    TlxLoggerInfo m_loggerInfo;
    TlxTestInfo m_testInfo;
    // Record tables; sample "pointers" are offsets into the blocks.
    std::vector<TlxChannelRecord> m_channels;
    std::vector<TlxChannelExtra> m_channelExtras;
    std::vector<TlxLapRecord> m_laps;
    std::vector<TlxLapExtra> m_lapExtras;
    std::vector<TlxRunRecord> m_runs;
    std::vector<TlxCcRecord> m_ccRecords;
    RawBlock m_rawBlock;
    std::vector<std::size_t> m_rawOffsets; // per acquired channel
    FloatBlock m_floatBlock;
    std::vector<std::size_t> m_floatOffsets; // per channel
    // Per channel, made when first asked for (GetSampleSummary).
    mutable std::vector<std::unique_ptr<data::CSampleSummary>> m_sampleSummaries;
    std::vector<TlxChannelTiming> m_timing;
    std::vector<LapDistanceEntry> m_lapDistances;
    std::vector<RunStats> m_runStats;
    std::vector<std::uint32_t> m_lapSteps;
    std::vector<float> m_distanceTable;
    // The index the last distance lookup found (a hint for lookups in order; any value works).
    mutable std::int64_t m_distanceHint = 0;
    // Built on the first lookup of a distance after the table changed.
    mutable data::DistanceIndex m_distanceIndex;
    std::uint64_t m_loggerDataSize = 0;
    // Where the version-500 download or the version-550 trailing data begins in the file.
    std::uint64_t m_loggerDataOffset = 0;
    // Opened in full (1) or header-only (0); saves of a header-only test write only the header.
    std::uint8_t m_loadSamples = 0;
    // Opened from a file (not from memory): open-time saves may write it.
    bool m_onDisk = false;
    // Split tables of all laps.
    SSplitTable m_mapSectors;
    SSplitTable m_markerSplits; // six slots per lap
    std::vector<float> m_lapProfile;
    // Edit state, names and the logger's texts.
    std::int32_t m_modified = 0;
    platform::WriteFailure m_writeFailure;
    // The test file as it was when opened or last saved; unset (device and inode 0) without one.
    platform::FileIdentity m_fileIdentity;
    ChangedFileQuestion m_changedFileQuestion;
    std::string m_refusedOpenPath; // the file of the last opening that failed
    std::string m_keptChangedFile;
    // Open write-back deferrals, and whether a lap edit was held back by one.
    int m_writeBackDeferrals = 0;
    bool m_writeBackPending = false;
    std::uint8_t m_fileOpen = 0;
    std::uint8_t m_gpsValid = 0;
    std::string m_folderName;
    std::string m_folderPath;
    std::string m_fileName;
    std::string m_firmwareText;
    std::string m_loggerIdText;
    std::uint8_t m_firmwareTextsSet = 0;
    std::uint16_t m_samplesLoaded = 0;
    // Borrowed services, the document slot and the filter switch.
    CUnitsManager* m_unitsManager;
    CMatematica* m_math;
    std::int32_t m_slotNumber;
    std::uint8_t m_applyFilters = 1;
    // Track-map settings.
    float m_referenceTrackLength = 0.0F;
    std::string m_mapName;
    std::string m_mapLabel;
    std::vector<SSplitMappa> m_mapSplits;
    // m/s per display speed unit, taken when the test is opened.
    float m_speedFactor = 0.0F;
    // Visible and full ranges.
    std::uint32_t m_rangeStartMs = 0;
    std::uint32_t m_rangeEndMs = 0;
    std::uint32_t m_fullStartMs = 0;
    std::uint32_t m_fullEndMs = 0;
    float m_rangeStartDistance = 0.0F;
    float m_rangeEndDistance = 0.0F;
    float m_fullStartDistance = 0.0F;
    float m_fullEndDistance = 0.0F;
    // The profile, and the work of the parts that hold copies of the tables.
    IProfile* m_profile;
    SHooks m_hooks;
};

#pragma pop_macro("slots")

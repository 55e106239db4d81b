#pragma once
// Texts of the GPS track manager: file names and suffixes, filter keys, texts and formats, the
// columns of the two track-database tables, and the first values of its two folders. Every
// GPS-manager library reads them here. Compile-time data: nothing to create or release.

#include <array>
#include <string>
#include <string_view>

namespace gps::manager {

// File names and suffixes.
inline constexpr std::string_view kTrackDatabaseFileName = "GPSManager_081211.mdb";
inline constexpr std::string_view kDataSourceFileName = "DBRQB.dsn";
inline constexpr std::string_view kFilterSettingsFileName = "Filter.ini";
inline constexpr std::string_view kNationsListFileName = "GMDFNations.ini";
inline constexpr std::string_view kTrackTypesListFileName = "GMDFTrackTypes.ini";
inline constexpr std::string_view kListColumnsSection = "GMDColInfo";
inline constexpr std::string_view kTracksSubfolder = "tracks\\";
inline constexpr std::string_view kKmlSuffix = ".kml";
inline constexpr std::string_view kKmbSuffix = ".kmb";
inline constexpr std::string_view kBackupBeforeSuffix = ".bak.BeforeBeaconMng";
inline constexpr std::string_view kBackupAfterSuffix = ".bak.AfterBeaconMng";
inline constexpr std::string_view kUnknownName = "_Unknown";

inline constexpr std::array<std::string_view, 12> kFileNames{
    kTrackDatabaseFileName,
    kDataSourceFileName,
    kFilterSettingsFileName,
    kNationsListFileName,
    kTrackTypesListFileName,
    kListColumnsSection,
    kTracksSubfolder,
    kKmlSuffix,
    kKmbSuffix,
    kBackupBeforeSuffix,
    kBackupAfterSuffix,
    kUnknownName,
};

// Keys of the filter settings.
inline constexpr std::array<std::string_view, 8> kFilterKeys{
    "TRACK_TYPE_FILTER",
    "TRACK_TYPE",
    "NATION_FILTER",
    "NATION",
    "TRACK_TYPE_FILTER_SELECTED",
    "TRACK_TYPE_SELECTED",
    "NATION_FILTER_SELECTED",
    "NATION_SELECTED",
};

// The degree sign as it stands in the Windows-1252 texts of the lap-splitting dialog.
inline constexpr std::string_view kDegreeSign1252 = "\xB0";
inline constexpr std::string_view kKmlXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr std::string_view kCoordinateFormat = "%.6f";
inline constexpr std::string_view kTwoDecimalsFormat = "%.2f";
inline constexpr std::string_view kIntegerFormat = "%d";

// Texts and formats as the group lists them: the degree sign twice, "%.6f" twice, "%.2f" three
// times.
inline constexpr std::array<std::string_view, 9> kTextsAndFormats{
    kDegreeSign1252,    kDegreeSign1252,    kKmlXmlDeclaration,
    kCoordinateFormat,  kCoordinateFormat,  kTwoDecimalsFormat,
    kTwoDecimalsFormat, kTwoDecimalsFormat, kIntegerFormat,
};

inline constexpr std::string_view kTracksTable = "GPS_MPK";
inline constexpr std::string_view kLinesTable = "GPS_LAP_SPLIT_LINES";

// The columns of GPS_MPK in the order the records exchange them: read by column position.
inline constexpr std::array<std::string_view, 28> kTrackColumns{
    "UL_MPK_Key",
    "UL_MPK_ID",
    "UL_MKP_VEK_ID",
    "UL_MPK_Flags",
    "UL_GPS_Ms_In_Week",
    "US_GPS_Week_Nr",
    "US_GPS_Lap_Lines",
    "US_GPS_Centralina",
    "US_GPS_ID_Logger",
    "UL_Firm_Version",
    "SZ_MPK_Name",
    "SZ_MPK_Variant",
    "UL_MPK_Metres",
    "SL_REF_X",
    "SL_REF_Y",
    "SL_REF_Z",
    "SZ_MPK_Town",
    "SZ_MPK_File",
    "SZ_TRACK_FILE",
    "UL_GIRO_SCELTO",
    "UL_NUMERO_GIRI",
    "SZ_KML_FILE_NAME",
    "UL_ANGOLO_ROTAZIONE",
    "SL_REF_X_LLH",
    "SL_REF_Y_LLH",
    "SL_REF_Z_LLH",
    "SZ_MPK_NATION",
    "SZ_MPK_CONFIG",
};

// The columns of GPS_LAP_SPLIT_LINES, read the same way.
inline constexpr std::array<std::string_view, 9> kLineColumns{
    "UL_LINES_Key", "UL_MPK_Key",  "L_LINE_INDEX", "L_POS_X",     "L_POS_Y",
    "L_POS_Z",      "L_POS_X_LLH", "L_POS_Y_LLH",  "L_POS_Z_LLH",
};

// The first values of the GPS track manager's settings folder and of the track database's
// folder, below the program folder: the folder, a "/" when it lacks one, then "COMMON/INI/" or
// "COMMON/DB/".
[[nodiscard]] std::string GpsSettingsFolderStart(std::string_view programFolder);
[[nodiscard]] std::string GpsDatabaseFolderStart(std::string_view programFolder);

} // namespace gps::manager

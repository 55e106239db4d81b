/*
 * Gives the classes that save and load settings one spelling for each stored name. Each class has
 * a namespace of its own, so two groups can hold a constant of the same name without a clash. A
 * constant is called k plus its text with the first letter raised, except for the two "Unknown"
 * texts, which also lose their space. A value saved under one text is not found under another, so
 * changing a text cuts off the files already written, while renaming a constant touches code
 * alone. kAll repeats the constants by hand: a new name goes in twice, and the array size grows
 * with it.
 */
#pragma once
// The XML element and attribute names of the user profile and of the per-window settings, one
// group per class that reads and writes them. A name several classes use is one constant in each
// of their groups, with the same text; each group's kAll lists its names in their stored order.

#include <array>
#include <string_view>

namespace profile::keys {

// `CProfile`
namespace profile {
// Inside profile::keys the bare word profile means this inner group, so code placed there must
// write ::profile::FormatFloat to reach the outer namespace. The constants view string literals,
// whose data() ends in a zero character; that is what allows kDimHorzCX.data() to be passed as a
// const char* name, as WriteFloat asks. A view cut out of a longer text would not give that.
inline constexpr std::string_view kDimHorzCX = "DimHorzCX";
inline constexpr std::string_view kDimHorzCY = "DimHorzCY";
inline constexpr std::string_view kDimVertCX = "DimVertCX";
inline constexpr std::string_view kDimVertCY = "DimVertCY";
// Last of three pairs: DimHorz, DimVert and DimFloat each come with CX and CY. The posizione group
// has "CX" and "CY" as whole names, so a text search for those finds these six as well.
inline constexpr std::string_view kDimFloatCX = "DimFloatCX";
inline constexpr std::string_view kDimFloatCY = "DimFloatCY";
inline constexpr std::string_view kAlgoritmoMappa = "AlgoritmoMappa";
inline constexpr std::string_view kTeamLogo = "TeamLogo";
inline constexpr std::string_view kTeamInfo = "TeamInfo";
inline constexpr std::string_view kTeamName = "TeamName";
inline constexpr std::string_view kShowSplashScreen = "ShowSplashScreen";
inline constexpr std::string_view kFolderNetKarFiles = "FolderNetKarFiles";
inline constexpr std::string_view kFolderLastImport = "FolderLastImport";
// This text is also the beginning of "FolderLastExportProfiles". The two must be compared in full,
// since a match on the first 16 letters takes one for the other.
inline constexpr std::string_view kFolderLastExport = "FolderLastExport";
inline constexpr std::string_view kFolderLastExportProfiles = "FolderLastExportProfiles";
inline constexpr std::string_view kStringaFiltri = "StringaFiltri";
// Three names that differ in the last letter alone: T, V and P. The misura group has a different
// text, "MeasureUnit", for its own use.
inline constexpr std::string_view kUnitaMisuraT = "UnitaMisuraT";
inline constexpr std::string_view kUnitaMisuraV = "UnitaMisuraV";
inline constexpr std::string_view kUnitaMisuraP = "UnitaMisuraP";
inline constexpr std::string_view kMultiView = "MultiView";
inline constexpr std::string_view kDisableNotMarker = "DisableNotMarker";
inline constexpr std::string_view kEnableFilters = "EnableFilters";
// Ends in TLX in capitals, while the next two names spell it Tlx. XML names are case-sensitive, so
// the spelling cannot be evened out without losing the stored values.
inline constexpr std::string_view kShowMainMeasuresListGroupedByTLX =
    "ShowMainMeasuresListGroupedByTLX";
inline constexpr std::string_view kLoadAllNewTlxDoubleClicked = "LoadAllNewTlxDoubleClicked";
inline constexpr std::string_view kOpenTlxOnlyWithMeasureView = "OpenTlxOnlyWithMeasureView";
// Not the same name as "tipo_veicolo" in the engine, suspension and setup groups: this one has
// capitals and no underscore.
inline constexpr std::string_view kTipoVeicolo = "TipoVeicolo";
// Kart, Auto, Bike, Boat and Drag follow TipoVeicolo directly. In kAll TipoVeicolo is at index 25
// and these five are at 26 to 30.
inline constexpr std::string_view kKart = "Kart";
inline constexpr std::string_view kAuto = "Auto";
inline constexpr std::string_view kBike = "Bike";
inline constexpr std::string_view kBoat = "Boat";
inline constexpr std::string_view kDrag = "Drag";
inline constexpr std::string_view kUsaCriteriSelezione = "UsaCriteriSelezione";
inline constexpr std::string_view kMostraSoloAbilitati = "MostraSoloAbilitati";
// The five elencoCriteri names begin with a small e, though the constants have a capital E. Their
// endings, TestType, Vehicle, Driver, Championship and Track, come back in the same order in the
// five Criterio names below, so an ending added to one set has to be added to the other to keep
// the match.
inline constexpr std::string_view kElencoCriteriTestType = "elencoCriteriTestType";
inline constexpr std::string_view kElencoCriteriVehicle = "elencoCriteriVehicle";
inline constexpr std::string_view kElencoCriteriDriver = "elencoCriteriDriver";
inline constexpr std::string_view kElencoCriteriChampionship = "elencoCriteriChampionship";
inline constexpr std::string_view kElencoCriteriTrack = "elencoCriteriTrack";
// Singular Criterio here against Criteri above. In kAll each of these stands five places after its
// partner: elencoCriteriTestType is at index 33 and CriterioTestType at 38.
inline constexpr std::string_view kCriterioTestType = "CriterioTestType";
inline constexpr std::string_view kCriterioVehicle = "CriterioVehicle";
inline constexpr std::string_view kCriterioDriver = "CriterioDriver";
inline constexpr std::string_view kCriterioChampionship = "CriterioChampionship";
inline constexpr std::string_view kCriterioTrack = "CriterioTrack";
// Four names from two choices, Larghezza or Ordine and TLX or DB. The order is both TLX names and
// then both DB names, and the four names without elenco keep it.
inline constexpr std::string_view kElencoLarghezzaColonneTLX = "elencoLarghezzaColonneTLX";
inline constexpr std::string_view kElencoOrdineColonneTLX = "elencoOrdineColonneTLX";
inline constexpr std::string_view kElencoLarghezzaColonneDB = "elencoLarghezzaColonneDB";
inline constexpr std::string_view kElencoOrdineColonneDB = "elencoOrdineColonneDB";
// This text is also the tail of "elencoLarghezzaColonneTLX", and the three after it are tails of
// their elenco partners in the same way. A search for part of a name therefore finds two different
// ones.
inline constexpr std::string_view kLarghezzaColonneTLX = "LarghezzaColonneTLX";
inline constexpr std::string_view kOrdineColonneTLX = "OrdineColonneTLX";
inline constexpr std::string_view kLarghezzaColonneDB = "LarghezzaColonneDB";
inline constexpr std::string_view kOrdineColonneDB = "OrdineColonneDB";
// The stored text starts with a small e, kept from the name as it was written; the capital E
// belongs to the constant only. "EShowSettingModality" would be a different XML name.
inline constexpr std::string_view kEShowSettingModality = "eShowSettingModality";
inline constexpr std::string_view kExcelSeparaFrazionari = "ExcelSeparaFrazionari";
inline constexpr std::string_view kExcelCompatibility = "ExcelCompatibility";
// Numbered from 1, like the four CboMis names below. The lap-replay names with numbers belong to
// this group; salva_dati_lap_replay holds nothing but D3_Channel.
inline constexpr std::string_view kColoreLapReplay1 = "ColoreLapReplay1";
inline constexpr std::string_view kColoreLapReplay2 = "ColoreLapReplay2";
// The number sits in the middle of the text, before LapReplay, so a loop from 1 to 4 cannot build
// these names by adding a digit at the end.
inline constexpr std::string_view kCboMis1LapReplay = "CboMis1LapReplay";
inline constexpr std::string_view kCboMis2LapReplay = "CboMis2LapReplay";
inline constexpr std::string_view kCboMis3LapReplay = "CboMis3LapReplay";
inline constexpr std::string_view kCboMis4LapReplay = "CboMis4LapReplay";
// Another text with a small first letter behind a capital in the constant.
inline constexpr std::string_view kRadioChannelsOrderApplyView = "radioChannelsOrderApplyView";
// The bare word "Layout" is kept here and not in the layout group. The reverse holds for
// "Profile", which is found in the layout group and not in this one.
inline constexpr std::string_view kLayout = "Layout";
// "Measure", "MeasureAttributes" and "MeasureAttributesWindow" each begin with the one before, and
// "MeasureName" also starts with "Measure". A test for a prefix would mix up four names.
inline constexpr std::string_view kMeasure = "Measure";
inline constexpr std::string_view kMeasureAttributes = "MeasureAttributes";
inline constexpr std::string_view kMeasureAttributesWindow = "MeasureAttributesWindow";
// The finestra group uses the shorter "Index"; the two texts are not interchangeable.
inline constexpr std::string_view kWindowIndex = "WindowIndex";
inline constexpr std::string_view kMeasureName = "MeasureName";
inline constexpr std::string_view kKeys = "Keys";
inline constexpr std::string_view kFunction = "Function";
// Has the same text as finestra::kPosition but is a constant of its own. The compiler does not tie
// the two together, so a change of one has to be repeated in the other by hand.
inline constexpr std::string_view kPosition = "Position";
// An XML name cannot contain a space, so this text cannot serve as an element or attribute name.
// It is the single text of this group for which that is so.
inline constexpr std::string_view kUnknownChannel = "Unknown channel";
// The size is written by hand. Adding a 72nd name while the size stays at 71 does not compile, but
// raising the size to 72 without adding the name does compile and leaves an empty view at the end.
// The same is true of the other kAll arrays, so the size and the list have to change together.
inline constexpr std::array<std::string_view, 71> kAll{kDimHorzCX,
                                                       kDimHorzCY,
                                                       kDimVertCX,
                                                       kDimVertCY,
                                                       kDimFloatCX,
                                                       kDimFloatCY,
                                                       kAlgoritmoMappa,
                                                       kTeamLogo,
                                                       kTeamInfo,
                                                       kTeamName,
                                                       kShowSplashScreen,
                                                       kFolderNetKarFiles,
                                                       kFolderLastImport,
                                                       kFolderLastExport,
                                                       kFolderLastExportProfiles,
                                                       kStringaFiltri,
                                                       kUnitaMisuraT,
                                                       kUnitaMisuraV,
                                                       kUnitaMisuraP,
                                                       kMultiView,
                                                       kDisableNotMarker,
                                                       kEnableFilters,
                                                       kShowMainMeasuresListGroupedByTLX,
                                                       kLoadAllNewTlxDoubleClicked,
                                                       kOpenTlxOnlyWithMeasureView,
                                                       kTipoVeicolo,
                                                       kKart,
                                                       kAuto,
                                                       kBike,
                                                       kBoat,
                                                       kDrag,
                                                       kUsaCriteriSelezione,
                                                       kMostraSoloAbilitati,
                                                       kElencoCriteriTestType,
                                                       kElencoCriteriVehicle,
                                                       kElencoCriteriDriver,
                                                       kElencoCriteriChampionship,
                                                       kElencoCriteriTrack,
                                                       kCriterioTestType,
                                                       kCriterioVehicle,
                                                       kCriterioDriver,
                                                       kCriterioChampionship,
                                                       kCriterioTrack,
                                                       kElencoLarghezzaColonneTLX,
                                                       kElencoOrdineColonneTLX,
                                                       kElencoLarghezzaColonneDB,
                                                       kElencoOrdineColonneDB,
                                                       kLarghezzaColonneTLX,
                                                       kOrdineColonneTLX,
                                                       kLarghezzaColonneDB,
                                                       kOrdineColonneDB,
                                                       kEShowSettingModality,
                                                       kExcelSeparaFrazionari,
                                                       kExcelCompatibility,
                                                       kColoreLapReplay1,
                                                       kColoreLapReplay2,
                                                       kCboMis1LapReplay,
                                                       kCboMis2LapReplay,
                                                       kCboMis3LapReplay,
                                                       kCboMis4LapReplay,
                                                       kRadioChannelsOrderApplyView,
                                                       kLayout,
                                                       kMeasure,
                                                       kMeasureAttributes,
                                                       kMeasureAttributesWindow,
                                                       kWindowIndex,
                                                       kMeasureName,
                                                       kKeys,
                                                       kFunction,
                                                       kPosition,
                                                       kUnknownChannel};
} // namespace profile

// `CMisura`
namespace misura {
// MinValue and MaxValue are English here; the canale3d group has "Minimo" and "Massimo" as its own
// names. Code that handles both groups cannot share one pair of constants.
inline constexpr std::string_view kMinValue = "MinValue";
inline constexpr std::string_view kMaxValue = "MaxValue";
// Stored with a small n: the capital in kNDecValue comes from the way the constants are named.
inline constexpr std::string_view kNDecValue = "nDecValue";
// Differs from "MinAlarm" below by the leading B alone, and the same goes for BMaxAlarm and
// MaxAlarm. Both forms are separate names, so leaving out the B picks another existing element and
// not a missing one.
inline constexpr std::string_view kBMinAlarm = "BMinAlarm";
inline constexpr std::string_view kBMaxAlarm = "BMaxAlarm";
inline constexpr std::string_view kBProgressBar = "BProgressBar";
inline constexpr std::string_view kMinAlarm = "MinAlarm";
inline constexpr std::string_view kMaxAlarm = "MaxAlarm";
// "COLORS" and "COLOR" are two names, one the beginning of the other, and both are in capitals. A
// comparison that stops after five letters cannot tell them apart.
inline constexpr std::string_view kCOLORS = "COLORS";
inline constexpr std::string_view kCOLOR = "COLOR";
inline constexpr std::string_view kTratto = "Tratto";
inline constexpr std::string_view kRGB = "RGB";
inline constexpr std::string_view kMeasureUnit = "MeasureUnit";
inline constexpr std::string_view kSoglieContainer = "SoglieContainer";
// The texts bMostrato, bScalaOvlpd and bScalaMixed start with a small b, while BMinAlarm,
// BMaxAlarm and BProgressBar start with a capital one. Their constants all start with kB, so the
// difference shows in the text alone.
inline constexpr std::string_view kBMostrato = "bMostrato";
inline constexpr std::string_view kBScalaOvlpd = "bScalaOvlpd";
inline constexpr std::string_view kBScalaMixed = "bScalaMixed";
// Small first letter again. It shares the ending Mixed with bScalaMixed, next to which it stands
// in kAll.
inline constexpr std::string_view kPosMixed = "posMixed";
// First of eleven Want names. Min comes with a Dist and a Time form, Max repeats those three, and
// Med, CambioStato, Integral, ModuleIntegral and Range have one name each: 3 + 3 + 5. The word
// Dist or Time goes before Min or Max, not after it.
inline constexpr std::string_view kWantMin = "WantMin";
inline constexpr std::string_view kWantDistMin = "WantDistMin";
inline constexpr std::string_view kWantTimeMin = "WantTimeMin";
inline constexpr std::string_view kWantMax = "WantMax";
inline constexpr std::string_view kWantDistMax = "WantDistMax";
inline constexpr std::string_view kWantTimeMax = "WantTimeMax";
inline constexpr std::string_view kWantMed = "WantMed";
inline constexpr std::string_view kWantCambioStato = "WantCambioStato";
inline constexpr std::string_view kWantIntegral = "WantIntegral";
inline constexpr std::string_view kWantModuleIntegral = "WantModuleIntegral";
inline constexpr std::string_view kWantRange = "WantRange";
// Close in spelling to "MisuraRif" of the track report group, but a different name.
inline constexpr std::string_view kMostraRif = "MostraRif";
// Written wholly in small letters, unlike the other names in this group.
inline constexpr std::string_view kOrdine = "ordine";
inline constexpr std::string_view kHeaderColumnClicked = "HeaderColumnClicked";
// The closing underscore is part of the text. An XML name may not begin with a digit, so this text
// cannot be an element name by itself. The k in front is what makes it a valid C++ identifier.
inline constexpr std::string_view k0000_0000_ = "0000_0000_";
// Eight rows of four and one last name make 33. The order is that of the declarations above, so a
// name inserted in the middle shifts the index of those after it.
inline constexpr std::array<std::string_view, 33> kAll{
    kMinValue,    kMaxValue,        kNDecValue,    kBMinAlarm,
    kBMaxAlarm,   kBProgressBar,    kMinAlarm,     kMaxAlarm,
    kCOLORS,      kCOLOR,           kTratto,       kRGB,
    kMeasureUnit, kSoglieContainer, kBMostrato,    kBScalaOvlpd,
    kBScalaMixed, kPosMixed,        kWantMin,      kWantDistMin,
    kWantTimeMin, kWantMax,         kWantDistMax,  kWantTimeMax,
    kWantMed,     kWantCambioStato, kWantIntegral, kWantModuleIntegral,
    kWantRange,   kMostraRif,       kOrdine,       kHeaderColumnClicked,
    k0000_0000_};
} // namespace misura

// `CCanale3D`
namespace canale3d {
// The double C is intended by the naming rule: k for constant, then the text "CCanale3D", which is
// spelled like the class this group belongs to.
inline constexpr std::string_view kCCanale3D = "CCanale3D";
// Banda in the singular appears in this name and the next two, and Bande in the plural in NBande
// and TipoBande. The last letter matters when a name is typed by hand.
inline constexpr std::string_view kBanda3D = "Banda3D";
inline constexpr std::string_view kColoreBanda = "ColoreBanda";
inline constexpr std::string_view kUsataBanda = "UsataBanda";
inline constexpr std::string_view kMinimo = "Minimo";
inline constexpr std::string_view kMassimo = "Massimo";
inline constexpr std::string_view kSmooth = "Smooth";
inline constexpr std::string_view kNBande = "NBande";
inline constexpr std::string_view kTipoBande = "TipoBande";
// BMinimo and BMassimo stand beside Minimo and Massimo and differ by the leading B, as BMinAlarm
// and MinAlarm do in the misura group. BWidth has no partner without the B.
inline constexpr std::string_view kBMinimo = "BMinimo";
inline constexpr std::string_view kBMassimo = "BMassimo";
inline constexpr std::string_view kBWidth = "BWidth";
inline constexpr std::string_view kUsaLower = "UsaLower";
inline constexpr std::string_view kUsaGreater = "UsaGreater";
// Two rows of seven. Both forms of the minimum and maximum are listed: Minimo and Massimo at
// indexes 4 and 5, BMinimo and BMassimo at 9 and 10.
inline constexpr std::array<std::string_view, 14> kAll{
    kCCanale3D, kBanda3D,   kColoreBanda, kUsataBanda, kMinimo, kMassimo,  kSmooth,
    kNBande,    kTipoBande, kBMinimo,     kBMassimo,   kBWidth, kUsaLower, kUsaGreater};
} // namespace canale3d

// `CLayout`
namespace layout {
// The plain "Layout" is in the profile group; this group starts with the longer name, which must
// not be cut to it.
inline constexpr std::string_view kLayoutName = "LayoutName";
inline constexpr std::string_view kUsed = "Used";
inline constexpr std::string_view kCanUpdateListMainWindows = "CanUpdateListMainWindows";
inline constexpr std::string_view kChildWndMaximized = "ChildWndMaximized";
inline constexpr std::string_view kSnapMode = "SnapMode";
inline constexpr std::string_view kPlotBase = "PlotBase";
// The same three words as in the next name, the other way round. ColorePerTratto and
// TrattoPerColore are easy to swap, and the compiler accepts either, because both are string
// views.
inline constexpr std::string_view kColorePerTratto = "ColorePerTratto";
inline constexpr std::string_view kTrattoPerColore = "TrattoPerColore";
inline constexpr std::string_view kColoreDiTratto = "ColoreDiTratto";
// Starts a run of 17 pairs that goes on to ColoreBeaconP. The texts of a pair differ in the last
// letter alone, and V comes before P each time. A new colour takes two constants and two list
// entries, so the array size goes up by two, from 46 to 48.
inline constexpr std::string_view kColoreSfondoV = "ColoreSfondoV";
inline constexpr std::string_view kColoreSfondoP = "ColoreSfondoP";
// ColoreSfondo is the common beginning of six names: the plain pair, the Split pair and the
// GiriDisab pair. The V or P is at the very end, after Split or GiriDisab.
inline constexpr std::string_view kColoreSfondoSplitV = "ColoreSfondoSplitV";
inline constexpr std::string_view kColoreSfondoSplitP = "ColoreSfondoSplitP";
// Five pairs carry two numbers of four digits, zeros included, and have an underscore after Colore
// that the other colours lack. Each second number is the first number of the next pair: 0060,
// 0330, 0660, 1000. Splitting a pair in two therefore changes the texts of both neighbours'
// boundary and not just one name.
inline constexpr std::string_view kColore_0000_0060V = "Colore_0000_0060V";
inline constexpr std::string_view kColore_0000_0060P = "Colore_0000_0060P";
inline constexpr std::string_view kColore_0060_0330V = "Colore_0060_0330V";
inline constexpr std::string_view kColore_0060_0330P = "Colore_0060_0330P";
inline constexpr std::string_view kColore_0330_0660V = "Colore_0330_0660V";
inline constexpr std::string_view kColore_0330_0660P = "Colore_0330_0660P";
inline constexpr std::string_view kColore_0660_1000V = "Colore_0660_1000V";
inline constexpr std::string_view kColore_0660_1000P = "Colore_0660_1000P";
// Last of the numbered pairs. The ten numbered names fill indexes 13 to 22 of kAll, and this one
// is at 21.
inline constexpr std::string_view kColore_1000_1320V = "Colore_1000_1320V";
inline constexpr std::string_view kColore_1000_1320P = "Colore_1000_1320P";
inline constexpr std::string_view kColoreExtInfoV = "ColoreExtInfoV";
inline constexpr std::string_view kColoreExtInfoP = "ColoreExtInfoP";
inline constexpr std::string_view kColoreSfondoGiriDisabV = "ColoreSfondoGiriDisabV";
inline constexpr std::string_view kColoreSfondoGiriDisabP = "ColoreSfondoGiriDisabP";
// Giro in the singular, while the pair above has Giri.
inline constexpr std::string_view kColoreGiroRiferimentoV = "ColoreGiroRiferimentoV";
inline constexpr std::string_view kColoreGiroRiferimentoP = "ColoreGiroRiferimentoP";
inline constexpr std::string_view kColoreGrigliaV = "ColoreGrigliaV";
inline constexpr std::string_view kColoreGrigliaP = "ColoreGrigliaP";
inline constexpr std::string_view kColoreCursoreV = "ColoreCursoreV";
inline constexpr std::string_view kColoreCursoreP = "ColoreCursoreP";
// Four pairs begin with ColoreMappa. Here Sfondo follows Mappa, so "ColoreMappaSfondoV" does not
// begin with "ColoreSfondo" and stays out of a search for that prefix.
inline constexpr std::string_view kColoreMappaSfondoV = "ColoreMappaSfondoV";
inline constexpr std::string_view kColoreMappaSfondoP = "ColoreMappaSfondoP";
inline constexpr std::string_view kColoreMappaDrittoV = "ColoreMappaDrittoV";
inline constexpr std::string_view kColoreMappaDrittoP = "ColoreMappaDrittoP";
// The digit belongs before the V or P: "ColoreMappaCurva1V". Curva1 and Curva2 are two pairs, four
// names in all.
inline constexpr std::string_view kColoreMappaCurva1V = "ColoreMappaCurva1V";
inline constexpr std::string_view kColoreMappaCurva1P = "ColoreMappaCurva1P";
inline constexpr std::string_view kColoreMappaCurva2V = "ColoreMappaCurva2V";
inline constexpr std::string_view kColoreMappaCurva2P = "ColoreMappaCurva2P";
inline constexpr std::string_view kColoreBeaconV = "ColoreBeaconV";
inline constexpr std::string_view kColoreBeaconP = "ColoreBeaconP";
// Spelled with Color, without the final e that ColorePerTratto has, and with the English Use. It
// is a separate name from "ColorePerTratto", and both are in the list.
inline constexpr std::string_view kUseColorPerTratto = "UseColorPerTratto";
// "Profile" belongs to this group, although the constants of CProfile are in the group called
// profile.
inline constexpr std::string_view kProfile = "Profile";
// The names WindowType, WindowName, WindowShown and WindowToBeShown in the finestra group all
// begin with this text, as does WindowIndex in the profile group, so it must be compared in full.
inline constexpr std::string_view kWindow = "Window";
// Nine names come before the colour pairs, 17 pairs give 34, and three names follow: 9 + 34 + 3 =
// 46. A pair left half entered shows up as an even count turned odd.
inline constexpr std::array<std::string_view, 46> kAll{kLayoutName,
                                                       kUsed,
                                                       kCanUpdateListMainWindows,
                                                       kChildWndMaximized,
                                                       kSnapMode,
                                                       kPlotBase,
                                                       kColorePerTratto,
                                                       kTrattoPerColore,
                                                       kColoreDiTratto,
                                                       kColoreSfondoV,
                                                       kColoreSfondoP,
                                                       kColoreSfondoSplitV,
                                                       kColoreSfondoSplitP,
                                                       kColore_0000_0060V,
                                                       kColore_0000_0060P,
                                                       kColore_0060_0330V,
                                                       kColore_0060_0330P,
                                                       kColore_0330_0660V,
                                                       kColore_0330_0660P,
                                                       kColore_0660_1000V,
                                                       kColore_0660_1000P,
                                                       kColore_1000_1320V,
                                                       kColore_1000_1320P,
                                                       kColoreExtInfoV,
                                                       kColoreExtInfoP,
                                                       kColoreSfondoGiriDisabV,
                                                       kColoreSfondoGiriDisabP,
                                                       kColoreGiroRiferimentoV,
                                                       kColoreGiroRiferimentoP,
                                                       kColoreGrigliaV,
                                                       kColoreGrigliaP,
                                                       kColoreCursoreV,
                                                       kColoreCursoreP,
                                                       kColoreMappaSfondoV,
                                                       kColoreMappaSfondoP,
                                                       kColoreMappaDrittoV,
                                                       kColoreMappaDrittoP,
                                                       kColoreMappaCurva1V,
                                                       kColoreMappaCurva1P,
                                                       kColoreMappaCurva2V,
                                                       kColoreMappaCurva2P,
                                                       kColoreBeaconV,
                                                       kColoreBeaconP,
                                                       kUseColorPerTratto,
                                                       kProfile,
                                                       kWindow};
} // namespace layout

// `CSalvaDatiCarburazione`
namespace salva_dati_carburazione {
// The five names ending in _channel have a small c, while D3_Channel further down has a capital
// one. "RPM_channel" has the same text in the engine group.
inline constexpr std::string_view kRPM_channel = "RPM_channel";
inline constexpr std::string_view kLambda_channel = "Lambda_channel";
inline constexpr std::string_view kEGT_channel = "EGT_channel";
inline constexpr std::string_view kTPS_channel = "TPS_channel";
inline constexpr std::string_view kGear_channel = "Gear_channel";
// Lambda, EGT, TPS and Gear each have a Use_ name beside their _channel name. RPM has a channel
// name alone, so a loop that builds a Use_ name for all five channels would ask for one that is
// not in the group.
inline constexpr std::string_view kUse_Lambda = "Use_Lambda";
inline constexpr std::string_view kUse_EGT = "Use_EGT";
inline constexpr std::string_view kUse_TPS = "Use_TPS";
inline constexpr std::string_view kUse_Gear = "Use_Gear";
// Both rate names, and also show_table, ShowCurvaPunti and ShowCurvaLinea, are repeated with the
// same text in the engine group.
inline constexpr std::string_view kMin_RPMrate = "Min_RPMrate";
inline constexpr std::string_view kMax_RPMrate = "Max_RPMrate";
// The GG group shortens this to "SpessLinea". The frequency, time/distance, engine and suspension
// groups use the full text as here.
inline constexpr std::string_view kSpessoreLinea = "SpessoreLinea";
// Three spellings of this name are in use: "TipoCursore" here and in the frequency and engine
// groups, "TIPOCURSORE" in the time/distance and X/Y groups, and "TipoCurs" in the GG group.
inline constexpr std::string_view kTipoCursore = "TipoCursore";
// Stored with a small s, unlike Show_LR_curve and the other Show_ names of this group.
inline constexpr std::string_view kShow_table = "show_table";
inline constexpr std::string_view kShowCurvaPunti = "ShowCurvaPunti";
inline constexpr std::string_view kShowCurvaLinea = "ShowCurvaLinea";
// Nine groups repeat this text: fuel mixture, histogram, time/distance, X/Y, engine, suspension,
// track report, lap replay and GPS. A new text would have to go into all nine to keep them equal.
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// Starts four blocks that share one pattern: a Show_ name, then Get_ names with the same letters.
// LR and ER each have swap, AddTPS and Gear. The Get_ prefix is part of the stored text and does
// not mark a function.
inline constexpr std::string_view kShow_LR_curve = "Show_LR_curve";
inline constexpr std::string_view kGet_LR_swap = "Get_LR_swap";
inline constexpr std::string_view kGet_LR_AddTPS = "Get_LR_AddTPS";
inline constexpr std::string_view kGet_LR_Gear = "Get_LR_Gear";
inline constexpr std::string_view kShow_ER_curve = "Show_ER_curve";
inline constexpr std::string_view kGet_ER_swap = "Get_ER_swap";
inline constexpr std::string_view kGet_ER_AddTPS = "Get_ER_AddTPS";
inline constexpr std::string_view kGet_ER_Gear = "Get_ER_Gear";
// From here the Show_ names end in histo and not in curve. The R block is the longest, with six
// names, and the only one with AddLambda.
inline constexpr std::string_view kShow_R_histo = "Show_R_histo";
inline constexpr std::string_view kGet_R_swap = "Get_R_swap";
inline constexpr std::string_view kGet_R_AddEGT = "Get_R_AddEGT";
inline constexpr std::string_view kGet_R_AddLambda = "Get_R_AddLambda";
inline constexpr std::string_view kGet_R_AddTPS = "Get_R_AddTPS";
inline constexpr std::string_view kGet_R_Gear = "Get_R_Gear";
// Five names: like the R block but without AddLambda. Code that goes through the R suffixes for L
// would ask for a name this group does not have.
inline constexpr std::string_view kShow_L_histo = "Show_L_histo";
inline constexpr std::string_view kGet_L_swap = "Get_L_swap";
inline constexpr std::string_view kGet_L_AddEGT = "Get_L_AddEGT";
inline constexpr std::string_view kGet_L_AddTPS = "Get_L_AddTPS";
inline constexpr std::string_view kGet_L_Gear = "Get_L_Gear";
// Seventeen names up to D3_Channel, then blocks of 4, 4, 6 and 5: 17 + 19 = 36. A new suffix in
// one block moves the index of the blocks after it.
inline constexpr std::array<std::string_view, 36> kAll{
    kRPM_channel,    kLambda_channel, kEGT_channel,   kTPS_channel,     kGear_channel,
    kUse_Lambda,     kUse_EGT,        kUse_TPS,       kUse_Gear,        kMin_RPMrate,
    kMax_RPMrate,    kSpessoreLinea,  kTipoCursore,   kShow_table,      kShowCurvaPunti,
    kShowCurvaLinea, kD3_Channel,     kShow_LR_curve, kGet_LR_swap,     kGet_LR_AddTPS,
    kGet_LR_Gear,    kShow_ER_curve,  kGet_ER_swap,   kGet_ER_AddTPS,   kGet_ER_Gear,
    kShow_R_histo,   kGet_R_swap,     kGet_R_AddEGT,  kGet_R_AddLambda, kGet_R_AddTPS,
    kGet_R_Gear,     kShow_L_histo,   kGet_L_swap,    kGet_L_AddEGT,    kGet_L_AddTPS,
    kGet_L_Gear};
} // namespace salva_dati_carburazione

// `CSalvaDatiGG`
namespace salva_dati_gg {
// This group has "D3_GG" where nine others have "D3_Channel", so a shared helper must be given the
// name and cannot assume it.
inline constexpr std::string_view kD3_GG = "D3_GG";
// Four names from two choices, Lon or Lat and Gps or In. Both Gps names come first, then both In
// names.
inline constexpr std::string_view kAccLonGps = "AccLonGps";
inline constexpr std::string_view kAccLatGps = "AccLatGps";
inline constexpr std::string_view kAccLonIn = "AccLonIn";
inline constexpr std::string_view kAccLatIn = "AccLatIn";
// SpessLinea and TipoCurs are shortened forms of names that other groups write in full. Here the
// short texts are the stored ones.
inline constexpr std::string_view kSpessLinea = "SpessLinea";
inline constexpr std::string_view kTipoCurs = "TipoCurs";
// The shortened names stay last, at indexes 5 and 6.
inline constexpr std::array<std::string_view, 7> kAll{kD3_GG,    kAccLonGps,  kAccLatGps, kAccLonIn,
                                                      kAccLatIn, kSpessLinea, kTipoCurs};
} // namespace salva_dati_gg

// `CSalvaDatiMisFrequenza`
namespace salva_dati_mis_frequenza {
// Same text as in the histogram group. The time/distance group has "TIPOGRAFICO_INNER", which is a
// different name in capitals.
inline constexpr std::string_view kTipoGrafico = "TipoGrafico";
// The cursor comes before the line width here, while the fuel mixture and engine groups list them
// the other way round. An index into one group's kAll means nothing in another's.
inline constexpr std::string_view kTipoCursore = "TipoCursore";
inline constexpr std::string_view kSpessoreLinea = "SpessoreLinea";
inline constexpr std::array<std::string_view, 3> kAll{kTipoGrafico, kTipoCursore, kSpessoreLinea};
} // namespace salva_dati_mis_frequenza

// `CSalvaDatiMisIstogramma`
namespace salva_dati_mis_istogramma {
// TipoGrafico and TipoBase both begin with Tipo and stand side by side. TipoBase is also in the
// time/distance group, TipoGrafico is not.
inline constexpr std::string_view kTipoGrafico = "TipoGrafico";
inline constexpr std::string_view kTipoBase = "TipoBase";
// Shared with the time/distance group, where it is the last name; here it is the third.
inline constexpr std::string_view kNIntervalli = "NIntervalli";
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// The three Show names of this group are not repeated in the other groups, so changing one of them
// concerns this class alone.
inline constexpr std::string_view kShowOutOfScale = "ShowOutOfScale";
inline constexpr std::string_view kShowOverlapBarchart = "ShowOverlapBarchart";
inline constexpr std::string_view kShowLeftSideBarValues = "ShowLeftSideBarValues";
inline constexpr std::string_view kAllRightClickOptions = "AllRightClickOptions";
// Eight names in the order of their declarations, with D3_Channel at index 3 and the display
// switches after it.
inline constexpr std::array<std::string_view, 8> kAll{
    kTipoGrafico,           kTipoBase,
    kNIntervalli,           kD3_Channel,
    kShowOutOfScale,        kShowOverlapBarchart,
    kShowLeftSideBarValues, kAllRightClickOptions};
} // namespace salva_dati_mis_istogramma

// `CSalvaDatiMisTimeDist`
namespace salva_dati_mis_time_dist {
// Written in mixed case, while the three names after it are in capitals. Both styles occur in this
// one group, so the case of a name cannot be worked out from its neighbours.
inline constexpr std::string_view kSpessoreLinea = "SpessoreLinea";
inline constexpr std::string_view kDISPOSIZIONE = "DISPOSIZIONE";
// Only this group has the _INNER ending; the frequency and histogram groups store "TipoGrafico".
inline constexpr std::string_view kTIPOGRAFICO_INNER = "TIPOGRAFICO_INNER";
inline constexpr std::string_view kTIPOCURSORE = "TIPOCURSORE";
inline constexpr std::string_view kShowChannelsTags = "ShowChannelsTags";
// ShowTimeCompare, ShowTimeET and ShowTimeIntervals share a beginning but are not adjacent:
// ShowRateWithDelta stands between the first and the second. ShowCarTimeReaction has Time in the
// middle and falls outside that prefix.
inline constexpr std::string_view kShowTimeCompare = "ShowTimeCompare";
inline constexpr std::string_view kShowRateWithDelta = "ShowRateWithDelta";
inline constexpr std::string_view kShowTimeET = "ShowTimeET";
inline constexpr std::string_view kShowTimeIntervals = "ShowTimeIntervals";
inline constexpr std::string_view kShowShiftRpm = "ShowShiftRpm";
// The dashboard group has "ShowRpm", which is the beginning of this text. The digits are part of
// the name.
inline constexpr std::string_view kShowRpm121 = "ShowRpm121";
inline constexpr std::string_view kShowCarTimeReaction = "ShowCarTimeReaction";
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// From here on the names are shared with other groups, apart from ShowScaleAutomatically:
// TIPODISEGNO, the three Dim names and misurax with X/Y, TipoBase and NIntervalli with the
// histogram.
inline constexpr std::string_view kTIPODISEGNO = "TIPODISEGNO";
// DimLinea, DimPunti and DimCerchi keep this order in the X/Y group too. SpessoreLinea at the top
// of this group is a further name and not another spelling of DimLinea.
inline constexpr std::string_view kDimLinea = "DimLinea";
inline constexpr std::string_view kDimPunti = "DimPunti";
inline constexpr std::string_view kDimCerchi = "DimCerchi";
inline constexpr std::string_view kShowScaleAutomatically = "ShowScaleAutomatically";
// All small letters, the final x included. A capital X, as in the posizione group, would give
// another name.
inline constexpr std::string_view kMisurax = "misurax";
inline constexpr std::string_view kTipoBase = "TipoBase";
inline constexpr std::string_view kNIntervalli = "NIntervalli";
// Seven rows of three names. SpessoreLinea is at index 0 and NIntervalli at 20.
inline constexpr std::array<std::string_view, 21> kAll{
    kSpessoreLinea,     kDISPOSIZIONE,     kTIPOGRAFICO_INNER,
    kTIPOCURSORE,       kShowChannelsTags, kShowTimeCompare,
    kShowRateWithDelta, kShowTimeET,       kShowTimeIntervals,
    kShowShiftRpm,      kShowRpm121,       kShowCarTimeReaction,
    kD3_Channel,        kTIPODISEGNO,      kDimLinea,
    kDimPunti,          kDimCerchi,        kShowScaleAutomatically,
    kMisurax,           kTipoBase,         kNIntervalli};
} // namespace salva_dati_mis_time_dist

// `CSalvaDatiMisXY`
namespace salva_dati_mis_xy {
// All eight texts of this group also occur in the time/distance group, in another order: there
// TIPOCURSORE comes before TIPODISEGNO, here it comes after. A text changed here has to be changed
// there as well.
inline constexpr std::string_view kDISPOSIZIONE = "DISPOSIZIONE";
inline constexpr std::string_view kTIPODISEGNO = "TIPODISEGNO";
inline constexpr std::string_view kTIPOCURSORE = "TIPOCURSORE";
inline constexpr std::string_view kDimLinea = "DimLinea";
inline constexpr std::string_view kDimPunti = "DimPunti";
inline constexpr std::string_view kDimCerchi = "DimCerchi";
// Small letters throughout, as in the time/distance group.
inline constexpr std::string_view kMisurax = "misurax";
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// D3_Channel is last here, at index 7, but at index 12 in the time/distance list, though the text
// is the same.
inline constexpr std::array<std::string_view, 8> kAll{kDISPOSIZIONE, kTIPODISEGNO, kTIPOCURSORE,
                                                      kDimLinea,     kDimPunti,    kDimCerchi,
                                                      kMisurax,      kD3_Channel};
} // namespace salva_dati_mis_xy

// `CSalvaDatiMotore`
namespace salva_dati_motore {
// Four channel names with three-letter codes. THR here corresponds to no name in the fuel mixture
// group, which has TPS; the two groups have RPM_channel in common and no other _channel name.
inline constexpr std::string_view kRPM_channel = "RPM_channel";
inline constexpr std::string_view kSPD_channel = "SPD_channel";
inline constexpr std::string_view kACC_channel = "ACC_channel";
inline constexpr std::string_view kTHR_channel = "THR_channel";
// Use_ names exist for SPD, ACC and THR. As in the fuel mixture group, RPM has none.
inline constexpr std::string_view kUse_SPD = "Use_SPD";
inline constexpr std::string_view kUse_ACC = "Use_ACC";
inline constexpr std::string_view kUse_THR = "Use_THR";
// Four names begin with Corr, each with a shortened ending: Temp, Humid, Press and Altit. The
// shortened form is the stored one.
inline constexpr std::string_view kCorrTemp = "CorrTemp";
inline constexpr std::string_view kCorrHumid = "CorrHumid";
inline constexpr std::string_view kCorrPress = "CorrPress";
inline constexpr std::string_view kCorrAltit = "CorrAltit";
// Throttle is written out here, while the channel names above use THR, so a search for one form
// misses the other.
inline constexpr std::string_view kThrottleThreshold = "ThrottleThreshold";
inline constexpr std::string_view kMin_RPMrate = "Min_RPMrate";
inline constexpr std::string_view kMax_RPMrate = "Max_RPMrate";
inline constexpr std::string_view kVehicleMass = "VehicleMass";
inline constexpr std::string_view kVehicleCx = "VehicleCx";
inline constexpr std::string_view kVehicleFrontS = "VehicleFrontS";
// TyreF0 is followed by TyreF2, with no F1 in the group. A loop that counts up by one would ask
// for a name that is not listed.
inline constexpr std::string_view kTyreF0 = "TyreF0";
inline constexpr std::string_view kTyreF2 = "TyreF2";
// TrasmFr1 and TrasmFr2 are numbered from 1, unlike the Tyre names above, which start at 0.
inline constexpr std::string_view kTrasmFr1 = "TrasmFr1";
inline constexpr std::string_view kTrasmFr2 = "TrasmFr2";
inline constexpr std::string_view kTrasmCirc = "TrasmCirc";
// This text is the ending of "subtipo_veicolo" and of "dati_tipo_veicolo", both in this group.
// Comparing the end of a name would therefore match three. The suspension and setup groups repeat
// it with the same text.
inline constexpr std::string_view kTipo_veicolo = "tipo_veicolo";
inline constexpr std::string_view kSubtipo_veicolo = "subtipo_veicolo";
inline constexpr std::string_view kSpessoreLinea = "SpessoreLinea";
inline constexpr std::string_view kTipoCursore = "TipoCursore";
// The four show_ names have a small s and an underscore, while ShowCurvaPunti and ShowCurvaLinea
// have a capital and none.
inline constexpr std::string_view kShow_timebased = "show_timebased";
inline constexpr std::string_view kShow_power = "show_power";
inline constexpr std::string_view kShow_torque = "show_torque";
inline constexpr std::string_view kShow_table = "show_table";
inline constexpr std::string_view kShowCurvaPunti = "ShowCurvaPunti";
inline constexpr std::string_view kShowCurvaLinea = "ShowCurvaLinea";
// The units names have PWR and TOR in capitals, the _fs names below have Pwr and Tor. A prefix
// built once in code does not fit both pairs.
inline constexpr std::string_view kPWR_units = "PWR_units";
inline constexpr std::string_view kTOR_units = "TOR_units";
inline constexpr std::string_view kPwr_fs = "Pwr_fs";
inline constexpr std::string_view kTor_fs = "Tor_fs";
// Listed after the single values and far from tipo_veicolo: index 36 against 22. The setup group
// uses the same text; the suspension group has "Channel_Data" and not this name.
inline constexpr std::string_view kDati_tipo_veicolo = "dati_tipo_veicolo";
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// Seven rows of five and a last row of three: 38 names.
inline constexpr std::array<std::string_view, 38> kAll{
    kRPM_channel,    kSPD_channel,       kACC_channel,  kTHR_channel,     kUse_SPD,
    kUse_ACC,        kUse_THR,           kCorrTemp,     kCorrHumid,       kCorrPress,
    kCorrAltit,      kThrottleThreshold, kMin_RPMrate,  kMax_RPMrate,     kVehicleMass,
    kVehicleCx,      kVehicleFrontS,     kTyreF0,       kTyreF2,          kTrasmFr1,
    kTrasmFr2,       kTrasmCirc,         kTipo_veicolo, kSubtipo_veicolo, kSpessoreLinea,
    kTipoCursore,    kShow_timebased,    kShow_power,   kShow_torque,     kShow_table,
    kShowCurvaPunti, kShowCurvaLinea,    kPWR_units,    kTOR_units,       kPwr_fs,
    kTor_fs,         kDati_tipo_veicolo, kD3_Channel};
} // namespace salva_dati_motore

// `CSalvaDatiRapportoMisure`
namespace salva_dati_rapporto_misure {
// RowsAPage, ColumnsAPage, FontHeight, Logic and BestLapBold are shared with both split-times
// groups. The three DataInfo_ names stand before Logic here and have no place there.
inline constexpr std::string_view kRowsAPage = "RowsAPage";
inline constexpr std::string_view kColumnsAPage = "ColumnsAPage";
inline constexpr std::string_view kFontHeight = "FontHeight";
inline constexpr std::string_view kDataInfo_ChannelsReportType = "DataInfo_ChannelsReportType";
// The small pi after the underscore is part of the stored text.
inline constexpr std::string_view kDataInfo_piMisura = "DataInfo_piMisura";
inline constexpr std::string_view kDataInfo_Ordinamento = "DataInfo_Ordinamento";
inline constexpr std::string_view kLogic = "Logic";
inline constexpr std::string_view kBestLapBold = "BestLapBold";
// Four states, Normale, Allarme, Evidence and Eviallarme, each with a plain and a Txt name, make a
// set of eight. The Mins, Maxs and Average sets below follow the same order, so a fifth state
// would add two names to each of the four sets.
inline constexpr std::string_view kBestLapColorNormale = "BestLapColorNormale";
inline constexpr std::string_view kBestLapColorNormaleTxt = "BestLapColorNormaleTxt";
inline constexpr std::string_view kBestLapColorAllarme = "BestLapColorAllarme";
inline constexpr std::string_view kBestLapColorAllarmeTxt = "BestLapColorAllarmeTxt";
inline constexpr std::string_view kBestLapColorEvidence = "BestLapColorEvidence";
inline constexpr std::string_view kBestLapColorEvidenceTxt = "BestLapColorEvidenceTxt";
// Eviallarme is one word with a small a, not Evidence followed by Allarme. The spelling is the
// same in all four sets.
inline constexpr std::string_view kBestLapColorEviallarme = "BestLapColorEviallarme";
inline constexpr std::string_view kBestLapColorEviallarmeTxt = "BestLapColorEviallarmeTxt";
// This set has the Normale pair alone, without the other three states. The split-times groups
// store a plain "StatColor", which is another name.
inline constexpr std::string_view kStatColorNormale = "StatColorNormale";
inline constexpr std::string_view kStatColorNormaleTxt = "StatColorNormaleTxt";
// Four names from two choices, TLX or MAP and Lap or SplitNumber. TLX and MAP are in capitals.
inline constexpr std::string_view kViewTLXSplitGroupByTheSameLap = "ViewTLXSplitGroupByTheSameLap";
inline constexpr std::string_view kViewTLXSplitGroupByTheSameSplitNumber =
    "ViewTLXSplitGroupByTheSameSplitNumber";
inline constexpr std::string_view kViewMAPSplitGroupByTheSameLap = "ViewMAPSplitGroupByTheSameLap";
inline constexpr std::string_view kViewMAPSplitGroupByTheSameSplitNumber =
    "ViewMAPSplitGroupByTheSameSplitNumber";
// Ends in SplitGroup, singular, after Each. The next name ends in SplitGroups, plural, after All,
// so swapping the one word is not enough to get from one to the other.
inline constexpr std::string_view kViewStatisticsForEachSplitGroup =
    "ViewStatisticsForEachSplitGroup";
inline constexpr std::string_view kViewStatisticsForAllSplitGroups =
    "ViewStatisticsForAllSplitGroups";
// Same text as in the track report group. ISalvaDatiTrackReport leaves the check boxes to
// ISalvaDati, so the name is not tied to one window type.
inline constexpr std::string_view kCmdCheckBoxSelection = "CmdCheckBoxSelection";
// Opens the Mins set. In kAll the Mins, Maxs and Average sets start at indexes 25, 33 and 41,
// eight apart.
inline constexpr std::string_view kChanRepColorPropertyOfMinsNormale =
    "ChanRepColorPropertyOfMinsNormale";
inline constexpr std::string_view kChanRepColorPropertyOfMinsNormaleTxt =
    "ChanRepColorPropertyOfMinsNormaleTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMinsAllarme =
    "ChanRepColorPropertyOfMinsAllarme";
inline constexpr std::string_view kChanRepColorPropertyOfMinsAllarmeTxt =
    "ChanRepColorPropertyOfMinsAllarmeTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMinsEvidence =
    "ChanRepColorPropertyOfMinsEvidence";
inline constexpr std::string_view kChanRepColorPropertyOfMinsEvidenceTxt =
    "ChanRepColorPropertyOfMinsEvidenceTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMinsEviallarme =
    "ChanRepColorPropertyOfMinsEviallarme";
inline constexpr std::string_view kChanRepColorPropertyOfMinsEviallarmeTxt =
    "ChanRepColorPropertyOfMinsEviallarmeTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsNormale =
    "ChanRepColorPropertyOfMaxsNormale";
// Breaks the pattern of the set: the text lacks Normale. Joining the base, the state and Txt would
// give "ChanRepColorPropertyOfMaxsNormaleTxt", which is not in this group, so the name has to be
// taken from the constant.
inline constexpr std::string_view kChanRepColorPropertyOfMaxsTxt = "ChanRepColorPropertyOfMaxsTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsAllarme =
    "ChanRepColorPropertyOfMaxsAllarme";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsAllarmeTxt =
    "ChanRepColorPropertyOfMaxsAllarmeTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsEvidence =
    "ChanRepColorPropertyOfMaxsEvidence";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsEvidenceTxt =
    "ChanRepColorPropertyOfMaxsEvidenceTxt";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsEviallarme =
    "ChanRepColorPropertyOfMaxsEviallarme";
inline constexpr std::string_view kChanRepColorPropertyOfMaxsEviallarmeTxt =
    "ChanRepColorPropertyOfMaxsEviallarmeTxt";
// The Average names leave out PropertyOf, which the Mins and Maxs names contain. One shared prefix
// for the three sets can go no further than ChanRepColor.
inline constexpr std::string_view kChanRepColorAverageNormale = "ChanRepColorAverageNormale";
inline constexpr std::string_view kChanRepColorAverageNormaleTxt = "ChanRepColorAverageNormaleTxt";
inline constexpr std::string_view kChanRepColorAverageAllarme = "ChanRepColorAverageAllarme";
inline constexpr std::string_view kChanRepColorAverageAllarmeTxt = "ChanRepColorAverageAllarmeTxt";
inline constexpr std::string_view kChanRepColorAverageEvidence = "ChanRepColorAverageEvidence";
inline constexpr std::string_view kChanRepColorAverageEvidenceTxt =
    "ChanRepColorAverageEvidenceTxt";
inline constexpr std::string_view kChanRepColorAverageEviallarme = "ChanRepColorAverageEviallarme";
inline constexpr std::string_view kChanRepColorAverageEviallarmeTxt =
    "ChanRepColorAverageEviallarmeTxt";
// Eight general names, eight for BestLap, two for Stat, six View names, the check-box name and
// three sets of eight: 8 + 8 + 2 + 6 + 1 + 24 = 49.
inline constexpr std::array<std::string_view, 49> kAll{kRowsAPage,
                                                       kColumnsAPage,
                                                       kFontHeight,
                                                       kDataInfo_ChannelsReportType,
                                                       kDataInfo_piMisura,
                                                       kDataInfo_Ordinamento,
                                                       kLogic,
                                                       kBestLapBold,
                                                       kBestLapColorNormale,
                                                       kBestLapColorNormaleTxt,
                                                       kBestLapColorAllarme,
                                                       kBestLapColorAllarmeTxt,
                                                       kBestLapColorEvidence,
                                                       kBestLapColorEvidenceTxt,
                                                       kBestLapColorEviallarme,
                                                       kBestLapColorEviallarmeTxt,
                                                       kStatColorNormale,
                                                       kStatColorNormaleTxt,
                                                       kViewTLXSplitGroupByTheSameLap,
                                                       kViewTLXSplitGroupByTheSameSplitNumber,
                                                       kViewMAPSplitGroupByTheSameLap,
                                                       kViewMAPSplitGroupByTheSameSplitNumber,
                                                       kViewStatisticsForEachSplitGroup,
                                                       kViewStatisticsForAllSplitGroups,
                                                       kCmdCheckBoxSelection,
                                                       kChanRepColorPropertyOfMinsNormale,
                                                       kChanRepColorPropertyOfMinsNormaleTxt,
                                                       kChanRepColorPropertyOfMinsAllarme,
                                                       kChanRepColorPropertyOfMinsAllarmeTxt,
                                                       kChanRepColorPropertyOfMinsEvidence,
                                                       kChanRepColorPropertyOfMinsEvidenceTxt,
                                                       kChanRepColorPropertyOfMinsEviallarme,
                                                       kChanRepColorPropertyOfMinsEviallarmeTxt,
                                                       kChanRepColorPropertyOfMaxsNormale,
                                                       kChanRepColorPropertyOfMaxsTxt,
                                                       kChanRepColorPropertyOfMaxsAllarme,
                                                       kChanRepColorPropertyOfMaxsAllarmeTxt,
                                                       kChanRepColorPropertyOfMaxsEvidence,
                                                       kChanRepColorPropertyOfMaxsEvidenceTxt,
                                                       kChanRepColorPropertyOfMaxsEviallarme,
                                                       kChanRepColorPropertyOfMaxsEviallarmeTxt,
                                                       kChanRepColorAverageNormale,
                                                       kChanRepColorAverageNormaleTxt,
                                                       kChanRepColorAverageAllarme,
                                                       kChanRepColorAverageAllarmeTxt,
                                                       kChanRepColorAverageEvidence,
                                                       kChanRepColorAverageEvidenceTxt,
                                                       kChanRepColorAverageEviallarme,
                                                       kChanRepColorAverageEviallarmeTxt};
} // namespace salva_dati_rapporto_misure

// `CSalvaDatiSospensioni`
namespace salva_dati_sospensioni {
// Opens the 19 record names, which go on to Sforce_top. Each matches a getter of
// ISalvaDatiSospensioni that takes vehicle type, subtype and channel number, here GetM_Channel, so
// these values occur once per record and not once per window.
inline constexpr std::string_view kM_Channel = "M_Channel";
inline constexpr std::string_view kPositiveIs = "PositiveIs";
inline constexpr std::string_view kPos_vel_hilo = "Pos_vel_hilo";
inline constexpr std::string_view kNeg_vel_hilo = "Neg_vel_hilo";
// Eight limits from Hi or Lo, pos or neg, and 1 or 0, with the 1 before the 0 in each pair.
// SDefaultCalculatorValues lists its members in the same order.
inline constexpr std::string_view kHipos1 = "Hipos1";
inline constexpr std::string_view kHipos0 = "Hipos0";
inline constexpr std::string_view kLopos1 = "Lopos1";
inline constexpr std::string_view kLopos0 = "Lopos0";
inline constexpr std::string_view kHineg1 = "Hineg1";
inline constexpr std::string_view kHineg0 = "Hineg0";
inline constexpr std::string_view kLoneg1 = "Loneg1";
inline constexpr std::string_view kLoneg0 = "Loneg0";
inline constexpr std::string_view kPosition_bottom = "Position_bottom";
inline constexpr std::string_view kPosition_top = "Position_top";
// Also the beginning of "Velocity_eos_Basic", a separate value with accessors of its own.
inline constexpr std::string_view kVelocity_eos = "Velocity_eos";
// There are names for Dforce and Sforce but none for the total-force limits, which
// SDefaultCalculatorValues carries and the record accessors leave out.
inline constexpr std::string_view kDforce_bottom = "Dforce_bottom";
inline constexpr std::string_view kDforce_top = "Dforce_top";
inline constexpr std::string_view kSforce_bottom = "Sforce_bottom";
inline constexpr std::string_view kSforce_top = "Sforce_top";
// The two halves of one LinkRatioPoint, m_i and m_j. A curve has up to thirteen such pairs under
// one record, so these two names repeat within a file and cannot be looked up without knowing
// which curve they are in.
inline constexpr std::string_view kLinkRatioPoint_I = "LinkRatioPoint_I";
inline constexpr std::string_view kLinkRatioPoint_J = "LinkRatioPoint_J";
// LinkRatioW, LinkRatioS and SpringRatio are the three curves, in the order in which
// GetDefaultCurves takes them. W and S differ by a single letter.
inline constexpr std::string_view kLinkRatioW = "LinkRatioW";
inline constexpr std::string_view kLinkRatioS = "LinkRatioS";
inline constexpr std::string_view kSpringRatio = "SpringRatio";
// tipo_veicolo, subtipo_veicolo and numero_canale are this group's names for the three parts of a
// record key. The engine and setup groups have the first two and no channel number.
inline constexpr std::string_view kTipo_veicolo = "tipo_veicolo";
inline constexpr std::string_view kSubtipo_veicolo = "subtipo_veicolo";
inline constexpr std::string_view kNumero_canale = "numero_canale";
// From here to Show_forces_T the names belong to window-wide settings, whose getters in
// ISalvaDatiSospensioni take no record key.
inline constexpr std::string_view kSpessoreLinea = "SpessoreLinea";
inline constexpr std::string_view kMetodoAnalisi = "MetodoAnalisi";
inline constexpr std::string_view kSovrapposizione = "Sovrapposizione";
inline constexpr std::string_view kDisplacement = "Displacement";
// The seven histogram switches keep the order of SDefaultHistogramValues, ending with
// Check_Show_Histo_Group_Percentage, and the three colours follow them as they do there.
inline constexpr std::string_view kNegpos_together = "Negpos_together";
inline constexpr std::string_view kSmooth_histo = "Smooth_histo";
inline constexpr std::string_view kShow_normal = "Show_normal";
inline constexpr std::string_view kBarchart = "Barchart";
inline constexpr std::string_view kShow_average = "Show_average";
inline constexpr std::string_view kCheck_colorize = "Check_colorize";
inline constexpr std::string_view kCheck_Show_Histo_Group_Percentage =
    "Check_Show_Histo_Group_Percentage";
// Low, normal and high. "Show_normal" above is a switch and shares only the last word with
// "Col_normal".
inline constexpr std::string_view kCol_low = "Col_low";
inline constexpr std::string_view kCol_normal = "Col_normal";
inline constexpr std::string_view kCol_high = "Col_high";
inline constexpr std::string_view kUnit_susp_forces = "Unit_susp_forces";
// D, S and T as in SDefaultMethodValues: damper, spring and total.
inline constexpr std::string_view kShow_forces_D = "Show_forces_D";
inline constexpr std::string_view kShow_forces_S = "Show_forces_S";
inline constexpr std::string_view kShow_forces_T = "Show_forces_T";
// Channel has a capital C in this name, as in M_Channel and D3_Channel of the same group.
inline constexpr std::string_view kChannel_Data = "Channel_Data";
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// One value for the window: its getter takes no record key, although it stands after the record
// names.
inline constexpr std::string_view kSelectSetModeInAll = "SelectSetModeInAll";
inline constexpr std::string_view kShowCommonLayoutDisplay = "ShowCommonLayoutDisplay";
inline constexpr std::string_view kShowAllGraphsOneXLine = "ShowAllGraphsOneXLine";
// Seven names end in Basic, in three spellings. Most have it joined on, Velocity_eos_Basic has an
// underscore before it, and ShowAllGraphsOneXLinebasic has a small b. The name of a basic setting
// can therefore not be made by adding a fixed ending to the full one.
inline constexpr std::string_view kMetodoAnalisiBasic = "MetodoAnalisiBasic";
inline constexpr std::string_view kSovrapposizioneBasic = "SovrapposizioneBasic";
// Kept per record, like Pos_vel_hiloBasic and Neg_vel_hiloBasic, though it stands among
// window-wide basic names. The basic pages use channel number 3 for the front and 5 for the rear.
inline constexpr std::string_view kVelocity_eos_Basic = "Velocity_eos_Basic";
inline constexpr std::string_view kShowCommonLayoutDisplayBasic = "ShowCommonLayoutDisplayBasic";
inline constexpr std::string_view kShowAllGraphsOneXLinebasic = "ShowAllGraphsOneXLinebasic";
// No underscore before Basic, unlike Velocity_eos_Basic. The accessors in ISalvaDatiSospensioni
// have the same difference.
inline constexpr std::string_view kPos_vel_hiloBasic = "Pos_vel_hiloBasic";
inline constexpr std::string_view kNeg_vel_hiloBasic = "Neg_vel_hiloBasic";
// Nineteen record values, five curve names, three key parts, eighteen window settings from
// SpessoreLinea to Show_forces_T, then twelve more: 19 + 5 + 3 + 18 + 12 = 57.
inline constexpr std::array<std::string_view, 57> kAll{kM_Channel,
                                                       kPositiveIs,
                                                       kPos_vel_hilo,
                                                       kNeg_vel_hilo,
                                                       kHipos1,
                                                       kHipos0,
                                                       kLopos1,
                                                       kLopos0,
                                                       kHineg1,
                                                       kHineg0,
                                                       kLoneg1,
                                                       kLoneg0,
                                                       kPosition_bottom,
                                                       kPosition_top,
                                                       kVelocity_eos,
                                                       kDforce_bottom,
                                                       kDforce_top,
                                                       kSforce_bottom,
                                                       kSforce_top,
                                                       kLinkRatioPoint_I,
                                                       kLinkRatioPoint_J,
                                                       kLinkRatioW,
                                                       kLinkRatioS,
                                                       kSpringRatio,
                                                       kTipo_veicolo,
                                                       kSubtipo_veicolo,
                                                       kNumero_canale,
                                                       kSpessoreLinea,
                                                       kMetodoAnalisi,
                                                       kSovrapposizione,
                                                       kDisplacement,
                                                       kNegpos_together,
                                                       kSmooth_histo,
                                                       kShow_normal,
                                                       kBarchart,
                                                       kShow_average,
                                                       kCheck_colorize,
                                                       kCheck_Show_Histo_Group_Percentage,
                                                       kCol_low,
                                                       kCol_normal,
                                                       kCol_high,
                                                       kUnit_susp_forces,
                                                       kShow_forces_D,
                                                       kShow_forces_S,
                                                       kShow_forces_T,
                                                       kChannel_Data,
                                                       kD3_Channel,
                                                       kSelectSetModeInAll,
                                                       kShowCommonLayoutDisplay,
                                                       kShowAllGraphsOneXLine,
                                                       kMetodoAnalisiBasic,
                                                       kSovrapposizioneBasic,
                                                       kVelocity_eos_Basic,
                                                       kShowCommonLayoutDisplayBasic,
                                                       kShowAllGraphsOneXLinebasic,
                                                       kPos_vel_hiloBasic,
                                                       kNeg_vel_hiloBasic};
} // namespace salva_dati_sospensioni

// `CSalvaDatiSplitFisici`
namespace salva_dati_split_fisici {
// All fourteen texts of this group are also in salva_dati_split_mappa, which adds NumGraf. A text
// changed in one group has to be changed in the other too.
inline constexpr std::string_view kRowsAPage = "RowsAPage";
inline constexpr std::string_view kColumnsAPage = "ColumnsAPage";
inline constexpr std::string_view kFontHeight = "FontHeight";
inline constexpr std::string_view kLogic = "Logic";
// BestLapBold and BestSplitBold come first, then the two colours in the same Lap and Split order.
// BestDoneColor has no Bold partner.
inline constexpr std::string_view kBestLapBold = "BestLapBold";
inline constexpr std::string_view kBestSplitBold = "BestSplitBold";
inline constexpr std::string_view kBestLapColor = "BestLapColor";
inline constexpr std::string_view kBestSplitColor = "BestSplitColor";
inline constexpr std::string_view kBestDoneColor = "BestDoneColor";
inline constexpr std::string_view kStatColor = "StatColor";
// Four names begin with Isto. IstoStatColor ends in the text of StatColor, so the two must be
// compared in full.
inline constexpr std::string_view kIstoBackgroundColor = "IstoBackgroundColor";
inline constexpr std::string_view kIstoForegroundPositiveColor = "IstoForegroundPositiveColor";
inline constexpr std::string_view kIstoForegroundNegativeColor = "IstoForegroundNegativeColor";
inline constexpr std::string_view kIstoStatColor = "IstoStatColor";
// BestLapBold is at index 4 here and at 5 in the map group, because NumGraf comes in between
// there.
inline constexpr std::array<std::string_view, 14> kAll{kRowsAPage,
                                                       kColumnsAPage,
                                                       kFontHeight,
                                                       kLogic,
                                                       kBestLapBold,
                                                       kBestSplitBold,
                                                       kBestLapColor,
                                                       kBestSplitColor,
                                                       kBestDoneColor,
                                                       kStatColor,
                                                       kIstoBackgroundColor,
                                                       kIstoForegroundPositiveColor,
                                                       kIstoForegroundNegativeColor,
                                                       kIstoStatColor};
} // namespace salva_dati_split_fisici

// `CSalvaDatiSplitMappa`
namespace salva_dati_split_mappa {
inline constexpr std::string_view kRowsAPage = "RowsAPage";
inline constexpr std::string_view kColumnsAPage = "ColumnsAPage";
inline constexpr std::string_view kFontHeight = "FontHeight";
// ISalvaDatiSplitMappa stores the number as given and limits it to 0-1 when it is read, so the
// value under this name may lie outside that range.
inline constexpr std::string_view kLogic = "Logic";
// The one name that the other split-times group does not have. Its value is limited to 0-1 when
// read, and SetDefaults leaves it as it is.
inline constexpr std::string_view kNumGraf = "NumGraf";
inline constexpr std::string_view kBestLapBold = "BestLapBold";
inline constexpr std::string_view kBestSplitBold = "BestSplitBold";
inline constexpr std::string_view kBestLapColor = "BestLapColor";
inline constexpr std::string_view kBestSplitColor = "BestSplitColor";
inline constexpr std::string_view kBestDoneColor = "BestDoneColor";
inline constexpr std::string_view kStatColor = "StatColor";
inline constexpr std::string_view kIstoBackgroundColor = "IstoBackgroundColor";
inline constexpr std::string_view kIstoForegroundPositiveColor = "IstoForegroundPositiveColor";
inline constexpr std::string_view kIstoForegroundNegativeColor = "IstoForegroundNegativeColor";
inline constexpr std::string_view kIstoStatColor = "IstoStatColor";
// The first four names have the same indexes as in the other split-times group; from NumGraf on
// they are one higher, up to IstoStatColor at 14 against 13.
inline constexpr std::array<std::string_view, 15> kAll{kRowsAPage,
                                                       kColumnsAPage,
                                                       kFontHeight,
                                                       kLogic,
                                                       kNumGraf,
                                                       kBestLapBold,
                                                       kBestSplitBold,
                                                       kBestLapColor,
                                                       kBestSplitColor,
                                                       kBestDoneColor,
                                                       kStatColor,
                                                       kIstoBackgroundColor,
                                                       kIstoForegroundPositiveColor,
                                                       kIstoForegroundNegativeColor,
                                                       kIstoStatColor};
} // namespace salva_dati_split_mappa

// `CSalvaDatiTrackReport`
namespace salva_dati_track_report {
// For the track report this is the colouring channel. Whether it is used is stored apart, under
// UsaMisuraPerColore.
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// The reference channel may be null, as ISalvaDatiTrackReport states, so code that takes the
// channel's name for this element has to allow for that.
inline constexpr std::string_view kMisuraRif = "MisuraRif";
inline constexpr std::string_view kCmdCheckBoxSelection = "CmdCheckBoxSelection";
// Set through SetUsaMisuraPerColore but read back through ISalvaDati::IsColourChannelUsed, so a
// search for a getter of this name finds none in the track report interface.
inline constexpr std::string_view kUsaMisuraPerColore = "UsaMisuraPerColore";
// The legend switch of ISalvaDatiTrackReport has no name here, because it is held in memory only.
// Saving it would take a constant, a list entry and a size of 5.
inline constexpr std::array<std::string_view, 4> kAll{kD3_Channel, kMisuraRif,
                                                      kCmdCheckBoxSelection, kUsaMisuraPerColore};
} // namespace salva_dati_track_report

// `CFinestra`
namespace finestra {
// Holds a LayoutWindowType number, for example 12 for the suspension windows. A number outside the
// enumeration is kept as it was set, so a reader must not take a known type for granted.
// Renumbering the enumeration would change the meaning of stored files.
inline constexpr std::string_view kWindowType = "WindowType";
inline constexpr std::string_view kWindowName = "WindowName";
// WindowShown and WindowToBeShown are two separate names; neither is the beginning of the other.
inline constexpr std::string_view kWindowShown = "WindowShown";
inline constexpr std::string_view kWindowToBeShown = "WindowToBeShown";
// The profile group has "WindowIndex" as a name of its own. This one is the bare word.
inline constexpr std::string_view kIndex = "Index";
inline constexpr std::string_view kPosition = "Position";
// Contains a space and so cannot be an XML name. Window has a capital W here, while the profile
// group's "Unknown channel" has a small c.
inline constexpr std::string_view kUnknownWindow = "Unknown Window";
// Includes the "Unknown Window" text, so code that goes through the list to look up elements meets
// one entry that no element can carry.
inline constexpr std::array<std::string_view, 7> kAll{
    kWindowType, kWindowName, kWindowShown, kWindowToBeShown, kIndex, kPosition, kUnknownWindow};
} // namespace finestra

// `CSalvaDatiLapReplay`
namespace salva_dati_lap_replay {
// The other lap-replay names, the colours and the CboMis set, are in the profile group.
inline constexpr std::string_view kD3_Channel = "D3_Channel";
// A one-element array keeps the form of the larger groups, so the same loop works on it.
inline constexpr std::array<std::string_view, 1> kAll{kD3_Channel};
} // namespace salva_dati_lap_replay

// `CSalvaDatiCruscotto`
namespace salva_dati_cruscotto {
// Six Show and Nome pairs, for Rpm, Vel, Freno, Acc, Gear and Volante. They are not evenly spaced:
// two Threshold names follow the Rpm pair and TipoVolante follows the last, so a step of two
// through kAll does not stay on the pairs.
inline constexpr std::string_view kShowRpm = "ShowRpm";
inline constexpr std::string_view kNomeRpm = "NomeRpm";
// The two thresholds stand between the Rpm and Vel pairs, at indexes 2 and 3.
inline constexpr std::string_view kThresholdUnderTorque = "ThresholdUnderTorque";
inline constexpr std::string_view kThresholdLimitatore = "ThresholdLimitatore";
inline constexpr std::string_view kShowVel = "ShowVel";
inline constexpr std::string_view kNomeVel = "NomeVel";
inline constexpr std::string_view kShowFreno = "ShowFreno";
inline constexpr std::string_view kNomeFreno = "NomeFreno";
inline constexpr std::string_view kShowAcc = "ShowAcc";
inline constexpr std::string_view kNomeAcc = "NomeAcc";
inline constexpr std::string_view kShowGear = "ShowGear";
inline constexpr std::string_view kNomeGear = "NomeGear";
inline constexpr std::string_view kShowVolante = "ShowVolante";
inline constexpr std::string_view kNomeVolante = "NomeVolante";
// Comes after the Volante pair and has no counterpart for the other five.
inline constexpr std::string_view kTipoVolante = "TipoVolante";
// Six Misura names with other words and another order than the Show pairs: Gear is third here and
// fifth there. RPM is in capitals, while ShowRpm has small letters. The two sets cannot be matched
// by position or by a shared ending.
inline constexpr std::string_view kMisuraRPM = "MisuraRPM";
inline constexpr std::string_view kMisuraSpeed = "MisuraSpeed";
inline constexpr std::string_view kMisuraGear = "MisuraGear";
inline constexpr std::string_view kMisuraThrottle = "MisuraThrottle";
inline constexpr std::string_view kMisuraSteer = "MisuraSteer";
inline constexpr std::string_view kMisuraBrake = "MisuraBrake";
// Six pairs, two thresholds, TipoVolante and six Misura names: 12 + 2 + 1 + 6 = 21.
inline constexpr std::array<std::string_view, 21> kAll{kShowRpm,
                                                       kNomeRpm,
                                                       kThresholdUnderTorque,
                                                       kThresholdLimitatore,
                                                       kShowVel,
                                                       kNomeVel,
                                                       kShowFreno,
                                                       kNomeFreno,
                                                       kShowAcc,
                                                       kNomeAcc,
                                                       kShowGear,
                                                       kNomeGear,
                                                       kShowVolante,
                                                       kNomeVolante,
                                                       kTipoVolante,
                                                       kMisuraRPM,
                                                       kMisuraSpeed,
                                                       kMisuraGear,
                                                       kMisuraThrottle,
                                                       kMisuraSteer,
                                                       kMisuraBrake};
} // namespace salva_dati_cruscotto

// `CSalvaDatiAssettoAuto`
namespace salva_dati_assetto_auto {
// Belongs to neither the Front nor the Rear block and stands before both.
inline constexpr std::string_view kWheelbase = "Wheelbase";
// The Front block has nine names, and the Rear block repeats them in the same order. In kAll a
// Rear name is nine places after its Front partner: FrontNsusp at 1, RearNsusp at 10.
inline constexpr std::string_view kFrontNsusp = "FrontNsusp";
inline constexpr std::string_view kFrontLeftChannel = "FrontLeftChannel";
// Mul goes in front and Channel is dropped: "FrontLeftChannel" has the partner "MulFrontLeft". The
// Right and Roll names and the Rear block follow the same form.
inline constexpr std::string_view kMulFrontLeft = "MulFrontLeft";
inline constexpr std::string_view kFrontRightChannel = "FrontRightChannel";
inline constexpr std::string_view kMulFrontRight = "MulFrontRight";
inline constexpr std::string_view kFrontRollChannel = "FrontRollChannel";
inline constexpr std::string_view kMulFrontRoll = "MulFrontRoll";
inline constexpr std::string_view kFrontTrackWidth = "FrontTrackWidth";
inline constexpr std::string_view kFrontStaticHeight = "FrontStaticHeight";
// From here on Front is replaced by Rear. A name added to one block has to be added at the same
// place in the other, or the distance of nine between partners no longer holds.
inline constexpr std::string_view kRearNsusp = "RearNsusp";
inline constexpr std::string_view kRearLeftChannel = "RearLeftChannel";
inline constexpr std::string_view kMulRearLeft = "MulRearLeft";
inline constexpr std::string_view kRearRightChannel = "RearRightChannel";
inline constexpr std::string_view kMulRearRight = "MulRearRight";
inline constexpr std::string_view kRearRollChannel = "RearRollChannel";
inline constexpr std::string_view kMulRearRoll = "MulRearRoll";
inline constexpr std::string_view kRearTrackWidth = "RearTrackWidth";
inline constexpr std::string_view kRearStaticHeight = "RearStaticHeight";
// These last three names have the same texts as in the engine group, where dati_tipo_veicolo does
// not follow directly on subtipo_veicolo as it does here.
inline constexpr std::string_view kTipo_veicolo = "tipo_veicolo";
inline constexpr std::string_view kSubtipo_veicolo = "subtipo_veicolo";
inline constexpr std::string_view kDati_tipo_veicolo = "dati_tipo_veicolo";
// Wheelbase, two blocks of nine and the three vehicle-type names: 1 + 18 + 3 = 22.
inline constexpr std::array<std::string_view, 22> kAll{
    kWheelbase,       kFrontNsusp,       kFrontLeftChannel, kMulFrontLeft,     kFrontRightChannel,
    kMulFrontRight,   kFrontRollChannel, kMulFrontRoll,     kFrontTrackWidth,  kFrontStaticHeight,
    kRearNsusp,       kRearLeftChannel,  kMulRearLeft,      kRearRightChannel, kMulRearRight,
    kRearRollChannel, kMulRearRoll,      kRearTrackWidth,   kRearStaticHeight, kTipo_veicolo,
    kSubtipo_veicolo, kDati_tipo_veicolo};
} // namespace salva_dati_assetto_auto

// `CSalvaDatiGPS`
namespace salva_dati_gps {
// Same single name as in the lap-replay group, kept as a separate constant so that either group
// can grow without the other.
inline constexpr std::string_view kD3_Channel = "D3_Channel";
inline constexpr std::array<std::string_view, 1> kAll{kD3_Channel};
} // namespace salva_dati_gps

// `CSalvaDatiDB`
namespace salva_dati_db {
// The one name of this group; it does not occur in the others.
inline constexpr std::string_view kSeparatorPosition = "SeparatorPosition";
inline constexpr std::array<std::string_view, 1> kAll{kSeparatorPosition};
} // namespace salva_dati_db

// `CPosizione`
namespace posizione {
// One- and two-letter texts in capitals. "X" is also the end of "CX", and "Y" the end of "CY", so
// these names must be compared in full.
inline constexpr std::string_view kX = "X";
inline constexpr std::string_view kY = "Y";
inline constexpr std::string_view kCX = "CX";
inline constexpr std::string_view kCY = "CY";
// The order is X, Y, CX, CY, with both single letters first and not each beside its C form.
inline constexpr std::array<std::string_view, 4> kAll{kX, kY, kCX, kCY};
} // namespace posizione

} // namespace profile::keys

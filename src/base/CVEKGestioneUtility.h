#pragma once
// The program's static utility operations: program folders and the paths inside them, file and
// folder tests, the byte sum that guards test-file records, control-character replacement, a
// locale test, name guards, folder browsing and opening, the web browser, file-exception
// messages, PDF manuals and mail. No instance state; user-interface thread only. Opens no window:
// what the user must see or answer comes back as a message or goes to the caller's callback.

#include "base/CVEKInternetConnections.h"
#include "platform/UserMessage.h"
#include "platform/WindowHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class FileException;
class IEditControl;
} // namespace platform

class CVEKGestioneUtility {
public:
    virtual ~CVEKGestioneUtility();

    // Folders and paths. Names may use "\" or "/"; results use "/". The DATA, TRACKS, PROFILES
    // and DATABASE builders create their folders when missing, without reporting a failure.

    // The program folder, without a trailing "/".
    [[nodiscard]] static std::string GetExeFolder();
    // Program folder + "/" + name, joined also for an empty name.
    [[nodiscard]] static std::string MakeExeFolderPath(const std::string& name);
    // Program folder, + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeExeSubPath(const std::string& name);
    // Program folder + "/HELP", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeHelpPath(const std::string& name);
    // Program folder + "/DATA".
    [[nodiscard]] static std::string GetDataFolder();
    // Program folder + "/DATA", + "/" + sub when sub is not empty; each missing level is made.
    [[nodiscard]] static std::string GetDataSubfolder(const std::string& sub);
    // Program folder + "/DATA/" + sub + "/" + name; DATA and DATA/sub are made, the file is not.
    [[nodiscard]] static std::string MakeDataPath(const std::string& sub, const std::string& name);
    // Program folder + "/TRACKS", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeTracksPath(const std::string& name);
    // Program folder + "/PROFILES", + "/" + name when name is not empty.
    [[nodiscard]] static std::string MakeProfilesPath(const std::string& name);
    // Program folder + "/DATABASE".
    [[nodiscard]] static std::string GetDatabaseFolder();

    // True when something that is not a folder exists at the path.
    [[nodiscard]] static bool FileExists(const std::string& path);
    // True when the path, with one trailing separator removed, is a folder.
    [[nodiscard]] static bool FolderExists(const std::string& path);
    // Makes every missing folder along the path, left to right, then the path itself. False at
    // the first folder that cannot be made (later ones are not tried). A drive "X:" is never a
    // folder that can be made.
    [[nodiscard]] static bool CreateFolderTree(const std::string& path);

    // Sum of the bytes as unsigned 8-bit values in a 32-bit accumulator that wraps; 0 for no
    // bytes. Guards the records of the test file.
    static void ComputeByteSum(const void* data, std::size_t length, uint32_t& sum);

    // Folder creation for a file about to be written: removes the trailing separators of path
    // (in place), then makes the folder that holds its last component level by level. For a
    // missing level a non-empty askFormat ("...%s...", the level) is put to ask first as a
    // Yes/No question; anything but Yes (or no ask) fails. A drive "X:" is an invalid unit
    // ("Invalid Unit: '%s'"), a folder that cannot be made gives "Impossible to create
    // directory: '%s'", a refused question is its own error; error, when given, receives that
    // warning for the caller to show. True when the folder exists at the end or the path has no
    // folder part.
    [[nodiscard]] static bool CreateDirectoryPath(std::string& path, const std::string& askFormat,
                                                  const platform::AskUser& ask,
                                                  platform::UserMessage* error = nullptr,
                                                  char separator = '/');
    // The folder the caller's chooser gives (folders only), without a trailing "/"; empty on
    // cancel or without a chooser.
    [[nodiscard]] static std::string BrowseForFolder(const platform::ChooseFolder& choose,
                                                     const std::string& title);
    // 1 when the folder does not exist or no program opens folders, 2 when the start failed,
    // 0 when it was opened.
    [[nodiscard]] static int OpenFolderInExplorer(const std::string& path);

    // Every byte 1 to 31 becomes ch; 0 and 128 to 255 stay. Returns how many were replaced.
    static int ReplaceControlCharsInBuffer(char* buffer, std::size_t length, char ch);
    // The same on a text shorter than 1024 bytes; a longer text is left alone and gives 0.
    static int ReplaceControlChars(std::string& text, char ch);
    // True for the German and Italian locale ids 1031, 1040, 2055, 2064, 3079, 4103, 5127.
    [[nodiscard]] static bool IsGermanOrItalianLocale(int lcid);

    // Guards for names that go into the tests database.
    [[nodiscard]] static bool HasNoApostrophe(const std::string& text);
    // Run on every change of a name field: deletes the first occurrence of each of
    // \ / : * ? ' " < > . through the edit's own selection delete. Each deletion changes the
    // text again, so the repeated calls remove every occurrence.
    static void RemoveInvalidNameChars(platform::IEditControl& edit);

    // Opens a web address with the associated browser: 0 started, 1 no associated program,
    // 2 the start failed.
    [[nodiscard]] static int OpenUrlInBrowser(const std::string& url);
    // The warning to show for a file exception: text, the exception's cause text, the function
    // and the file.
    [[nodiscard]] static platform::UserMessage
    ShowFileException(const std::string& text, const platform::FileException& error,
                      const std::string& functionName);

    // PDF manuals. A kind (1 to 17, 1 being this program's manual) names one manual; its files
    // are <prefix><version>_<language>.pdf in the HELP folder (installation manuals: the program
    // folder), found regardless of case.
    static constexpr int kManualKindCount = 17;

    // Opens the newest manual of a kind and language with the associated PDF viewer: -1 unknown
    // kind, 3 no manual found, 1 no associated program, 2 the start failed, 0 started.
    [[nodiscard]] static int OpenWithAssociatedProgram(platform::WindowHandle owner, int kind,
                                                       const std::string& language);
    // The newest installed manual: -1 for an unknown kind, else 0 with version the highest found
    // (-1 when none) and path that file (empty when none). folder and prefix are optional.
    [[nodiscard]] static int FindNewestManual(int kind, const std::string& language,
                                              std::string& path, int& version,
                                              std::string* folder = nullptr,
                                              std::string* prefix = nullptr);
    // path = kind's folder + "/" + prefix + version + "_" + language + ".pdf"; false, with path
    // untouched, for a version below 1 or an unknown kind.
    [[nodiscard]] static bool MakeManualPath(int kind, const std::string& prefix,
                                             const std::string& language, int version,
                                             std::string& path);
    // A server path of a manual: kind and scan format from the prefix of its file name (an
    // unknown prefix leaves them as they are); language = field 2 of the whole name split at
    // "_" (such as "ENG.pdf"). Returns whether that field exists.
    [[nodiscard]] static bool ParseManualName(const std::string& name, int& kind,
                                              std::string& scanFormat, std::string& language);
    // Field 1 of the name split at "_" read as a decimal number; -1 when there is none.
    [[nodiscard]] static int ReadManualVersion(const std::string& name);
    // The manual file name (its folder kept) with its version replaced, read and rewritten with
    // the kind's scan format; empty when the name does not fit the format.
    [[nodiscard]] static std::string ReplaceNumberInName(const std::string& name,
                                                         const std::string& format, int version);
    // Compares the first min(length) characters (at least 2, else false); a lower-case letter
    // of a also matches the same letter in upper case in b.
    [[nodiscard]] static bool MatchesLanguageCode(const std::string& a, const std::string& b);
    // Field n of text split at separator, counted from 0 from the left or from the right. out is
    // emptied first; false when there are fewer than n separators (or separator is empty).
    [[nodiscard]] static bool GetField(const std::string& text, const std::string& separator, int n,
                                       std::string& out, bool fromRight);

    // Helpers of the update-command parser.
    // True when value is among the first count entries (searched from the last one down).
    [[nodiscard]] static bool IsValueInArray(int value, const int* values, int count);
    // True when the patternLength characters of pattern stand in text from index on, within
    // textLength.
    [[nodiscard]] static bool MatchesAt(const char* text, int index, int textLength,
                                        const char* pattern, int patternLength);
    // Deletes each non-null command of an array of count pointers and the array (made with
    // new[]), then sets array to null. Nothing when array is null.
    static void DeleteUpdateCommandArray(CVEKInternetConnections::UpdatingCommand**& array,
                                         int count);

    // Mail. to, cc and bcc: addresses separated by "," or ";", each "Name <address>" or a bare
    // address. The attachment paths are listed above the body and attached. Returns false when
    // the mail was handed over, true when not (the caller then falls back to the mailto link);
    // errorText, when given, gets "Couldn't login to MAPI!, Error:%d" or
    // "Couldn't send message!\nError:%d".
    [[nodiscard]] static bool SendMailWithMapi(platform::WindowHandle parent, const std::string& to,
                                               const std::string& cc, const std::string& bcc,
                                               const std::string& subject, const std::string& body,
                                               const std::vector<std::string>* attachments,
                                               std::string* errorText);
    // Opens a mailto: link with the mail program; every value is percent-encoded, entries of a
    // list are joined by ";". With attachments the body asks to attach them by hand: leadText,
    // "'  ", each path (last first) with "; ", "  '", closingText, ".\n\n". True when the mail
    // program was started.
    [[nodiscard]] static bool
    SendMailViaMailto(platform::WindowHandle window, const std::vector<std::string>* toList,
                      const std::vector<std::string>* ccList,
                      const std::vector<std::string>* bccList, const std::string& subject,
                      const std::string& body, const std::vector<std::string>* attachments,
                      const std::string& leadText, const std::string& closingText);
    // The link SendMailViaMailto opens.
    [[nodiscard]] static std::string
    BuildMailtoLink(const std::vector<std::string>* toList, const std::vector<std::string>* ccList,
                    const std::vector<std::string>* bccList, const std::string& subject,
                    const std::string& body, const std::vector<std::string>* attachments,
                    const std::string& leadText, const std::string& closingText);

    // Folder names inside the program folder.
    static constexpr const char* kDataFolder = "/DATA";
    static constexpr const char* kTracksFolder = "/TRACKS";
    static constexpr const char* kProfilesFolder = "/PROFILES";
    static constexpr const char* kHelpFolder = "/HELP";
    static constexpr const char* kDatabaseFolder = "/DATABASE";
};

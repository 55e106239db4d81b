#pragma once
// The names two instances of the program meet by: the per-user instance name (lock file and
// local socket), the identity table of the other-instance query, the logger-setup program's
// socket, the per-user runtime folder and the test path a command line names. No state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A running program answers the query gdi::kMsgOtherInstanceQuery with its identity name, and
// this request by bringing its main window to the front.
inline constexpr std::string_view kActivateRequest = "ACTIVATE";
// Each part of the per-user name is cut to this many characters.
inline constexpr std::size_t kUserNamePartLimit = 64;
// Longest path a local socket can have (sun_path without its terminating zero).
inline constexpr std::size_t kLocalSocketPathLimit = 107;

// Identity slots: 0 is this program, 1 to 3 the maker's other programs, 4 and 5 unused.
inline constexpr int kIdentitySlotCount = 6;
inline constexpr int kOwnIdentitySlot = 0;
[[nodiscard]] const std::array<std::string_view, kIdentitySlotCount>& IdentityNames();
// The slot whose identity is name; -1 for an unknown or empty name.
[[nodiscard]] int IdentitySlotOfName(std::string_view name);

// 16 hexadecimal digits of a 64-bit FNV-1a hash: tells names apart, guards nothing.
[[nodiscard]] std::string ShortDigest(std::string_view text);

// base + "-" + host + "-" + login (each cut to 64 characters), or base alone when the login is
// empty, then "-" and the program folder's digest, so that every program folder has its own
// instance. Characters a file name cannot hold become "_".
[[nodiscard]] std::string PerUserInstanceName(std::string_view base, std::string_view host,
                                              std::string_view login,
                                              std::string_view programFolder);

// The machine's host name and the login name of the effective user; empty when unreadable.
[[nodiscard]] std::string CurrentHostName();
[[nodiscard]] std::string CurrentLoginName();

// The per-user runtime folder: $XDG_RUNTIME_DIR when it is a folder, else a folder of this
// user's own (mode 0700) in the temporary folder, made when missing. Empty when neither exists.
[[nodiscard]] std::string RuntimeFolder();

// folder + "/" + name, or, when that is longer than a local socket allows, folder + "/" + the
// name's start + "-" + its digest, cut to fit.
[[nodiscard]] std::string LocalSocketPath(std::string_view folder, std::string_view name);

// The name the logger-setup program serves: the query name, "-" and the login (the query name
// alone without a login).
[[nodiscard]] std::string LoggerSetupSocketName(std::string_view login);

// The file a command line names: the first argument after the program's own that is not an
// option ("-..."); everything after "--" is an argument. Empty when none.
[[nodiscard]] std::string FileFromCommandLine(const std::vector<std::string>& arguments);

} // namespace app

#pragma once
// The program's own settings in QZ2Analysis.ini that the base application reads: the maker's
// addresses and the user's mail address for maps ([Internet]) and the logger-setup program to
// start ([LoggerSetup]).

#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kInternetSection = "Internet";
inline constexpr std::string_view kWebAddressKey = "WebAddress";
inline constexpr std::string_view kSupportAddressKey = "SupportAddress";
inline constexpr std::string_view kContactPageKey = "ContactPage";
inline constexpr std::string_view kNewsletterPageKey = "NewsletterPage";
inline constexpr std::string_view kMailAddressKey = "MailAddress";
inline constexpr std::string_view kLoggerSetupSection = "LoggerSetup";
inline constexpr std::string_view kLoggerSetupCommandKey = "Command";

inline constexpr std::string_view kDefaultWebAddress = "https://www.example.com/";
inline constexpr std::string_view kDefaultContactPage = "https://www.example.com/contact";
inline constexpr std::string_view kDefaultNewsletterPage = "https://www.example.com/newsletter";
inline constexpr std::string_view kDefaultSupportAddress = "support@example.com";

struct SAppSettings {
    std::string webAddress{kDefaultWebAddress};
    std::string supportAddress{kDefaultSupportAddress};
    std::string contactPage{kDefaultContactPage};
    std::string newsletterPage{kDefaultNewsletterPage};
    // The address the map manager mails maps to; empty: the mail program asks for one.
    std::string mailAddress;
    // Empty: no logger-setup program is configured.
    std::string loggerSetupCommand;
};

// The settings of the INI file; a missing file or key keeps its default.
[[nodiscard]] SAppSettings ReadAppSettings(const std::string& iniPath);

} // namespace app

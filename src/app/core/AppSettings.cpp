#include "app/core/AppSettings.h"

#include "platform/IniFile.h"

namespace app {

namespace {

void ReadInto(const std::string& iniPath, std::string_view section, std::string_view key,
              std::string& value) {
    value = platform::IniReadString(iniPath, section, key, value);
}

} // namespace

SAppSettings ReadAppSettings(const std::string& iniPath) {
    SAppSettings settings;
    ReadInto(iniPath, kInternetSection, kWebAddressKey, settings.webAddress);
    ReadInto(iniPath, kInternetSection, kSupportAddressKey, settings.supportAddress);
    ReadInto(iniPath, kInternetSection, kContactPageKey, settings.contactPage);
    ReadInto(iniPath, kInternetSection, kNewsletterPageKey, settings.newsletterPage);
    ReadInto(iniPath, kInternetSection, kMailAddressKey, settings.mailAddress);
    ReadInto(iniPath, kLoggerSetupSection, kLoggerSetupCommandKey, settings.loggerSetupCommand);
    return settings;
}

} // namespace app

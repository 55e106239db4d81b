#include "app/CVersione.h"

#include "platform/TextEncoding.h"

#include <algorithm>
#include <cstring>

std::string CVersione::GetText() const {
    return platform::Cp1252ToUtf8(std::string_view(m_text.data(), std::strlen(m_text.data())));
}

void CVersione::SetText(const std::string& utf8) {
    const std::string bytes = platform::Utf8ToCp1252(utf8);
    m_text.fill('\0');
    const std::size_t length = std::min(bytes.size(), kTextBytes - 1);
    std::copy_n(bytes.data(), length, m_text.data());
    // A zero inside the converted text ends it, as it would in the file.
}

void CVersione::SetTextBytes(const char* bytes) {
    std::copy_n(bytes, kTextBytes - 1, m_text.data());
    m_text[kTextBytes - 1] = '\0';
}

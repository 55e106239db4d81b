#include "settings/SettingsFile.h"

#include "base/IMarkup.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace settings {
namespace {

struct SMarkupDeleter {
    void operator()(IMarkup* markup) const { DeleteMarkup(markup); }
};
using MarkupPtr = std::unique_ptr<IMarkup, SMarkupDeleter>;

int ChannelCount(const CTLX& test) {
    const CTLXMisuraList* channels = test.GetChannelList();
    return channels == nullptr ? 0 : channels->GetCount();
}

// The last key a channel carries decides; -1 when none does.
int ChannelOfKeys(const CTLX& test, const std::vector<SChiaveBase>& keys) {
    const CTLXMisuraList& channels = *test.GetChannelList();
    int chosen = -1;
    for (const SChiaveBase& key : keys) {
        // Keys of channels without a sensor function are appended last to every measure that
        // met one: letting them match would pick any unassigned channel of the test.
        if (key.m_function == 0) {
            continue;
        }
        for (int c = 0; c < channels.GetCount(); ++c) {
            const CTLXMisura* channel = channels.GetAt(c);
            if (channel->GetSensorFunction() == key.m_function &&
                channel->GetSensorPosition() == key.m_position) {
                chosen = c;
                break;
            }
        }
    }
    return chosen;
}

} // namespace

bool SettingsFileExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

bool ReadSettingsFile(const std::string& path, const std::function<void(IMarkup& markup)>& read) {
    const MarkupPtr markup(CreateMarkup());
    // LoadFile reads up to the first zero byte, folds CR CR LF and enters the first element.
    if (markup == nullptr || path.empty() || !markup->LoadFile(path.c_str())) {
        return false;
    }
    read(*markup);
    return true;
}

bool WriteSettingsFile(const std::string& path, const std::function<bool(IMarkup& markup)>& write) {
    const MarkupPtr markup(CreateMarkupFromText(kSettingsFileDeclaration));
    if (markup == nullptr || path.empty()) {
        return false;
    }
    if (!markup->FindElement(kSettingsFileRoot)) {
        (void)markup->AddElement(kSettingsFileRoot, nullptr);
    }
    (void)markup->EnterElement();
    if (!write(*markup)) {
        return false;
    }
    return markup->SaveFile(path.c_str());
}

void ResolveChannel(const CTLX& test, const IProfile& profile, int index, IMisura*& measure,
                    CTLXMisura*& channel) {
    const int count = ChannelCount(test);
    if (count == 0) {
        measure = nullptr;
        channel = nullptr;
        return;
    }
    const CTLXMisuraList& channels = *test.GetChannelList();
    if (measure != nullptr) {
        const int named = test.FindChannelByName(measure->GetName());
        if (named >= 0 && named < count) {
            channel = channels.GetAt(named);
            return;
        }
        std::vector<SChiaveBase> keys;
        measure->GetKeys(keys);
        const int keyed = ChannelOfKeys(test, keys);
        channel = channels.GetAt(keyed >= 0 ? keyed : 0);
    } else {
        channel = channels.GetAt(index >= 0 && index < count ? index : 0);
    }
    measure = profile.FindMeasure(channel->GetName());
}

int ChannelIndex(const CTLX& test, const CTLXMisura* channel) {
    const int count = ChannelCount(test);
    for (int c = 0; channel != nullptr && c < count; ++c) {
        if (test.GetChannelList()->GetAt(c) == channel) {
            return c;
        }
    }
    return -1;
}

} // namespace settings

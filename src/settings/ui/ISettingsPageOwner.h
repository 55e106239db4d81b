#pragma once
// What a settings page may ask of the window whose settings it edits: reopen the window when
// the settings dialog closes, apply the settings to every loaded test, and the document.

class ISettingsDocument;

class ISettingsPageOwner {
public:
    virtual ~ISettingsPageOwner() = default;
    // true: the window is reopened after the settings dialog closes.
    virtual void SetReopenAfterSettings(bool reopen) = 0;
    // Applies the settings to every loaded test; code says what changed (the window's own codes).
    virtual void ApplySettingsToAllTests(int code) = 0;
    // The document of the window; not owned, null when the window has none.
    [[nodiscard]] virtual ISettingsDocument* GetDocument() const = 0;
};

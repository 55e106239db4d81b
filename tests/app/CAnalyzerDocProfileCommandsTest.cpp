// The profile file and layout commands and the channel attributes through the document, over
// the harness's real profile (<program folder>/PROFILES/Analysis.xml) and a host whose dialogs
// answer from its fields.

#include "app/CAnalyzerDoc.h"

#include "app/core/CommandIds.h"
#include "app/core/IMathChannelsDocument.h"
#include "channels/CMatematica.h"
#include "platform/FileIo.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the document's profile, layout, math channel and channel attribute commands against a real
// profile file and checks what they leave behind. A case puts the dialog's answer into the host,
// runs the command, and then compares the layouts in memory, the file on disk, the messages shown
// and the hints a view received. An answer that is reset stands for a cancelled dialog. Failed
// writes are produced for one chosen path by a scoped fault, so the file before and after can be
// compared byte for byte. A second fixture builds on the first and adds a measure shown in a
// report window.
class HintLog : public IDocumentView {
public:
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload&) override {
        hints.push_back(static_cast<int>(hint));
        senders.push_back(sender);
    }
    // The hints of one number, with their senders (other hints such a change brings along,
    // as the delta curves' recomputation, are left out).
    [[nodiscard]] std::vector<IDocumentView*> SendersOf(ViewHint hint) const {
        std::vector<IDocumentView*> out;
        for (std::size_t i = 0; i < hints.size(); ++i) {
            if (hints[i] == static_cast<int>(hint)) {
                out.push_back(senders[i]);
            }
        }
        return out;
    }
    [[nodiscard]] std::size_t Count(ViewHint hint) const { return SendersOf(hint).size(); }
    std::vector<int> hints;
    std::vector<IDocumentView*> senders;
};

// Read in binary, so the comparison covers the exact bytes. A missing file gives an empty string,
// and two missing files would compare equal: where that matters, a case checks first that the file
// exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DocProfile : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        doc->AddView(&log);
        profile = h.app.GetProfile();
        // The cases write their import and export files here, and opening a stream for writing
        // does not create a missing folder.
        std::filesystem::create_directories(Folder() + "/DATA");
    }
    std::string Folder() const { return h.folder.Path(); }
    // Fetched anew on each call, because commands add, replace and remove layouts. The working
    // layout is part of the list.
    std::vector<ILayout*> Layouts() const {
        std::vector<ILayout*> layouts;
        profile->GetLayouts(layouts);
        return layouts;
    }
    // Two named layouts after the working one.
    void AddTwoLayouts() {
        profile->CreateLayout(nullptr)->SetName("Dry");
        profile->CreateLayout(nullptr)->SetName("Wet");
        log.hints.clear();
    }
    // Returns the first layout of that name, or null when there is none, which the cases use to
    // see that a layout is gone.
    ILayout* Named(const std::string& name) const {
        for (ILayout* layout : Layouts()) {
            if (layout->GetName() == name) {
                return layout;
            }
        }
        return nullptr;
    }
    // Looks for the message's key and not its text, and finds it wherever it stands among the
    // messages.
    [[nodiscard]] bool Restarted() const {
        return std::any_of(
            h.host.messages.begin(), h.host.messages.end(),
            [](const platform::UserMessage& m) { return m.key == "MSG_RESTART_PROFILE"; });
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    IProfile* profile = nullptr;
    HintLog log;
};

TEST(ProfileExportName, XmlIsAppendedUnlessTheNameEndsInItInAnyCase) {
    const std::pair<const char*, const char*> cases[] = {
        {"prof", "prof.xml"}, {"prof.XML", "prof.XML"}, {"prof.txt", "prof.txt.xml"},
        {"a", "a.xml"},       {"...", "....xml"},       {".xml", ".xml"},
        {"x.Xml", "x.Xml"},   {"xml", "xml.xml"},
    };
    // The dot counts as part of the ending: ".xml" is left as it is, while "xml" becomes
    // "xml.xml". A different extension is kept and the new one put behind it, as in
    // "prof.txt.xml".
    for (const auto& [name, want] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CAnalyzerDoc::WithProfileExtension(name), want);
    }
}

TEST_F(DocProfile, ExportSavesTheProfileAndCopiesItUnderTheXmlName) {
    // The answer has no extension, so the copy is expected at mine.xml.
    h.host.profileFileAnswer = Folder() + "/DATA/mine";
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kExportProfile));
    ASSERT_TRUE(std::filesystem::exists(Folder() + "/DATA/mine.xml"));
    // The profile is saved before it is copied, so both files hold the same bytes.
    EXPECT_EQ(ReadFile(Folder() + "/DATA/mine.xml"), ReadFile(Folder() + "/PROFILES/Analysis.xml"));
    EXPECT_EQ(profile->GetFolderLastExportProfiles(), Folder() + "/DATA/");
    EXPECT_TRUE(h.host.messages.empty());
    // The dialog ran with the bar toggle blocked around it.
    ASSERT_GE(h.host.calls.size(), 3U);
    // The last three calls are toggle off, dialog, toggle on, so the dialog is second from the
    // end. The size check above keeps these negative indices inside the vector.
    const std::string& exportDialog = h.host.calls.end()[-2];
    EXPECT_EQ(exportDialog.rfind("ProfileFile save ExportedProfiles.xml ", 0), 0U);
    EXPECT_TRUE(exportDialog.ends_with(" (toggle blocked)")) << exportDialog;
    EXPECT_EQ(h.host.calls.end()[-3], "SetBarToggleEnabled 0");
    EXPECT_EQ(h.host.calls.back(), "SetBarToggleEnabled 1");
    EXPECT_EQ(h.host.profileFileTypes, (ProfileFileTypes{{"VEK Profiles file", "xml"}}));

    // The next dialog starts in the folder of the last export.
    h.host.profileFileAnswer.reset();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kImportProfile));
    EXPECT_EQ(std::vector<std::string>(h.host.calls.end() - 3, h.host.calls.end()),
              (std::vector<std::string>{"SetBarToggleEnabled 0",
                                        "ProfileFile open  " + Folder() + "/DATA/ (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
    EXPECT_TRUE(h.host.messages.empty());
}

TEST_F(DocProfile, ImportTakesTheFileForTheNextStartAndAsksForARestart) {
    const std::string source = Folder() + "/DATA/other.xml";
    std::ofstream(source) << "<profile/>";
    h.host.profileFileAnswer = source;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kImportProfile));
    // The import does not replace the active profile: the file is put beside it under another
    // name, which is why a restart is asked for.
    EXPECT_EQ(ReadFile(Folder() + "/PROFILES/Analysis.ToBeImported"), "<profile/>");
    ASSERT_EQ(h.host.messages.size(), 1U);
    EXPECT_EQ(h.host.messages[0].table, "MSG_TABLE");
    EXPECT_EQ(h.host.messages[0].text, "Please restart.");
    EXPECT_EQ(h.host.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_TRUE(Restarted());
}

TEST_F(DocProfile, RefusedImportsAndExportsShowTheProfilesMessageAndNoRestart) {
    // "plain" is a file, so no out.xml can be created below it. The import case fails in another
    // way: its path is a folder and cannot be copied as a file.
    std::ofstream(Folder() + "/DATA/plain") << "a file";
    struct Case {
        unsigned command;
        std::string path;
    };
    const Case cases[] = {{cmd::kImportProfile, Folder() + "/DATA"},
                          {cmd::kExportProfile, Folder() + "/DATA/plain/out.xml"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        h.host.messages.clear();
        h.host.profileFileAnswer = c.path;
        // The command returns true although the copy fails. The result says that the document
        // handled the command, not that it succeeded.
        ASSERT_TRUE(doc->RunDocumentCommand(c.command));
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_NE(h.host.messages[0].text.find("Impossible to copy"), std::string::npos);
        EXPECT_FALSE(Restarted());
    }
    // A refused import must not leave a file that the next start would pick up.
    EXPECT_FALSE(std::filesystem::exists(Folder() + "/PROFILES/Analysis.ToBeImported"));
    EXPECT_EQ(ReadFile(Folder() + "/DATA/plain"), "a file");
}

TEST_F(DocProfile, SavingOverALayoutPutsTheCopyInItsPlaceUnderTheTypedName) {
    AddTwoLayouts();
    ILayout* dry = Named("Dry");
    std::string proposed;
    // Asked before the command runs, as the saved layout changes which names are free. The dialog
    // is expected to propose this same name.
    profile->MakeUniqueLayoutName(proposed);
    h.host.profilesAnswer = SProfilesDialogAnswer{dry, "Slicks"};
    const std::vector<ILayout*> before = Layouts();
    // The position is noted because the copy has to appear at the same index, not at the end of
    // the list.
    const auto at = std::find(before.begin(), before.end(), dry) - before.begin();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kSaveProfile));

    ASSERT_EQ(h.host.profilesRuns.size(), 1U);
    const auto& run = h.host.profilesRuns[0];
    EXPECT_EQ(run.mode, ProfilesDialogMode::New);
    EXPECT_EQ(run.name, proposed);
    // The working layout is the one being saved, so the dialog must not offer it as a target.
    EXPECT_EQ(run.excluded, profile->GetCurrentLayout());
    EXPECT_TRUE(run.toggleBlocked);
    EXPECT_TRUE(h.host.barToggleEnabled);
    const std::vector<ILayout*> after = Layouts();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[static_cast<std::size_t>(at)]->GetName(), "Slicks");
    EXPECT_EQ(Named("Dry"), nullptr);
    EXPECT_EQ(log.Count(ViewHint::LayoutListChanged), 1U);

    // Saved as new: appended.
    h.host.profilesAnswer = SProfilesDialogAnswer{nullptr, "Inter"};
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kSaveProfile));
    EXPECT_EQ(Layouts().back()->GetName(), "Inter");
    EXPECT_EQ(Layouts().size(), before.size() + 1);
}

TEST_F(DocProfile, LayoutCommandsActOnTheProfilesListChoiceElseTheDialogs) {
    AddTwoLayouts();
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kRemoveProfile)->enabled);
    EXPECT_TRUE(doc->GetDocumentCommandState(cmd::kLoadProfile)->enabled);

    // Rename: the chosen layout is preselected and its name proposed.
    doc->SetChosenLayout(Named("Wet"));
    h.host.profilesAnswer = SProfilesDialogAnswer{Named("Wet"), "Rain"};
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRenameProfile));
    EXPECT_EQ(h.host.profilesRuns.back().mode, ProfilesDialogMode::Rename);
    EXPECT_EQ(h.host.profilesRuns.back().name, "Wet");
    // The run recorded the layout's pointer. Renaming changes the name on the same object, so it
    // is found under "Rain" afterwards.
    EXPECT_EQ(h.host.profilesRuns.back().preselected, Named("Rain"));
    ASSERT_NE(Named("Rain"), nullptr);

    // Remove with a choice: no dialog, and the choice goes with the layout.
    const std::size_t runs = h.host.profilesRuns.size();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRemoveProfile));
    EXPECT_EQ(h.host.profilesRuns.size(), runs);
    EXPECT_EQ(Named("Rain"), nullptr);
    // The choice is a plain pointer and has to be cleared with the removal, or it would point to a
    // layout that is gone.
    EXPECT_EQ(doc->GetChosenLayout(), nullptr);

    // Without a choice the dialog of the mode decides; cancelled, nothing changes.
    const std::size_t count = Layouts().size();
    h.host.profilesAnswer.reset();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRemoveProfile));
    EXPECT_EQ(h.host.profilesRuns.back().mode, ProfilesDialogMode::Remove);
    EXPECT_EQ(Layouts().size(), count);
    h.host.profilesAnswer = SProfilesDialogAnswer{Named("Dry"), ""};
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRemoveProfile));
    EXPECT_EQ(Named("Dry"), nullptr);
    // The three changes are the rename, the removal by choice and the removal by dialog. The
    // cancelled removal adds none.
    EXPECT_EQ(log.Count(ViewHint::LayoutListChanged), 3U);

    // One layout left: remove and load are off, and remove does nothing.
    ASSERT_EQ(profile->GetLayoutCount(), 1);
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kRemoveProfile)->enabled);
    EXPECT_FALSE(doc->GetDocumentCommandState(cmd::kLoadProfile)->enabled);
    // The answer names the working layout, so a removal that did open the dialog would go through
    // and change the count.
    h.host.profilesAnswer = SProfilesDialogAnswer{profile->GetCurrentLayout(), ""};
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRemoveProfile));
    EXPECT_EQ(profile->GetLayoutCount(), 1);
}

TEST_F(DocProfile, LoadingTheChosenLayoutMakesAWorkingCopyOfIt) {
    AddTwoLayouts();
    doc->SetChosenLayout(Named("Dry"));
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kLoadProfile));
    EXPECT_TRUE(h.host.profilesRuns.empty());
    // The working layout keeps a name of its own and does not become "Dry". The chosen layout
    // stays in the list, so later changes to the working one leave it alone.
    EXPECT_EQ(profile->GetCurrentLayout()->GetName(), "VEK_default_layout");
    EXPECT_NE(Named("Dry"), nullptr);
    EXPECT_EQ(log.Count(ViewHint::LayoutListChanged), 1U);
}

TEST_F(DocProfile, EachConfirmedLayoutOrImportIsInTheFileAtOnce) {
    AddTwoLayouts();
    const std::string path = Folder() + "/PROFILES/Analysis.xml";
    // Puts "Dry" and "Wet" into the file first, so that a name that is gone afterwards was really
    // there before.
    ASSERT_TRUE(profile->Save("", nullptr, nullptr));
    const std::string source = Folder() + "/DATA/other.xml";
    std::ofstream(source) << "<profile/>";
    // Searches for the whole element, so a name that occurs elsewhere in the file does not count.
    const auto holds = [&](const std::string& name) {
        return ReadFile(path).find("<LayoutName>" + name + "</LayoutName>") != std::string::npos;
    };
    struct Case {
        const char* what;
        unsigned command;
        // A function and not a value, because the layouts are looked up when the case runs:
        // "Inter" does not exist until the first case has saved it.
        std::function<void()> answer; // sets the dialogs' answers
        const char* added;            // a layout name the file holds afterwards
        const char* gone;             // one it no longer holds; null: none
    };
    const Case cases[] = {
        {"save as new", cmd::kSaveProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{nullptr, "Inter"};
         },
         "Inter", nullptr},
        {"save over a layout", cmd::kSaveProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{Named("Inter"), "Slicks"};
         },
         "Slicks", "Inter"},
        {"rename", cmd::kRenameProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{Named("Wet"), "Rain"};
         },
         "Rain", "Wet"},
        {"remove", cmd::kRemoveProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{Named("Dry"), ""};
         },
         "Rain", "Dry"},
        // The change made before the import (a layout added) is in the file with it.
        {"import", cmd::kImportProfile,
         [&] {
             profile->CreateLayout(nullptr)->SetName("Added");
             h.host.profileFileAnswer = source;
         },
         "Added", nullptr},
    };
    // The cases build on each other and depend on their order: "Inter" is added, then replaced by
    // "Slicks", and the removal still finds "Rain" from the rename before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        h.host.messages.clear();
        ASSERT_TRUE(doc->RunDocumentCommand(c.command));
        EXPECT_TRUE(holds(c.added));
        if (c.gone != nullptr) {
            EXPECT_FALSE(holds(c.gone));
        }
        // The import's one message is the request to restart; the other commands succeed silently.
        EXPECT_EQ(h.host.messages.size(), c.command == cmd::kImportProfile ? 1U : 0U);
    }

    // Cancelled dialogs change nothing and write nothing.
    profile->CreateLayout(nullptr)->SetName("Unconfirmed");
    h.host.profilesAnswer.reset();
    h.host.profileFileAnswer.reset();
    // The layout "Unconfirmed" exists in memory only. If a cancelled command saved the profile
    // after all, this layout would change the file and the comparison would fail.
    const std::string before = ReadFile(path);
    for (const unsigned command :
         {cmd::kSaveProfile, cmd::kRenameProfile, cmd::kRemoveProfile, cmd::kImportProfile}) {
        SCOPED_TRACE(command);
        ASSERT_TRUE(doc->RunDocumentCommand(command));
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST_F(DocProfile, AFailedSaveOfAConfirmedChangeShowsTheProfilesMessage) {
    AddTwoLayouts();
    const std::string path = Folder() + "/PROFILES/Analysis.xml";
    ASSERT_TRUE(profile->Save("", nullptr, nullptr));
    const std::string before = ReadFile(path);
    const std::string source = Folder() + "/DATA/other.xml";
    std::ofstream(source) << "<profile/>";
    struct Case {
        const char* what;
        unsigned command;
        std::function<void()> answer;
    };
    const Case cases[] = {
        {"save", cmd::kSaveProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{nullptr, "Inter"};
         }},
        {"rename", cmd::kRenameProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{Named("Wet"), "Rain"};
         }},
        {"remove", cmd::kRemoveProfile,
         [&] {
             h.host.profilesAnswer = SProfilesDialogAnswer{Named("Dry"), ""};
         }},
        {"import", cmd::kImportProfile, [&] { h.host.profileFileAnswer = source; }},
    };
    // Only writes to the profile file fail. The import's copy goes to another path and still
    // succeeds.
    platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.answer();
        h.host.messages.clear();
        ASSERT_TRUE(doc->RunDocumentCommand(c.command));
        ASSERT_FALSE(h.host.messages.empty());
        EXPECT_EQ(h.host.messages[0].text,
                  "Impossible to write file " + path + ": No space left on device");
        EXPECT_EQ(h.host.messages[0].icon, platform::MessageIcon::Warning);
        EXPECT_EQ(h.host.messages[0].buttons, platform::MessageButtons::Ok);
        // The import is made all the same and still asks for the restart.
        EXPECT_EQ(h.host.messages.size(), c.command == cmd::kImportProfile ? 2U : 1U);
        // A failed write must leave the previous file whole, not empty or cut short.
        EXPECT_EQ(ReadFile(path), before);
    }
}

// --- What closing asks of settings not written ----------------------------------------------

TEST_F(DocProfile, AMathSetNotWrittenAtOkIsKeptNamedWithItsReasonAndWrittenAtTheNextChance) {
    CMatematica* math = h.app.GetMathEngine();
    const std::string path = math->GetMathFilePath(CMatematica::kWorkingSetName);
    // Written once without a fault, so there is a complete file that the failed writes can be
    // compared with.
    ASSERT_TRUE(math->WriteMathChannelsFile());
    const std::string before = ReadFile(path);
    std::vector<SCanaleMath> set;
    math->GetMathChannels(set);
    // One channel is taken away, and at least one has to remain for the set to be worth writing.
    ASSERT_GE(set.size(), 2U);
    // The editor's OK takes one channel away.
    h.host.onMathChannels = [&](IMathChannelsDocument&, MathChannelsMode) {
        std::vector<SCanaleMath> fewer = set;
        fewer.pop_back();
        math->SetMathChannels(fewer);
        return true;
    };
    const std::string reason = path + ": No space left on device";
    {
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_NE(h.host.messages[0].text.find(reason), std::string::npos)
            << h.host.messages[0].text;
        // The changed set stays in the engine, and this flag is what makes the close try to write
        // it again.
        EXPECT_TRUE(doc->IsMathSetUnwritten());
        EXPECT_EQ(ReadFile(path), before);

        // The close tries again and asks; No (also Enter's answer) keeps the program open.
        const struct {
            platform::MessageAnswer answer;
            CAnalyzerDoc::SettingsAtClose result;
        } answers[] = {{platform::MessageAnswer::No, CAnalyzerDoc::SettingsAtClose::Kept},
                       {platform::MessageAnswer::Yes, CAnalyzerDoc::SettingsAtClose::GivenUp}};
        // No is tried first and Yes second, with the fault still in place. Neither answer clears
        // the unwritten mark, so the second round meets the same state as the first.
        for (const auto& a : answers) {
            SCOPED_TRACE(static_cast<int>(a.answer));
            h.host.messages.clear();
            h.host.messageAnswers = {a.answer};
            EXPECT_EQ(doc->SaveSettingsBeforeClose(), a.result);
            ASSERT_EQ(h.host.messages.size(), 1U);
            const platform::UserMessage& asked = h.host.messages[0];
            EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNoKeeping);
            EXPECT_NE(asked.text.find(reason), std::string::npos) << asked.text;
            EXPECT_NE(asked.text.find("Close anyway and lose them?"), std::string::npos);
            EXPECT_TRUE(doc->IsMathSetUnwritten());
            EXPECT_EQ(ReadFile(path), before);
        }
    }
    // Once the disk has room the close writes the set without a word.
    h.host.messages.clear();
    EXPECT_EQ(doc->SaveSettingsBeforeClose(), CAnalyzerDoc::SettingsAtClose::Written);
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_FALSE(doc->IsMathSetUnwritten());
    std::vector<SCanaleMath> back;
    std::vector<SCostanteMath> constants;
    ASSERT_TRUE(math->ImportMathChannelsFile(path, back, constants));
    // The file now has the set as it was after the first OK, one channel short of the original.
    EXPECT_EQ(back.size(), set.size() - 1);

    // The next OK writes it as well.
    {
        platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
        ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
        EXPECT_TRUE(doc->IsMathSetUnwritten());
    }
    // Makes the next OK differ from what the file holds. With n channels at first, the file has n
    // - 1 now and n - 2 after the OK below.
    set.pop_back();
    h.host.messages.clear();
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_FALSE(doc->IsMathSetUnwritten());
    ASSERT_TRUE(math->ImportMathChannelsFile(path, back, constants));
    EXPECT_EQ(back.size(), set.size() - 1);
}

TEST_F(DocProfile, AProfileThatCannotBeWrittenAsksBeforeTheProgramClosesAndKeepsItsChanges) {
    AddTwoLayouts();
    const std::string path = Folder() + "/PROFILES/Analysis.xml";
    ASSERT_TRUE(profile->Save("", nullptr, nullptr));
    const std::string before = ReadFile(path);
    h.host.profilesAnswer = SProfilesDialogAnswer{Named("Wet"), "Rain"};
    // Kept in a named object for the whole case, because the fault is lifted by hand before the
    // last close.
    platform::ScopedWriteFault fault([&](const std::string& p) { return p == path; });
    // This command tries to save as well and fails, which leaves a renamed layout in memory that
    // the file does not have.
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kRenameProfile));
    const struct {
        platform::MessageAnswer answer;
        CAnalyzerDoc::SettingsAtClose result;
    } answers[] = {{platform::MessageAnswer::No, CAnalyzerDoc::SettingsAtClose::Kept},
                   {platform::MessageAnswer::Yes, CAnalyzerDoc::SettingsAtClose::GivenUp}};
    for (const auto& a : answers) {
        SCOPED_TRACE(static_cast<int>(a.answer));
        h.host.messages.clear();
        h.host.messageAnswers = {a.answer};
        EXPECT_EQ(doc->SaveSettingsBeforeClose(), a.result);
        ASSERT_EQ(h.host.messages.size(), 1U);
        const platform::UserMessage& asked = h.host.messages[0];
        EXPECT_EQ(asked.buttons, platform::MessageButtons::YesNoKeeping);
        EXPECT_NE(asked.text.find("Impossible to write file " + path + ": No space left on device"),
                  std::string::npos)
            << asked.text;
        EXPECT_NE(asked.text.find("Close anyway and lose them?"), std::string::npos);
        EXPECT_EQ(ReadFile(path), before);
        // Even after Yes the change is not rolled back, so the later close can still write it.
        EXPECT_NE(Named("Rain"), nullptr); // still in memory
    }
    fault.Restore();
    h.host.messages.clear();
    // Needs no new command: the close itself writes the pending change, and with nothing to ask it
    // shows no message.
    EXPECT_EQ(doc->SaveSettingsBeforeClose(), CAnalyzerDoc::SettingsAtClose::Written);
    EXPECT_TRUE(h.host.messages.empty());
    EXPECT_NE(ReadFile(path).find("Rain"), std::string::npos);
}

// --- Channel attributes -------------------------------------------------------------------

class DocChannels : public DocProfile {
protected:
    void SetUp() override {
        DocProfile::SetUp();
        profile->AddMeasure("Rpm", SChiaveBase{5, 0}, 0.0F, 50.0F, 1, false, 0.0F, false, 0.0F,
                            "rpm", false);
        rpm = profile->FindMeasure("Rpm");
        ASSERT_NE(rpm, nullptr);
        report = profile->OpenWindow(10);
        ASSERT_NE(report, nullptr);
        // The call may report no change when the measure is shown in the window already, so either
        // result will do as long as it ends up shown.
        ASSERT_TRUE(doc->SetMeasureShown(rpm, report, true) || rpm->IsShown(report));
        // Drops the hints of the preparation. Both vectors are cleared because SendersOf pairs
        // them by index.
        log.hints.clear();
        log.senders.clear();
    }
    // Saves first, so the text reflects the flags in memory at this moment. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    std::string SavedProfile() {
        EXPECT_TRUE(profile->Save("", nullptr, nullptr));
        return ReadFile(Folder() + "/PROFILES/Analysis.xml");
    }
    IMisura* rpm = nullptr;
    IFinestra* report = nullptr;
};

TEST_F(DocChannels, AReportFlagIsNotSavedAndTheStoredFlagIs) {
    // This view is never added to the document. It serves as the sender whose pointer has to come
    // back with the hint.
    HintLog reportView;
    ASSERT_TRUE(
        doc->SetStatisticShownInView(ChannelStatistic::Min, report, true, rpm, &reportView));
    // There are two flags for the minimum: the header flag changes what the report shows, while
    // the stored one remains off and is what the file gets.
    EXPECT_TRUE(rpm->GetWantMinHeader(report));
    EXPECT_FALSE(rpm->GetWantMin(report));
    EXPECT_EQ(log.SendersOf(ViewHint::ChannelAttributesChanged),
              (std::vector<IDocumentView*>{&reportView}));
    EXPECT_NE(SavedProfile().find("<WantMin>0</WantMin>"), std::string::npos);

    doc->SetShowMin(report, true, rpm);
    // A change made without a view is sent with a null sender, which sets it apart from the one
    // above.
    EXPECT_EQ(log.SendersOf(ViewHint::ChannelAttributesChanged).back(), nullptr);
    EXPECT_NE(SavedProfile().find("<WantMin>1</WantMin>"), std::string::npos);

    doc->SetShowStateChanges(report, true, rpm);
    doc->SetShowReference(report, true, rpm);
    EXPECT_TRUE(rpm->GetWantCambioStato(report));
    EXPECT_TRUE(rpm->GetMostraRif(report));
    // One hint each from the report's minimum, the stored minimum, the state changes and the
    // reference.
    EXPECT_EQ(log.Count(ViewHint::ChannelAttributesChanged), 4U);
    // The report has no flag of these two.
    EXPECT_FALSE(
        doc->SetStatisticShownInView(ChannelStatistic::Reference, report, true, rpm, &reportView));
}

TEST_F(DocChannels, MixedPositionsWrapBothWaysWithHint25) {
    IFinestra* graph = profile->OpenWindow(1);
    ASSERT_NE(graph, nullptr);
    (void)doc->SetMeasureShown(rpm, graph, true);
    const int start = rpm->GetMixedPosition(graph);
    int position = start;
    // The positions run from 0 to 5, so 6 - start steps up end at 0 again: from 0 that takes six
    // steps, from 2 it would take four.
    for (int i = 0; i < 6 - start; ++i) {
        position = doc->StepMeasureMixedPosition(rpm, graph, true);
    }
    EXPECT_EQ(position, 0);
    EXPECT_EQ(doc->StepMeasureMixedPosition(rpm, graph, false), 5);
    // Six steps up and one down, so the count also relies on the position having started at 0.
    EXPECT_EQ(log.Count(ViewHint::ChannelMixedPositionChanged), 7U);
}

TEST_F(DocChannels, OwnScaleGoesToTheFlagOfTheWindowsArrangementWithHint24) {
    IFinestra* graph = profile->OpenWindow(1);
    ASSERT_NE(graph, nullptr);
    (void)doc->SetMeasureShown(rpm, graph, true);
    struct Case {
        int arrangement;
        bool overlapped, mixed;
    };
    const Case cases[] = {{0, false, false}, {1, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrangement);
        // Both flags are reset for each case, so a flag set by the previous arrangement cannot be
        // taken for a result of this one.
        rpm->SetOwnScaleOverlapped(graph, false);
        rpm->SetOwnScaleMixed(graph, false);
        int arrangement = c.arrangement;
        (void)graph->SetArrangement(arrangement);
        (void)doc->ToggleMeasureScale(rpm, graph, true);
        EXPECT_EQ(rpm->GetOwnScaleOverlapped(graph), c.overlapped);
        EXPECT_EQ(rpm->GetOwnScaleMixed(graph), c.mixed);
    }
    // All three toggles send the hint, also the one in arrangement 0, which sets neither of the
    // two flags.
    EXPECT_EQ(log.Count(ViewHint::ChannelOwnScaleChanged), 3U);
}

TEST_F(DocChannels, ColoursComeFromTheDialogWithTheToggleBlocked) {
    h.host.colourAnswer.reset();
    // The cancelled dialog still returns a colour, so the return value does not tell a caller
    // whether one was chosen. The missing hint does.
    EXPECT_EQ(doc->PickChannelColor(rpm, nullptr, report), 0x00FFFFFFU);
    EXPECT_EQ(std::vector<std::string>(h.host.calls.end() - 3, h.host.calls.end()),
              (std::vector<std::string>{"SetBarToggleEnabled 0", "ChooseColour (toggle blocked)",
                                        "SetBarToggleEnabled 1"}));
    EXPECT_EQ(log.Count(ViewHint::ChannelAttributesChanged), 0U);
    h.host.colourAnswer = 0x00010203;
    EXPECT_EQ(doc->PickChannelColor(rpm, nullptr, report), 0x00010203U);
    EXPECT_EQ(log.Count(ViewHint::ChannelAttributesChanged), 1U);
}

} // namespace

#pragma once
// What main registers explicitly (static libraries drop self-registering objects): the views'
// run-time classes and dialogs and the application's start and exit participants.

class CAnalyzerApp;

namespace app {

// The view classes known so far, by name, for the frames and docked bars that make them.
void RegisterViewClasses();
// The analysis views' settings dialog and its per-test page host, in the views' dialog factory.
void RegisterViewDialogs();
// The damper-forces and link-ratio dialogs that the suspension settings pages open.
void RegisterSuspensionDialogs();
// The tests browser's dialogs that live outside it ("Advanced info"); part of the above.
void RegisterTestsBrowserDialogs();
// The GPS manager's data holder with its display set, made by the manager at start-up.
void RegisterGpsManagerDocument();
// The participants of start-up's last step and of shut-down, in their order.
void AddStartAndExitParticipants(CAnalyzerApp& application);

} // namespace app
